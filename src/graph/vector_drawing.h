#pragma once

#include "base/problem_state.h"

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QString>
#include <QTransform>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

class QPainter;

namespace kivo {

class VectorDrawing;

/// A pen of a vector drawing: the canvas pen's colour, width in pixels and style.
struct VectorPen {
    Color color = 0;
    int width = 1;
    bool dashDot = false;
    bool operator==(const VectorPen&) const = default;
};

/// Connected lines through points, as one path. A point (x, y) is the canvas pixel (x, y), whose
/// centre lies at (x + 0.5, y + 0.5); a point of a curve may lie between pixels.
struct VectorLines {
    VectorPen pen;
    std::vector<QPointF> points;
};
/// A rectangle of pixels filled with a colour.
struct VectorFill {
    QRect rect;
    Color color = 0;
};
/// The ellipse in the box of pixels, outlined with the pen, filled unless `fill` is empty.
struct VectorEllipse {
    QRect box;
    VectorPen pen;
    std::optional<Color> fill;
};
/// A line of text with its cell's top left corner at `at`, read at `orientation` (tenths of
/// a degree: 0 or 900), its baseline `ascent` below the top; the cell filled first when
/// `cellFill` is set.
struct VectorText {
    QPoint at;
    int orientation = 0;
    int size = 0;
    Color color = 0;
    QString text;
    int ascent = 0;
    QSize cell;
    std::optional<Color> cellFill;
};
/// A picture stretched into a rectangle: an opened or pasted picture, or pixels copied from
/// a canvas that keeps no vectors.
struct VectorImage {
    QRect rect;
    QImage picture;
};
/// The part `from` of another drawing placed into the rectangle `to` (scaled when the sizes
/// differ): the graphing rectangle copied into the full graph.
struct VectorPart {
    QRect to;
    std::shared_ptr<const VectorDrawing> source;
    QRect from;
};

using VectorItem =
    std::variant<VectorLines, VectorFill, VectorEllipse, VectorText, VectorImage, VectorPart>;

/// What was drawn on a canvas, kept as shapes instead of pixels, so that it can be drawn on
/// any paint device (an SVG generator, a PDF writer, a printer) sharp at any size. Lines drawn
/// one after another, each starting where the last ended, in one pen, make one path: a curve
/// of ten thousand steps is one polyline. Whatever covers the whole canvas drops what was
/// under it.
class VectorDrawing {
public:
    /// A drawing of the size, white.
    explicit VectorDrawing(QSize size);

    QSize size() const { return m_size; }
    const std::vector<VectorItem>& items() const { return m_items; }

    /// A line from `from` to `to`, joined to the path drawn last when it goes on from its end.
    void Line(const VectorPen& pen, QPointF from, QPointF to);
    void Fill(const QRect& rect, Color color);
    void Ellipse(const VectorEllipse& ellipse);
    void Text(VectorText text);
    void Image(const QRect& rect, const QImage& picture);
    void Part(const QRect& to, std::shared_ptr<const VectorDrawing> source, const QRect& from);
    /// A new size: what was drawn stays where it fits, the rest is white.
    void Resize(QSize size);

    /// Draws the drawing on the painter, its pixel (x, y) placed at placement.map(x, y) on
    /// the device, clipped to its own bounds there. Coordinates are given to the device to a
    /// hundredth of a device pixel. Devices that cannot clip (Qt's SVG generator) get lines,
    /// rectangles and pictures cut at the bounds.
    void Paint(QPainter& painter, const QTransform& placement = QTransform()) const;

private:
    bool covers(const QRect& rect) const;

    QSize m_size;
    std::vector<VectorItem> m_items;
};

} // namespace kivo
