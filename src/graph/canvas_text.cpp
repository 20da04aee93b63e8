#include "graph/canvas_text.h"

#include <QPainter>
#include <algorithm>

namespace kivo {

namespace {

// Few texts repeat during a drawing (the marks, in two or three colours); the rest are axis
// numbers and labels written once per picture.
constexpr std::size_t kCellsKept = 32;
constexpr std::size_t kLettersKept = 8;

/// Moves the entry to the back (the most recently used) and returns it.
template <typename Entry>
Entry& touch(std::vector<Entry>& entries, typename std::vector<Entry>::iterator it) {
    std::rotate(it, it + 1, entries.end());
    return entries.back();
}

/// Makes room for one more entry by dropping the least recently used.
template <typename Entry> void makeRoom(std::vector<Entry>& entries, std::size_t kept) {
    if (entries.size() >= kept) entries.erase(entries.begin());
}

/// True when every pixel is either fully opaque or fully transparent.
bool wholePixelsOnly(const QImage& picture) {
    for (int y = 0; y < picture.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            const int alpha = qAlpha(line[x]);
            if (alpha != 0 && alpha != 255) return false;
        }
    }
    return true;
}

} // namespace

QFont CanvasText::Font(int points) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(std::max(points, 1));
    // Whole pixels only: a text written again in the background colour must erase itself.
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

const CanvasText::SizedFont& CanvasText::sized(int points) {
    if (!m_font || m_font->Points != points) {
        const QFont font = Font(points);
        m_font.emplace(SizedFont{points, font, QFontMetrics(font)});
    }
    return *m_font;
}

CanvasText::Cell CanvasText::Measure(int points, const QString& text) {
    const auto it = std::find_if(m_cells.begin(), m_cells.end(), [&](const MeasureEntry& e) {
        return e.Points == points && e.Text == text;
    });
    if (it != m_cells.end()) return touch(m_cells, it).Value;
    const QFontMetrics& metrics = sized(points).Metrics;
    const Cell cell{metrics.horizontalAdvance(text), metrics.height(), metrics.ascent()};
    makeRoom(m_cells, kCellsKept);
    m_cells.push_back(MeasureEntry{points, text, cell});
    return cell;
}

const std::optional<CanvasText::Letters>& CanvasText::Rendered(int points, const QString& text,
                                                               QRgb colour, QSize within) {
    const auto it = std::find_if(m_letters.begin(), m_letters.end(), [&](const LettersEntry& e) {
        return e.Points == points && e.Colour == colour && e.Text == text;
    });
    if (it != m_letters.end()) return touch(m_letters, it).Value;

    const SizedFont& f = sized(points);
    const Cell cell = Measure(points, text);
    // The picture holds the cell and every pixel the glyphs reach beyond it, with a margin.
    // A text with no ink (spaces, tabs) has an empty bounding box far away from the cell
    // (Qt places it at 100000, 100000): it adds nothing.
    const QRect ink = f.Metrics.boundingRect(text).translated(0, cell.Ascent);
    QRect area(0, 0, cell.Width, cell.Height);
    if (!ink.isEmpty()) area = area.united(ink);
    area.adjust(-2, -2, 2, 2);
    // Letters larger than the picture they go on are never made: such a text is written
    // directly, and the picture clips it.
    static const std::optional<Letters> kNone;
    if (area.width() > within.width() + 4 || area.height() > within.height() + 4) return kNone;

    std::optional<Letters> letters;
    QImage picture(area.size(), QImage::Format_ARGB32_Premultiplied);
    if (!picture.isNull()) {
        picture.fill(Qt::transparent);
        {
            QPainter p(&picture);
            p.setRenderHint(QPainter::TextAntialiasing, false);
            p.translate(-area.left(), -area.top());
            p.setFont(f.Font);
            p.setPen(QColor::fromRgb(colour));
            p.drawText(QPoint(0, cell.Ascent), text);
        }
        if (wholePixelsOnly(picture)) letters = Letters{std::move(picture), area.topLeft()};
    }
    makeRoom(m_letters, kLettersKept);
    m_letters.push_back(LettersEntry{points, text, colour, std::move(letters)});
    return m_letters.back().Value;
}

} // namespace kivo
