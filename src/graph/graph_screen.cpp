#include "graph/graph_screen.h"

#include "base/number_format.h"
#include "graph/phase_drawing.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace kivo {

namespace {

constexpr int kFullGraphFontSize = 16;
constexpr int kTickNameFontSize = 14;
const std::string kBlank(13, ' '); // clears an earlier tick number before a new one

/// One coordinate of the world-to-pixel mapping made a window pixel: at least 1, at most
/// 2147483647 (also for NaN), rounded to nearest with ties to even.
int toWindowPixel(double c) {
    constexpr double kMax = 2147483647.0;
    if (c < 1) return 1;
    if (!(c < kMax)) return std::numeric_limits<std::int32_t>::max();
    return RoundEven32(c);
}

/// toWindowPixel without the rounding: the same bounds, the point between pixels.
double exactWindowPixel(double c) {
    constexpr double kMax = 2147483647.0;
    if (c < 1) return 1;
    if (!(c < kMax)) return kMax;
    return c;
}

/// A window pixel moved by `offset`, kept within the int range: a tick of a world window of
/// no width (or of infinite or NaN bounds) maps to the last pixel of the range, and the tick
/// drawn beside it must stay out there instead of wrapping round to the far side.
int movedPixel(int pixel, std::int64_t offset) {
    constexpr std::int64_t kLow = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t kHigh = std::numeric_limits<std::int32_t>::max();
    return static_cast<int>(std::clamp(std::int64_t{pixel} + offset, kLow, kHigh));
}

/// "X" and the number of the variable: X1 .. X5.
std::string variableName(int k) {
    std::string name(1, 'X');
    name += std::to_string(k);
    return name;
}

} // namespace

GraphScreen::GraphScreen(ProblemState& s, EventPump* pump, Pause* pause)
    : m_s(s), m_pump(pump), m_pause(pause) {}

void GraphScreen::ProcessEvents() {
    if (m_pump) m_pump->ProcessEvents();
}

void GraphScreen::RequestRepaint() {
    if (m_repaint) m_repaint();
}

void GraphScreen::Delay(int milliseconds) {
    if (m_pause) m_pause->Delay(milliseconds);
}

int GraphScreen::DrawSpeedForSlider(int position) {
    static constexpr int kPause[] = {80, 40, 5, 0};
    if (position < 0) position = 0;
    if (position > 3) position = 3;
    return kPause[position];
}

// ---------------------------------------------------------------------------------------
// Layout

void GraphScreen::Second() {
    const int w = m_s.WindowWidth;
    const int ht = m_s.WindowHeight;
    // The products with 0.12 and 0.1 are extended, those with 0.6 and 0.65 double.
    m_s.FLeft = RoundEven32(0.12L * w);
    m_s.FHi = RoundEven32(0.1L * ht);
    if (m_s.Choice == '4')
        m_s.FRight = m_s.FLeft + RoundEven32(0.65 * ht);
    else
        m_s.FRight = m_s.FLeft + RoundEven32(0.6 * w);
    m_s.FLo = m_s.FHi + RoundEven32(0.65 * ht);

    if (m_window.Width() != w || m_window.Height() != ht) {
        m_window.Recreate(w, ht);
        m_window.SetBrushColor(m_s.PColor);
        m_window.Rectangle(0, 0, w, ht);
        m_window.SetPenColor(0);
    }
    m_window.SetFontSize(m_s.FontSize);

    // 1. Image1 just inside the border that Frame draws.
    const int iw = m_s.FRight - m_s.FLeft - 2;
    const int ih = m_s.FLo - m_s.FHi - 2;
    m_image1.Recreate(iw, ih);
    m_image1Rect = Rect::FromBounds(m_s.FLeft + 1, m_s.FHi + 1, iw, ih);
    // 2. Filled with BColor (a clear brush given a colour is solid again).
    m_image1.SetBrushStyle(BrushStyle::Clear);
    m_image1.SetBrushColor(m_s.BColor);
    m_image1.SetPenWidth(2);
    m_image1.Rectangle(0, 0, iw, ih);

    // 3. PicMap of Image1's size.
    m_picMap.SetSize(iw, ih);
    m_pRect = Rect{0, 0, iw, ih};
    m_picMap.SetBrushStyle(BrushStyle::Clear);
    m_picMap.SetBrushColor(m_s.BColor);
    m_picMap.SetPenColor(m_s.DColor);

    // 4. A new LMap with placeholder captions until the first composition.
    m_lMap.Recreate(iw + m_s.LMapX, ih + m_s.LMapY);
    m_lMap.SetBrushStyle(BrushStyle::Clear);
    m_lMap.SetBrushColor(m_s.BColor);
    m_lMap.SetFontColor(m_s.DColor);
    m_lMap.SetFontSize(kFullGraphFontSize);
    m_lMap.SetFontOrientation(900);
    m_lMap.TextOut(50, RoundEven32(0.5 * m_lMap.Height()), "Vertical Axis");
    m_lMap.SetFontOrientation(0);
    m_lMap.TextOut(RoundEven32(0.5 * m_lMap.Width()), m_lMap.Height() - 50, "Hor Axis");

    // 5. The vertical-label strip, filled with PColor.
    const int stripHeight = m_s.FLo - m_s.FHi - 10;
    m_image2.Recreate(40, stripHeight);
    m_image2Rect = Rect::FromBounds(m_s.FLeft - 100, m_s.FHi + 20, 40, stripHeight);
    m_image2.SetBrushStyle(BrushStyle::Clear);
    m_image2.SetBrushColor(m_s.PColor);
    m_image2.SetPenColor(m_s.PColor);
    m_image2.SetFontSize(m_s.FontSize);
    m_image2.Rectangle(0, 0, 40, stripHeight);
    m_image2.SetPenColor(m_s.DColor);
}

