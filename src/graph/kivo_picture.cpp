/*
 * Draws one small phase portrait in two forms, as a raster with QPainter and as SVG text. Both
 * take their lines from geometry(), in world coordinates, and their colours from the same
 * constants, so a change there shows in both. Each maps world to picture on its own: the raster
 * scales with its side, while the SVG keeps 72-unit coordinates and leaves the scaling to its
 * viewBox. The layers go background, slopes, axes, curve, start, frame, and a later one covers
 * those before it.
 */
#include "graph/kivo_picture.h"

#include "base/problem_state.h"
#include "graph/qt_color.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace kivo {

namespace {

// The picture's world window, -1.35 .. 1.35 on both axes, and its system.
constexpr double kRange = 1.35;
// The SVG text repeats this size as literal 72 and 71, so they have to change together.
constexpr int kDesignSide = 72;

// The result is a velocity (x', y') held in a QPointF, not a position: at the start (1.1, 0.5) it
// is (0.5, -1.275).
QPointF field(double x, double y) {
    return {y, -x - 0.35 * y};
}

/// The picture's lines in world coordinates: the short slope segments of an 8 x 8 grid and the
/// trajectory from (1.1, 0.5), integrated with RK4.
struct Geometry {
    std::vector<std::pair<QPointF, QPointF>> slopes;
    std::vector<QPointF> trajectory;
    QPointF start{1.1, 0.5};
};

Geometry geometry() {
    Geometry g;
    for (int i = 0; i < 8; ++i) {
        for (int j = 0; j < 8; ++j) {
            // Cell centres, 0.3375 apart: they run from -1.18125 to 1.18125, and with an even
            // count none falls on 0.
            const double x = -kRange + (i + 0.5) * (2 * kRange / 8);
            const double y = -kRange + (j + 0.5) * (2 * kRange / 8);
            const QPointF d = field(x, y);
            const double len = std::hypot(d.x(), d.y());
            // The field vanishes at the origin, where there is no direction and the division below
            // would fail. An odd grid count would put a centre there.
            if (len < 1e-9) continue;
            // Each half of a segment is 0.09 long whatever the speed, so segments of 0.18 cannot
            // touch at a spacing of 0.3375.
            const double h = 0.09 / len;
            g.slopes.push_back({{x - d.x() * h, y - d.y() * h}, {x + d.x() * h, y + d.y() * h}});
        }
    }
    double x = g.start.x(), y = g.start.y();
    g.trajectory.push_back({x, y});
    const double dt = 0.05;
    // 600 steps of 0.05 cover 30 time units and give 601 points. The spiral shrinks as exp(-0.175
    // t), to about 0.005 of its size, which is less than a pixel at side 72.
    for (int k = 0; k < 600; ++k) {
        const QPointF k1 = field(x, y);
        const QPointF k2 = field(x + dt / 2 * k1.x(), y + dt / 2 * k1.y());
        const QPointF k3 = field(x + dt / 2 * k2.x(), y + dt / 2 * k2.y());
        const QPointF k4 = field(x + dt * k3.x(), y + dt * k3.y());
        // All four slopes are taken before x or y changes, so the new x does not leak into the
        // step of y.
        x += dt / 6 * (k1.x() + 2 * k2.x() + 2 * k3.x() + k4.x());
        y += dt / 6 * (k1.y() + 2 * k2.y() + 2 * k3.y() + k4.y());
        g.trajectory.push_back({x, y});
    }
    return g;
}

const QColor kSlopeColor(150, 150, 170);
const QColor kAxesColor(255, 0, 255);
const QColor kCurveColor(0, 0, 255);
const QColor kStartColor(255, 0, 0);

} // namespace

