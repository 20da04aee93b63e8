#pragma once

#include <QSize>

namespace kivo {

/// The size of the screen the graph window is laid out for: the primary screen's, unless
/// the environment variable KIVO_SCREEN gives another as WIDTHxHEIGHT (e.g. 1440x900), so
/// that a layout can be reproduced on any display.
QSize ScreenSize();

/// Reads a WIDTHxHEIGHT text; an invalid size when the text is not one.
QSize ParseScreenSize(const QString& text);

} // namespace kivo