void GraphScreen::Frame() {
    const std::vector<QPoint> border = {{m_s.FLeft, m_s.FHi},
                                        {m_s.FRight, m_s.FHi},
                                        {m_s.FRight, m_s.FLo},
                                        {m_s.FLeft, m_s.FLo},
                                        {m_s.FLeft, m_s.FHi}};
    m_window.SetPenColor(m_s.ColorTick);
    m_window.Polyline(border);
    m_window.SetBrushColor(m_s.PColor);
    m_window.SetPenColor(m_s.DColor);

    m_lMap.SetBrushColor(m_s.BColor);
    m_lMap.Polyline(border);
    m_lMap.SetBrushColor(m_s.BColor);
    m_lMap.SetPenColor(m_s.DColor);
    RequestRepaint();
}

QPointF GraphScreen::exactWindow(double x, double y) const {
    const double px = m_s.FLeft + (x - m_s.MinX) * static_cast<double>(m_s.FRight - m_s.FLeft) /
                                      (m_s.MaxX - m_s.MinX);
    const double py =
        m_s.FLo + (y - m_s.MinY) * static_cast<double>(m_s.FHi - m_s.FLo) / (m_s.MaxY - m_s.MinY);
    return QPointF(px, py);
}

QPoint GraphScreen::shapeWindow(double x, double y) const {
    const QPointF p = exactWindow(x, y);
    return QPoint(toWindowPixel(p.x()), toWindowPixel(p.y()));
}

QPointF GraphScreen::ExactShape(double x, double y) const {
    const QPointF p = exactWindow(x, y);
    return QPointF(exactWindowPixel(p.x()) - m_s.FLeft - 1, exactWindowPixel(p.y()) - m_s.FHi - 1);
}

void GraphScreen::DrawOnlyVectors() {
    m_image1.RecordOnlyVectors();
    m_picMap.RecordOnlyVectors();
    m_lMap.RecordOnlyVectors();
    // The window and the label strip are not part of a picture: nothing is kept of them.
    m_window.RecordOnlyVectors();
    m_image2.RecordOnlyVectors();
}

QPoint GraphScreen::SShape(double x, double y) const {
    return shapeWindow(x, y);
}

QPoint GraphScreen::Shape(double x, double y) const {
    const QPoint w = shapeWindow(x, y);
    return QPoint(w.x() - m_s.FLeft - 1, w.y() - m_s.FHi - 1);
}

QPointF GraphScreen::Unshape(int ix, int iy) const {
    const double x =
        ix * (m_s.MaxX - m_s.MinX) / static_cast<double>(m_s.FRight - m_s.FLeft) + m_s.MinX;
    const double y = iy * (m_s.MaxY - m_s.MinY) / static_cast<double>(m_s.FHi - m_s.FLo) + m_s.MaxY;
    return QPointF(x, y);
}

// ---------------------------------------------------------------------------------------
// Curves

void GraphScreen::PlotPoint(double x, double y) {
    PathStepDrawn(PathStep{PathStep::Start, m_s.DColor, x, y});
}

