#pragma once

#include "base/problem_state.h"
#include "base/services.h"
#include "graph/drawing_surface.h"
#include "graph/graph_scene.h"

#include <QPoint>
#include <QPointF>
#include <functional>
#include <string>
#include <vector>

namespace kivo {

/// The drawing surfaces of the graph window and the graph procedures that work on them, with
/// no widget: the window canvas (the client area under the menu bar, WindowWidth x
/// WindowHeight pixels; every position of the layout is in its coordinates), the graphing
/// rectangle's picture Image1 and the vertical-label strip Image2 (each a picture and its place
/// on the window), and the off-screen pictures PicMap (copy of Image1) and LMap (the full
/// graph with labels).
///
/// The graph window shows the window canvas with Image1 and Image2 drawn over it at their
/// places, and asks for a repaint whenever the repaint callback fires. Event servicing and the
/// draw-speed pause go through the EventPump and Pause given (null: no-op), so the whole graph
/// also works with no window at all (batch rendering, tests).
class GraphScreen {
public:
    explicit GraphScreen(ProblemState& s, EventPump* pump = nullptr, Pause* pause = nullptr);

    ProblemState& state() { return m_s; }
    const ProblemState& state() const { return m_s; }
    void setEventPump(EventPump* pump) { m_pump = pump; }
    void setPause(Pause* pause) { m_pause = pause; }
    EventPump* eventPump() const { return m_pump; }
    Pause* pause() const { return m_pause; }

    /// What was drawn on the current graph, to be drawn again at another view.
    GraphScene& scene() { return m_scene; }
    const GraphScene& scene() const { return m_scene; }
    /// Called whenever the graph window should be repainted (its pictures changed).
    void setRepaintRequest(std::function<void()> request) { m_repaint = std::move(request); }

    // Surfaces
    DrawingSurface& Window() { return m_window; }
    const DrawingSurface& Window() const { return m_window; }
    DrawingSurface& Image1() { return m_image1; }
    const DrawingSurface& Image1() const { return m_image1; }
    /// Image1's place on the window canvas (its picture has exactly this size).
    Rect Image1Rect() const { return m_image1Rect; }
    DrawingSurface& Image2() { return m_image2; }
    const DrawingSurface& Image2() const { return m_image2; }
    Rect Image2Rect() const { return m_image2Rect; }
    DrawingSurface& PicMap() { return m_picMap; }
    const DrawingSurface& PicMap() const { return m_picMap; }
    DrawingSurface& LMap() { return m_lMap; }
    const DrawingSurface& LMap() const { return m_lMap; }
    /// The boxes of the legends drawn on Image1 since it was made blank: a legend drawn later
    /// takes another place.
    std::vector<Rect>& LegendBoxes() { return m_legendBoxes; }
    Rect PRect() const { return m_pRect; }
    Rect SourceRect() const { return m_sourceRect; }
    Rect DestRect() const { return m_destRect; }

    // Layout and mapping
    /// Lays the graphing rectangle out in a window of WindowWidth x WindowHeight and prepares
    /// the surfaces. (Emptying the horizontal-label panel is the window's part.)
    void Second();
    /// The border of the graphing rectangle, on the window canvas and on LMap.
    void Frame();
    /// World point to Image1 pixel.
    QPoint Shape(double x, double y) const;
    /// World point to Image1, not rounded to a pixel: Shape's point before rounding (kept in
    /// the same bounds), what a vector picture draws.
    QPointF ExactShape(double x, double y) const;
    /// World point to window pixel.
    QPoint SShape(double x, double y) const;
    /// Image1 pixel to world point (not the exact inverse of Shape: no one-pixel offset).
    QPointF Unshape(int ix, int iy) const;

    // Curves, all on Image1
    void PlotPoint(double x, double y);
    void Sketch(double x, double y);
    void Line(int x1, int y1, int x2, int y2);
    /// A step of a curve recorded in the scene and drawn on Image1 (no pause).
    void PathStepDrawn(const PathStep& step);
    /// The draw-speed pause (through the Pause; no-op without one).
    void Delay(int milliseconds);
    /// The pause per segment for a position 0..3 of the draw-speed slider ("Slow" to "Fast").
    static int DrawSpeedForSlider(int position);

    // Axes and ticks
    void Axes();
    void Tick();
    /// Outer ticks and numbers on the window canvas; requests a repaint at its end.
    void PTick();
    /// The window's paint handling: PTick drawn again on the window canvas, without asking for a
    /// further repaint (a repaint that asks for the next one would never let the window rest).
    void FormPaint();
    /// Outer ticks and numbers on LMap, around the place where SaveTheGraph puts Image1.
    void LMapTick();
    std::string NumX(double value) const;
    std::string NumY(double value) const;
    /// The drawing of the vertical-line command: a line at XVert from MinY to MaxY in DColor on
    /// Image1 and on PicMap (the window asks for the position first).
    void DrawVertLine();
    /// The text of the vertical-line dialog's field: XVert right-aligned in 6 with 2 decimals.
    std::string VertLineFieldText() const;

    // Composition
    /// Composes the full graph LMap and the copy PicMap from the screen.
    void SaveTheGraph();
    /// The vertical-axis label strip Image2 rebuilt at its place and filled with PColor, with
    /// VertStr written upwards and centred (as the screen set-up and the axis-label command
    /// draw it).
    void DrawVertLabelStrip();
    /// Text of parameter i (1..6, a..f) in the full graph: "a=" and the value text; empty when
    /// the value is 0.
    static std::string ParameterText(int i, double value);

    /// Clears the graph and redraws the surfaces of the window: frame, a blank Image1, PicMap,
    /// a new LMap, the label strip, then (after placeControls, the window's placing of its
    /// panels and buttons) ticks and axes, and finally services events and asks for a repaint.
    /// A new graph: the scene is emptied.
    void ScreenSetup(const std::function<void()>& placeControls = {});
    /// The same layout and clearing, keeping the scene: the graph's start before its drawings
    /// are drawn again at a new view.
    void LayOutAgain();

    /// From now on keeps what is drawn on Image1, PicMap and LMap as vectors, and draws no
    /// more pixels on any surface: a screen that draws the graph only to write it as vectors.
    void DrawOnlyVectors();

    /// Services pending events once (no-op without an EventPump).
    void ProcessEvents();
    /// Asks the window for a repaint (no-op without a callback).
    void RequestRepaint();

private:
    void layOut(const std::function<void()>& placeControls);
    QPointF exactWindow(double x, double y) const;
    QPoint shapeWindow(double x, double y) const;
    void drawOuterTicks(DrawingSurface& canvas, int shiftX, int shiftY);

    ProblemState& m_s;
    EventPump* m_pump = nullptr;
    Pause* m_pause = nullptr;
    std::function<void()> m_repaint;

    DrawingSurface m_window;
    DrawingSurface m_image1;
    DrawingSurface m_image2;
    DrawingSurface m_picMap;
    DrawingSurface m_lMap;
    Rect m_image1Rect;
    Rect m_image2Rect;
    Rect m_pRect;
    Rect m_sourceRect;
    Rect m_destRect;
    std::vector<Rect> m_legendBoxes;
    GraphScene m_scene;
};

} // namespace kivo
