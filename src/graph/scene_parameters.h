#pragma once

#include "analysis/equilibria.h"
#include "base/problem_state.h"
#include "graph/graph_scene.h"
#include "solver/compute_pacer.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace kivo {

// The scene drawn again for new values of the parameters a .. f: every recorded run solved
// again from its own initial values, the fields, samples and nullclines computed again and
// the equilibria found again, then the whole picture drawn anew (nothing of the old values
// stays underneath). What the "Parameters" panel draws at each value of a slider.

/// What a run solves besides the parameters: the problem's values that the solve-and-draw run
/// reads, as they were when it was drawn.
struct RunSetup {
    char Choice = '\0';
    std::int32_t M = 0;
    std::array<std::string, 5> equations;
    XValues Init{};
    bool Initials = false;
    double T = 0, DMinT = 0, DMaxT = 0, H = 0;
    SolveMethod Method = SolveMethod::RungeKutta4;
    double RTol = 0, ATol = 0;
    std::int32_t HorAns = 0, VerAns = 0;
    bool Backward = false, BlinkingOn = false;
    double PurSpeed = 0;
    Color DColor = 0;
    std::string SFunc, Z1Str, Z2Str;
    double Period = 0, Cut = 0;

    static RunSetup Of(const ProblemState& s);
    void ApplyTo(ProblemState& s) const;
};

/// A run of the "Draw" command recorded with what it solved: its steps are those of the last
/// time it was solved.
class RunDrawing : public PathDrawing {
public:
    explicit RunDrawing(const ProblemState& s) : setup(RunSetup::Of(s)) {}
    RunSetup setup;
};

/// Equilibria marked on the graph, found again for new parameters: those of "All Equilibria"
/// by a new search of the window they were searched in, one of "Find Equilibrium" by Newton's
/// method from where it was first found.
class EquilibriumMarksDrawing : public SceneDrawing {
public:
    enum Search { FromPoint, AllInView };
    EquilibriumMarksDrawing(Search search, std::vector<Equilibrium> found,
                            const PhaseWindow& window, const ProblemState& s)
        : m_search(search), m_first(found), m_found(std::move(found)), m_window(window),
          m_setup(RunSetup::Of(s)) {}
    void Draw(GraphScreen& screen) const override;
    /// Finds the equilibria again in `work` (any state: the equations of the drawing and the
    /// parameters it holds are used). False when the search was stopped.
    bool FindAgain(ProblemState& work, const std::function<bool()>& keepGoing);
    const std::vector<Equilibrium>& found() const { return m_found; }

private:
    Search m_search;
    std::vector<Equilibrium> m_first; ///< as first found: each new search starts from them
    std::vector<Equilibrium> m_found;
    PhaseWindow m_window;
    RunSetup m_setup;
};

/// Appends an empty run to the scene as its open curve: the steps of the "Draw" run that
/// follows are recorded in it.
void BeginRunDrawing(GraphScreen& screen);

/// Which of a .. f (index 0 .. 5) the equations of the problem read, with Y(t) and Z(t)
/// when an equation reads them.
std::array<bool, 6> ParametersUsed(const ProblemState& s);

/// How a redraw for new parameters went.
struct ParameterRedraw {
    bool cancelled = false; ///< "Cancel Draw": the runs not solved again are empty
    int runs = 0;           ///< runs solved again
    int stopped = 0;        ///< of them, runs that stopped early (drawn as far as they went)
    /// Why the first run that stopped early stopped, in a line for the status field; empty
    /// when none did.
    std::string reason;
};

/// The text of the status field after a redraw: what went wrong, or empty.
std::string StatusOf(const ParameterRedraw& r);

/// Sets the parameters a .. f to `values` (the problem's table and the values formulas read;
/// a changed value forgets the formula typed for it) and draws the scene again for them:
/// every RunDrawing solved again with the problem's method and no pause, every direction
/// field, set of samples and nullclines computed again, every EquilibriumMarksDrawing found
/// again, then the graph laid out anew, every drawing drawn again and the full graph composed.
/// The solution list and table hold the last run solved. Messages of the runs are not shown:
/// a run that fails keeps what it reached and is counted in the result.
///
/// Inside the caller's run (RunGoing) or, when none is going, in its own. While it solves,
/// the screen's event pump services events every ComputePacer::kInterval on `clock`; a
/// "Cancel Draw" then stops it (the cancel taken) and the picture shows the runs solved so
/// far. The pump's work must not start another drawing (every drawing command tests
/// RunGoing).
ParameterRedraw RedrawForParameters(GraphScreen& screen, const ParValues& values,
                                    const RunClock& clock = {});

} // namespace kivo
