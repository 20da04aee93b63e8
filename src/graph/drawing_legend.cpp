/*
 * Measures, places and draws a legend box of sample lines and names, then stores the box so that
 * later legends keep clear of it. DrawGraphLegend runs the steps in the order they need:
 * LegendSize sets the font and measures with it, PlaceLegend chooses a spot from that size, and
 * DrawLegend writes with the font still set on the surface. The pixel offsets in LegendSize and
 * DrawLegend describe one layout, so they must change together.
 */
#include "graph/drawing_legend.h"

#include "base/problem_state.h"
#include "graph/graph_screen.h"

#include <algorithm>

namespace kivo {

namespace {

constexpr int kSample = 24; ///< the length of a row's sample line

int rowHeight(const DrawingSurface& img) {
    return img.TextHeight("X") + 4;
}

} // namespace

Rect PlaceLegend(const DrawingSurface& img, QSize size,
                 const std::vector<std::vector<QPoint>>& curves, std::span<const Rect> taken) {
    const int width = size.width(), height = size.height();
    const int margin = 8;
    // A legend too large for the picture falls back to the margin here instead of getting a
    // negative position.
    const int right = std::max(margin, img.Width() - width - margin);
    const int bottom = std::max(margin, img.Height() - height - margin);
    std::vector<Rect> places = {Rect::FromBounds(right, margin, width, height),
                                Rect::FromBounds(margin, margin, width, height),
                                Rect::FromBounds(right, bottom, width, height),
                                Rect::FromBounds(margin, bottom, width, height)};
    constexpr int kSteps = 8;
    // Seven more places along each edge, from right to left: with margin 8 and right 292, i = 7
    // gives 8 + 284 * 7 / 8 = 256.
    for (int top : {margin, bottom})
        for (int i = kSteps - 1; i >= 1; --i)
            places.push_back(
                Rect::FromBounds(margin + (right - margin) * i / kSteps, top, width, height));
    // The bounds are half open, so boxes that merely touch do not overlap.
    const auto overlaps = [&](const Rect& r) {
        return std::any_of(taken.begin(), taken.end(), [&](const Rect& t) {
            return r.Left < t.Right && t.Left < r.Right && r.Top < t.Bottom && t.Top < r.Bottom;
        });
    };
    Rect best = places.front();
    bool bestOverlaps = true;
    long long fewest = -1;
    for (const Rect& r : places) {
        const bool over = overlaps(r);
        if (over && !bestOverlaps) continue;
        long long hidden = 0;
        for (const auto& curve : curves)
            for (const QPoint& p : curve)
                if (p.x() >= r.Left - 2 && p.x() < r.Right + 2 && p.y() >= r.Top - 2 &&
                    p.y() < r.Bottom + 2)
                    ++hidden;
        // A free place beats an overlapping one whatever it hides: free over 12 points replaces
        // overlapping over 0. On equal counts the earlier place stays, so the order of the list is
        // the order of preference.
        if (fewest < 0 || (bestOverlaps && !over) || hidden < fewest) {
            fewest = hidden;
            best = r;
            bestOverlaps = over;
        }
    }
    return best;
}

QSize LegendSize(DrawingSurface& img, const ProblemState& s, std::span<const LegendRow> rows) {
    img.SetFontSize(s.TickFont > 0 ? s.TickFont : DrawingSurface::kDefaultFontSize);
    img.SetFontOrientation(0);
    img.SetTransparentText(false);
    int textWidth = 0;
    for (const LegendRow& r : rows)
        textWidth = std::max(textWidth, img.TextWidth(r.name));
    // A name 50 wide gives 8 + 24 + 6 + 50 + 8 = 96 across; three rows of 20 give 68 down.
    return {8 + kSample + 6 + textWidth + 8, static_cast<int>(rows.size()) * rowHeight(img) + 8};
}

void DrawLegend(DrawingSurface& img, const ProblemState& s, const Rect& box,
                std::span<const LegendRow> rows) {
    const int row = rowHeight(img);
    img.SetPenColor(s.ColorTick);
    img.SetPenWidth(1);
    img.SetPenStyle(PenStyle::Solid);
    img.SetBrushColor(s.BColor);
    img.Rectangle(box);
    for (std::size_t k = 0; k < rows.size(); ++k) {
        // Half of the 8 pixels that LegendSize adds to the height lies above the first row.
        const int y = box.Top + 4 + static_cast<int>(k) * row;
        img.SetPenColor(rows[k].color);
        img.SetPenWidth(rows[k].penWidth);
        img.Line(box.Left + 8, y + row / 2, box.Left + 8 + kSample, y + row / 2);
        img.SetFontColor(s.ColorFont);
        img.SetBrushColor(s.BColor);
        img.TextOut(box.Left + 8 + kSample + 6, y + 2, rows[k].name);
    }
}

void DrawGraphLegend(GraphScreen& screen, std::span<const LegendRow> rows,
                     const std::vector<std::vector<QPoint>>& curves) {
    DrawingSurface& img = screen.Image1();
    const QSize size = LegendSize(img, screen.state(), rows);
    const Rect box = PlaceLegend(img, size, curves, screen.LegendBoxes());
    DrawLegend(img, screen.state(), box, rows);
    screen.LegendBoxes().push_back(box);
}

} // namespace kivo
