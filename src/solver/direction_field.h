#pragma once

namespace kivo {

struct ProblemState;
class FieldView;

/// A grid line of the direction field holds at most this many points. The absolute tolerance
/// of 0.02 in the grid's bounds is there so that rounding cannot drop the 29th point of an
/// ordinary window; on a window narrower than 0.6 it would put further points past the
/// border (millions of them on a very small window) whose arrows cannot be seen.
inline constexpr int kFieldGridMost = 30;

/// Whether the direction field applies to the current problem: always in the one-equation
/// mode; in the two-equation mode only with X1 across and X2 up (HorAns 1, VerAns 2).
bool DirectionFieldApplies(const ProblemState& s);

/// The direction field of the current problem (the work of the "Direction Field" command).
///
/// When the field does not apply (DirectionFieldApplies), shows kDirectionFieldMessage
/// through s.Messages, draws nothing and returns false. Otherwise draws one arrow at each
/// point of the grid, rows bottom to top, each left to right, and returns true. With
/// hx = (MaxX - MinX) / 30 and hy = (MaxY - MinY) / 30 the rows are y = MinY + hy, then y + hy
/// each, while y <= MaxY - hy + 0.02, and the points of a row x = MinX + hx, ... while
/// x <= MaxX - hx + 0.02 (both compared in extended precision; at most kFieldGridMost each):
/// 29 x 29 points on an ordinary window.
///
/// - one equation: T := x, X1 := y and the slope s is F1 after the right-hand sides are
///   evaluated. With L a 80th of the smaller range and o = L / sqrt(s^2 + 1), the arrow runs
///   from (x - o, y - o*s) to (x + o, y + o*s): 2L long, towards increasing t.
/// - two equations: X1 := x, X2 := y (T keeps its value); the velocity (u, v) is (F1, F2)
///   and k = 0.3 * hx / sqrt(u^2 + v^2) (20 for a zero velocity); the arrow runs from
///   (x - k*u, y - k*v) to (x + k*u, y + k*v): 0.6 * hx long along the velocity.
///
/// Evaluation errors are not looked at: a failing right-hand side leaves in F1 and F2 what
/// the evaluation leaves there. T, X1 and X2 keep the last values used; nothing is stored in
/// the solution table or the lists. No event is serviced.
bool Direction(ProblemState& s, FieldView& view);

} // namespace kivo
