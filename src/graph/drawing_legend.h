#pragma once

#include "base/color.h"
#include "graph/drawing_surface.h"

#include <QPoint>
#include <QSize>
#include <span>
#include <vector>

namespace kivo {

struct ProblemState;
class GraphScreen;

/// One row of a legend: a sample line in the colour and pen width, then its name.
struct LegendRow {
    Color color;
    int penWidth;
    const char* name;
};

/// Sets the canvas's font as a legend writes (the ticks' size, across, on its background) and
/// gives the size of the legend's box for the rows.
QSize LegendSize(DrawingSurface& img, const ProblemState& s, std::span<const LegendRow> rows);

/// Where a legend of `size` goes on Image1 (`img`): along its top or bottom edge, where it
/// hides the fewest points of the curves (with two pixels around the box); the corners come
/// first, the top right one before all. A place that overlaps a legend already drawn
/// (`taken`) is chosen only where every place does.
Rect PlaceLegend(const DrawingSurface& img, QSize size,
                 const std::vector<std::vector<QPoint>>& curves, std::span<const Rect> taken);

/// Draws the legend in `box` (of the size LegendSize gave): the box outlined in the ticks'
/// colour and filled with the background colour, and each row in it.
void DrawLegend(DrawingSurface& img, const ProblemState& s, const Rect& box,
                std::span<const LegendRow> rows);

/// The legend of a drawing on the graph's Image1: sized for the rows, placed by PlaceLegend
/// away from the legends drawn there since the graph was made blank, drawn, and counted among
/// them (GraphScreen::LegendBoxes).
void DrawGraphLegend(GraphScreen& screen, std::span<const LegendRow> rows,
                     const std::vector<std::vector<QPoint>>& curves);

} // namespace kivo
