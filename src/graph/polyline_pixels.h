#pragma once

#include <QPoint>
#include <iterator>
#include <vector>

namespace kivo {

/// The pixels of a polyline on a picture: each point mapped by `pixel` (a point to a QPoint),
/// a pixel equal to the one before it dropped, and a lone pixel doubled so that the polyline
/// still draws a dot.
template <typename Points, typename Pixel>
std::vector<QPoint> PolylinePixels(const Points& points, Pixel&& pixel) {
    std::vector<QPoint> out;
    out.reserve(std::size(points));
    for (const auto& p : points) {
        const QPoint q = pixel(p);
        if (out.empty() || out.back() != q) out.push_back(q);
    }
    if (out.size() == 1) out.push_back(out.front());
    return out;
}

} // namespace kivo
