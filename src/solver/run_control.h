#pragma once

#include "base/problem_state.h"

namespace kivo {

// The protocol of a run and its cancel, on the problem's `Drawing` flag. Only these functions
// write the flag (besides the reset of a new problem):
//
// - a command that runs (Draw, a drawing of Y or Z, samples, an analysis search) holds a
//   RunScope: the flag is on from its start to its end, and the mouse and the other commands
//   that would start a second run test RunGoing;
// - "Cancel Draw" inverts the flag (PressCancelDraw): during a run a press asks it to stop, and
//   a second press before the run has looked withdraws the first;
// - the run looks at its points: TakeCancel answers whether a cancel was asked and, if so,
//   takes it (the flag is on again until the scope ends), or CancelRequested only peeks;
// - EndRun turns the flag off: closing a window asks the running run to stop, and a drawing
//   that ends itself early (a formula error) is over.

/// Marks a run from construction to destruction.
class RunScope {
public:
    explicit RunScope(ProblemState& s) : m_s(s) { m_s.Drawing = true; }
    ~RunScope() { m_s.Drawing = false; }
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;

private:
    ProblemState& m_s;
};

/// True while a run is going (and after an unanswered "Cancel Draw" outside a run).
inline bool RunGoing(const ProblemState& s) {
    return s.Drawing;
}

/// True when "Cancel Draw" asked the running run to stop; the request stays.
inline bool CancelRequested(const ProblemState& s) {
    return !s.Drawing;
}

/// True when "Cancel Draw" asked the running run to stop; the request is taken, and the run
/// counts as going until its scope ends.
inline bool TakeCancel(ProblemState& s) {
    if (s.Drawing) return false;
    s.Drawing = true;
    return true;
}

/// The "Cancel Draw" button.
inline void PressCancelDraw(ProblemState& s) {
    s.Drawing = !s.Drawing;
}

/// The run's mark goes off: a run that is going stops at its next look.
inline void EndRun(ProblemState& s) {
    s.Drawing = false;
}

} // namespace kivo
