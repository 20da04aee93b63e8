#pragma once

#include "base/array1.h"
#include "base/color.h"
#include "base/solve_method.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kivo {

class MessageSink;
struct FormulaCache;

inline constexpr int kRows = 10000; ///< rows of the solution table
inline constexpr int kTitleCapacity = 50;

using XValues = Array1<double, 5>;          ///< one value per dependent variable X1..X5
using XRow = Array1<double, 6>;             ///< t, X1..X5
using XArray = Array1<XRow, kRows>;         ///< the solution table
using Terms = Array1<Array1<double, 5>, 4>; ///< K[stage][equation]
using ParValues = Array1<double, 6>;        ///< parameters a..f
using DrawingColors = Array1<Color, 6>;

struct FuncRec {
    std::string Formula;
    kivo::Color Color = 0;
    bool operator==(const FuncRec&) const = default;
};
using FuncArray = Array1<FuncRec, 5>;

/// The formulas typed for the number fields that accept one (in a dialog, on the command
/// line or in a problem file), each the last text that gave its field the value, or empty.
/// A saved problem holds a formula instead of its value ("2*p", not 6.283185307179586) as
/// long as evaluating it again gives the field's value bit for bit; a field changed in
/// another way (a correction, the mouse) is saved as its number.
struct TypedFormulas {
    Array1<std::string, 5> Init;
    std::string DMinT, DMaxT, H;
    std::string MinX, MaxX, MinY, MaxY;
    Array1<std::string, 6> Par;
    std::string PurSpeed, Period, Cut, XVert;
    bool operator==(const TypedFormulas&) const = default;
};

/// The one record of the current problem, view, colours, flags and last results.
/// A value-initialised ProblemState is the zero-filled state of program start.
/// It is about 1 MB (two solution tables): keep it on the heap.
struct ProblemState {
    // Mode and size of the problem
    char Choice = '\0';
    std::int32_t M = 0;

    // Equations and their evaluation
    std::string F1Str, F2Str, F3Str, F4Str, F5Str;
    double T = 0;
    double X1 = 0, X2 = 0, X3 = 0, X4 = 0, X5 = 0;
    double A = 0, B = 0, C = 0, D = 0, E = 0, F = 0;
    double F1 = 0, F2 = 0, F3 = 0, F4 = 0, F5 = 0;
    double Y1 = 0, Z1 = 0;
    double U1 = 0, U2 = 0, U3 = 0, U4 = 0, U5 = 0;
    Terms K{};
    double Tol = 0, TolT = 0;
    std::int32_t NumOfIterations = 0;
    bool FuncError = false;
    bool TolError = false;
    double Time = 0;
    XValues V{};
    double TMP1 = 0, TMP2 = 0, TMP3 = 0, TMP4 = 0;

    // Flags of the formula language: set by the last evaluation, cleared by the next.
    bool MathError = false;
    bool TokenError = false;
    /// The kind of the last math error (an expr::MathFault), set only when one occurs.
    std::uint8_t MathFaultKind = 0;
    /// Why the last formula failure happened, in words (see FuncError); set with it.
    std::string FuncErrorReason;
    /// The equation (1..5) that FuncErrorReason names; 0 when none does.
    int FuncErrorEquation = 0;

    // Initial values, domain and step
    XValues Init{};
    bool Initials = false;
    double DMinT = 0, DMaxT = 0;
    double Step = 0;
    double H = 0;

    // The method of integration and the tolerances of the adaptive and stiff methods
    SolveMethod Method = SolveMethod::RungeKutta4;
    double RTol = kDefaultRTol;
    double ATol = kDefaultATol;
    MethodStats LastRunStats;  ///< of the last forward (or only) integration
    bool MethodFailed = false; ///< the adaptive or stiff method gave up in the last run

    // Axes and view
    double MinX = 0, MaxX = 0, MinY = 0, MaxY = 0;
    std::int32_t HorAns = 0, VerAns = 0;
    std::int32_t PrevHorAns = 0, PrevVerAns = 0;
    bool AxesChanged = false;
    double XVert = 0;
    /// The vertical line was drawn ("Vertical Line") since the mode was chosen: a saved
    /// problem keeps it, and opening the problem draws it again.
    bool VertLine = false;

