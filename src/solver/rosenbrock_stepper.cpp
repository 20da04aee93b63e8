// Compiled as C++17: the uBLAS of Boost 1.74, which Rosenbrock 4 works in, still calls
// std::allocator::construct, gone from C++20.
#include "solver/rosenbrock_stepper.h"

// uBLAS's own consistency checks (on in builds without NDEBUG) repeat every LU factorisation;
// the results do not depend on them.
#define BOOST_UBLAS_NDEBUG
#include <boost/numeric/odeint/stepper/rosenbrock4.hpp>
#include <boost/numeric/odeint/stepper/rosenbrock4_controller.hpp>

#include <algorithm>
#include <cmath>
#include <utility>

namespace kivo {

namespace odeint = boost::numeric::odeint;
using UState = boost::numeric::ublas::vector<double>;
using UMatrix = boost::numeric::ublas::matrix<double>;

namespace {

/// The coefficients of Boost's Rosenbrock 4 (Hairer and Wanner's RODAS set) with d4, the
/// weight of the change of f with t in the fourth stage, of the right sign: the row sums of
/// the method's gamma matrix give -0.0362, which Boost 1.74 has as +0.0362. With the wrong
/// sign a problem whose formulas read t converges only to first order (X1' = X1*cos(T) stays
/// 1e-5 off exp(sin(t)) at rtol 1e-10); problems without t are not touched by it. This
/// member hides the base's of the same name where the stepper reads it.
struct Coefficients : odeint::default_rosenbrock_coefficients<double> {
    const double d4 = -0.3620000000000023e-01;
};

using Stepper = odeint::rosenbrock4<double, Coefficients>;

bool allFinite(const UState& x) {
    return std::all_of(x.begin(), x.end(), [](double v) { return std::isfinite(v); });
}

} // namespace

struct Rosenbrock4Stepper::Impl {
    Impl(double atol, double rtol, Rhs r, Jacobian j)
        : controller(atol, rtol), rhs(std::move(r)), jacobian(std::move(j)) {}

    odeint::rosenbrock4_controller<Stepper> controller;
    Rhs rhs;
    Jacobian jacobian;
    UState x, xNew, xOld;
    double t = 0, tOld = 0;
    std::vector<double> state, in, out, J, dfdt; // the std::vector side of the calls

    void f(const UState& ux, UState& uf, double at) {
        in.assign(ux.begin(), ux.end());
        out.assign(ux.size(), 0.0);
        rhs(in, out, at);
        uf.resize(ux.size(), false);
        std::copy(out.begin(), out.end(), uf.begin());
    }

    void jac(const UState& ux, UMatrix& uJ, double at, UState& udfdt) {
        const std::size_t n = ux.size();
        in.assign(ux.begin(), ux.end());
        J.assign(n * n, 0.0);
        dfdt.assign(n, 0.0);
        jacobian(in, J, at, dfdt);
        uJ.resize(n, n, false);
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t k = 0; k < n; ++k)
                uJ(i, k) = J[i * n + k];
        udfdt.resize(n, false);
        std::copy(dfdt.begin(), dfdt.end(), udfdt.begin());
    }
};

Rosenbrock4Stepper::Rosenbrock4Stepper(double atol, double rtol, Rhs rhs, Jacobian jacobian)
    : m_impl(std::make_unique<Impl>(atol, rtol, std::move(rhs), std::move(jacobian))) {}

Rosenbrock4Stepper::~Rosenbrock4Stepper() = default;

void Rosenbrock4Stepper::Start(const std::vector<double>& x0, double t0) {
    Impl& m = *m_impl;
    m.x.resize(x0.size(), false);
    std::copy(x0.begin(), x0.end(), m.x.begin());
    m.state = x0;
    m.t = m.tOld = t0;
}

bool Rosenbrock4Stepper::TryStep(double& dt) {
    Impl& m = *m_impl;
    auto system = std::make_pair(
        [&m](const UState& x, UState& f, double t) { m.f(x, f, t); },
        [&m](const UState& x, UMatrix& J, double t, UState& dfdt) { m.jac(x, J, t, dfdt); });
    const double tried = dt;
    double t = m.t;
    m.xNew.resize(m.x.size(), false);
    if (m.controller.try_step(system, m.x, t, m.xNew, dt) != odeint::success) return false;
    if (!allFinite(m.xNew)) {
        dt = tried;
        return false;
    }
    m.controller.stepper().prepare_dense_output();
    m.xOld.swap(m.x);
    m.x.swap(m.xNew);
    m.tOld = m.t;
    m.t = t;
    m.state.assign(m.x.begin(), m.x.end());
    return true;
}

double Rosenbrock4Stepper::Time() const {
    return m_impl->t;
}

const std::vector<double>& Rosenbrock4Stepper::State() const {
    return m_impl->state;
}

void Rosenbrock4Stepper::StateAt(double t, std::vector<double>& x) const {
    Impl& m = *m_impl;
    if (t == m.t) {
        x = m.state;
        return;
    }
    UState out(m.x.size());
    m.controller.stepper().calc_state(t, out, m.xOld, m.tOld, m.x, m.t);
    x.assign(out.begin(), out.end());
}

} // namespace kivo
