/*
 * Brings a recorded scene up to date with new parameter values and draws it again.
 * RedrawForParameters stores the values in the screen's state, copies that state into a work state
 * and walks the drawings in scene order. Runs are solved in the work state, where a RunRecorder
 * turns the solver's view calls into path steps, and equilibrium marks are searched for in the
 * same state. Computed drawings only receive the values here and do their work when the scene is
 * drawn at the end. One RedrawEvents object is shared by all the solving, so a single cancel stops
 * the rest.
 */
#include "graph/scene_parameters.h"

#include "analysis/phase_system.h"
#include "expr/compiled_formula.h"
#include "graph/graph_screen.h"
#include "graph/graph_view.h"
#include "graph/phase_drawing.h"
#include "graph/scene_drawings.h"
#include "problem/problem_edits.h"
#include "solver/messages.h"
#include "solver/run.h"
#include "solver/run_control.h"
#include "solver/run_view.h"

#include <algorithm>
#include <memory>
#include <optional>

namespace kivo {

RunSetup RunSetup::Of(const ProblemState& s) {
    RunSetup r;
    r.Choice = s.Choice;
    r.M = s.M;
    // EquationText counts from 1 and the array from 0. All five texts are kept, whatever M is.
    for (int i = 1; i <= 5; ++i)
        r.equations[static_cast<std::size_t>(i - 1)] = s.EquationText(i);
    r.Init = s.Init;
    r.Initials = s.Initials;
    r.T = s.T;
    r.DMinT = s.DMinT;
    r.DMaxT = s.DMaxT;
    r.H = s.H;
    r.Method = s.Method;
    r.RTol = s.RTol;
    r.ATol = s.ATol;
    r.HorAns = s.HorAns;
    r.VerAns = s.VerAns;
    r.Backward = s.Backward;
    r.BlinkingOn = s.BlinkingOn;
    r.PurSpeed = s.PurSpeed;
    r.DColor = s.DColor;
    r.SFunc = s.SFunc;
    r.Z1Str = s.Z1Str;
    r.Z2Str = s.Z2Str;
    r.Period = s.Period;
    r.Cut = s.Cut;
    return r;
}

// Leaves the parameters in s alone, which is what lets an old run be solved with new ones. A field
// added to RunSetup must be copied both here and in Of, or a run would be solved with the value
// the previous run left in the work state.
void RunSetup::ApplyTo(ProblemState& s) const {
    s.Choice = Choice;
    s.M = M;
    for (int i = 1; i <= 5; ++i)
        s.EquationText(i) = equations[static_cast<std::size_t>(i - 1)];
    s.Init = Init;
    s.Initials = Initials;
    s.T = T;
    s.DMinT = DMinT;
    s.DMaxT = DMaxT;
    s.H = H;
    s.Method = Method;
    s.RTol = RTol;
    s.ATol = ATol;
    s.HorAns = HorAns;
    s.VerAns = VerAns;
    s.Backward = Backward;
    s.BlinkingOn = BlinkingOn;
    s.PurSpeed = PurSpeed;
    s.DColor = DColor;
    s.SFunc = SFunc;
    s.Z1Str = Z1Str;
    s.Z2Str = Z2Str;
    s.Period = Period;
    s.Cut = Cut;
}

namespace {

constexpr Color kPursuedColor = 0x00FF00FF; // as the pursuit run draws the pursued point

/// The events serviced during a redraw, no more often than ComputePacer::kInterval on the
/// clock, and a "Cancel Draw" of the screen's run handed on to the run being solved.
class RedrawEvents {
public:
    RedrawEvents(GraphScreen& screen, const RunClock& clock)
        : m_screen(screen), m_clock(clock), m_last(now()) {}

    /// Services events when an interval has passed; true when a cancel was asked.
    bool Service() {
        // The request is taken from the state below, so this flag is what tells later calls, and
        // later runs, that a cancel came.
        if (m_cancelled) return true;
        const auto t = now();
        if (t - m_last >= ComputePacer::kInterval && m_screen.eventPump()) {
            m_screen.eventPump()->ProcessEvents();
            // The clock is read again after the events, so the time they took does not count
            // towards the next interval.
            m_last = now();
        }
        // Tested at each call, not only when events were serviced: the request may have been set
        // between two intervals.
        if (CancelRequested(m_screen.state())) {
            (void)TakeCancel(m_screen.state());
            m_cancelled = true;
        }
        return m_cancelled;
    }
    bool cancelled() const { return m_cancelled; }

private:
    std::chrono::steady_clock::time_point now() const {
        // An empty clock falls back to the steady clock.
        return m_clock ? m_clock() : std::chrono::steady_clock::now();
    }
    GraphScreen& m_screen;
    const RunClock& m_clock;
    // Must stay declared after m_clock: the constructor fills it through now(), which reads the
    // clock.
    std::chrono::steady_clock::time_point m_last;
    bool m_cancelled = false;
};

/// Records what a run draws as the steps of its curve, as the graph window would draw it at
/// once: the pursuit paths without their blinking marks.
class RunRecorder : public RunView {
public:
    RunRecorder(ProblemState& work, std::vector<PathStep>& steps, RedrawEvents& events)
        : m_s(work), m_steps(steps), m_events(events) {}