QImage KivoPicture(int side) {
    // Lines and marks grow with the picture; a smaller picture keeps them as they are, so
    // that they stay visible.
    const double k = std::max(1.0, static_cast<double>(side) / kDesignSide);
    QImage img(side, side, QImage::Format_RGB32);
    // A new QImage has uninitialised pixels, so the fill has to come before any drawing.
    img.fill(ToQColor(colors::Cream));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // World y grows upwards and pixel y downwards, hence the reversed difference. The range maps
    // to 0 .. side - 1: at side 72 the start (1.1, 0.5) lands on about (64.43, 22.35).
    auto toPixel = [&](QPointF w) {
        return QPointF((w.x() + kRange) / (2 * kRange) * (side - 1),
                       (kRange - w.y()) / (2 * kRange) * (side - 1));
    };
    const Geometry g = geometry();

    p.setPen(QPen(kSlopeColor, k));
    for (const auto& [a, b] : g.slopes)
        p.drawLine(toPixel(a), toPixel(b));

    // Qt measures dash lengths in pen widths, so the pattern grows with k as well.
    p.setPen(QPen(kAxesColor, k, Qt::DashDotLine));
    p.drawLine(toPixel({-kRange, 0}), toPixel({kRange, 0}));
    p.drawLine(toPixel({0, -kRange}), toPixel({0, kRange}));

    QPainterPath path;
    path.moveTo(toPixel(g.trajectory.front()));
    for (std::size_t i = 1; i < g.trajectory.size(); ++i)
        path.lineTo(toPixel(g.trajectory[i]));
    p.setPen(QPen(kCurveColor, 1.6 * k));
    p.drawPath(path);
    // The brush is set only after the curve is drawn, because drawPath would fill the spiral with
    // it.
    p.setBrush(kStartColor);
    p.setPen(Qt::NoPen);
    p.drawEllipse(toPixel(g.start), 2.5 * k, 2.5 * k);

    // Without antialiasing the frame covers whole pixels, and without a brush drawRect leaves the
    // picture inside it alone.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setBrush(Qt::NoBrush);
    if (side == kDesignSide) {
        p.setPen(QPen(ToQColor(colors::Navy), 1));
        // Qt's outline reaches one pixel past the given width and height, so 71 covers pixels 0 to
        // 71.
        p.drawRect(0, 0, side - 1, side - 1);
    } else {
        // A frame as thick as the picture has grown, inside its edge.
        const int w = std::max(1, static_cast<int>(std::lround(k)));
        // At side 256 each strip is 4 pixels thick. The strips overlap in the corners, which does
        // not show in an opaque colour.
        p.fillRect(0, 0, side, w, ToQColor(colors::Navy));
        p.fillRect(0, side - w, side, w, ToQColor(colors::Navy));
        p.fillRect(0, 0, w, side, ToQColor(colors::Navy));
        p.fillRect(side - w, 0, w, side, ToQColor(colors::Navy));
    }
    // The painter has to finish before the return, since p is destroyed only after the return
    // value is formed.
    p.end();
    return img;
}

// Only the width and height attributes use side; the coordinates are the same for every size.
std::string KivoPictureSvg(int side) {
    const int s = kDesignSide;
    auto point = [&](QPointF w) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.2f,%.2f", (w.x() + kRange) / (2 * kRange) * (s - 1),
                      (kRange - w.y()) / (2 * kRange) * (s - 1));
        return std::string(buf);
    };
    // Eight characters hold '#', six hex digits and the terminating zero; the slope colour becomes
    // #9696aa.
    auto color = [](const QColor& c) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.red(), c.green(), c.blue());
        return std::string(buf);
    };
    // Takes the "x,y" text of point() apart again at its comma, because a line element wants four
    // separate attributes.
    auto line = [&](QPointF a, QPointF b) {
        const std::string pa = point(a), pb = point(b);
        return "<line x1=\"" + pa.substr(0, pa.find(',')) + "\" y1=\"" +
               pa.substr(pa.find(',') + 1) + "\" x2=\"" + pb.substr(0, pb.find(',')) + "\" y2=\"" +
               pb.substr(pb.find(',') + 1) + "\"/>";
    };
    const Geometry g = geometry();
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                      std::to_string(side) + "\" height=\"" + std::to_string(side) +
                      "\" viewBox=\"0 0 72 72\">\n"
                      "  <title>Kivo</title>\n"
                      "  <rect width=\"72\" height=\"72\" fill=\"" +
                      color(ToQColor(colors::Cream)) + "\"/>\n";
    // Square caps match the default cap of the QPen that draws these segments in the raster.
    svg += "  <g stroke=\"" + color(kSlopeColor) +
           "\" stroke-width=\"1\" stroke-linecap=\"square\">\n";
    for (const auto& [a, b] : g.slopes)
        svg += "    " + line(a, b) + "\n";
    // The pattern 4 2 1 2 is Qt's DashDotLine, written in units because the stroke is 1 wide.
    svg += "  </g>\n  <g stroke=\"" + color(kAxesColor) +
           "\" stroke-width=\"1\" stroke-dasharray=\"4 2 1 2\">\n    " +
           line({-kRange, 0}, {kRange, 0}) + "\n    " + line({0, -kRange}, {0, kRange}) +
           "\n  </g>\n";
    svg += "  <polyline fill=\"none\" stroke=\"" + color(kCurveColor) +
           "\" stroke-width=\"1.6\" stroke-linejoin=\"round\" points=\"";
    for (std::size_t i = 0; i < g.trajectory.size(); ++i)
        svg += (i ? " " : "") + point(g.trajectory[i]);
    svg += "\"/>\n";
    const std::string c = point(g.start);
    svg += "  <circle cx=\"" + c.substr(0, c.find(',')) + "\" cy=\"" + c.substr(c.find(',') + 1) +
           "\" r=\"2.5\" fill=\"" + color(kStartColor) + "\"/>\n";
    // A stroke lies half on each side of its path, so the inset of 0.5 makes the frame fill
    // exactly the outermost unit.
    svg += "  <rect x=\"0.5\" y=\"0.5\" width=\"71\" height=\"71\" fill=\"none\" stroke=\"" +
           color(ToQColor(colors::Navy)) + "\" stroke-width=\"1\"/>\n</svg>\n";
    return svg;
}

} // namespace kivo
