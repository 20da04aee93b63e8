#include "solver/odeint_methods.h"

#include "base/number_format.h"
#include "solver/compute_pacer.h"

#include "solver/rosenbrock_stepper.h"

#include <boost/numeric/odeint/stepper/controlled_runge_kutta.hpp>
#include <boost/numeric/odeint/stepper/generation.hpp>
#include <boost/numeric/odeint/stepper/runge_kutta_dopri5.hpp>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <utility>
#include <vector>

namespace kivo {

namespace odeint = boost::numeric::odeint;

namespace {

/// More internal steps than this for one run end it: a stiff problem under the adaptive
/// method would otherwise keep the user waiting for minutes.
constexpr long long kMaxInternalSteps = 1'000'000;
/// Rejections in a row after which the step is taken to be too small.
constexpr int kMaxRejectionsInARow = 1000;

/// Why the integration gave up; thrown from inside a step, caught by the run.
struct Failure {
    enum Kind { Formula, NotFinite, StepTooSmall, TooManySteps } kind;
};

/// The right-hand sides of X1..XM as the methods see them: in the time tau = |t - t0|, so
/// that every run, backward ones too, goes forward (f multiplied by the sign of H).
class System {
public:
    System(ProblemState& s, RightHandSides& rhs, double t0, double sign)
        : m_s(s), m_rhs(rhs), m_t0(t0), m_sign(sign), m_m(std::clamp(s.M, 1, 5)) {}

    int size() const { return m_m; }
    double time(double tau) const { return m_t0 + m_sign * tau; }

    /// f at (tau, x) into f; false on a formula error (FuncError set, T and X1..X5 left at
    /// the stage).
    template <class State> bool tryEvaluate(const State& x, State& f, double tau) {
        m_s.T = time(tau);
        for (int i = 1; i <= 5; ++i)
            m_s.XVar(i) = i <= m_m ? x[i - 1] : 0.0;
        m_rhs.Stage(m_s);
        if (m_s.FuncError) return false;
        const double F[5] = {m_s.F1, m_s.F2, m_s.F3, m_s.F4, m_s.F5};
        for (int i = 0; i < m_m; ++i)
            f[i] = m_sign * F[i];
        return true;
    }

    template <class State> void operator()(const State& x, State& f, double tau) {
        if (f.size() != x.size()) f.resize(x.size());
        if (!tryEvaluate(x, f, tau)) throw Failure{Failure::Formula};
    }

    /// An evaluation of the difference quotients: a failure there is no failure of the run
    /// (the other side is tried), so the flags are put back.
    template <class State> bool quietEvaluate(const State& x, State& f, double tau) {
        const bool ok = tryEvaluate(x, f, tau);
        m_s.FuncError = m_s.MathError = m_s.TokenError = false;
        if (!ok) return false;
        for (std::size_t i = 0; i < f.size(); ++i)
            if (!std::isfinite(f[i])) return false;
        return true;
    }

private:
    ProblemState& m_s;
    RightHandSides& m_rhs;
    double m_t0, m_sign;
    int m_m;
};

using DenseState = std::vector<double>;

template <class State> bool allFinite(const State& x) {
    for (std::size_t i = 0; i < x.size(); ++i)
        if (!std::isfinite(x[i])) return false;
    return true;
}

/// The Jacobian of the right-hand sides and their change with time, by central differences
/// (one-sided where a formula cannot be evaluated on one side, e.g. sqrt(X1) at X1 = 0).
class DifferenceJacobian {
public:
    explicit DifferenceJacobian(System& system) : m_system(system) {}

    void operator()(const DenseState& x, DenseState& J, double tau, DenseState& dfdt) {
        const std::size_t n = x.size();
        J.assign(n * n, 0.0);
        dfdt.assign(n, 0.0);
        DenseState column(n);
        DenseState moved = x;
        for (std::size_t j = 0; j < n; ++j) {
            auto at = [&](double v, DenseState& f) {
                moved[j] = v;
                const bool ok = m_system.quietEvaluate(moved, f, tau);
                moved[j] = x[j];
                return ok;
            };
            difference(x[j], at, column);
            for (std::size_t i = 0; i < n; ++i)
                J[i * n + j] = column[i];
        }
        auto atTime = [&](double t, DenseState& f) { return m_system.quietEvaluate(x, f, t); };
        difference(tau, atTime, dfdt);
    }

private:
    /// (f(v + h) - f(v - h)) / 2h into d, or a one-sided quotient; 0 where none can be formed.
    template <class Eval> void difference(double v, Eval& eval, DenseState& d) {
        const std::size_t n = d.size();
        DenseState up(n), down(n);
        const double h = kStep * std::max(1.0, std::fabs(v));
        const double vUp = v + h, vDown = v - h;
        const bool hasUp = eval(vUp, up), hasDown = eval(vDown, down);
        if (hasUp && hasDown) {
            for (std::size_t i = 0; i < n; ++i)
                d[i] = (up[i] - down[i]) / (vUp - vDown);
            return;
        }
        DenseState here(n);
        const bool hasHere = eval(v, here);
        for (std::size_t i = 0; i < n; ++i) {
            if (hasHere && hasUp)
                d[i] = (up[i] - here[i]) / (vUp - v);
            else if (hasHere && hasDown)
                d[i] = (here[i] - down[i]) / (v - vDown);
            else
                d[i] = 0;
        }
    }

