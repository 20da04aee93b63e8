#include "graph/graph_colors.h"

#include "graph/graph_screen.h"
#include "graph/graph_view.h"
#include "graph/scene_drawings.h"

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
    const SceneStart before = BeforeDrawing(screen);
    screen.Tick();
    screen.scene().Append(std::make_unique<AxesDrawing>(false, false), before);
    screen.ProcessEvents();
    screen.SaveTheGraph();
}

void ChangeAxesColor(GraphScreen& screen, const ColorPicker& pick) {
    ProblemState& s = screen.state();
    StoreColor(s, s.ColorAxes, pick(s.ColorAxes));
    const SceneStart before = BeforeDrawing(screen);
    screen.Tick();
    screen.Axes();
    screen.scene().Append(std::make_unique<AxesDrawing>(true, false), before);
    screen.ProcessEvents();
    screen.SaveTheGraph();
}

void ChangeFontColor(GraphScreen& screen, const ColorPicker& pick) {
    ProblemState& s = screen.state();
    StoreColor(s, s.ColorFont, pick(s.ColorFont));
    screen.Window().SetFontColor(s.ColorFont);
    const SceneStart before = BeforeDrawing(screen);
    screen.Tick();
    screen.Axes();
    screen.ProcessEvents();
    screen.DrawVertLabelStrip();
    screen.scene().Append(std::make_unique<AxesDrawing>(true, true), before);
    screen.SaveTheGraph();
}

void ChangeEquilibriumColor(GraphScreen& screen, const ColorPicker& pick) {
    ProblemState& s = screen.state();
    StoreColor(s, s.ColorEquilibria, pick(s.ColorEquilibria));
    screen.SaveTheGraph(); // draws the marks again on top, in their new colour
}

bool ChangeBackgroundColor(GraphScreen& screen, const ColorPicker& pick,
                           const std::function<void()>& redrawSolution) {
    ProblemState& s = screen.state();
    s.DrawSpeed = 0;
    const bool changed = StoreColor(s, s.BColor, pick(s.BColor));
    if (changed) {
        // The whole graph is drawn again on the new background: every drawing, in order. A
        // picture opened or pasted over the rectangle was the old background and goes, with
        // what it covered.
        GraphScene& scene = screen.scene();
        std::size_t covered = 0;
        for (std::size_t i = 0; i < scene.size(); ++i)
            if (dynamic_cast<const PictureDrawing*>(scene.drawings()[i].get())) covered = i + 1;
        scene.DropFirst(covered);
        scene.PutOnBackground(s.BColor);
        DrawSceneAgain(screen); // laid out on BColor as SaveToGraph lays it out; composes
        screen.Image1().SetBrushColor(s.BColor);
        screen.Window().SetPenColor(s.DColor);
        screen.Window().SetFontColor(s.ColorFont);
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