void GraphScreen::Sketch(double x, double y) {
    Delay(m_s.SpeedUp ? 1 : m_s.DrawSpeed);
    PathStepDrawn(PathStep{PathStep::Continue, m_s.DColor, x, y});
    RequestRepaint();
}

void GraphScreen::PathStepDrawn(const PathStep& step) {
    m_scene.RecordStep(step, m_image1, m_s);
    DrawPathStep(*this, step);
}

void GraphScreen::Line(int x1, int y1, int x2, int y2) {
    m_image1.MoveTo(x1, y1);
    m_image1.LineTo(x2, y2);
    RequestRepaint();
}

// ---------------------------------------------------------------------------------------
// Axes and ticks

void GraphScreen::Axes() {
    m_image1.SetPenWidth(1);
    m_image1.SetPenColor(m_s.ColorAxes);
    m_image1.SetPenStyle(PenStyle::DashDot);
    if (m_s.MinY < 0 && 0 < m_s.MaxY) {
        const QPoint a = Shape(m_s.MinX, 0);
        const QPoint b = Shape(m_s.MaxX, 0);
        m_image1.Line(a.x(), a.y(), b.x(), b.y());
    }
    if (m_s.MinX < 0 && 0 < m_s.MaxX) {
        const QPoint a = Shape(0, m_s.MinY);
        const QPoint b = Shape(0, m_s.MaxY);
        m_image1.Line(a.x(), a.y(), b.x(), b.y());
    }
    m_image1.SetPenStyle(PenStyle::Solid);
    m_image1.SetPenColor(m_s.DColor);
    m_image1.SetPenWidth(2);
    RequestRepaint();
}

void GraphScreen::Tick() {
    m_image1.SetPenWidth(1);
    const int b = m_image1.TextHeight("t") + 1;
    const double dx = (m_s.MaxX - m_s.MinX) / 10;
    const double dy = (m_s.MaxY - m_s.MinY) / 10;

    // The ticks sit where the axes are, at world 0; the test is inclusive, so they are drawn
    // also when 0 is on the edge of the window and Axes draws no line there.
    for (int k = 0; k <= 10; ++k) {
        m_image1.SetPenColor(m_s.ColorTick);
        const int ix = Shape(k * dx + m_s.MinX, m_s.MinY).x();
        const int q = Shape(0, 0).y();
        if (m_s.MinY <= 0 && 0 <= m_s.MaxY) m_image1.Line(ix, q - 3, ix, q + 3);
    }
    for (int k = 0; k <= 10; ++k) {
        m_image1.SetPenColor(m_s.ColorTick);
        const int iy = Shape(m_s.MinX, k * dy + m_s.MinY).y();
        const int p = Shape(0, 0).x();
        if (m_s.MinX <= 0 && 0 <= m_s.MaxX) m_image1.Line(p - 3, iy, p + 3, iy);
    }

    m_image1.SetFontSize(kTickNameFontSize);
    m_image1.SetFontColor(m_s.ColorFont);
    const QPoint hEnd = Shape(m_s.MaxX, 0);
    const QPoint vEnd = Shape(0, m_s.MaxY);
    const int ix = hEnd.x(), iy = hEnd.y();
    const int jx = vEnd.x(), jy = vEnd.y();
    const int wt = m_image1.TextWidth("t");
    const int wx1 = m_image1.TextWidth("X1");
    const int hx1 = m_image1.TextHeight("X1");
    switch (m_s.Choice) {
    case '1':
        if (m_s.MinY < 0)
            m_image1.TextOut(ix - 3 * wt, iy + 5, "t");
        else
            m_image1.TextOut(ix - 3 * wt, iy - b, "t");
        m_image1.TextOut(jx + wx1 / 4, jy + hx1 / 4, "X1");
        break;
    case '2':
    case '3':
        if (m_s.HorAns == 0)
            m_image1.TextOut(ix - 3 * wt, iy + 5, "t");
        else
            m_image1.TextOut(ix - 2 * wx1, iy + 5, variableName(m_s.HorAns));
        m_image1.TextOut(jx + wx1 / 4, jy + hx1 / 4, variableName(m_s.VerAns));
        break;
    default:
        break; // pursuit: no names
    }

    ProcessEvents();
    RequestRepaint();
    m_window.SetFontColor(m_s.ColorFont);
    m_image1.SetPenColor(m_s.DColor);
    m_image1.SetPenWidth(2);
}

