#pragma once

#include <string>

/// The drawings of the user functions Y(t) and Z(t) on their own, over the domain
/// DMinT .. DMaxT, through a RunView: the engine's part of the Y(t) and Z(t) menus' "Draw"
/// commands. The graph layer wraps them with what every drawing command does around its
/// drawing (the Drawing flag, composing the graph); the window adds its Cancel Draw button.
namespace kivo {

struct ProblemState;
class RunView;

/// How a drawing of Y(t) or Z(t) ended.
enum class FunctionDrawing {
    Done,         ///< drawn to its end (or to where the function stopped having values)
    Refused,      ///< the horizontal axis does not show t: nothing drawn
    Cancelled,    ///< "Cancel Draw" stopped it
    FormulaError, ///< Y cannot be read (FuncError set), or a piece of Z failed
};

/// One line of the function list: t as "%10.3f", a space, then Y in 14 characters with four
/// decimals when 0.001 < |y| < 1000000, else seven spaces and y as "0.000E+00". The
/// comparison with 0.001 is made in extended precision (the double nearest 0.001 is above
/// the 80-bit constant and so takes the fixed form), the one with 1000000 in double.
std::string FunctionLine(double t, double y);

/// The Y(t) drawing (EvaluateFn): empties the function list, clears MathError, TokenError
/// and FuncError, then walks t from DMinT by H: the first point with a value is plotted,
/// each further point is joined to the last one (at the draw speed) and listed. Points where
/// Y gives a math error are neither drawn nor listed, and the curve starts afresh after
/// them; a jump across the whole window between t - H - 0.01 and t + 0.01 (a pole) moves
/// the pen without a line. The last point is at DMaxT exactly. Before every point from the
/// second on, view.ProcessEvents() runs and a cleared Drawing cancels (Drawing is set again).
/// A formula that cannot be read sets FuncError and ends the drawing.
FunctionDrawing EvaluateFn(ProblemState& s, RunView& view);

/// After a Y drawing: with a colour newly chosen and no new formula, entry 1 of the previous
/// functions takes DColor; a new formula that drew without a formula error is recorded
/// (UpdateDisplay).
void RecordDrawnFunction(ProblemState& s);

/// The step of the Z drawing: a fiftieth of the shorter piece (of the period when one piece
/// is empty), at most H.
double ZDrawStep(const ProblemState& s);

/// The number of periods the Z drawing covers: round((DMaxT - DMinT) / Period) + 1, halves
/// to even.
long long ZPeriodCount(const ProblemState& s);

/// The Z(t) drawing without its start and end (DrawZClick steps 3 to 7): period by period,
/// each piece plotted from its start and then joined point by point at ZDrawStep; a plotted
/// value above MaxY, or not a number, is drawn at MaxY. Before every joined point
/// view.ProcessEvents() runs and a cleared Drawing cancels (Drawing is set again). A piece
/// that fails (MathError or TokenError) shows kZErrorMessage through s.Messages, clears
/// Drawing and ends the drawing; a drawing that reaches its end clears Drawing too.
FunctionDrawing DrawZPeriods(ProblemState& s, RunView& view);

} // namespace kivo
