/*
 * Carries out canvas operations on a 32-bit image and, once recording is on, repeats them as
 * shapes in a VectorDrawing. A typical operation leaves early when there is no picture, adds its
 * vectors, stops there if only vectors are wanted, and otherwise ends the shared line painter,
 * opens its own and widens the dirty box. LineTo is the exception: it keeps one painter open
 * across calls, so code that touches m_image elsewhere has to call endLines first. Text is
 * measured and rendered through the cache in m_text, which const methods may fill as well.
 */
#include "graph/drawing_surface.h"

#include "base/memory_pages.h"

#include "graph/canvas_text.h"
#include "graph/qt_color.h"

#include <QFont>
#include <QPainter>
#include <QPen>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>

namespace kivo {

namespace {

QImage blankImage(int width, int height, bool filled = true) {
    // Negative sizes become 0, which gives a null image that the drawing operations test for.
    // Without the fill the pixels are uninitialised, which is acceptable only where nobody reads
    // them.
    QImage image(std::max(width, 0), std::max(height, 0), QImage::Format_RGB32);
    if (filled) {
        // Megabytes written at once by the fill: mapped in one call, not a fault per page.
        MapForWriting(image.bits(), static_cast<std::size_t>(image.sizeInBytes()));
        image.fill(Qt::white);
    }
    return image;
}

QString toQString(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

QFont DrawingSurface::CanvasFont(int points) {
    return CanvasText::Font(points);
}

// The constructors and the destructor are defined here because m_lines owns a QPainter, a type the
// header only declares. A surface made this way has a null picture until it is given a size or an
// image.
DrawingSurface::DrawingSurface() = default;

DrawingSurface::DrawingSurface(int width, int height) {
    Recreate(width, height);
}

DrawingSurface::~DrawingSurface() {
    endLines();
}

// Const, with m_lines mutable, so that readers such as Pixel can close the painter too. Calling it
// with no painter open does nothing.
void DrawingSurface::endLines() const {
    if (m_lines) {
        m_lines->end();
        m_lines.reset();
    }
}

void DrawingSurface::markDirty(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2) {
    // In 64 bits: a point of a huge world coordinate lies at the end of the int range, and
    // the pen's reach added to it must not overflow.
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    // The box grows by the pen width plus one on each side: a line from (10, 5) to (20, 5) with
    // width 1 marks 8..22 by 3..7. Clipping to the picture afterwards brings the values back into
    // the int range for the casts.
    const std::int64_t reach = std::int64_t{m_penWidth} + 1;
    const std::int64_t left = std::max<std::int64_t>(x1 - reach, 0);
    const std::int64_t top = std::max<std::int64_t>(y1 - reach, 0);
    const std::int64_t right = std::min<std::int64_t>(x2 + reach, m_image.width() - 1);
    const std::int64_t bottom = std::min<std::int64_t>(y2 + reach, m_image.height() - 1);
    if (left > right || top > bottom) return;
    m_dirty |= QRect(QPoint(static_cast<int>(left), static_cast<int>(top)),
                     QPoint(static_cast<int>(right), static_cast<int>(bottom)));
}

void DrawingSurface::markDirty(const QPoint& topLeft, const QSize& size) {
    // The other markDirty takes corners that are both included, hence the minus one: 5 pixels from
    // x = 10 end at 14.
    markDirty(topLeft.x(), topLeft.y(), std::int64_t{topLeft.x()} + size.width() - 1,
              std::int64_t{topLeft.y()} + size.height() - 1);
}

void DrawingSurface::RecordVectors() {
    endLines();
    // A second call starts a new drawing, and the present picture becomes its first item, so the
    // vectors alone can reproduce what was there before recording.
    m_vectors = std::make_shared<VectorDrawing>(m_image.size());
    if (!m_image.isNull()) m_vectors->Image(m_image.rect(), m_image);
}

VectorDrawing* DrawingSurface::vectors() {
    if (!m_vectors) return nullptr;
    // Copy on write: a drawing handed out by Vectors, or used as a part of another surface's
    // drawing, must not change under its holder. The first operation afterwards clones it; later
    // ones add to the clone while nobody else shares it. Add shapes through this method, not
    // through m_vectors directly.
    if (m_vectors.use_count() > 1) m_vectors = std::make_shared<VectorDrawing>(*m_vectors);
    return m_vectors.get();
}

void DrawingSurface::Recreate(int width, int height) {
    endLines();
    m_image = blankImage(width, height, !m_vectorsOnly);
    // Recording goes on with an empty drawing of the new size; a drawing handed out earlier stays
    // with its holder. The vectors-only mode is kept as well.
    if (m_vectors) m_vectors = std::make_shared<VectorDrawing>(m_image.size());
    markAllDirty();
    m_penColor = 0;
    m_penWidth = 1;
    m_penStyle = PenStyle::Solid;
    m_penPos = QPoint(0, 0);
    m_exactPos = QPointF(0, 0);
    m_brushColor = colors::White;
    m_brushStyle = BrushStyle::Solid;
    m_fontColor = 0;
    m_fontSize = kDefaultFontSize;
    m_orientation = 0;
    m_transparentText = false;
    m_copyMode = CopyMode::SrcCopy;
}

void DrawingSurface::SetSize(int width, int height) {
    // An unchanged size leaves the picture, the vectors and the dirty part as they are.
    if (width == Width() && height == Height()) return;
    endLines();
    QImage resized = blankImage(width, height, !m_vectorsOnly);
    if (!m_image.isNull() && !resized.isNull() && !m_vectorsOnly) {
        QPainter p(&resized);
        p.drawImage(0, 0, m_image);
    }
    m_image = std::move(resized);
    if (VectorDrawing* v = vectors()) v->Resize(m_image.size());
    markAllDirty();
}

void DrawingSurface::setImage(const QImage& image) {
    endLines();
    m_image = image.convertToFormat(QImage::Format_RGB32);
    // The new image covers whatever was drawn before, so the vectors restart with it as their only
    // item.
    if (m_vectors) {
        m_vectors = std::make_shared<VectorDrawing>(m_image.size());
        m_vectors->Image(m_image.rect(), m_image);
    }
    markAllDirty();
}

Color DrawingSurface::Pixel(int x, int y) const {
    endLines();
    // A point outside the picture gives 0, the same value as black.
    if (!m_image.valid(x, y)) return 0;
    return FromQColor(QColor::fromRgb(m_image.pixel(x, y)));
}

void DrawingSurface::setupPen(QPainter& p) const {
    QPen pen(ToQColor(m_penColor));
    pen.setWidth(m_penWidth);
    pen.setStyle(m_penStyle == PenStyle::DashDot ? Qt::DashDotLine : Qt::SolidLine);
    if (m_penWidth <= 1) {
        // A thin line leaves out its end pixel, so consecutive segments meet without
        // drawing their shared pixel twice.
        pen.setCapStyle(Qt::FlatCap);
    } else {
        // Round ends fill the notch that would show where separately drawn wide segments meet at
        // an angle.
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
    }
    p.setPen(pen);
    p.setRenderHint(QPainter::Antialiasing, false);
}

void DrawingSurface::LineTo(const QPoint& pixel, const QPointF& exact) {
    const QPoint from = m_penPos;
    const QPointF exactFrom = m_exactPos;
    m_penPos = pixel;
    m_exactPos = exact;
    if (m_image.isNull()) return;
    // The vectors keep every step of a curve, also one within a pixel or far outside.
    if (exactFrom != exact)
        if (VectorDrawing* v = vectors()) v->Line(vectorPen(), exactFrom, exact);
    if (from == m_penPos || m_vectorsOnly) return;
    // A line wholly beyond one edge of the picture, farther than the pen reaches, leaves no
    // pixel: a zoomed curve has many of them.
    const std::int64_t reach = std::int64_t{m_penWidth} + 1;
    // With a picture 800 wide and a pen of width 1, a line is skipped when both its x values are
    // at least 802 or both are below -2. Ends on opposite sides do not count as beyond, since such
    // a line may cross the picture.
    const std::int64_t w = m_image.width(), h = m_image.height();
    const auto beyond = [&](std::int64_t a, std::int64_t b, std::int64_t size) {
        return (a < -reach && b < -reach) || (a >= size + reach && b >= size + reach);
    };
    if (beyond(from.x(), m_penPos.x(), w) || beyond(from.y(), m_penPos.y(), h)) return;
    const LinePen pen{m_penColor, m_penWidth, m_penStyle};
    if (!m_lines) {
        m_lines = std::make_unique<QPainter>(&m_image);
        // Width 0 never equals a real pen, whose width is at least 1, so the first line on a new
        // painter always sets up its pen.
        m_linesPen = LinePen{};
    }
    if (!(pen == m_linesPen)) {
        setupPen(*m_lines);
        m_linesPen = pen;
    }
    m_lines->drawLine(from, m_penPos);
    markDirty(from.x(), from.y(), m_penPos.x(), m_penPos.y());
}

void DrawingSurface::Line(int x1, int y1, int x2, int y2) {
    MoveTo(x1, y1);
    LineTo(x2, y2);
}

// Neither uses nor moves the pen position. A single point draws nothing, and repeated points add
// no vector line.
void DrawingSurface::Polyline(const std::vector<QPoint>& points) {
    if (points.empty()) return;
    if (!m_image.isNull() && points.size() >= 2) {
        if (VectorDrawing* v = vectors())
            for (std::size_t i = 1; i < points.size(); ++i)
                if (points[i - 1] != points[i]) v->Line(vectorPen(), points[i - 1], points[i]);
        if (m_vectorsOnly) return;
        endLines();
        QPainter p(&m_image);
        setupPen(p);
        p.drawPolyline(points.data(), static_cast<int>(points.size()));
        // The bounding box of the points; markDirty adds the pen's reach.
        int left = points[0].x(), right = left, top = points[0].y(), bottom = top;
        for (const QPoint& q : points) {
            left = std::min(left, q.x());
            right = std::max(right, q.x());
            top = std::min(top, q.y());
            bottom = std::max(bottom, q.y());
        }
        markDirty(left, top, right, bottom);
    }
}

void DrawingSurface::Rectangle(int x1, int y1, int x2, int y2) {
    if (m_image.isNull()) return;
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    // The right and bottom bounds are exclusive, so equal coordinates mean an empty rectangle,
    // which draws nothing.
    if (x2 - x1 < 1 || y2 - y1 < 1) return;
    markDirty(x1, y1, std::int64_t{x2} - 1, std::int64_t{y2} - 1);
    if (VectorDrawing* v = vectors()) {
        if (m_brushStyle == BrushStyle::Solid)
            v->Fill(QRect(x1, y1, x2 - x1, y2 - y1), m_brushColor);
        const QPointF corners[] = {{double(x1), double(y1)},
                                   {double(x2 - 1), double(y1)},
                                   {double(x2 - 1), double(y2 - 1)},
                                   {double(x1), double(y2 - 1)}};
        // One pixel thin, the four sides would run over each other, so a single line stands for
        // them: x 3..4 and y 0..10 give (3, 0) to (3, 9).
        if (x2 - x1 == 1 || y2 - y1 == 1) {
            v->Line(vectorPen(), corners[0], corners[2]);
        } else {
            for (int i = 0; i < 4; ++i)
                v->Line(vectorPen(), corners[i], corners[(i + 1) % 4]);
        }
    }
    if (m_vectorsOnly) return;
    endLines();
    QPainter p(&m_image);
    p.setRenderHint(QPainter::Antialiasing, false);
    if (m_brushStyle == BrushStyle::Solid)
        p.fillRect(QRect(x1, y1, x2 - x1, y2 - y1), ToQColor(m_brushColor));
    setupPen(p);
    // The outline runs along the rectangle's last pixels: x1..x2-1, y1..y2-1.
    const QPoint corners[] = {{x1, y1}, {x2 - 1, y1}, {x2 - 1, y2 - 1}, {x1, y2 - 1}, {x1, y1}};
    if (x2 - x1 == 1 || y2 - y1 == 1) {
        // A one-pixel-thin rectangle is only its outline line.
        QPen pen = p.pen();
        // The flat cap of a thin pen would leave out the line's last pixel, which belongs to the
        // rectangle.
        pen.setCapStyle(Qt::SquareCap);
        p.setPen(pen);
        p.drawLine(corners[0], corners[2]);
        return;
    }
    // The fifth point returns to the first, so the end pixel a thin pen leaves out is already
    // drawn as the start.
    p.drawPolyline(corners, 5);
}

void DrawingSurface::Ellipse(int x1, int y1, int x2, int y2) {
    if (m_image.isNull()) return;
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    if (x2 - x1 < 1 || y2 - y1 < 1) return;
    if (VectorDrawing* v = vectors()) {
        std::optional<Color> fill;
        // An empty fill tells the vectors that the brush is clear.
        if (m_brushStyle == BrushStyle::Solid) fill = m_brushColor;
        v->Ellipse(VectorEllipse{QRect(x1, y1, x2 - x1, y2 - y1), vectorPen(), fill});
    }
    if (m_vectorsOnly) return;
    endLines();
    markDirty(x1, y1, std::int64_t{x2} - 1, std::int64_t{y2} - 1);
    QPainter p(&m_image);
    setupPen(p);
    if (m_brushStyle == BrushStyle::Solid)
        p.setBrush(ToQColor(m_brushColor));
    else
        p.setBrush(Qt::NoBrush);
    // The outline reaches one pixel past the size given to Qt, so the size is one less: bounds 0
    // and 10 pass 9 and cover pixels 0..9.
    p.drawEllipse(QRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1));
}

int DrawingSurface::TextWidth(const std::string& text) const {
    // Measured along the text, so the orientation does not matter.
    return m_text.Measure(m_fontSize, toQString(text)).Width;
}

int DrawingSurface::TextHeight(const std::string& text) const {
    (void)text; // one line of text: the font's cell height, whatever the letters
    // Measuring the empty text needs one remembered cell per font size rather than one per text.
    return m_text.Measure(m_fontSize, QString()).Height;
}

void DrawingSurface::TextOut(int x, int y, const std::string& text) {
    // Called before the checks below, so the observer also hears of texts that draw nothing.
    if (m_textObserver)
        m_textObserver(TextOutRecord{x, y, text, m_orientation, m_fontSize, m_fontColor});
    if (m_image.isNull() || text.empty()) return;
    const QString qtext = toQString(text);
    const CanvasText::Cell cell = m_text.Measure(m_fontSize, qtext);
    if (VectorDrawing* v = vectors()) {
        std::optional<Color> cellFill;
        if (m_brushStyle == BrushStyle::Solid && !m_transparentText) cellFill = m_brushColor;
        v->Text(VectorText{QPoint(x, y), m_orientation, m_fontSize, m_fontColor, qtext, cell.Ascent,
                           QSize(cell.Width, cell.Height), cellFill});
    }
    if (m_vectorsOnly) return;
    endLines();
    QPainter p(&m_image);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    // Moving the origin first makes (x, y) the point the text turns about. Qt turns clockwise for
    // positive angles, so 900 becomes -90 degrees, and the cell's fill turns along with the text.
    p.translate(x, y);
    if (m_orientation != 0) p.rotate(-m_orientation / 10.0);
    if (m_brushStyle == BrushStyle::Solid && !m_transparentText)
        p.fillRect(QRect(0, 0, cell.Width, cell.Height), ToQColor(m_brushColor));
    if (m_orientation == 0) {
        markDirty(QPoint(x, y), QSize(cell.Width, cell.Height));
        // Horizontal text is drawn from its letters rendered once: the same pixels.
        const auto& letters =
            m_text.Rendered(m_fontSize, qtext, ToQColor(m_fontColor).rgb(), m_image.size());
        // The letters belong to the cache in m_text and must be used before another call to
        // Rendered can move or drop them. Glyphs may reach outside the cell, so their picture's
        // box is marked as well as the cell: an offset of -2 at x = 100 starts at 98.
        if (letters) {
            const QPoint at = letters->Offset;
            const QSize size = letters->Picture.size();
            p.drawImage(at, letters->Picture);
            markDirty(std::int64_t{x} + at.x(), std::int64_t{y} + at.y(),
                      std::int64_t{x} + at.x() + size.width() - 1,
                      std::int64_t{y} + at.y() + size.height() - 1);
            return;
        }
    } else {
        // No box is worked out for turned text, so the whole picture counts as dirty.
        markAllDirty();
    }
    p.setFont(CanvasText::Font(m_fontSize));
    p.setPen(ToQColor(m_fontColor));
    // Qt places text by its baseline, so the ascent puts the top of the cell at the origin.
    p.drawText(QPoint(0, cell.Ascent), qtext);
}

void DrawingSurface::CopyRect(const Rect& destRect, const DrawingSurface& source,
                              const Rect& sourceRect) {
    if (m_image.isNull() || source.m_image.isNull() || destRect.IsEmpty() || sourceRect.IsEmpty())
        return;
    // A private copy of the source part: the source may be this very picture.
    source.endLines();
    // A copy within one surface takes a snapshot of the drawing, as a drawing cannot contain
    // itself. A part taken from another surface shares that surface's drawing, which makes its
    // next call to vectors clone before adding.
    if (VectorDrawing* v = vectors()) {
        // Copied as the source's vectors where it keeps them, else as its pixels.
        if (&source == this)
            v->Part(destRect.toQRect(), std::make_shared<const VectorDrawing>(*v),
                    sourceRect.toQRect());
        else if (source.m_vectors)
            v->Part(destRect.toQRect(), source.m_vectors, sourceRect.toQRect());
        else
            v->Image(destRect.toQRect(), source.m_image.copy(sourceRect.toQRect()));
    }
    if (m_vectorsOnly) return;
    const QRect from = sourceRect.toQRect();
    // The source part must lie wholly inside its picture, because this path reads the rows
    // directly; a part reaching outside goes through QImage::copy below.
    if (m_copyMode == CopyMode::SrcCopy && &source != this &&
        from.size() == destRect.toQRect().size() && source.m_image.rect().contains(from) &&
        source.m_image.format() == m_image.format() && m_image.depth() == 32) {
        // A plain copy of the same size: the rows copied straight across, as the painter
        // would copy them, without a copy of the part in between.
        endLines();
        const QRect to = QRect(QPoint(destRect.Left, destRect.Top), from.size()) & m_image.rect();
        if (to.isEmpty()) return;
        // Maps a destination pixel to its source pixel after clipping: a part at (5, 5) copied to
        // (-3, 0) gives a shift of (8, 5), so column 0 reads source column 8.
        const QPoint shift = from.topLeft() - QPoint(destRect.Left, destRect.Top);
        const auto bytes = static_cast<std::size_t>(to.width()) * 4;
        for (int row = to.top(); row <= to.bottom(); ++row)
            std::memcpy(m_image.scanLine(row) + std::size_t(to.left()) * 4,
                        source.m_image.constScanLine(row + shift.y()) +
                            std::size_t(to.left() + shift.x()) * 4,
                        bytes);
        markDirty(QPoint(destRect.Left, destRect.Top), from.size());
        return;
    }
    QImage part = source.m_image.copy(sourceRect.toQRect());
    if (part.size() != QSize(destRect.Width(), destRect.Height()))
        part = part.scaled(destRect.Width(), destRect.Height(), Qt::IgnoreAspectRatio,
                           Qt::FastTransformation);
    if (m_copyMode == CopyMode::MergeCopy) {
        // The brush colour is converted first so that its channels line up with QRgb. A red brush
        // gives the mask FFFF0000, which turns FF8040C0 into FF800000; white leaves the source as
        // it is and black gives black.
        const QRgb mask = ToQColor(m_brushColor).rgb();
        part = part.convertToFormat(QImage::Format_RGB32);
        for (int row = 0; row < part.height(); ++row) {
            auto* line = reinterpret_cast<QRgb*>(part.scanLine(row));
            for (int col = 0; col < part.width(); ++col)
                line[col] = (line[col] & mask) | 0xFF000000u;
        }
    }
    endLines();
    QPainter p(&m_image);
    // Replaces the pixels instead of blending with what is there.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(QPoint(destRect.Left, destRect.Top), part);
    markDirty(QPoint(destRect.Left, destRect.Top), part.size());
}

void DrawingSurface::Draw(int x, int y, const QImage& picture) {
    if (m_image.isNull() || picture.isNull()) return;
    if (VectorDrawing* v = vectors()) v->Image(QRect(QPoint(x, y), picture.size()), picture);
    if (m_vectorsOnly) return;
    endLines();
    QPainter p(&m_image);
    // The painter's default mode blends, so transparent pixels of the picture keep what lies
    // below.
    p.drawImage(QPoint(x, y), picture);
    markDirty(QPoint(x, y), picture.size());
}

void DrawingSurface::StretchDraw(const Rect& rect, const QImage& picture) {
    if (m_image.isNull() || picture.isNull() || rect.IsEmpty()) return;
    if (VectorDrawing* v = vectors()) v->Image(rect.toQRect(), picture);
    if (m_vectorsOnly) return;
    endLines();
    QPainter p(&m_image);
    p.drawImage(rect.toQRect(), picture);
    markDirty(QPoint(rect.Left, rect.Top), QSize(rect.Width(), rect.Height()));
}

CanvasState DrawingSurface::Settings() const {
    // The values are matched by position, so they must follow the order of CanvasState's fields;
    // several are plain ints, and a swap would still compile. The copy mode is not part of the
    // settings.
    return CanvasState{m_penColor,   m_penWidth,  m_penStyle, m_penPos,      m_brushColor,
                       m_brushStyle, m_fontColor, m_fontSize, m_orientation, m_transparentText};
}

void DrawingSurface::SetSettings(const CanvasState& c) {
    m_penColor = c.PenColor;
    SetPenWidth(c.PenWidth);
    m_penStyle = c.Pen;
    m_penPos = c.PenPos;
    // The settings hold only the pen's pixel, so the exact point falls back to it.
    m_exactPos = c.PenPos;
    m_brushColor = c.BrushColor;
    m_brushStyle = c.Brush;
    m_fontColor = c.FontColor;
    m_fontSize = c.FontSize;
    m_orientation = c.Orientation;
    m_transparentText = c.TransparentText;
}

} // namespace kivo
