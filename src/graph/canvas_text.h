#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>
#include <optional>
#include <vector>

namespace kivo {

/// Text as the canvas writes it, remembered between writes: the canvas font of a size, the
/// size of a text's cell and its rendered letters. A pursuit run with blinking marks writes
/// the same "o" tens of thousands of times, and shaping and measuring it anew each time was
/// most of the cost of that drawing.
///
/// The letters are kept as a picture whose pixels are either fully the text colour or fully
/// transparent (the canvas font has no antialiasing), so drawing the picture at a whole-pixel
/// place gives exactly the pixels that writing the text there gives.
class CanvasText {
public:
    /// A text's cell as TextOut fills it: the advance by the font's line height, and the
    /// baseline's distance from the top.
    struct Cell {
        int Width = 0;
        int Height = 0;
        int Ascent = 0;
    };

    /// Rendered letters: the picture and where its top left corner lies relative to the top
    /// left corner of the text's cell.
    struct Letters {
        QImage Picture;
        QPoint Offset;
    };

    /// The canvas font of a size (DejaVu Sans, pixel size = points, no antialiasing).
    static QFont Font(int points);

    /// The cell of a line of text in the font of the size.
    Cell Measure(int points, const QString& text);

    /// The horizontal text in the colour, rendered once and kept, for a picture of the size
    /// `within`; empty when the letters cannot be kept exactly (a glyph drawn with partial
    /// coverage) or would be larger than that picture, so the caller writes the text directly.
    const std::optional<Letters>& Rendered(int points, const QString& text, QRgb colour,
                                           QSize within);

private:
    struct SizedFont {
        int Points = 0;
        QFont Font;
        QFontMetrics Metrics;
    };
    struct MeasureEntry {
        int Points;
        QString Text;
        Cell Value;
    };
    struct LettersEntry {
        int Points;
        QString Text;
        QRgb Colour;
        std::optional<Letters> Value;
    };

    const SizedFont& sized(int points);

    std::optional<SizedFont> m_font; // the font of the size used last
    std::vector<MeasureEntry> m_cells;
    std::vector<LettersEntry> m_letters;
};

} // namespace kivo
