#pragma once

#include <QColor>

namespace kivo::ui {

// The named colours of Kivo's windows (the graph's own colours live in ProblemState).
inline const QColor Cream(255, 251, 240);
inline const QColor Navy(0, 0, 128);
inline const QColor Maroon(128, 0, 0);
inline const QColor Teal(0, 128, 128);
inline const QColor Lime(0, 255, 0);
inline const QColor SkyBlue(166, 202, 240);
inline const QColor Blue(0, 0, 255);
inline const QColor Grey(192, 192, 192);

} // namespace kivo::ui
