#pragma once

#include "solver/compute_pacer.h"

namespace kivo {

struct ProblemState;
class RunView;

/// The solve-and-draw run of the current problem (the work of the "Draw" command).
///
/// Clears MathError, FuncError and TolError, sets Tol to 1 and empties the solution list.
/// Then, when Initials is set:
/// - modes '1', '2', '3': with the "&Backward" check mark (s.Backward) first a run with the
///   negated step, then the forward run, each integrated whole by Rung and then drawn
///   through `view`: row 1 with PlotPoint, rows 2..NumOfIterations with Sketch, never past
///   the last accepted row. Before each row from the second on, view.ProcessEvents() runs
///   and a cancel taken (TakeCancel, solver/run_control.h) ends Evaluate at once. The point of a
///   row is (t, X1) in mode '1', else (t or X[HorAns], X[VerAns]). The table keeps the forward run;
///   the list holds the backward lines first. H has its sign back when Evaluate returns, also after
///   a cancel.
/// - mode '4' (pursuit): integrates and draws step by step (Trajectories1/2 through Calc);
///   a cleared Drawing before a step cancels, and a formula error or a step changing a
///   point by 100 or more ends the run silently.
/// While it integrates, the window's events are serviced every ComputePacer::kInterval of
/// work on `clock` (after a step, never per step), and a cleared Drawing found then
/// cancels the run as during the drawing: in modes '1'..'3' nothing of that half is drawn,
/// the table and the list keep the steps made so far.
/// Finally (not after a cancel nor an ended pursuit run) TolError is set when the last
/// integration stopped on the change limit, and Tol is put back to 1.
///
/// An adaptive or stiff method that gave up (RungOutcome::failure) has its rows drawn, and
/// what it said is shown through s.Messages at the end (after the cut message), once for
/// both halves; MethodFailed tells so (cleared at the start).
///
/// The outcome is read from FuncError (a formula failed: reopen the equation entry) and
/// TolError (show kValuesOutOfRangeMessage). A run cut to the rows of the table tells so
/// through s.Messages (kRunCutMessage), once per Evaluate.
void Evaluate(ProblemState& s, RunView& view, const RunClock& clock);
void Evaluate(ProblemState& s, RunView& view); ///< on the steady clock

/// The engine side of the "Draw" command, for callers without a window: Drawing on,
/// Evaluate (on `clock`, the steady clock when empty), Drawing off, FunctionCalled set. The
/// window's own command also shows and hides the Cancel Draw button, composes the graph and
/// reports FuncError and TolError.
void RunAsDrawCommand(ProblemState& s, RunView& view, const RunClock& clock = {});

} // namespace kivo
