#include "graph/graph_colors.h"

#include "graph/graph_screen.h"

namespace kivo {

bool StoreColor(ProblemState& s, Color& field, std::optional<Color> picked) {
    const Color TmpColor = field;
    if (picked) field = *picked;
    s.NewColor = field != TmpColor;
    return s.NewColor;
}

void ChoosePaletteColor(GraphScreen& screen, int k) {
    if (k < 1 || k > 6) return;
    ProblemState& s = screen.state();
    Colors(s);
    StoreColor(s, s.DColor, s.DrawColor[k]);
    screen.SaveTheGraph();
}

void ChangeDrawColor(GraphScreen& screen, const ColorPicker& pick) {
    ProblemState& s = screen.state();
    StoreColor(s, s.DColor, pick(s.DColor));
    screen.ProcessEvents();
    screen.SaveTheGraph();
}

void ChangeTickColor(GraphScreen& screen, const ColorPicker& pick) {
    ProblemState& s = screen.state();
    StoreColor(s, s.ColorTick, pick(s.ColorTick));
    screen.Tick();
    screen.ProcessEvents();
    screen.SaveTheGraph();
}

void ChangeAxesColor(GraphScreen& screen, const ColorPicker& pick) {
    ProblemState& s = screen.state();
    StoreColor(s, s.ColorAxes, pick(s.ColorAxes));
    screen.Tick();
    screen.Axes();
    screen.ProcessEvents();
    screen.SaveTheGraph();
}

void ChangeFontColor(GraphScreen& screen, const ColorPicker& pick) {
    ProblemState& s = screen.state();
    StoreColor(s, s.ColorFont, pick(s.ColorFont));
    screen.Window().SetFontColor(s.ColorFont);
    screen.Tick();
    screen.Axes();
    screen.ProcessEvents();
    screen.DrawVertLabelStrip();
    screen.SaveTheGraph();
}

bool ChangeBackgroundColor(GraphScreen& screen, const ColorPicker& pick,
                           const std::function<void()>& redrawSolution) {
    ProblemState& s = screen.state();
    s.DrawSpeed = 0;
    const bool changed = StoreColor(s, s.BColor, pick(s.BColor));
    if (changed) {
        screen.Image1().SetBrushColor(s.BColor);
        SaveToGraph(screen);
        screen.SaveTheGraph();
        screen.ProcessEvents();
        if (redrawSolution) redrawSolution();
    }
    s.DrawSpeed = 3;
    return changed;
}

void SaveToGraph(GraphScreen& screen) {
    ProblemState& s = screen.state();
    // 1. A new picture for the rectangle, filled with the background (outlined in the new
    //    canvas's default pen, as the screen set-up does).
    DrawingSurface& image = screen.Image1();
    const int width = s.FRight - s.FLeft - 2;
    const int height = s.FLo - s.FHi - 2;
    image.Recreate(width, height);
    image.SetBrushColor(s.BColor);
    image.Rectangle(0, 0, width, height);
    screen.Window().SetPenColor(s.DColor);
    screen.Window().SetFontColor(s.ColorFont);
    // 2. The vertical-label strip.
    screen.DrawVertLabelStrip();
    // 4. Ticks and axes (3, the horizontal-label panel, is the window's).
    screen.Tick();
    screen.Axes();
}

} // namespace kivo
