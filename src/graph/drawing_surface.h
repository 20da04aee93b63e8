#pragma once

#include "base/problem_state.h"
#include "graph/canvas_text.h"
#include "graph/vector_drawing.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QPainter;
class QFont;

namespace kivo {

/// A rectangle as Kivo's canvas uses it: Left and Top inclusive, Right and Bottom exclusive
/// (Rect{0, 0, W, H} covers a W x H picture).
struct Rect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;

    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    QRect toQRect() const { return QRect(Left, Top, Width(), Height()); }
    static Rect FromBounds(int left, int top, int width, int height) {
        return Rect{left, top, left + width, top + height};
    }
    bool operator==(const Rect&) const = default;
};

enum class PenStyle { Solid, DashDot };
enum class BrushStyle { Solid, Clear };
/// How CopyRect combines pixels: the plain source, or the source ANDed with the brush colour.
enum class CopyMode { SrcCopy, MergeCopy };

/// The settings of a canvas that its drawing operations read: pen, brush, font, text
/// background and pen position. A drawing recorded on the graph is drawn again from the
/// settings it found, so that it gives the same pixels.
struct CanvasState {
    Color PenColor = 0;
    int PenWidth = 1;
    PenStyle Pen = PenStyle::Solid;
    QPoint PenPos;
    Color BrushColor = colors::White;
    BrushStyle Brush = BrushStyle::Solid;
    Color FontColor = 0;
    int FontSize = 13;
    int Orientation = 0;
    bool TransparentText = false;
    bool operator==(const CanvasState&) const = default;
};

/// One TextOut as it was drawn; what a text observer receives.
struct TextOutRecord {
    int X = 0, Y = 0;
    std::string Text;
    int Orientation = 0; ///< tenths of a degree: 0 or 900
    int FontSize = 0;
    Color FontColor = 0;
};

/// Kivo's raster canvas: a picture (a QImage of 32-bit RGB pixels) with a pen, a brush, a font
/// and a pen position, offering exactly the operations the graph needs.
///
/// Pixels are exact: lines and rectangles are drawn without antialiasing, and text is drawn
/// without antialiasing too, so that writing a text again in the background colour erases it
/// completely (the pursuit marks rely on that). Fonts are DejaVu Sans; a font size counts in
/// points of 1/72 inch on a 72 dpi canvas, that is one point is one pixel (the sizes and the
/// offsets of Kivo's layout were chosen for such a canvas). Colours are Kivo colours
/// (0x00BBGGRR), converted to Qt's only here.
///
/// Only lines drawn one after another share a painter; any other operation, and reading the
/// picture, ends it, so the picture can be resized, copied or shown at any time.
class DrawingSurface {
public:
    /// The font size a fresh canvas starts with.
    static constexpr int kDefaultFontSize = 13;

    DrawingSurface();
    DrawingSurface(int width, int height);
    ~DrawingSurface();
    DrawingSurface(const DrawingSurface&) = delete;
    DrawingSurface& operator=(const DrawingSurface&) = delete;

    /// Drops the picture and the canvas settings and starts a new white picture of the size
    /// (pen black, width 1, solid; brush white, solid; font size kDefaultFontSize, black,
    /// orientation 0; pen position (0, 0); plain copy mode; opaque text background). A text
    /// observer stays.
    void Recreate(int width, int height);
    /// Changes the size of the picture and keeps the canvas settings; the part of the old
    /// picture that still fits stays, the rest is white.
    void SetSize(int width, int height);

    int Width() const { return m_image.width(); }
    int Height() const { return m_image.height(); }
    const QImage& image() const {
        endLines();
        return m_image;
    }
    /// Replaces the picture by a copy of the image converted to 32-bit RGB (canvas settings stay).
    void setImage(const QImage& image);

    /// The pixel's colour (0x00BBGGRR); for tests and checks.
    Color Pixel(int x, int y) const;

    // Pen
    void SetPenColor(Color c) { m_penColor = c; }
    Color PenColor() const { return m_penColor; }
    void SetPenWidth(int w) { m_penWidth = w < 1 ? 1 : w; }
    int PenWidth() const { return m_penWidth; }
    void SetPenStyle(PenStyle s) { m_penStyle = s; }
    PenStyle penStyle() const { return m_penStyle; }
    QPoint PenPos() const { return m_penPos; }

    // Brush: setting its colour makes a clear brush solid again.
    void SetBrushColor(Color c) {
        m_brushColor = c;
        m_brushStyle = BrushStyle::Solid;
    }
    Color BrushColor() const { return m_brushColor; }
    void SetBrushStyle(BrushStyle s) { m_brushStyle = s; }
    BrushStyle brushStyle() const { return m_brushStyle; }

    // Font
    void SetFontColor(Color c) { m_fontColor = c; }
    Color FontColor() const { return m_fontColor; }
    void SetFontSize(int points) { m_fontSize = points; }
    int FontSize() const { return m_fontSize; }
    /// Tenths of a degree, counter-clockwise: 0 (horizontal) or 900 (reading upwards).
    void SetFontOrientation(int tenths) { m_orientation = tenths; }
    int FontOrientation() const { return m_orientation; }
    /// When set, TextOut does not fill the text's cell with the brush.
    void SetTransparentText(bool on) { m_transparentText = on; }
    bool TransparentText() const { return m_transparentText; }

    /// The canvas settings as they are, and all of them set at once.
    CanvasState Settings() const;
    void SetSettings(const CanvasState& c);

    void SetCopyMode(CopyMode m) { m_copyMode = m; }
    CopyMode copyMode() const { return m_copyMode; }

