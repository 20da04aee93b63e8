/*
 * Integrates a two-equation system with odeint's controlled Dormand-Prince stepper. Start() sets
 * the point and its rates; Step() feeds those rates in, keeps the accepted state as the old one
 * and stores the new rates for the next step. PointAt() interpolates between the two states with
 * stage values the stepper still holds, so ask it before the next Step(). A failure lasts until
 * the next Start().
 */
#include "analysis/plane_flow.h"

#include <boost/numeric/odeint/stepper/controlled_runge_kutta.hpp>
#include <boost/numeric/odeint/stepper/generation.hpp>
#include <boost/numeric/odeint/stepper/runge_kutta_dopri5.hpp>

#include <cmath>
#include <exception>

namespace kivo {

namespace odeint = boost::numeric::odeint;

namespace {

/// The step is rejected this many times in a row before the flow gives up.
constexpr int kMaxRejections = 60;

bool finite(const PlanePoint& p) {
    return std::isfinite(p[0]) && std::isfinite(p[1]);
}

} // namespace

struct PlaneFlow::Stepper {
    odeint::controlled_runge_kutta<odeint::runge_kutta_dopri5<PlanePoint>> controlled;
    Stepper(double atol, double rtol)
        : controlled(
              odeint::make_controlled(atol, rtol, odeint::runge_kutta_dopri5<PlanePoint>())) {}
};

PlaneFlow::PlaneFlow(PhaseSystem& sys, const PhaseWindow& w, bool backward, double rtol)
    : m_sys(sys), m_stage(w.rest), m_sign(backward ? -1 : 1), m_size(w.Size()),
      m_stepper(std::make_unique<Stepper>(rtol * w.Size(), rtol)) {}

PlaneFlow::~PlaneFlow() = default;

// Only the first two entries of m_stage change, so X3..X5 keep the window's rest values. Backward,
// both rates change sign while time still counts up: (2, -3) becomes (-2, 3).
bool PlaneFlow::Rates(const PlanePoint& x, PlanePoint& f) {
    m_stage[0] = x[0];
    m_stage[1] = x[1];
    StatePoint rates{};
    if (!m_sys.Rates(m_stage, rates)) return false;
    f = {m_sign * rates[0], m_sign * rates[1]};
    return finite(f);
}

void PlaneFlow::Start(const PlanePoint& x) {
    m_x = m_xOld = x;
    m_t = m_tOld = 0;
    m_failed = !finite(x) || !Rates(x, m_f);
    m_fOld = m_f;
    // A first step that moves about a thousandth of the window; the control adjusts it.
    const double speed = std::hypot(m_f[0], m_f[1]);
    // With size 10 and speed 2 this gives 1e-3 * 10 / 2 = 0.005; a point at rest gets 1e-3.
    m_dt = speed > 0 ? 1e-3 * m_size / speed : 1e-3;
    if (!(m_dt > 0) || !std::isfinite(m_dt)) m_dt = 1e-3;
}

bool PlaneFlow::Step() {
    if (m_failed) return false;
    bool ratesFailed = false;
    auto system = [&](const PlanePoint& x, PlanePoint& f, double) {
        if (!Rates(x, f)) {
            ratesFailed = true;
            // The stepper cannot be stopped midway, so zeros let it finish and the flag discards
            // the result.
            f = {0, 0};
        }
    };
    PlanePoint xNew{}, fNew{};
    try {
        for (int tries = 0; tries < kMaxRejections; ++tries) {
            // try_step advances the time it is given; the copy keeps m_t unchanged until the step
            // is accepted.
            double t = m_t;
            ratesFailed = false;
            const auto result =
                m_stepper->controlled.try_step(system, m_x, m_f, t, xNew, fNew, m_dt);
            if (result != odeint::success) continue;
            if (ratesFailed || !finite(xNew) || !finite(fNew)) {
                // A failure inside the step: a shorter one may stay clear of it.
                m_dt /= 4;
                if (m_t + m_dt == m_t) break;
                continue;
            }
            if (t == m_t) break;
            m_xOld = m_x;
            m_fOld = m_f;
            m_tOld = m_t;
            m_x = xNew;
            m_f = fNew;
            m_t = t;
            return true;
        }
    } catch (const std::exception&) {
        // The control found no step it could accept.
    }
    m_failed = true;
    return false;
}

PlanePoint PlaneFlow::PointAt(double t) const {
    // Times outside the last step give its nearer end.
    if (t >= m_t) return m_x;
    if (t <= m_tOld) return m_xOld;
    PlanePoint x{};
    m_stepper->controlled.stepper().calc_state(t, x, m_xOld, m_fOld, m_tOld, m_x, m_f, m_t);
    return x;
}

PlaneMetric::PlaneMetric(const PhaseWindow& w) {
    double lo = 0, hi = 0;
    // A range of -5 to 5 gives 0.1, so a difference of 2 counts as 0.2. An unshown variable or an
    // empty range leaves the scale at 1.
    if (w.RangeOf(1, lo, hi) && hi != lo) scale1 = 1 / std::fabs(hi - lo);
    if (w.RangeOf(2, lo, hi) && hi != lo) scale2 = 1 / std::fabs(hi - lo);
}

double PlaneMetric::Distance(const PlanePoint& a, const PlanePoint& b) const {
    return std::hypot((a[0] - b[0]) * scale1, (a[1] - b[1]) * scale2);
}

} // namespace kivo
