#pragma once

#include "graph/drawing_surface.h"

namespace kivo {

/// A canvas's settings, put back when the drawing that changes them ends: a curve drawn later
/// continues from the pen position and in the pen its command set.
class KeepCanvas {
public:
    explicit KeepCanvas(DrawingSurface& d) : m_d(d), m_settings(d.Settings()) {}
    ~KeepCanvas() { m_d.SetSettings(m_settings); }
    KeepCanvas(const KeepCanvas&) = delete;
    KeepCanvas& operator=(const KeepCanvas&) = delete;

private:
    DrawingSurface& m_d;
    CanvasState m_settings;
};

} // namespace kivo
