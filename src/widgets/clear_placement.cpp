#include "widgets/clear_placement.h"

#include <algorithm>
#include <limits>
#include <tuple>
#include <vector>

namespace kivo {

namespace {

bool isClear(const QRect& r, const QList<QRect>& keepClear) {
    return std::none_of(keepClear.begin(), keepClear.end(),
                        [&](const QRect& k) { return k.intersects(r); });
}

long long distance2(QPoint a, QPoint b) {
    const long long dx = a.x() - b.x(), dy = a.y() - b.y();
    return dx * dx + dy * dy;
}

/// The places where an edge of a free rectangle may lie: the screen's edges and the edges of
/// the rectangles to keep clear, just outside them.
void edges(const QRect& screen, const QList<QRect>& keepClear, std::vector<int>& lefts,
           std::vector<int>& rights, std::vector<int>& tops, std::vector<int>& bottoms) {
    lefts = {screen.left()};
    rights = {screen.right()};
    tops = {screen.top()};
    bottoms = {screen.bottom()};
    for (const QRect& k : keepClear) {
        lefts.push_back(k.right() + 1);
        rights.push_back(k.left() - 1);
        tops.push_back(k.bottom() + 1);
        bottoms.push_back(k.top() - 1);
    }
}

} // namespace

long long CoveredArea(const QRect& r, const QList<QRect>& keepClear) {
    long long area = 0;
    for (const QRect& k : keepClear) {
        const QRect common = r.intersected(k);
        if (!common.isEmpty()) area += static_cast<long long>(common.width()) * common.height();
    }
    return area;
}

QRect PlaceClear(QSize frame, QSize minimum, const QRect& screen, const QList<QRect>& keepClear,
                 QPoint preferred, const QRect& yielding) {
    frame = frame.boundedTo(screen.size());
    minimum = minimum.boundedTo(frame);
    std::vector<int> lefts, rights, tops, bottoms;
    edges(screen, keepClear, lefts, rights, tops, bottoms);

    // The full size: each place where the window touches an edge, nearest the preferred one.
    std::vector<int> xs = lefts, ys = tops;
    for (int r : rights)
        xs.push_back(r - frame.width() + 1);
    for (int b : bottoms)
        ys.push_back(b - frame.height() + 1);
    xs.push_back(preferred.x());
    ys.push_back(preferred.y());
    QRect best;
    long long bestDistance = std::numeric_limits<long long>::max();
    for (int x : xs) {
        for (int y : ys) {
            const QRect r(QPoint(x, y), frame);
            if (!screen.contains(r) || !isClear(r, keepClear)) continue;
            const long long d = distance2(r.topLeft(), preferred);
            if (d < bestDistance) {
                bestDistance = d;
                best = r;
            }
        }
    }
    if (best.isValid()) return best;

    // Smaller: the largest free rectangle that holds the least size.
    QRect room;
    long long roomArea = 0;
    for (int l : lefts)
        for (int r : rights)
            for (int t : tops)
                for (int b : bottoms) {
                    const QRect free(QPoint(l, t), QPoint(r, b));
                    if (free.width() < minimum.width() || free.height() < minimum.height())
                        continue;
                    if (!screen.contains(free) || !isClear(free, keepClear)) continue;
                    const QRect used(free.topLeft(), frame.boundedTo(free.size()));
                    const long long area = static_cast<long long>(used.width()) * used.height();
                    if (area > roomArea) {
                        roomArea = area;
                        room = free;
                    }
                }
    if (room.isValid()) {
        const QSize size = frame.boundedTo(room.size());
        // The corner of the room nearest the preferred place.
        const int x = std::clamp(preferred.x(), room.left(), room.right() - size.width() + 1);
        const int y = std::clamp(preferred.y(), room.top(), room.bottom() - size.height() + 1);
        return QRect(QPoint(x, y), size);
    }

    // Nothing free: the full size where it covers the least of the rectangles that do not
    // yield, then the least of the one that does, then nearest the preferred place.
    QList<QRect> firm;
    for (const QRect& k : keepClear)
        if (k != yielding) firm << k;
    const QList<QRect> yields =
        yielding.isEmpty() ? QList<QRect>{} : QList<QRect>{yielding.intersected(screen)};
    struct Cost {
        long long firm, yielding, distance;
        bool operator<(const Cost& o) const {
            return std::tie(firm, yielding, distance) < std::tie(o.firm, o.yielding, o.distance);
        }
    };
    Cost least{std::numeric_limits<long long>::max(), 0, 0};
    for (int x : xs) {
        for (int y : ys) {
            QRect r(QPoint(x, y), frame);
            r.moveLeft(std::clamp(r.left(), screen.left(), screen.right() - frame.width() + 1));
            r.moveTop(std::clamp(r.top(), screen.top(), screen.bottom() - frame.height() + 1));
            const Cost cost{CoveredArea(r, firm), CoveredArea(r, yields),
                            distance2(r.topLeft(), preferred)};
            if (cost < least) {
                least = cost;
                best = r;
            }
        }
    }
    return best;
}

} // namespace kivo