std::string GraphScreen::NumX(double value) const {
    const double c = (m_s.MaxX - m_s.MinX) * 10;
    if (c <= 1) return FixedWD(value, 5, 4);
    if (c <= 10) return FixedWD(value, 5, 3);
    if (c <= 100) return FixedWD(value, 5, 2);
    return FixedWD(value, 5, 1);
}

std::string GraphScreen::NumY(double value) const {
    const double c = (m_s.MaxY - m_s.MinY) * 10;
    if (c <= 1) return FixedWD(value, 4, 3);
    if (c <= 10) return FixedWD(value, 4, 2);
    if (c <= 100) return FixedWD(value, 4, 1);
    return FixedWD(value, 5, 1);
}

void GraphScreen::drawOuterTicks(DrawingSurface& canvas, int shiftX, int shiftY) {
    const double dx = (m_s.MaxX - m_s.MinX) / 10;
    const double dy = (m_s.MaxY - m_s.MinY) / 10;
    const QPoint corner = SShape(m_s.MinX, m_s.MinY);
    const int x0 = movedPixel(corner.x(), shiftX);
    const int y0 = movedPixel(corner.y(), shiftY);

    // Bottom edge, with the horizontal numbers centred under their ticks.
    for (int k = 0; k <= 10; ++k) {
        const double x = k * dx + m_s.MinX;
        const QPoint t = SShape(x, m_s.MinY);
        const int tx = movedPixel(t.x(), shiftX), ty = movedPixel(t.y(), shiftY);
        canvas.MoveTo(tx, ty);
        canvas.LineTo(tx, movedPixel(ty, 4));
        if (k % 2 == 0) {
            const std::string s = NumX(x);
            canvas.SetFontColor(m_s.ColorFont);
            canvas.TextOut(movedPixel(tx, -canvas.TextWidth(kBlank) / 2), movedPixel(y0, 7),
                           kBlank);
            canvas.SetFontSize(m_s.TickFont);
            canvas.TextOut(movedPixel(tx, -canvas.TextWidth(s) / 2), movedPixel(y0, 7), s);
            canvas.SetFontSize(m_s.TickFont);
        }
    }
    // Left edge, the vertical numbers ending 10 pixels left of the rectangle.
    for (int k = 0; k <= 10; ++k) {
        const double y = k * dy + m_s.MinY;
        const QPoint t = SShape(m_s.MinX, y);
        const int tx = movedPixel(t.x(), shiftX), ty = movedPixel(t.y(), shiftY);
        canvas.MoveTo(movedPixel(tx, -4), ty);
        canvas.LineTo(tx, ty);
        if (k % 2 == 0) {
            const std::string s = NumY(y);
            canvas.SetFontColor(m_s.ColorFont);
            canvas.TextOut(movedPixel(x0, -canvas.TextWidth(kBlank) - 10),
                           movedPixel(ty, -canvas.TextHeight(kBlank) / 2), kBlank);
            canvas.SetFontSize(m_s.TickFont);
            canvas.TextOut(movedPixel(x0, -canvas.TextWidth(s) - 10),
                           movedPixel(ty, -canvas.TextHeight(s) / 2), s);
            canvas.SetFontSize(m_s.TickFont);
        }
    }
    // Right edge: ticks only.
    for (int k = 0; k <= 10; ++k) {
        const QPoint t = SShape(m_s.MaxX, k * dy + m_s.MinY);
        const int tx = movedPixel(t.x(), shiftX), ty = movedPixel(t.y(), shiftY);
        canvas.MoveTo(tx, ty);
        canvas.LineTo(movedPixel(tx, 4), ty);
    }
}

void GraphScreen::PTick() {
    FormPaint();
    RequestRepaint();
}

void GraphScreen::FormPaint() {
    m_image1.SetPenWidth(1);
    m_window.SetPenColor(m_s.ColorTick);
    drawOuterTicks(m_window, 0, 0);
    m_window.SetFontColor(m_s.ColorFont);
    m_image1.SetPenWidth(2);
    m_window.SetPenColor(m_s.DColor);
}

void GraphScreen::LMapTick() {
    // Kivo draws the outer ticks of the full graph at their window positions moved by the
    // offset that takes Image1's place on the window, (FLeft + 1, FHi + 1), to the place
    // where SaveTheGraph copies Image1 into LMap, (LMapX - 30, 35). Ticks and numbers thus
    // frame the copied rectangle exactly as they frame Image1 on screen, for every window
    // size. (For FLeft = 137 and FHi = 64 this is 38 pixels left and 30 up.)
    const int shiftX = m_s.LMapX - 30 - (m_s.FLeft + 1);
    const int shiftY = 35 - (m_s.FHi + 1);
    m_lMap.SetPenColor(m_s.ColorTick);
    drawOuterTicks(m_lMap, shiftX, shiftY);
    m_image1.SetPenWidth(2);
    RequestRepaint();
}

