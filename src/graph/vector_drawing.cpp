/*
 * Keeps what is drawn on a canvas as a list of shapes and plays that list back on a painter at any
 * scale. The drawing calls append items in painting order, extend the last path, or first empty
 * the list when the new item hides everything. Paint resets the painter's transformation and hands
 * the list to Painting, which maps each shape to device coordinates itself and passes a clip
 * rectangle along with the transformation. A part of another drawing is painted by the same code,
 * called again with a combined transformation and a smaller clip.
 */
#include "graph/vector_drawing.h"

#include "graph/canvas_text.h"
#include "graph/qt_color.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <cmath>

namespace kivo {

namespace {

/// A coordinate to a hundredth of a pixel: all the precision a picture needs, and the
/// shortest numbers in a file.
double hundredth(double v) {
    // For example 12.3456 becomes 1234.56, then 1235, then 12.35.
    return std::round(v * 100) / 100;
}

QPointF hundredth(QPointF p) {
    return QPointF(hundredth(p.x()), hundredth(p.y()));
}

QRectF hundredth(const QRectF& r) {
    // Rounds the two corners, not the position and size, so rectangles that share an edge still
    // meet after rounding.
    const QPointF a = hundredth(r.topLeft());
    const QPointF b = hundredth(r.bottomRight());
    return QRectF(a, b);
}

/// The centre of a pixel: a stroke through canvas pixels runs through their centres.
constexpr QPointF kCentre(0.5, 0.5);

QPen devicePen(const VectorPen& pen, double scale) {
    QPen p(ToQColor(pen.color));
    // Points are given in device coordinates, so the width must be scaled too: 2 pixels at scale 3
    // give 6.
    p.setWidthF(pen.width * scale);
    p.setStyle(pen.dashDot ? Qt::DashDotLine : Qt::SolidLine);
    // As on the canvas: a thin line ends flat, a wide one round.
    p.setCapStyle(pen.width <= 1 ? Qt::FlatCap : Qt::RoundCap);
    p.setJoinStyle(Qt::RoundJoin);
    return p;
}

/// Cuts the segment a..b to the rectangle (Liang and Barsky); false when none of it is inside.
bool clipSegment(QPointF& a, QPointF& b, const QRectF& r) {
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    // t0 to t1 is the part of the segment still inside, as fractions of its length. For (0, 5) to
    // (10, 5) and a rectangle from x = 2 to 8 and y = 0 to 10, the left edge raises t0 to 0.2 and
    // the right edge lowers t1 to 0.8, which leaves (2, 5) to (8, 5).
    double t0 = 0, t1 = 1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - r.left(), r.right() - a.x(), a.y() - r.top(), r.bottom() - a.y()};
    for (int i = 0; i < 4; ++i) {
        // The segment runs parallel to this edge: there is nothing to divide by, and it is either
        // outside for its whole length or not limited by the edge.
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0) {
            if (t > t1) return false;
            if (t > t0) t0 = t;
        } else {
            if (t < t0) return false;
            if (t < t1) t1 = t;
        }
    }
    const QPointF from = a;
    // An end that needs no cut is not recomputed, so it keeps its exact coordinates and still
    // matches the neighbouring segment's end.
    if (t1 < 1) b = QPointF(from.x() + t1 * dx, from.y() + t1 * dy);
    if (t0 > 0) a = QPointF(from.x() + t0 * dx, from.y() + t0 * dy);
    return true;
}

/// Draws drawings on a painter, each placed by a transformation and clipped to a rectangle
/// of the device.
class Painting {
public:
    explicit Painting(QPainter& painter)
        : m_painter(painter), m_deviceClips(painter.paintEngine() &&
                                            painter.paintEngine()->type() != QPaintEngine::SVG) {}

    void paint(const VectorDrawing& drawing, const QTransform& t, const QRectF& clip) {
        if (clip.isEmpty()) return;
        m_painter.save();
        // Replaces an outer clip instead of narrowing it, which works because a nested part passes
        // the intersection of both. The rectangle is in device coordinates, so the painter must
        // have no transformation here.
        if (m_deviceClips) m_painter.setClipRect(clip);
        for (const VectorItem& item : drawing.items())
            std::visit([&](const auto& i) { draw(i, t, clip); }, item);
        m_painter.restore();
    }

private:
    // The mean scale of the transformation, unaffected by rotation: scales of 2 and 8 have
    // determinant 16 and give 4.
    static double scaleOf(const QTransform& t) { return std::sqrt(std::fabs(t.determinant())); }

