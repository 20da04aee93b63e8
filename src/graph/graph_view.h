#pragma once

#include "graph/graph_scene.h"

#include <optional>

namespace kivo {

class GraphScreen;

// Zoom and pan: a new view of the graph, shared by the graph window and `kivo render`. The
// view is the problem's MinX..MaxY, so the axes dialog, a saved problem and `kivo render` see
// it; the domain is not changed. Every change lays the graph out again, draws the scene again
// at the new ranges and composes the full graph.

/// The factor of one notch of the mouse wheel and of Zoom In / Zoom Out.
inline constexpr double kZoomStep = 1.25;
/// A rubber band smaller than this many pixels in either direction is ignored.
inline constexpr int kSmallestBand = 5;
/// Zoom to Fit leaves this part of the runs' extent free on each side.
inline constexpr double kFitMargin = 0.05;

/// The message when zooming or panning is asked for while a drawing runs.
inline constexpr const char* kViewWaitsMessage = "Zoom waits for the drawing";
/// The message when the ranges would become too small or too large to draw.
inline constexpr const char* kViewLimitMessage = "Cannot zoom further";

/// How a change of view went.
enum class ViewChange {
    Changed,
    Drawing,   ///< refused: a drawing runs
    Unusable,  ///< refused: the ranges would be too small, too large or not numbers
    Unchanged, ///< nothing to do (no earlier view, no run to fit, a band too small)
};

/// The ranges after a zoom by fx horizontally and fy vertically about the world point
/// (x, y), which stays where it is on the graph: a factor above 1 zooms in.
GraphView ZoomedView(const GraphView& v, double x, double y, double fx, double fy);
/// The ranges moved by fractions of their widths (positive: towards larger values).
GraphView PannedView(const GraphView& v, double fx, double fy);
/// The ranges that hold every point with a margin of kFitMargin of their extent on each
/// side (an extent of zero gets a width of 1); none without points.
std::optional<GraphView> FitView(const std::vector<QPointF>& points);
/// The world rectangle under a band of Image1 pixels between two corners (in any order).
GraphView BandView(const GraphScreen& screen, int x1, int y1, int x2, int y2);

/// The graph laid out again at the state's ranges and every drawing of its scene drawn again,
/// at once (no pause), then the full graph composed.
void DrawSceneAgain(GraphScreen& screen);
/// DrawSceneAgain with the drawings of another scene, on a screen laid out as its own: the
/// graph drawn again on other surfaces (as vectors) without touching the one shown.
void DrawSceneOn(GraphScreen& screen, const GraphScene& scene);

/// Shows the graph at the ranges, corrected as the axes dialog corrects them; the view
/// before is kept for Back unless `remember` is false (the steps of a drag, whose start the
/// window keeps with RememberView).
ViewChange ChangeView(GraphScreen& screen, const GraphView& v, bool remember = true);
/// Keeps a view for Back: the start of a drag that moved the view.
void RememberView(GraphScreen& screen, const GraphView& v);
ViewChange ZoomAbout(GraphScreen& screen, double x, double y, double fx, double fy);
ViewChange Pan(GraphScreen& screen, double fx, double fy);
/// Zooms to the rubber band between two Image1 pixels; a band under kSmallestBand pixels in
/// width or height is ignored.
ViewChange ZoomToBand(GraphScreen& screen, int x1, int y1, int x2, int y2);
/// The ranges that hold every recorded run.
ViewChange ZoomToFit(GraphScreen& screen);
/// The view before the last change.
ViewChange ViewBack(GraphScreen& screen);
/// The ranges the graph started with (those of the axes dialog).
ViewChange AxesAsSet(GraphScreen& screen);

} // namespace kivo