void GraphScreen::DrawVertLine() {
    const QPoint bottom = Shape(m_s.XVert, m_s.MinY);
    const QPoint top = Shape(m_s.XVert, m_s.MaxY);
    m_image1.SetPenColor(m_s.DColor);
    m_image1.Line(bottom.x(), bottom.y(), top.x(), top.y());
    m_picMap.SetPenColor(m_s.DColor);
    m_picMap.Line(bottom.x(), bottom.y(), top.x(), top.y());
    RequestRepaint();
}

std::string GraphScreen::VertLineFieldText() const {
    return FixedWD(m_s.XVert, 6, 2);
}

// ---------------------------------------------------------------------------------------
// Composition

std::string GraphScreen::ParameterText(int i, double value) {
    if (value == 0 || i < 1 || i > 6) return {};
    static const char* const kNames[] = {"a=", "b=", "c=", "d=", "e=", "f="};
    const double magnitude = std::fabs(value);
    // Compared in extended precision: 0.001 itself is written in fixed notation.
    if (GreaterExt(magnitude, 10000000.0L) || LessExt(magnitude, 0.001L))
        return kNames[i - 1] + ExpPattern(value);
    return kNames[i - 1] + FixedWD(value, 8, 3).substr(0, 10);
}

void GraphScreen::SaveTheGraph() {
    // 0. The marks of equilibria stay on top of what was drawn after them.
    DrawMarksOnTop(*this);

    const int w = m_image1.Width();
    const int h = m_image1.Height();

    // 1. The margins in PColor.
    m_lMap.SetSize(w + m_s.LMapX, h + m_s.LMapY);
    const int lw = m_lMap.Width();
    const int lh = m_lMap.Height();
    m_lMap.SetPenColor(colors::White);
    m_lMap.SetBrushColor(m_s.PColor);
    m_lMap.Rectangle(0, 0, lw, lh);
    m_lMap.SetPenColor(m_s.DColor);
    m_lMap.SetFontColor(m_s.ColorFont);
    m_lMap.SetFontSize(kFullGraphFontSize);

    // 2. The vertical-axis label, reading upwards, centred on the strip beside the rectangle.
    m_lMap.SetFontOrientation(900);
    m_lMap.TextOut(m_s.LMapX - 120, lh / 2 - 35 + m_lMap.TextWidth(m_s.VertStr) / 2, m_s.VertStr);
    m_lMap.SetFontOrientation(0);

    // 3. Horizontal-axis label and title, centred with the window canvas's font size (as the
    //    window centres them in their panels), drawn in the full graph's font.
    const int cx = w / 2 + m_s.LMapX - 30;
    DrawingSurface measure;
    measure.SetFontSize(m_s.FontSize);
    m_lMap.TextOut(cx - measure.TextWidth(m_s.HorStr) / 2, lh - 95, m_s.HorStr);
    m_lMap.TextOut(cx - measure.TextWidth(m_s.Title) / 2, 15, m_s.Title);

    // 4. Parameters a..f; a parameter of value 0 is left out.
    for (int i = 1; i <= 6; ++i) {
        const std::string text = ParameterText(i, m_s.Par[i]);
        if (!text.empty()) m_lMap.TextOut(115 * (i - 1), lh - 25, text);
    }

    // 5. The first one or two equations.
    if (m_s.Choice == '1') {
        m_lMap.TextOut(0, lh - 80, "X1'= " + m_s.F1Str);
    } else if (m_s.Choice == '2' || m_s.Choice == '3' || m_s.Choice == '4') {
        m_lMap.TextOut(0, lh - 75, "X1'= " + m_s.F1Str);
        m_lMap.TextOut(0, lh - 50, "X2'= " + m_s.F2Str);
    }

    // 6. Ticks and numbers around the rectangle's place.
    LMapTick();

    // 7. The graphing rectangle itself.
    m_sourceRect = Rect{0, 0, w, h};
    m_destRect = Rect{m_s.LMapX - 30, 35, w + m_s.LMapX - 30, h + 35};
    m_lMap.SetCopyMode(CopyMode::SrcCopy);
    m_lMap.CopyRect(m_destRect, m_image1, m_sourceRect);

    // 8. PicMap: an exact copy of the rectangle.
    m_picMap.SetSize(w, h);
    m_picMap.SetPenColor(colors::White);
    m_picMap.SetBrushColor(m_s.BColor);
    // The copy below covers every pixel: the background under it is drawn only where the
    // vectors keep it.
    if (m_picMap.recordsVectors()) m_picMap.Rectangle(0, 0, w, h);
    m_picMap.SetBrushColor(m_s.BColor);
    m_picMap.SetPenColor(m_s.DColor);
    m_picMap.SetFontColor(m_s.ColorFont);
    m_picMap.SetFontSize(kFullGraphFontSize);
    m_sourceRect = Rect{0, 0, w, h};
    m_picMap.SetCopyMode(CopyMode::SrcCopy);
    m_picMap.CopyRect(m_sourceRect, m_image1, m_sourceRect);

    // 9.
    ProcessEvents();
    RequestRepaint();
}