    void PlotPoint(double x, double y) override {
        // The colour is read from the work state for each step, so it is the one the run's setup
        // put there.
        m_steps.push_back({PathStep::Start, m_s.DColor, x, y});
    }
    void Sketch(double x, double y) override {
        m_steps.push_back({PathStep::Continue, m_s.DColor, x, y});
    }
    void ProcessEvents() override {
        // The cancel arrives in the screen's state, but the solver runs on the work state, so the
        // run has to be ended there.
        if (m_events.Service()) EndRun(m_s);
    }
    void PurPlotPoint(double x, double y) override {
        // Only the first step of a run needs the pen colour: a first call records PenColor and
        // Move, a second one just Move.
        if (m_steps.empty()) m_steps.push_back({PathStep::PenColor, m_s.DColor, 0, 0});
        m_steps.push_back({PathStep::Move, 0, x, y});
    }
    void Trajectories1(double u1, double u2, double u3, double u4) override {
        pursuitStep(u1, u2, u3, u4);
    }
    void Trajectories2(double u1, double u2, double u3, double u4) override {
        pursuitStep(u1, u2, u3, u4);
    }

private:
    // Records one step of both paths: the pursued point to (u1, u2), then the other to (u3, u4).
    // TMP1 to TMP4 hold where the two paths ended. After a step (1, 2, 3, 4) the next one moves to
    // (1, 2) and (3, 4) before drawing its lines, so the two paths stay connected although their
    // steps alternate.
    void pursuitStep(double u1, double u2, double u3, double u4) {
        m_steps.push_back({PathStep::PenColor, kPursuedColor, 0, 0});
        m_steps.push_back({PathStep::Move, 0, m_s.TMP1, m_s.TMP2});
        m_steps.push_back({PathStep::Line, 0, u1, u2});
        m_steps.push_back({PathStep::PenColor, m_s.DColor, 0, 0});
        m_steps.push_back({PathStep::Move, 0, m_s.TMP3, m_s.TMP4});
        m_steps.push_back({PathStep::Line, 0, u3, u4});
        m_s.TMP1 = u1;
        m_s.TMP2 = u2;
        m_s.TMP3 = u3;
        m_s.TMP4 = u4;
    }