    /// The cube root of the machine epsilon: the step of least error for a central quotient.
    static constexpr double kStep = 6.0554544523933395e-06;
    System& m_system;
};

/// Dormand-Prince 5(4) with its step-size control and its dense output.
class DopriMethod {
public:
    DopriMethod(System& system, double atol, double rtol)
        : m_system(system), m_controlled(odeint::make_controlled(
                                atol, rtol, odeint::runge_kutta_dopri5<DenseState>())) {}

    void start(const DenseState& x0) {
        m_x = x0;
        m_f.resize(x0.size());
        // Four vectors of each kind take turns as the new, current and old points.
        for (DenseState* v : {&m_xNew, &m_fNew, &m_xOld, &m_fOld})
            v->resize(x0.size());
        m_system(m_x, m_f, 0.0);
        if (!allFinite(m_f)) throw Failure{Failure::NotFinite};
        m_t = 0;
    }

    odeint::controlled_step_result tryStep(double& dt) {
        double t = m_t;
        const auto result = m_controlled.try_step(m_system, m_x, m_f, t, m_xNew, m_fNew, dt);
        if (result != odeint::success) return result;
        if (!allFinite(m_xNew) || !allFinite(m_fNew)) return odeint::fail;
        m_xOld.swap(m_x);
        m_fOld.swap(m_f);
        m_x.swap(m_xNew);
        m_f.swap(m_fNew);
        m_tOld = m_t;
        m_t = t;
        return odeint::success;
    }

    double time() const { return m_t; }
    void stateAt(double t, DenseState& x) const {
        if (t == m_t) {
            x = m_x;
            return;
        }
        x.resize(m_x.size());
        m_controlled.stepper().calc_state(t, x, m_xOld, m_fOld, m_tOld, m_x, m_f, m_t);
    }

private:
    System& m_system;
    odeint::controlled_runge_kutta<odeint::runge_kutta_dopri5<DenseState>> m_controlled;
    DenseState m_x, m_f, m_xNew, m_fNew, m_xOld, m_fOld;
    double m_t = 0, m_tOld = 0;
};

/// Rosenbrock 4 with its step-size control and its dense output.
class RosenbrockMethod {
public:
    RosenbrockMethod(System& system, double atol, double rtol)
        : m_system(system), m_jacobian(system),
          m_stepper(
              atol, rtol,
              [this](const DenseState& x, DenseState& f, double t) { m_system(x, f, t); },
              [this](const DenseState& x, DenseState& J, double t, DenseState& dfdt) {
                  m_jacobian(x, J, t, dfdt);
              }) {}

    void start(const DenseState& x0) {
        DenseState f(x0.size());
        m_system(x0, f, 0.0);
        if (!allFinite(f)) throw Failure{Failure::NotFinite};
        m_stepper.Start(x0, 0.0);
    }

    odeint::controlled_step_result tryStep(double& dt) {
        return m_stepper.TryStep(dt) ? odeint::success : odeint::fail;
    }

