#include "graph/scene_parameters.h"

#include "graph/graph_commands.h"
#include "graph/graph_run_view.h"
#include "graph/graph_screen.h"
#include "graph/phase_drawing.h"
#include "solver/run_control.h"

#include "common/recording_clock.h"

#include <gtest/gtest.h>

#include <QImage>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kivo {
namespace {

using test::RecordingPause;

/// Collects the messages that would open message boxes.
struct RecordingSink : MessageSink {
    std::vector<std::string> shown;
    void ShowMessage(const std::string& text) override { shown.push_back(text); }
};

/// A graph of one equation, or of the phase plane of X1 and X2, on a 1920 x 1080 screen,
/// parameter a given.
struct Graph {
    std::unique_ptr<ProblemState> state = std::make_unique<ProblemState>();
    ProblemState& s = *state;
    RecordingPause pause;
    RecordingSink messages;
    GraphScreen screen{s, nullptr, &pause};

    Graph(const std::vector<std::string>& equations, double a) {
        s.Choice = equations.size() == 1 ? '1' : '2';
        Chosen(s, 1920, 1080);
        s.Messages = &messages;
        for (std::size_t i = 0; i < equations.size(); ++i)
            s.EquationText(static_cast<int>(i) + 1) = equations[i];
        if (s.Choice == '2') {
            s.HorAns = 1;
            s.VerAns = 2;
        }
        ParValues p = s.Par;
        p[1] = a;
        s.Par = p;
        s.A = a;
        ShowProblem(screen);
    }
    void runFrom(double x1, double x2) {
        s.Init[1] = x1;
        s.Init[2] = x2;
        GraphRunView view(screen);
        DrawSolution(screen, view);
    }
    ParValues with(double a) const {
        ParValues p = s.Par;
        p[1] = a;
        return p;
    }
    QImage picture() const { return screen.LMap().image(); }
};

const std::vector<std::string> kDamped = {"X2", "-X1 - a*X2"};
const std::vector<std::string> kLotkaVolterra = {"a*X1 - X1*X2", "X1*X2 - X2"};

struct RedrawCase {
    const char* name;
    std::vector<std::string> equations;
    std::function<void(Graph&)> draw;
};

class RedrawForNewParameter : public ::testing::TestWithParam<RedrawCase> {};

// Moved to a new value, the scene gives the picture that the same drawings give when the
// value is set first: every run solved again, no orbit of the old value left.
TEST_P(RedrawForNewParameter, GivesThePictureDrawnAtTheNewValue) {
    const RedrawCase& c = GetParam();
    Graph moved(c.equations, 0.1);
    c.draw(moved);
    const QImage before = moved.picture();
    const ParameterRedraw r = RedrawForParameters(moved.screen, moved.with(0.9));
    EXPECT_FALSE(r.cancelled);
    EXPECT_EQ(r.stopped, 0);
    EXPECT_FALSE(RunGoing(moved.s));
    EXPECT_EQ(moved.s.A, 0.9);
    EXPECT_EQ(moved.s.Par[1], 0.9);

    Graph direct(c.equations, 0.9);
    c.draw(direct);
    EXPECT_FALSE(moved.picture() == before) << "the picture did not change";
    EXPECT_TRUE(moved.picture() == direct.picture())
        << "the redrawn scene differs from the one drawn at the new value";
    EXPECT_TRUE(moved.screen.Image1().image() == direct.screen.Image1().image());
    EXPECT_TRUE(moved.messages.shown.empty());

    // And back: the first picture again (each value solved from the recorded start).
    RedrawForParameters(moved.screen, moved.with(0.1));
    EXPECT_TRUE(moved.picture() == before) << "moving back does not give the first picture";
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, RedrawForNewParameter,
    ::testing::Values(RedrawCase{"ThreeOrbits", kDamped,
                                 [](Graph& g) {
                                     g.runFrom(3, 0);
                                     g.runFrom(0, 3);
                                     g.runFrom(-2, -2);
                                 }},
                      RedrawCase{"BackwardRunFieldAndNullclines", kDamped,
                                 [](Graph& g) {
                                     DrawDirectionField(g.screen);
                                     g.s.Backward = true;
                                     g.runFrom(1, 1);
                                     NullclinesCommand(g.screen);
                                 }},
                      RedrawCase{"LotkaVolterraRunAndEquilibria", kLotkaVolterra,
                                 [](Graph& g) {
                                     g.runFrom(1, 0.5);
                                     AllEquilibriaCommand(g.screen);
                                     FindEquilibriumCommand(g.screen, 1.2, 0.7);
                                 }},
                      RedrawCase{"LogisticSamplesAndRuns",
                                 {"a*X1*(1 - X1/4)"},
                                 [](Graph& g) {
                                     DrawSamples(g.screen);
                                     g.runFrom(0.5, 0);
                                     g.runFrom(4.5, 0);
                                 }}),
    [](const ::testing::TestParamInfo<RedrawCase>& c) { return std::string(c.param.name); });

TEST(RedrawForParameters, EquilibriaFollowTheParameter) {
    Graph g(kLotkaVolterra, 0.5);
    AllEquilibriaCommand(g.screen);
    const auto* marks =
        dynamic_cast<const EquilibriumMarksDrawing*>(g.screen.scene().drawings().back().get());
    ASSERT_NE(marks, nullptr);
    RedrawForParameters(g.screen, g.with(2));
    bool moved = false;
    for (const Equilibrium& e : marks->found())
        moved = moved || (std::abs(e.x[0] - 1) < 1e-9 && std::abs(e.x[1] - 2) < 1e-9);
    EXPECT_TRUE(moved) << "the coexistence point (1, a) was not found at a = 2";
}

// A value for which a run fails: the run is drawn as far as it went, the result says why,
// and no message box opens.
TEST(RedrawForParameters, ARunThatFailsDrawsWhatItReachedAndSaysWhy) {
    struct Case {
        const char* name;
        std::vector<std::string> equations;
        double good, bad;
    };
    const Case cases[] = {
        // Circles of radius 0.2 and 0.3 about 0: LN fails once X1 < -a.
        {"MathError", {"X2", "-X1 + 0*ln(a + X1)"}, 4, 0.1},
        {"OutOfRange", {"X2", "a*X2"}, -1, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Graph g(c.equations, c.good);
        g.runFrom(0, 0.2);
        g.runFrom(0, 0.3);
        ASSERT_EQ(g.messages.shown.size(), 0u);
        const ParameterRedraw r = RedrawForParameters(g.screen, g.with(c.bad));
        EXPECT_EQ(r.runs, 2);
        EXPECT_EQ(r.stopped, 2);
        EXPECT_FALSE(r.reason.empty());
        EXPECT_FALSE(StatusOf(r).empty());
        EXPECT_TRUE(g.messages.shown.empty());
        EXPECT_FALSE(RunGoing(g.s));
        const auto* run = dynamic_cast<const RunDrawing*>(g.screen.scene().drawings()[0].get());
        ASSERT_NE(run, nullptr);
        EXPECT_GT(run->steps.size(), 1u) << "nothing of the failing run was drawn";
        // A good value afterwards draws both runs whole again.
        const ParameterRedraw good = RedrawForParameters(g.screen, g.with(c.good));
        EXPECT_EQ(good.stopped, 0);
        EXPECT_TRUE(StatusOf(good).empty());
    }
}

// "Cancel Draw" pressed while a formula is seconds of work in a single step: the redraw
// stops inside the step, as a run of "Draw" does.
TEST(RedrawForParameters, CancelDrawStopsASlowFormulaInsideItsStep) {
    Graph g({"X2", "-X1 - a*X2 + 0*X1^2000000000"}, 0.2);
    g.s.DMaxT = 0.2;
    struct CancellingPump : EventPump {
        ProblemState* s = nullptr;
        int presses = 0;
        void ProcessEvents() override {
            if (s->Drawing) {
                PressCancelDraw(*s);
                ++presses;
            }
        }
    } pump;
    pump.s = &g.s;
    g.screen.setEventPump(&pump);
    g.runFrom(1.0000001, 0); // cancelled too: the run is recorded with its start
    ASSERT_EQ(pump.presses, 1);
    const ParameterRedraw r = RedrawForParameters(g.screen, g.with(0.5));
    g.screen.setEventPump(nullptr);
    EXPECT_EQ(pump.presses, 2);
    EXPECT_TRUE(r.cancelled);
    EXPECT_FALSE(RunGoing(g.s));
    EXPECT_EQ(g.s.A, 0.5);
}

// "Cancel Draw" pressed while a slow scene is solved again stops it at the next look: the
// runs not solved yet are empty (no old orbit left), and the run is over.
TEST(RedrawForParameters, CancelDrawStopsTheRedraw) {
    Graph g(kDamped, 0.2);
    for (int i = 0; i < 4; ++i)
        g.runFrom(i, 1);
    struct CancellingPump : EventPump {
        ProblemState* s = nullptr;
        int calls = 0;
        void ProcessEvents() override {
            if (++calls == 1) PressCancelDraw(*s);
        }
    } pump;
    pump.s = &g.s;
    g.screen.setEventPump(&pump);
    // A clock that moves an interval on at each look: events are serviced at the first one.
    auto now = std::chrono::steady_clock::time_point{};
    const RunClock clock = [&now] { return now += ComputePacer::kInterval; };
    const ParameterRedraw r = RedrawForParameters(g.screen, g.with(0.8), clock);
    g.screen.setEventPump(nullptr);
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(StatusOf(r), "Redraw cancelled");
    EXPECT_FALSE(RunGoing(g.s));
    const auto& drawings = g.screen.scene().drawings();
    const auto* last = dynamic_cast<const RunDrawing*>(drawings.back().get());
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(last->steps.empty());
}

TEST(ParametersUsed, NamesTheParametersTheEquationsRead) {
    struct Case {
        std::vector<std::string> equations;
        std::string y;
        std::array<bool, 6> used;
    };
    const Case cases[] = {
        {{"X2", "-X1 - a*X2"}, "", {true, false, false, false, false, false}},
        {{"b*X1 - c*X1*X2", "f*X1*X2 - X2"}, "", {false, true, true, false, false, true}},
        {{"X2", "-X1"}, "", {}},
        {{"Y(t)", "0"}, "e*t", {false, false, false, false, true, false}},
        {{"X2", "0"}, "e*t", {}}, // Y(t) not read: its parameter does not count
    };
    for (const Case& c : cases) {
        Graph g(c.equations, 0);
        g.s.SFunc = c.y;
        EXPECT_EQ(ParametersUsed(g.s), c.used) << c.equations[0] << ", " << c.equations[1];
    }
}

} // namespace
} // namespace kivo
