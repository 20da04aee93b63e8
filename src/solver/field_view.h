#pragma once

namespace kivo {

/// What the direction field and the samples draw. The graph layer maps the world points to
/// pixels and draws on the graphing rectangle; tests record them. All coordinates are world
/// coordinates (t or the horizontal variable across, the vertical variable up).
class FieldView {
public:
    virtual ~FieldView() = default;

    /// One arrow of the direction field: the shaft from its tail (x0, y0) to its tip (x1, y1),
    /// with the head at the tip.
    virtual void Arrow(double x0, double y0, double x1, double y1) = 0;
    /// One Euler step of a sample curve, from (x0, y0) to (x1, y1).
    virtual void Segment(double x0, double y0, double x1, double y1) = 0;
    /// Services pending window events once; the samples call it only after very many steps.
    virtual void ProcessEvents() = 0;
};

} // namespace kivo