    double time() const { return m_stepper.Time(); }
    void stateAt(double t, DenseState& x) const { m_stepper.StateAt(t, x); }

private:
    System& m_system;
    DifferenceJacobian m_jacobian;
    Rosenbrock4Stepper m_stepper;
};

/// Writes row k + 1 from x and makes the change test of the fixed step. Returns true when
/// the row is accepted (it gets its time t and its line).
bool writeRow(ProblemState& s, int k, const std::vector<double>& x, double t) {
    XRow& next = s.X[k + 1];
    for (int i = 1; i <= 5; ++i)
        next[i + 1] = i <= static_cast<int>(x.size()) ? x[i - 1] : 0.0;
    const XRow& old = s.X[k];
    s.Tol = std::fabs(old[2] - next[2]);
    for (int c = 2; c <= 6; ++c) {
        s.TolT = std::fabs(old[c] - next[c]);
        if (s.TolT > s.Tol) s.Tol = s.TolT;
    }
    s.Old[k + 1] = next;
    if (!(s.Tol < kChangeLimit)) return false;
    next[1] = t;
    s.TableRows = k + 1;
    AddSolutionLine(s, k + 1, s.Choice == '1');
    return true;
}

std::string failureText(SolveMethod method, Failure::Kind kind, double t) {
    const char* why = "";
    switch (kind) {
    case Failure::Formula:
        why = "an equation could not be evaluated";
        break;
    case Failure::NotFinite:
        why = "a value is no longer a finite number";
        break;
    case Failure::StepTooSmall:
        why = "its step became too small to advance t";
        break;
    case Failure::TooManySteps:
        why = "it needed more than 1000000 steps";
        break;
    }
    std::string text = Format("%s stopped at t = %.6g:\n%s", MethodTitle(method), t, why);
    if (kind == Failure::TooManySteps && method == SolveMethod::DormandPrince5)
        text += "\nA stiff problem? Try \"Stiff (Rosenbrock 4)\"";
    return text;
}

template <class Method>
void integrate(ProblemState& s, Method& method, System& system, long long n, double t0,
               ComputePacer* pacer, RungOutcome& outcome) {
    const double h = s.H;
    const double span = static_cast<double>(n) * std::fabs(h);
    std::vector<double> x(static_cast<std::size_t>(system.size()));
    for (int i = 1; i <= system.size(); ++i)
        x[static_cast<std::size_t>(i - 1)] = s.Init[i];
    MethodStats& stats = s.LastRunStats;
    bool lastRejectNotFinite = false;
    try {
        method.start(x);
        double dt = std::fabs(h) / 100;
        int rejectedInARow = 0;
        for (long long k = 1; k <= n; ++k) {
            const double target = static_cast<double>(k) * std::fabs(h);
            while (method.time() < target) {
                if (stats.Steps >= kMaxInternalSteps) throw Failure{Failure::TooManySteps};
                // The last step ends on the last row: nothing past the domain is evaluated.
                dt = std::min(dt, span - method.time());
                const double tried = dt;
                const double before = method.time();
                if (method.tryStep(dt) == odeint::success) {
                    ++stats.Steps;
                    const double taken = method.time() - before;
                    if (stats.Steps == 1 || taken < stats.SmallestStep) stats.SmallestStep = taken;
                    rejectedInARow = 0;
                    if (pacer && !pacer->KeepComputing()) {
                        outcome.cancelled = true;
                        return;
                    }
                    continue;
                }
                ++stats.Rejected;
                // A step to a value that is not a number is refused like a step too large.
                lastRejectNotFinite = !(dt < tried);
                if (lastRejectNotFinite) dt = tried / 2;
                if (++rejectedInARow > kMaxRejectionsInARow || before + dt == before)
                    throw Failure{lastRejectNotFinite ? Failure::NotFinite : Failure::StepTooSmall};
            }
            method.stateAt(target, x);
            if (!allFinite(x)) throw Failure{Failure::NotFinite};
            const int row = static_cast<int>(k);
            if (!writeRow(s, row, x, t0 + static_cast<double>(k) * h)) break;
            outcome.lastAcceptedRow = row + 1;
            if (pacer && k < n && !pacer->KeepComputing()) {
                outcome.cancelled = true;
                return;
            }
        }
    } catch (const Failure& failure) {
        if (failure.kind != Failure::Formula) s.FuncError = false;
        outcome.failure = failureText(s.Method, failure.kind, system.time(method.time()));
        return;
    } catch (const std::exception& e) {
        outcome.failure = Format("%s stopped at t = %.6g:\n%s", MethodTitle(s.Method),
                                 system.time(method.time()), e.what());
        return;
    }
    // The state of the last row reached, as after the fixed step.
    const XRow& last = s.X[s.TableRows];
    s.T = last[1];
    for (int i = 1; i <= 5; ++i)
        s.XVar(i) = last[i + 1];
}

} // namespace

RungOutcome RungOdeint(ProblemState& s, double t0, double t1, RightHandSides& rhs,
                       ComputePacer* pacer) {
    RungOutcome outcome;
    s.TolError = false;
    s.Tol = 1.0;
    s.T = t0;
    s.FuncError = false;
    Startup(s);

    XRow& first = s.X[1];
    first[1] = t0;
    for (int i = 1; i <= 5; ++i)
        first[i + 1] = s.Init[i];
    s.TableRows = 1;
    s.Old[1] = first;
    AddSolutionLine(s, 1, s.M == 1);
    for (int i = s.M + 1; i <= 5; ++i)
        if (i >= 1) first[i + 1] = 0;

    long long n = StepCount(t0, t1, s.H);
    if (n > kMaxSteps) {
        n = kMaxSteps;
        outcome.cut = true;
    }
    s.NumOfIterations = static_cast<std::int32_t>(n);
    if (n <= 0) return outcome;
    if (s.KeepSolutionLines)
        s.SolutionList.reserve(s.SolutionList.size() + static_cast<std::size_t>(n));
    s.SolutionValues.reserve(s.SolutionValues.size() + static_cast<std::size_t>(n));

    const double rtol = ClampedTolerance(s.RTol, kDefaultRTol);
    const double atol = ClampedTolerance(s.ATol, kDefaultATol);
    System system(s, rhs, t0, s.H < 0 ? -1.0 : 1.0);
    if (s.Method == SolveMethod::Rosenbrock4) {
        RosenbrockMethod method(system, atol, rtol);
        integrate(s, method, system, n, t0, pacer, outcome);
    } else {
        DopriMethod method(system, atol, rtol);
        integrate(s, method, system, n, t0, pacer, outcome);
    }
    return outcome;
}

} // namespace kivo
