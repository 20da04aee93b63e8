#pragma once

#include "base/problem_state.h"
#include "base/services.h"
#include "common/fresh_problem.h"
#include "solver/compute_pacer.h"
#include "solver/field_view.h"
#include "solver/run_view.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace kivo::test {

struct RecordingSink : MessageSink {
    std::vector<std::string> messages;
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
};

struct Point {
    double x, y;
};

/// One PlotPoint ('p') or Sketch ('s'), in the order drawn.
struct Drawn {
    char kind;
    double x, y;
};

/// Records what a run draws. `cancelAtEvent` clears the state's Drawing flag on that
/// ProcessEvents call (1-based), as the Cancel Draw button would.
struct RecordingView : RunView {
    ProblemState* state = nullptr;
    int cancelAtEvent = 0;
    int cancelAtTrajectory = 0;
    std::vector<Point> plotPoints, sketches, purPlotPoints, trajectories1, trajectories2;
    std::vector<Drawn> sequence; ///< the PlotPoints and Sketches in order
    int events = 0;

    void PlotPoint(double x, double y) override {
        plotPoints.push_back({x, y});
        sequence.push_back({'p', x, y});
    }
    void Sketch(double x, double y) override {
        sketches.push_back({x, y});
        sequence.push_back({'s', x, y});
    }
    void ProcessEvents() override {
        ++events;
        if (state && events == cancelAtEvent) state->Drawing = false;
    }
    void PurPlotPoint(double x, double y) override { purPlotPoints.push_back({x, y}); }
    void Trajectories1(double u1, double u2, double, double) override {
        trajectories1.push_back({u1, u2});
        trajectory();
    }
    void Trajectories2(double u1, double u2, double, double) override {
        trajectories2.push_back({u1, u2});
        trajectory();
    }

private:
    void trajectory() {
        const auto n = trajectories1.size() + trajectories2.size();
        if (state && static_cast<int>(n) == cancelAtTrajectory) state->Drawing = false;
    }
};

struct WorldLine {
    double x0, y0, x1, y1;
};

/// Records what the direction field and the samples draw. `cancelAtEvent` clears the state's
/// Drawing flag on that ProcessEvents call (1-based), as the Cancel Draw button would.
struct RecordingFieldView : FieldView {
    ProblemState* state = nullptr;
    int cancelAtEvent = 0;
    std::vector<WorldLine> arrows, segments;
    int events = 0;

    void Arrow(double x0, double y0, double x1, double y1) override {
        arrows.push_back({x0, y0, x1, y1});
    }
    void Segment(double x0, double y0, double x1, double y1) override {
        segments.push_back({x0, y0, x1, y1});
    }
    void ProcessEvents() override {
        ++events;
        if (state && events == cancelAtEvent) state->Drawing = false;
    }
};

/// A clock that moves on by `tick` at every reading, so each unit of a run's work "takes"
/// that long; with no tick it stands still and a run never services events while computing.
struct TickingClock {
    std::chrono::steady_clock::time_point now{};
    std::chrono::milliseconds tick{0};

    RunClock clock() {
        return [this] {
            now += tick;
            return now;
        };
    }
};

} // namespace kivo::test
