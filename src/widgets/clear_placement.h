#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace kivo {

/// Where a window goes so that it covers none of the places that must stay in sight (the
/// graphing rectangle, the draw-speed slider, "Cancel Draw").
///
/// `frame` is the window's outer size (title bar and borders included); `minimum` the least
/// outer size it may be given (equal to `frame` for a window of fixed size). The result is
/// the outer rectangle: inside `screen`, clear of every rectangle of `keepClear`, at the free
/// place nearest to `preferred` (a top-left corner). When no place is free at the full size,
/// the window is made smaller, down to `minimum`, in the largest free part of the screen.
/// When not even that fits, the full size at the least harmful place: where it covers only
/// `yielding` (one of `keepClear`: the graph, which a window may cover for a while, where the
/// controls must stay in reach), as little of it as it can; where every place covers more
/// than `yielding`, where it covers the least of the others, then of `yielding`.
QRect PlaceClear(QSize frame, QSize minimum, const QRect& screen, const QList<QRect>& keepClear,
                 QPoint preferred, const QRect& yielding = {});

/// The area of `r` covered by the rectangles of `keepClear` (overlaps counted once each).
long long CoveredArea(const QRect& r, const QList<QRect>& keepClear);

} // namespace kivo
