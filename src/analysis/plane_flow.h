#pragma once

#include "analysis/phase_system.h"

#include <array>
#include <memory>

/// The flow of a system of two equations in its phase plane, followed by Dormand-Prince 5(4)
/// with step-size control and dense output: the integrator behind separatrices, phase
/// portraits and limit cycles.
namespace kivo {

/// A point of the plane: X1, X2.
using PlanePoint = std::array<double, 2>;

/// Rates that fail or are not finite stop the flow: Step() returns false and Failed() says so.
class PlaneFlow {
public:
    /// The flow of `sys` (two equations; X3..X5 held at the window's rest values), forward in
    /// time or backward, with tolerances relative to the window's size: rtol, and
    /// rtol * w.Size() absolute.
    PlaneFlow(PhaseSystem& sys, const PhaseWindow& w, bool backward, double rtol = 1e-10);
    ~PlaneFlow();
    PlaneFlow(const PlaneFlow&) = delete;
    PlaneFlow& operator=(const PlaneFlow&) = delete;

    /// Starts at x with time 0.
    void Start(const PlanePoint& x);
    /// One accepted step of the method. False when the rates fail or are not finite, or the
    /// step size can no longer change t.
    bool Step();
    /// Where the last step ended, and when (time runs forward from 0 also backward).
    const PlanePoint& Point() const { return m_x; }
    double Time() const { return m_t; }
    /// Where the last step began, and when.
    const PlanePoint& PreviousPoint() const { return m_xOld; }
    double PreviousTime() const { return m_tOld; }
    /// The point at a time within the last step, from the dense output.
    PlanePoint PointAt(double t) const;
    /// The rates of the flow at x (negated when it runs backward). False when they fail.
    bool Rates(const PlanePoint& x, PlanePoint& f);
    bool Failed() const { return m_failed; }

private:
    struct Stepper;
    PhaseSystem& m_sys;
    StatePoint m_stage{};
    double m_sign = 1;
    double m_dt = 0;
    double m_size = 1;
    bool m_failed = false;
    PlanePoint m_x{}, m_f{}, m_xOld{}, m_fOld{};
    double m_t = 0, m_tOld = 0;
    std::unique_ptr<Stepper> m_stepper;
};

/// Distance in the plane measured in window sizes along each axis: x1 and x2 scaled by the
/// ranges of X1 and X2 in the window, so that "near" means the same on screen in both
/// directions.
struct PlaneMetric {
    double scale1 = 1, scale2 = 1;
    explicit PlaneMetric(const PhaseWindow& w);
    double Distance(const PlanePoint& a, const PlanePoint& b) const;
};

} // namespace kivo