    // Drawing
    void MoveTo(int x, int y) { MoveTo(QPoint(x, y), QPointF(x, y)); }
    /// The pen moved to the pixel; `exact` is the point it stands for, between pixels, which
    /// the vectors keep (a curve's point to a hundredth of a pixel).
    void MoveTo(const QPoint& pixel, const QPointF& exact) {
        m_penPos = pixel;
        m_exactPos = exact;
    }
    /// A line from the pen position to (x, y), which becomes the pen position. As on Kivo's
    /// canvas the end point itself is not drawn, so a zero-length line draws nothing.
    void LineTo(int x, int y) { LineTo(QPoint(x, y), QPointF(x, y)); }
    /// LineTo the pixel; the vectors draw the line to `exact`.
    void LineTo(const QPoint& pixel, const QPointF& exact);
    void Line(int x1, int y1, int x2, int y2);
    void Polyline(const std::vector<QPoint>& points);
    /// Outlines the rectangle (x1..x2-1, y1..y2-1) with the pen and fills it with the brush
    /// unless the brush is clear.
    void Rectangle(int x1, int y1, int x2, int y2);
    void Rectangle(const Rect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
    /// The ellipse inscribed in the rectangle (x1..x2-1, y1..y2-1), outlined with the pen and
    /// filled with the brush unless the brush is clear.
    void Ellipse(int x1, int y1, int x2, int y2);
    /// Text with its top left corner at (x, y) in the font's orientation; at 900 the text reads
    /// upwards from (x, y), its top towards the left. Where the brush is solid and the text
    /// background is not transparent, the text's cell is filled with the brush first.
    void TextOut(int x, int y, const std::string& text);
    int TextWidth(const std::string& text) const;
    int TextHeight(const std::string& text) const;

    /// Copies sourceRect of source into destRect, scaled when the sizes differ, combined by the
    /// copy mode. Empty rectangles copy nothing.
    void CopyRect(const Rect& destRect, const DrawingSurface& source, const Rect& sourceRect);
    /// Draws a picture at (x, y) at its own size.
    void Draw(int x, int y, const QImage& picture);
    /// Draws a picture scaled into the rectangle, without keeping its aspect ratio.
    void StretchDraw(const Rect& rect, const QImage& picture);

    /// The part of the picture drawn on since the last TakeDirty (empty when none): what a
    /// window showing the picture must repaint.
    QRect Dirty() const { return m_dirty; }
    QRect TakeDirty() {
        const QRect r = m_dirty;
        m_dirty = QRect();
        return r;
    }

    /// Test seam: called with every TextOut (also for empty texts).
    void setTextObserver(std::function<void(const TextOutRecord&)> observer) {
        m_textObserver = std::move(observer);
    }

    /// From now on every drawing operation is also kept as vectors (VectorDrawing), besides
    /// the pixels, starting from the picture as it is. For pictures drawn on a vector device.
    void RecordVectors();
    /// RecordVectors, and no more pixels: the picture keeps its size but is not drawn on (its
    /// pixels are undefined), for a canvas drawn only to be written as vectors.
    void RecordOnlyVectors() {
        RecordVectors();
        m_vectorsOnly = true;
    }
    bool recordsVectors() const { return m_vectors != nullptr; }
    /// What was drawn as vectors since RecordVectors (null when it was not called): the same
    /// picture as the pixels, shapes instead of pixels. The drawing returned stays as it is.
    std::shared_ptr<const VectorDrawing> Vectors() const { return m_vectors; }

    /// The font of a size as the canvas uses it (DejaVu Sans, pixel size = points, no
    /// antialiasing).
    static QFont CanvasFont(int points);

private:
    void setupPen(QPainter& p) const;
    /// Adds the box between two corners (both included, in any order), grown by the pen's
    /// reach, to the dirty part.
    void markDirty(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2);
    void markDirty(const QPoint& topLeft, const QSize& size);
    void markAllDirty() { m_dirty = m_image.rect(); }
    /// The vectors to add to (null when none are kept); a copy when the drawing is shared.
    VectorDrawing* vectors();
    VectorPen vectorPen() const {
        return VectorPen{m_penColor, m_penWidth, m_penStyle == PenStyle::DashDot};
    }

    /// Ends the painter that consecutive lines share (see LineTo); every other operation on
    /// the picture, and reading it, ends it first.
    void endLines() const;

    QImage m_image;
    QRect m_dirty;
    Color m_penColor = 0;
    int m_penWidth = 1;
    PenStyle m_penStyle = PenStyle::Solid;
    QPoint m_penPos;
    QPointF m_exactPos; // the point the pen position stands for
    Color m_brushColor = colors::White;
    BrushStyle m_brushStyle = BrushStyle::Solid;
    Color m_fontColor = 0;
    int m_fontSize = kDefaultFontSize;
    int m_orientation = 0;
    bool m_transparentText = false;
    CopyMode m_copyMode = CopyMode::SrcCopy;
    std::shared_ptr<VectorDrawing> m_vectors;
    bool m_vectorsOnly = false;
    std::function<void(const TextOutRecord&)> m_textObserver;
    mutable CanvasText m_text; // the font, cells and letters of texts written lately
    // The painter of the lines drawn since the last other operation, and the pen it holds.
    // Opening a painter costs more than a short line, and a curve is thousands of them.
    // Declared after the picture, so that it ends before the picture goes.
    mutable std::unique_ptr<QPainter> m_lines;
    struct LinePen {
        Color color = 0;
        int width = 0;
        PenStyle style = PenStyle::Solid;
        bool operator==(const LinePen&) const = default;
    } m_linesPen;
};

} // namespace kivo