void GraphScreen::DrawVertLabelStrip() {
    const int stripHeight = m_s.FLo - m_s.FHi - 10;
    m_image2.Recreate(40, stripHeight);
    m_image2Rect = Rect::FromBounds(m_s.FLeft - 100, m_s.FHi + 20, 40, stripHeight);
    m_image2.SetBrushColor(m_s.PColor);
    m_image2.SetPenColor(m_s.PColor);
    m_image2.Rectangle(0, 0, m_image2.Width(), m_image2.Height());
    m_image2.SetPenColor(m_s.DColor);
    m_image2.SetFontColor(m_s.ColorFont);
    m_image2.SetFontSize(m_s.FontSize);
    m_image2.SetFontOrientation(900);
    m_image2.TextOut(8, m_image2.TextWidth(m_s.VertStr) / 2 + m_image2.Height() / 2, m_s.VertStr);
    m_image2.SetFontOrientation(0);
    RequestRepaint();
}

void GraphScreen::ScreenSetup(const std::function<void()>& placeControls) {
    m_scene.Clear(m_s);
    layOut(placeControls);
}

void GraphScreen::LayOutAgain() {
    layOut({});
}

void GraphScreen::layOut(const std::function<void()>& placeControls) {
    // The window canvas keeps what is drawn on it, unlike a window that erases itself before
    // every paint: start it afresh in PColor so that no earlier frame or number stays.
    if (m_window.Width() != m_s.WindowWidth || m_window.Height() != m_s.WindowHeight)
        m_window.SetSize(m_s.WindowWidth, m_s.WindowHeight);
    m_window.SetPenColor(m_s.PColor);
    m_window.SetBrushColor(m_s.PColor);
    m_window.Rectangle(0, 0, m_window.Width(), m_window.Height());

    // 1.
    Frame();
    // 2.
    m_window.SetFontSize(m_s.FontSize);
    m_window.SetBrushColor(m_s.PColor);

    // 3. A blank graph: a new picture filled with BColor, outlined in the default pen.
    const int iw = m_s.FRight - m_s.FLeft - 2;
    const int ih = m_s.FLo - m_s.FHi - 2;
    m_image1.Recreate(iw, ih);
    m_image1Rect = Rect::FromBounds(m_s.FLeft + 1, m_s.FHi + 1, iw, ih);
    m_image1.SetBrushColor(m_s.BColor);
    m_image1.Rectangle(0, 0, iw, ih);
    m_legendBoxes.clear();

    // 4. PicMap gets the blank graph.
    m_picMap.SetSize(m_pRect.Width(), m_pRect.Height());
    m_picMap.SetBrushColor(m_s.BColor);
    m_picMap.SetCopyMode(CopyMode::SrcCopy);
    m_picMap.CopyRect(m_pRect, m_image1, m_pRect);

    // 5. A new LMap with the blank graph at the place of the last composition.
    m_lMap.Recreate(iw + m_s.LMapX, ih + m_s.LMapY);
    m_lMap.SetBrushColor(m_s.BColor);
    m_lMap.CopyRect(m_destRect, m_image1, m_sourceRect);

    // 6.
    DrawVertLabelStrip();

    // 7. The window's panels and buttons.
    if (placeControls) placeControls();

    // 8.
    Tick();
    Axes();

    // 9.
    ProcessEvents();
    RequestRepaint();
}

} // namespace kivo