    ProblemState& m_s;
    std::vector<PathStep>& m_steps;
    RedrawEvents& m_events;
};

void setParameters(ProblemState& s, const ParValues& values) {
    s.Par = values;
    UseParameters(s);
}

/// Why a run stopped early, in a line; empty when it did not.
std::string stopReason(const ProblemState& work) {
    // When several flags are set the first one tested gives the reason: a formula error, then
    // values out of range, then the method.
    if (work.FuncError)
        return work.FuncErrorReason.empty() ? std::string(kEquationErrorMessage)
                                            : work.FuncErrorReason;
    if (work.TolError) return kValuesOutOfRangeLines[0];
    if (work.MethodFailed) return "the method gave up";
    return {};
}

/// Solves a run again in `work` with its parameters. False when cancelled.
bool solveAgain(RunDrawing& run, ProblemState& work, RedrawEvents& events, const RunClock& clock,
                ParameterRedraw& result) {
    // The work state still holds the previous run's settings; this replaces them and keeps the new
    // parameters.
    run.setup.ApplyTo(work);
    std::vector<PathStep> steps;
    // The old step count is only a guess at the new one; the vector still grows when the run takes
    // more steps.
    steps.reserve(run.steps.size());
    RunRecorder recorder(work, steps, events);
    Evaluate(work, recorder, clock);
    // Done before the cancel test, so a run cut short shows the steps it reached at the new
    // parameters, not its old curve.
    run.steps = std::move(steps);
    if (events.cancelled()) return false;
    ++result.runs;
    const std::string reason = stopReason(work);
    if (!reason.empty()) {
        // Only the first stopped run sets the reason, so the test must come before the count goes
        // up.
        if (result.stopped == 0) result.reason = reason;
        ++result.stopped;
    }
    return true;
}

} // namespace

void EquilibriumMarksDrawing::Draw(GraphScreen& screen) const {
    for (const Equilibrium& e : m_found)
        DrawEquilibriumMark(screen, e, m_window);
}

bool EquilibriumMarksDrawing::FindAgain(ProblemState& work,
                                        const std::function<bool()>& keepGoing) {
    m_setup.ApplyTo(work);
    PhaseSystem sys(work);
    sys.keepGoing = keepGoing;
    if (m_search == AllInView) {
        EquilibriumSearch search = AllEquilibriaInView(sys, m_window);
        // A cancelled search returns before m_found is replaced, so the marks found earlier stay.
        if (search.cancelled) return false;
        m_found = std::move(search.found);
        return true;
    }
    // Starts from m_first and not from the last result, so an equilibrium that is lost at one
    // parameter value can be found again at another. A start that leads to nothing adds no mark.
    m_found.clear();
    for (const Equilibrium& first : m_first)
        if (auto e = FindEquilibrium(sys, m_window, first.x)) m_found.push_back(*e);
    return true;
}

void BeginRunDrawing(GraphScreen& screen) {
    // RunDrawing copies the run's setup here, so the state must already hold the equations and
    // initial values about to be solved.
    screen.scene().BeginPath(std::make_unique<RunDrawing>(screen.state()), BeforeDrawing(screen));
}

std::array<bool, 6> ParametersUsed(const ProblemState& s) {
    // In the order a .. f, so that index i here is index i of the result.
    static constexpr double ProblemState::*kParameters[6] = {&ProblemState::A, &ProblemState::B,
                                                             &ProblemState::C, &ProblemState::D,
                                                             &ProblemState::E, &ProblemState::F};
    std::vector<std::string> texts;
    // Keeps the loop within the five equation texts, even when M is out of range.
    const int m = std::clamp(static_cast<int>(s.M), 1, 5);
    bool y = false, z = false;
    for (int i = 1; i <= m; ++i) {
        texts.push_back(s.EquationText(i));
        const auto f = CompiledFormula::FromText(s.EquationText(i));
        y = y || f->Reads(&ProblemState::Y1);
        z = z || f->Reads(&ProblemState::Z1);
    }
    // The equations are read first, because they decide whether these texts count. With M = 1, an
    // equation reading A and Y1, and an SFunc reading C, the list holds two texts and entries 0
    // and 2 come out true.
    if (y) texts.push_back(s.SFunc);
    if (z) {
        texts.push_back(s.Z1Str);
        texts.push_back(s.Z2Str);
    }
    std::array<bool, 6> used{};
    for (const std::string& text : texts) {
        const auto f = CompiledFormula::FromText(text);
        for (std::size_t i = 0; i < 6; ++i)
            used[i] = used[i] || f->Reads(kParameters[i]);
    }
    return used;
}

std::string StatusOf(const ParameterRedraw& r) {
    if (r.cancelled) return "Redraw cancelled";
    if (r.stopped == 0) return {};
    const std::string runs =
        r.stopped == 1 ? "A run stopped: " : std::to_string(r.stopped) + " runs stopped: ";
    std::string reason = r.reason;
    // The status field shows one line, so line breaks in a reason become spaces.
    std::replace(reason.begin(), reason.end(), '\n', ' ');
    return runs + reason;
}

ParameterRedraw RedrawForParameters(GraphScreen& screen, const ParValues& values,
                                    const RunClock& clock) {
    ProblemState& s = screen.state();
    // Must come before setParameters, which overwrites the old values compared here.
    for (int i = 1; i <= 6; ++i)
        if (!(s.Par[i] == values[i])) s.Typed.Par[i].clear();
    // Done before the state is copied, so the work state starts with the new parameters too.
    setParameters(s, values);

    // Lives to the end of the function, so the final drawing of the scene is still inside the run.
    std::optional<RunScope> own;
    if (!RunGoing(s)) own.emplace(s);

    ParameterRedraw result;
    // The runs are solved in a copy of the problem: the window's problem keeps its own
    // initial values and settings, and no message box opens while a slider is dragged.
    auto work = std::make_unique<ProblemState>(s);
    work->Messages = nullptr;
    work->Drawing = true;
    RedrawEvents events(screen, clock);
    const auto keepGoing = [&events] { return !events.Service(); };
    bool solvedRun = false;
    for (const auto& drawing : screen.scene().drawings()) {
        if (auto* run = dynamic_cast<RunDrawing*>(drawing.get())) {
            if (events.cancelled()) {
                // These steps belong to the old parameters and would be wrong beside the new
                // picture. The loop goes on after a cancel so that later computed drawings still
                // get their values.
                run->steps.clear();
                continue;
            }
            if (solveAgain(*run, *work, events, clock, result)) solvedRun = true;
        } else if (auto* computed = dynamic_cast<ComputedDrawing*>(drawing.get())) {
            computed->SetParameters(values);
        } else if (auto* marks = dynamic_cast<EquilibriumMarksDrawing*>(drawing.get())) {
            if (!events.cancelled()) (void)marks->FindAgain(*work, keepGoing);
        }
    }
    result.cancelled = events.cancelled();
    // Only results go back to the screen's problem; the setups applied to the work state stay
    // behind. When no run was solved to its end, the problem keeps its own list and table.
    if (solvedRun) {
        s.SolutionList = std::move(work->SolutionList);
        s.SolutionValues = std::move(work->SolutionValues);
        s.X = work->X;
        s.TableRows = work->TableRows;
        s.LastRunStats = work->LastRunStats;
    }
    DrawSceneAgain(screen);
    return result;
}

} // namespace kivo
