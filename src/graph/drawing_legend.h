#pragma once

#include "base/color.h"
#include "graph/drawing_surface.h"

#include <QSize>
#include <span>

namespace kivo {

struct ProblemState;

/// One row of a legend: a sample line in the colour and pen width, then its name.
struct LegendRow {
    Color color;
    int penWidth;
    const char* name;
};

/// Sets the canvas's font as a legend writes (the ticks' size, across, on its background) and
/// gives the size of the legend's box for the rows.
QSize LegendSize(DrawingSurface& img, const ProblemState& s, std::span<const LegendRow> rows);

/// Draws the legend in `box` (of the size LegendSize gave): the box outlined in the ticks'
/// colour and filled with the background colour, and each row in it.
void DrawLegend(DrawingSurface& img, const ProblemState& s, const Rect& box,
                std::span<const LegendRow> rows);

} // namespace kivo
