#pragma once

namespace kivo {

struct ProblemState;
class FieldView;

/// The Euler step of the sample curves, in units of t whatever the window.
inline constexpr double kSampleStep = 0.05;

/// Euler steps of the samples between two looks at the window's events. An ordinary window
/// needs a few thousand steps in all and never gets there; on a window many thousands of
/// units wide the samples take long, and "Cancel Draw" can then stop them.
inline constexpr long kSampleStepsPerEventCheck = 1L << 16;

/// The sample curves of a one-equation problem (the work of the "Samples" command), drawn by
/// Euler's method with the step kSampleStep.
///
/// With hx and hy a fifth of the horizontal and the vertical range, the start points are
/// (MinX + i*hx, MinY + j*hy) for i = 0..5 (outer) and j = 1..5 (inner); only those strictly
/// inside the window draw. From each one a curve goes forward, then backward: from (t, x),
/// while MinX < t < MaxX and MinY < x < MaxY, T := t, X1 := x, the slope s is F1 after the
/// right-hand sides are evaluated, and the next point is (t + d, x + d*s) with d = +-0.05; a
/// segment to it is drawn only when it lies strictly inside the window, so no segment crosses
/// the border. A curve also ends where t is too large for the step to change it.
///
/// Evaluation errors are not looked at (a failing right-hand side leaves in F1 what the
/// evaluation leaves there). T and X1 keep the last values used; nothing is stored in the
/// solution table or the lists. After every kSampleStepsPerEventCheck steps the view services
/// events; a Drawing flag cleared then (Cancel Draw) ends the samples, with Drawing set
/// again, as a cancelled run leaves it. Callers set Drawing before.
void Curves(ProblemState& s, FieldView& view);

} // namespace kivo
