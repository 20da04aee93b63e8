#include "graph/function_commands.h"

#include "base/problem_state.h"
#include "base/services.h"
#include "graph/drawing_surface.h"
#include "graph/graph_screen.h"
#include "solver/messages.h"
#include "solver/run_control.h"

namespace kivo {

bool CheckHorizontalAxisIsT(ProblemState& s) {
    if (s.HorAns == 0) return true;
    if (s.Messages) s.Messages->ShowMessage(kHorizontalAxisMustBeTMessage);
    return false;
}

FunctionDrawing DrawY(GraphScreen& screen, RunView& view) {
    ProblemState& s = screen.state();
    if (!CheckHorizontalAxisIsT(s)) return FunctionDrawing::Refused;
    FunctionDrawing outcome;
    {
        // The drawing is over however it ended, so that the mouse and Draw work again.
        RunScope run(s);
        s.FunctionCalled = true;
        outcome = EvaluateFn(s, view);
        screen.scene().EndPath();
        RecordDrawnFunction(s);
    }
    screen.SaveTheGraph();
    return outcome;
}

FunctionDrawing DrawZ(GraphScreen& screen, RunView& view) {
    ProblemState& s = screen.state();
    if (!CheckHorizontalAxisIsT(s)) return FunctionDrawing::Refused;
    FunctionDrawing outcome;
    {
        RunScope run(s);
        screen.SaveTheGraph();
        s.SpeedUp = true;
        outcome = DrawZPeriods(s, view);
        screen.scene().EndPath();
    }
    screen.SaveTheGraph();
    s.SpeedUp = false;
    return outcome;
}

namespace {

constexpr Color kSampleBackground = 0x00808000; // teal
constexpr Color kSampleFrame = 0x000000FF;      // red
constexpr Color kSampleLabel = 0x0000FF00;      // green
constexpr Color kSampleCurve = 0x0000FFFF;      // yellow
constexpr int kSampleFontSize = 11;

/// One sample: the axis at height `axisY`, the cut at `cutX`, and the two pieces.
struct Sample {
    int axisY;
    int cutX;
    QPoint piece1[2];
    QPoint piece2[2];
};

void drawSample(DrawingSurface& d, const Sample& sample) {
    d.Recreate(kSampleWidth, kSampleHeight);
    d.SetPenColor(kSampleBackground);
    d.SetBrushColor(kSampleBackground);
    d.Rectangle(0, 0, kSampleWidth, kSampleHeight);

    d.SetPenColor(kSampleFrame);
    d.Polyline({{0, 0}, {178, 0}, {178, 90}, {0, 90}, {0, 0}});
    const int y = sample.axisY;
    d.Line(12, y, 160, y);
    for (int x : {12, sample.cutX, 160})
        d.Line(x, y, x, y + 3);

    d.SetFontSize(kSampleFontSize);
    d.SetFontColor(kSampleLabel);
    d.SetTransparentText(true);
    const int top = y + 3;
    d.TextOut(12, top, "0");
    d.TextOut(sample.cutX - d.TextWidth("Cut") / 2, top, "Cut");
    d.TextOut(150 - d.TextWidth("Period") / 2, top, "Period");

    d.SetPenColor(kSampleCurve);
    d.Line(sample.piece1[0].x(), sample.piece1[0].y(), sample.piece1[1].x(), sample.piece1[1].y());
    d.Line(sample.piece2[0].x(), sample.piece2[0].y(), sample.piece2[1].x(), sample.piece2[1].y());
}

} // namespace

void DrawZSamples(DrawingSurface& left, DrawingSurface& right) {
    // Left: Z1 = t/2 rising to the cut at 5, then Z2 = 2; right: Z1 = -2 below the axis up
    // to the cut at 2, then Z2 = (t - 2)/3 rising from the axis.
    drawSample(left, Sample{60, 100, {{12, 60}, {100, 20}}, {{100, 40}, {160, 40}}});
    drawSample(right, Sample{40, 60, {{12, 60}, {60, 60}}, {{60, 40}, {160, 10}}});
}

} // namespace kivo
