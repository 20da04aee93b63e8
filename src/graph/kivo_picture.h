#pragma once

#include <QImage>

#include <string>

namespace kivo {

/// The picture of Kivo: a trajectory of x' = y, y' = -x - 0.35 y spiralling into its focus
/// over its slope field, with the axes and the starting point, on cream in a navy frame. The
/// main menu shows it at 72 x 72 pixels; the program's icons are drawn from it at other sizes
/// (every line and mark grows with the picture).
QImage KivoPicture(int side);

/// The same picture as an SVG document, the scalable form of the icon: 72 units square,
/// drawn `side` pixels wide by default.
std::string KivoPictureSvg(int side);

} // namespace kivo