    void draw(const VectorLines& lines, const QTransform& t, const QRectF& clip) {
        const QPen pen = devicePen(lines.pen, scaleOf(t));
        // Widens the clip by half the pen, so a line running just outside still shows the edge of
        // its stroke.
        const double reach = pen.widthF() / 2;
        const QRectF within = clip.adjusted(-reach, -reach, reach, reach);
        std::vector<std::vector<QPointF>> pieces;
        // Needs at least one point; Line stores two from the start.
        QPointF a = hundredth(t.map(lines.points.front() + kCentre));
        for (std::size_t i = 1; i < lines.points.size(); ++i) {
            const QPointF next = hundredth(t.map(lines.points[i] + kCentre));
            QPointF from = a, to = next;
            // The next segment starts from the uncut point, so cutting this one does not bend the
            // path.
            a = next;
            if (from == to || !clipSegment(from, to, within)) continue;
            from = hundredth(from);
            to = hundredth(to);
            // A segment that starts where the last piece ended extends it. A path that leaves the
            // rectangle and comes back starts a new piece, so no line is drawn across the gap.
            if (!pieces.empty() && pieces.back().back() == from) {
                if (to != from) pieces.back().push_back(to);
            } else if (to != from) {
                pieces.push_back({from, to});
            }
        }
        if (pieces.empty()) return;
        m_painter.setPen(pen);
        m_painter.setBrush(Qt::NoBrush);
        if (pieces.size() == 1) {
            m_painter.drawPolyline(pieces[0].data(), static_cast<int>(pieces[0].size()));
            return;
        }
        QPainterPath path;
        for (const auto& piece : pieces) {
            path.moveTo(piece[0]);
            for (std::size_t i = 1; i < piece.size(); ++i)
                path.lineTo(piece[i]);
        }
        m_painter.drawPath(path);
    }

    void draw(const VectorFill& fill, const QTransform& t, const QRectF& clip) {
        const QRectF r = hundredth(t.mapRect(QRectF(fill.rect)) & clip);
        if (r.isEmpty()) return;
        m_painter.fillRect(r, ToQColor(fill.color));
    }

    void draw(const VectorEllipse& e, const QTransform& t, const QRectF& clip) {
        // The outline runs through pixel centres, so the box is one pixel smaller than the pixels
        // it covers: 10 pixels from x = 0 give 0.5 to 9.5, and a pen of width 1 then paints 0 to
        // 10.
        const QRectF box(QPointF(e.box.topLeft()) + kCentre,
                         QSizeF(e.box.width() - 1, e.box.height() - 1));
        const QRectF onDevice = hundredth(t.mapRect(box));
        const QPen pen = devicePen(e.pen, scaleOf(t));
        const double reach = pen.widthF() / 2;
        // An ellipse is not cut to the clip, only skipped when it lies wholly outside, pen
        // included.
        if (!onDevice.adjusted(-reach, -reach, reach, reach).intersects(clip)) return;
        m_painter.setPen(pen);
        if (e.fill)
            m_painter.setBrush(ToQColor(*e.fill));
        else
            m_painter.setBrush(Qt::NoBrush);
        m_painter.drawEllipse(onDevice);
    }

    void draw(const VectorText& text, const QTransform& t, const QRectF& clip) {
        // The cell is turned about its top left corner, then placed by t. Qt turns clockwise for
        // positive angles, so orientation 900 becomes -90 and the text reads upwards.
        QTransform local = QTransform::fromTranslate(text.at.x(), text.at.y());
        if (text.orientation != 0) local.rotate(-text.orientation / 10.0);
        const QTransform placed = local * t;
        if (!placed.mapRect(QRectF(QPointF(), QSizeF(text.cell))).intersects(clip)) return;
        m_painter.save();
        m_painter.setTransform(placed, true);
        if (text.cellFill)
            m_painter.fillRect(QRectF(QPointF(), QSizeF(text.cell)), ToQColor(*text.cellFill));
        // Blank text gets this far only to have its cell filled.
        if (!text.text.trimmed().isEmpty()) {
            QFont font(QStringLiteral("DejaVu Sans"));
            // Qt accepts only pixel sizes above zero.
            font.setPixelSize(std::max(text.size, 1));
            m_painter.setFont(font);
            m_painter.setPen(ToQColor(text.color));
            m_painter.drawText(QPointF(0, text.ascent), text.text);
        }
        m_painter.restore();
    }

    void draw(const VectorImage& image, const QTransform& t, const QRectF& clip) {
        if (image.picture.isNull() || image.rect.isEmpty()) return;
        const QRectF target = t.mapRect(QRectF(image.rect));
        const QRectF shown = hundredth(target & clip);
        if (shown.isEmpty()) return;
        // The part of the picture that shows.
        const double sx = image.picture.width() / target.width();
        const double sy = image.picture.height() / target.height();
        // Maps the visible part back to picture pixels. A picture 100 wide on a target from 0 to
        // 50 has sx = 2, so showing 10 to 30 takes 40 pixels starting at 20.
        const QRectF source((shown.left() - target.left()) * sx, (shown.top() - target.top()) * sy,
                            shown.width() * sx, shown.height() * sy);
        m_painter.drawImage(shown, image.picture, source);
    }