    // Parameters and title
    ParValues Par{};
    std::string Title; ///< at most kTitleCapacity characters
    std::string VertStr, HorStr;

    // User functions Y(t) and Z(t)
    std::string SFunc;
    FuncArray FStr{};
    std::int32_t FBtn = 0;
    bool NewFunc = false, NewColor = false;
    bool FunctionCalled = false;
    std::string Z1Str, Z2Str;
    double Period = 0;
    double Cut = 0;

    // Colours
    Color DColor = 0, ColorAxes = 0, ColorTick = 0, ColorFont = 0;
    Color PColor = 0, BColor = 0, ColorBack = 0;
    Color ColorEquilibria = 0; ///< the marks of equilibria
    DrawingColors DrawColor{};

    // Drawing state and speed
    bool Drawing = false;
    bool DrawMouse = false;
    bool SpeedUp = false;
    std::int32_t DrawSpeed = 0;
    double PurSpeed = 0;

    // Check marks of the graph window's menu items that the engine reads:
    // "&Backward" (backward run first) and "Blinkin On" (pursuit marks).
    bool Backward = false;
    bool BlinkingOn = false;

    // Layout of the graph window
    std::int32_t DWidth = 0, DHeight = 0;
    std::int32_t WindowWidth = 0, WindowHeight = 0; ///< the graph window's size, set by First
    std::int32_t FLeft = 0, FRight = 0, FHi = 0, FLo = 0;
    std::int32_t LMapX = 0, LMapY = 0;
    std::int32_t FontSize = 0;
    std::int32_t TickFont = 0;

    // Results
    XArray X{};
    XArray Old{};
    std::int32_t Last = 0;
    /// Rows of X that the last integration filled with a point of the solution (each with
    /// its line in the solution list), row 1 the initial point. The rows after them hold
    /// zeros, or the state of a step refused by the change limit. After a backward and a
    /// forward run this counts the forward run's rows only.
    std::int32_t TableRows = 0;

    // The value lists: lines of the solution list and of the function list.
    std::vector<std::string> SolutionList;
    /// The values each line of the solution list was written from, line by line (t, X1..X5
    /// of its table row): the full-precision form of the list, which outlives the table rows
    /// a backward run overwrites.
    std::vector<XRow> SolutionValues;
    /// For each line of the solution list, whether it has the one-equation form (see
    /// SolutionLine): with SolutionValues, all that is needed to write the lines again.
    std::vector<bool> SolutionOneEquationForms;
    /// Whether the runs write the lines of SolutionList as they go (the window shows them).
    /// A command that writes the list once from SolutionValues, or never (the comma-separated
    /// values of `kivo solve --csv`), turns it off and SolutionList stays empty.
    bool KeepSolutionLines = true;
    std::vector<std::string> FunctionList;

    /// Formulas typed for the number fields, kept for saving the problem.
    TypedFormulas Typed;

    // Services of the program around the state (not part of the problem).
    MessageSink* Messages = nullptr;        ///< where messages such as "Stack overflow" go
    std::shared_ptr<FormulaCache> Formulas; ///< compiled formulas, keyed by their text

    /// The formula of equation i (1..5).
    std::string& EquationText(int i);
    const std::string& EquationText(int i) const;
    /// The dependent variable Xi (1..5).
    double& XVar(int i);
    double XVar(int i) const;
};

/// Resets the state to a fresh problem for a screen of the given size (in pixels).
void First(ProblemState& s, int screenWidth, int screenHeight);

/// Resets the curve palette and the backgrounds to white.
void Colors(ProblemState& s);

/// Starts the mode recorded in s.Choice: sets M where the mode fixes it and calls First.
/// Returns true when a problem was opened (choices '1' to '4'), false otherwise.
bool Chosen(ProblemState& s, int screenWidth, int screenHeight);

/// Title stored with its capacity of kTitleCapacity characters: the first kTitleCapacity
/// letters of the UTF-8 text (55 "é" keep 50), never a letter cut in two.
void SetTitle(ProblemState& s, const std::string& title);

/// The letters of a UTF-8 text, as SetTitle counts them.
std::size_t TitleLetters(const std::string& text);

} // namespace kivo
