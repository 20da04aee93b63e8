#include "graph/drawing_legend.h"

#include "base/problem_state.h"

#include <algorithm>

namespace kivo {

namespace {

constexpr int kSample = 24; ///< the length of a row's sample line

int rowHeight(const DrawingSurface& img) {
    return img.TextHeight("X") + 4;
}

} // namespace

QSize LegendSize(DrawingSurface& img, const ProblemState& s, std::span<const LegendRow> rows) {
    img.SetFontSize(s.TickFont > 0 ? s.TickFont : DrawingSurface::kDefaultFontSize);
    img.SetFontOrientation(0);
    img.SetTransparentText(false);
    int textWidth = 0;
    for (const LegendRow& r : rows)
        textWidth = std::max(textWidth, img.TextWidth(r.name));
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
        const int y = box.Top + 4 + static_cast<int>(k) * row;
        img.SetPenColor(rows[k].color);
        img.SetPenWidth(rows[k].penWidth);
        img.Line(box.Left + 8, y + row / 2, box.Left + 8 + kSample, y + row / 2);
        img.SetFontColor(s.ColorFont);
        img.SetBrushColor(s.BColor);
        img.TextOut(box.Left + 8 + kSample + 6, y + 2, rows[k].name);
    }
}

} // namespace kivo