    void draw(const VectorPart& part, const QTransform& t, const QRectF& clip) {
        if (!part.source || part.from.isEmpty() || part.to.isEmpty()) return;
        // Cut to the source's bounds for clipping only; the scale below uses the uncut rectangle,
        // so a `from` that reaches past the source does not stretch what is there.
        const QRect from = part.from & QRect(QPoint(), part.source->size());
        if (from.isEmpty()) return;
        // Applied from left to right: the corner of `from` goes to the origin, is scaled, then
        // moved to `to`. With `from` at x = 10 and 20 wide, and `to` at 100 and 40 wide, x = 15
        // becomes 5, then 10, then 110.
        const QTransform placed =
            QTransform::fromTranslate(-part.from.x(), -part.from.y()) *
            QTransform::fromScale(static_cast<double>(part.to.width()) / part.from.width(),
                                  static_cast<double>(part.to.height()) / part.from.height()) *
            QTransform::fromTranslate(part.to.x(), part.to.y()) * t;
        paint(*part.source, placed, clip & placed.mapRect(QRectF(from)));
    }

    QPainter& m_painter;
    bool m_deviceClips; // Qt's SVG generator writes no clipping: shapes are cut instead
};

} // namespace

VectorDrawing::VectorDrawing(QSize size) : m_size(size) {
    // The white ground is an item like the others, so a later shape that covers the canvas removes
    // it too.
    m_items.emplace_back(VectorFill{QRect(QPoint(), size), colors::White});
}

bool VectorDrawing::covers(const QRect& rect) const {
    return rect.contains(QRect(QPoint(), m_size));
}

void VectorDrawing::Line(const VectorPen& pen, QPointF from, QPointF to) {
    if (!m_items.empty()) {
        auto* last = std::get_if<VectorLines>(&m_items.back());
        // Only the last item can be extended. A shape drawn in between ends the path, which keeps
        // the painting order.
        if (last && last->pen == pen) {
            if (last->points.back() == from) {
                last->points.push_back(to);
                return;
            }
            // A solid line has no direction: one ending where the path ends goes on from it.
            if (!pen.dashDot && last->points.back() == to) {
                last->points.push_back(from);
                return;
            }
        }
    }
    m_items.emplace_back(VectorLines{pen, {from, to}});
}

void VectorDrawing::Fill(const QRect& rect, Color color) {
    if (rect.isEmpty()) return;
    // Items under a full cover can no longer show, so dropping them keeps the list short when a
    // canvas is cleared again and again.
    if (covers(rect)) m_items.clear();
    m_items.emplace_back(VectorFill{rect, color});
}

void VectorDrawing::Ellipse(const VectorEllipse& ellipse) {
    m_items.emplace_back(ellipse);
}

void VectorDrawing::Text(VectorText text) {
    if (!text.cellFill && text.text.trimmed().isEmpty()) return;
    m_items.emplace_back(std::move(text));
}

void VectorDrawing::Image(const QRect& rect, const QImage& picture) {
    if (rect.isEmpty() || picture.isNull()) return;
    // With an alpha channel the items below may show through, so they are kept.
    if (covers(rect) && !picture.hasAlphaChannel()) m_items.clear();
    m_items.emplace_back(VectorImage{rect, picture});
}

void VectorDrawing::Part(const QRect& to, std::shared_ptr<const VectorDrawing> source,
                         const QRect& from) {
    if (!source || to.isEmpty() || from.isEmpty()) return;
    // A `from` that reaches past the source leaves some of `to` unpainted, and there the older
    // items must still show.
    if (covers(to) && QRect(QPoint(), source->size()).contains(from)) m_items.clear();
    // The source is shared, not copied: shapes added to it later appear in this part too.
    m_items.emplace_back(VectorPart{to, std::move(source), from});
}

void VectorDrawing::Resize(QSize size) {
    if (size == m_size) return;
    // The old items move into a drawing of the old size, shown here as one part at scale 1. Going
    // from 100 x 80 to 150 x 60 leaves 50 white columns on the right, and the last 20 rows fall
    // outside the clip. Each resize adds one more level of nesting to paint.
    auto before = std::make_shared<VectorDrawing>(m_size);
    before->m_items = std::move(m_items);
    const QRect kept(QPoint(), m_size);
    m_size = size;
    m_items.clear();
    m_items.emplace_back(VectorFill{QRect(QPoint(), size), colors::White});
    Part(kept, std::move(before), kept);
}

void VectorDrawing::Paint(QPainter& painter, const QTransform& placement) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // Pictures stay as they are: no lossy JPEG where the device is a PDF.
    painter.setRenderHint(QPainter::LosslessImageRendering, true);
    // Any transformation the caller set on the painter is ignored while painting and comes back
    // with restore; the position and scale have to be given in `placement`.
    painter.setTransform(QTransform());
    Painting(painter).paint(*this, placement, placement.mapRect(QRectF(QPointF(), QSizeF(m_size))));
    painter.restore();
}

} // namespace kivo
