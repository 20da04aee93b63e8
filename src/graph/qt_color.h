#pragma once

#include "base/problem_state.h"

#include <QColor>

namespace kivo {

/// Kivo keeps colours as 0x00BBGGRR; Qt wants red, green and blue.
inline QColor ToQColor(Color c) {
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                  static_cast<int>((c >> 16) & 0xFF));
}

inline Color FromQColor(const QColor& q) {
    return static_cast<Color>(q.red()) | (static_cast<Color>(q.green()) << 8) |
           (static_cast<Color>(q.blue()) << 16);
}

} // namespace kivo
