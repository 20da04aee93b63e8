#include "analysis/equilibria.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kivo {

namespace {

constexpr double kEps = std::numeric_limits<double>::epsilon();
using Matrix = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, 0, 5, 5>;
using Vector = Eigen::Matrix<double, Eigen::Dynamic, 1, 0, 5, 1>;

std::size_t at(int i) {
    return static_cast<std::size_t>(i);
}

/// The length variable i is measured against: its axis range when an axis shows it, else
/// the window's size.
double scaleOf(const PhaseWindow& w, int i) {
    double lo, hi;
    if (w.RangeOf(i + 1, lo, hi)) {
        const double range = std::fabs(hi - lo);
        if (std::isfinite(range) && range > 0) return range;
    }
    return w.Size();
}

/// A difference step of about `relative` times the variable's size, made exactly
/// representable at x so that (x + h) - (x - h) is exactly 2h.
double differenceStep(double x, double scale, double relative) {
    const double h = relative * std::max(std::fabs(x), 0.01 * scale);
    const volatile double up = x + h;
    return up - x;
}

/// Central differences of the rates along variable j with step h, into column j of d.
bool centralColumn(PhaseSystem& sys, const StatePoint& x, int j, double h, Jacobian& d) {
    const int m = sys.Dimension();
    StatePoint up = x, down = x, fu{}, fd{};
    up[at(j)] = x[at(j)] + h;
    down[at(j)] = x[at(j)] - h;
    if (!sys.Rates(up, fu) || !sys.Rates(down, fd)) return false;
    for (int i = 0; i < m; ++i)
        d[at(i)][at(j)] = (fu[at(i)] - fd[at(i)]) / (2 * h);
    return true;
}

Matrix toMatrix(const Jacobian& j, int m) {
    Matrix a(m, m);
    for (int r = 0; r < m; ++r)
        for (int c = 0; c < m; ++c)
            a(r, c) = j[at(r)][at(c)];
    return a;
}

/// The Newton step: the least-squares solution of J step = -f of least length, which is the
/// plain solution when J is regular and still a useful step when it is not.
bool newtonStep(const Jacobian& j, const StatePoint& f, int m, StatePoint& step) {
    Vector rhs(m);
    for (int i = 0; i < m; ++i)
        rhs(i) = -f[at(i)];
    const Vector s = toMatrix(j, m).completeOrthogonalDecomposition().solve(rhs);
    step = {};
    for (int i = 0; i < m; ++i) {
        if (!std::isfinite(s(i))) return false;
        step[at(i)] = s(i);
    }
    return true;
}

/// The largest fraction of the step that keeps every shown variable within [lo, hi].
double dampedFraction(const PhaseWindow& w, const StatePoint& x, const StatePoint& step,
                      const StatePoint& lo, const StatePoint& hi, int m) {
    double t = 1.0;
    for (int i = 0; i < m; ++i) {
        double a, b;
        if (!w.RangeOf(i + 1, a, b) || step[at(i)] == 0) continue;
        const double next = x[at(i)] + step[at(i)];
        if (next > hi[at(i)])
            t = std::min(t, (hi[at(i)] - x[at(i)]) / step[at(i)]);
        else if (next < lo[at(i)])
            t = std::min(t, (lo[at(i)] - x[at(i)]) / step[at(i)]);
    }
    return std::max(t, 0.0);
}

double scaledNorm(const StatePoint& v, const StatePoint& scale, int m) {
    double sum = 0;
    for (int i = 0; i < m; ++i) {
        const double q = v[at(i)] / scale[at(i)];
        sum += q * q;
    }
    return std::sqrt(sum);
}

double scaledDot(const StatePoint& a, const StatePoint& b, const StatePoint& scale, int m) {
    double sum = 0;
    for (int i = 0; i < m; ++i)
        sum += (a[at(i)] / scale[at(i)]) * (b[at(i)] / scale[at(i)]);
    return sum;
}

/// Newton's method proper; `outcome` tells how it ended.
bool newton(PhaseSystem& sys, const PhaseWindow& w, const StatePoint& start, StatePoint& x,
            int& iterations, NewtonOutcome& outcome) {
    const int m = sys.Dimension();
    const double size = w.Size();
    const double tol = kNewtonTolerance * size;

    StatePoint scale{}, lo{}, hi{};
    for (int i = 0; i < 5; ++i) {
        scale[at(i)] = scaleOf(w, i);
        double a, b;
        if (w.RangeOf(i + 1, a, b)) {
            // A step may take a shown variable up to one window size beyond the window
            // (or beyond the start, when that lies further out).
            const double range = b - a;
            lo[at(i)] = std::min(a - range, start[at(i)]);
            hi[at(i)] = std::max(b + range, start[at(i)]);
        }
    }

    x = start;
    StatePoint previous{};
    double previousRatio = -1;
    bool havePrevious = false;
    for (iterations = 0; iterations < kNewtonMaxIterations; ++iterations) {
        StatePoint f{};
        Jacobian j{};
        if (!sys.Rates(x, f) || !CentralJacobian(sys, w, x, j)) {
            outcome = NewtonOutcome::EvaluationFailed;
            return false;
        }
        StatePoint step{};
        if (!newtonStep(j, f, m, step)) break;

        // Where a rate's terms are large its value cannot come closer to zero than their
        // rounding: the Jacobian tells how large they are.
        bool converged = true;
        for (int i = 0; i < m && converged; ++i) {
            double terms = 0;
            for (int k = 0; k < m; ++k)
                terms += std::fabs(j[at(i)][at(k)] * x[at(k)]);
            converged = std::fabs(f[at(i)]) <= std::max(tol, 16 * kEps * terms) &&
                        std::fabs(step[at(i)]) <= std::max(tol, 4 * kEps * std::fabs(x[at(i)]));
        }
        if (converged) {
            // A coordinate a thousand times closer to zero than the tolerance is zero: the
            // rest is rounding (3e-36 instead of 0).
            for (int i = 0; i < m; ++i) {
                x[at(i)] += step[at(i)];
                if (std::fabs(x[at(i)]) <= 1e-3 * tol) x[at(i)] = 0;
            }
            outcome = NewtonOutcome::Converged;
            return true;
        }

        // Near a multiple root Newton's steps shrink by a steady ratio r instead of
        // quadratically; a step 1/(1 - r) times as long lands on the root.
        double ratio = -1, cosine = 0;
        const double norm = scaledNorm(step, scale, m);
        const double previousNorm = havePrevious ? scaledNorm(previous, scale, m) : 0.0;
        if (norm > 0 && previousNorm > 0) {
            ratio = norm / previousNorm;
            cosine = scaledDot(step, previous, scale, m) / (norm * previousNorm);
        }
        const bool accelerate = cosine > 0.99 && ratio >= 0.3 && ratio <= 0.95 &&
                                previousRatio > 0 &&
                                std::fabs(ratio - previousRatio) <= 0.02 * ratio;
        previous = step;
        havePrevious = true;
        previousRatio = accelerate ? -1.0 : ratio;
        if (accelerate)
            for (int i = 0; i < m; ++i)
                step[at(i)] /= 1 - ratio;

        const double t = dampedFraction(w, x, step, lo, hi, m);
        for (int i = 0; i < m; ++i)
            x[at(i)] += t * step[at(i)];
    }
    outcome = NewtonOutcome::NoConvergence;
    return false;
}

/// An equilibrium whose Jacobian is singular may lie on a curve of equilibria: Newton from
/// a point a little away along the Jacobian's null direction then stops there instead of
/// coming back.
bool isIsolated(PhaseSystem& sys, const PhaseWindow& w, const StatePoint& x, const Jacobian& j) {
    const int m = sys.Dimension();
    const Matrix a = toMatrix(j, m);
    if (!a.allFinite()) return true;
    Eigen::JacobiSVD<Matrix> svd(a, Eigen::ComputeFullV);
    const auto& sigma = svd.singularValues();
    if (sigma(0) > 0 && sigma(m - 1) > 1e-7 * sigma(0)) return true;
    const double delta = 1e-4 * w.Size();
    for (double sign : {1.0, -1.0}) {
        StatePoint probe = x, y{};
        double away = 0;
        for (int i = 0; i < m; ++i) {
            const double d = sign * delta * svd.matrixV()(i, m - 1);
            probe[at(i)] = x[at(i)] + d;
        }
        int iterations = 0;
        NewtonOutcome outcome;
        if (!newton(sys, w, probe, y, iterations, outcome)) continue;
        for (int i = 0; i < m; ++i)
            away = std::max(away, std::fabs(y[at(i)] - x[at(i)]));
        if (away > 0.5 * delta) return false;
    }
    return true;
}

Equilibrium makeEquilibrium(PhaseSystem& sys, const PhaseWindow& w, const StatePoint& x,
                            int iterations) {
    Equilibrium e;
    e.m = sys.Dimension();
    e.x = x;
    e.iterations = iterations;
    if (!CentralJacobian(sys, w, x, e.jacobian, true) &&
        !CentralJacobian(sys, w, x, e.jacobian, false)) {
        const double nan = std::nan("");
        for (auto& row : e.jacobian)
            row.fill(nan);
    }
    e.linear = Linearise(e.jacobian, e.m);
    e.isolated = isIsolated(sys, w, x, e.jacobian);
    return e;
}

/// The shown variables first (horizontal, then vertical), then the others.
std::vector<int> sortOrder(const PhaseWindow& w, int m) {
    std::vector<int> order;
    for (int v : {w.hor, w.ver})
        if (v >= 1 && v <= m && std::find(order.begin(), order.end(), v - 1) == order.end())
            order.push_back(v - 1);
    for (int i = 0; i < m; ++i)
        if (std::find(order.begin(), order.end(), i) == order.end()) order.push_back(i);
    return order;
}

} // namespace

bool CentralJacobian(PhaseSystem& sys, const PhaseWindow& w, const StatePoint& x, Jacobian& j,
                     bool extrapolate) {
    const int m = sys.Dimension();
    j = {};
    for (int c = 0; c < m; ++c) {
        const double scale = scaleOf(w, c);
        if (!extrapolate) {
            // cbrt(eps): the step that balances the truncation error against rounding.
            if (!centralColumn(sys, x, c, differenceStep(x[at(c)], scale, 6e-6), j)) return false;
            continue;
        }
        // Richardson: (4 D(h/2) - D(h)) / 3 cancels the h^2 term; eps^(1/5) balances the
        // remaining h^4 term against rounding.
        // The half step is made exactly representable at x, and so the whole one is too.
        const double half = differenceStep(x[at(c)], scale, 3.7e-4);
        Jacobian wide{}, narrow{};
        if (!centralColumn(sys, x, c, 2 * half, wide) || !centralColumn(sys, x, c, half, narrow))
            return false;
        for (int r = 0; r < m; ++r)
            j[at(r)][at(c)] = (4 * narrow[at(r)][at(c)] - wide[at(r)][at(c)]) / 3;
    }
    return true;
}

std::optional<Equilibrium> FindEquilibrium(PhaseSystem& sys, const PhaseWindow& w,
                                           const StatePoint& start, NewtonOutcome* outcome) {
    NewtonOutcome how = NewtonOutcome::SyntaxError;
    std::optional<Equilibrium> result;
    if (!sys.HasSyntaxError()) {
        StatePoint x{};
        int iterations = 0;
        if (newton(sys, w, start, x, iterations, how))
            result = makeEquilibrium(sys, w, x, iterations);
    }
    if (outcome) *outcome = how;
    return result;
}

EquilibriumSearch AllEquilibriaInView(PhaseSystem& sys, const PhaseWindow& w) {
    EquilibriumSearch search;
    if (sys.HasSyntaxError()) {
        search.syntaxError = true;
        return search;
    }
    const int m = sys.Dimension();
    const bool horShown = w.hor >= 1 && w.hor <= m;
    const bool verShown = w.ver >= 1 && w.ver <= m && w.ver != w.hor;

    // Start points: a coarse grid over the shown variables, the others at their rest values.
    std::vector<StatePoint> starts;
    StatePoint base = w.rest;
    const int across = horShown ? (verShown ? 20 : 100) : 1;
    const int up = verShown ? (horShown ? 20 : 100) : 1;
    for (int r = 0; r < up; ++r) {
        for (int c = 0; c < across; ++c) {
            StatePoint p = base;
            if (horShown) p[at(w.hor - 1)] = w.minX + (c + 0.5) * (w.maxX - w.minX) / across;
            if (verShown) p[at(w.ver - 1)] = w.minY + (r + 0.5) * (w.maxY - w.minY) / up;
            starts.push_back(p);
        }
    }

    // In the phase plane of two equations, also every cell of a finer grid where both rates
    // change sign: both nullclines pass through it, and so may an equilibrium that lies
    // between the coarse start points.
    if (m == 2 && w.IsPlane()) {
        constexpr int n = 100;
        const std::size_t side = n + 1;
        std::vector<signed char> sign1(side * side, -1), sign2(side * side, -1);
        StatePoint p = base, f{};
        for (int r = 0; r <= n; ++r) {
            if (!sys.KeepGoing()) {
                search.cancelled = true;
                return search;
            }
            for (int c = 0; c <= n; ++c) {
                p[at(w.hor - 1)] = w.minX + c * (w.maxX - w.minX) / n;
                p[at(w.ver - 1)] = w.minY + r * (w.maxY - w.minY) / n;
                if (!sys.Rates(p, f)) continue;
                sign1[at(r) * side + at(c)] = f[0] > 0;
                sign2[at(r) * side + at(c)] = f[1] > 0;
            }
        }
        auto changes = [&](const std::vector<signed char>& sign, std::size_t i) {
            const signed char a = sign[i], b = sign[i + 1], c = sign[i + side],
                              d = sign[i + side + 1];
            if (a < 0 || b < 0 || c < 0 || d < 0) return false;
            return !(a == b && b == c && c == d);
        };
        for (int r = 0; r < n; ++r) {
            for (int c = 0; c < n; ++c) {
                const std::size_t i = at(r) * side + at(c);
                if (!changes(sign1, i) || !changes(sign2, i)) continue;
                StatePoint s = base;
                s[at(w.hor - 1)] = w.minX + (c + 0.5) * (w.maxX - w.minX) / n;
                s[at(w.ver - 1)] = w.minY + (r + 0.5) * (w.maxY - w.minY) / n;
                starts.push_back(s);
            }
        }
    }

    auto near = [&](const StatePoint& a, const StatePoint& b) {
        for (int i = 0; i < m; ++i)
            if (!(std::fabs(a[at(i)] - b[at(i)]) <= 1e-6 * scaleOf(w, i))) return false;
        return true;
    };
    std::vector<StatePoint> continuum;
    for (std::size_t k = 0; k < starts.size(); ++k) {
        if (k % 20 == 0 && !sys.KeepGoing()) {
            search.cancelled = true;
            break;
        }
        StatePoint x{};
        int iterations = 0;
        NewtonOutcome how;
        if (!newton(sys, w, starts[k], x, iterations, how)) continue;
        if (!w.Contains(x, 1e-9)) continue;
        const auto known = [&](const StatePoint& y) { return near(x, y); };
        if (std::any_of(search.found.begin(), search.found.end(),
                        [&](const Equilibrium& e) { return known(e.x); }) ||
            std::any_of(continuum.begin(), continuum.end(), known))
            continue;
        Equilibrium e = makeEquilibrium(sys, w, x, iterations);
        if (e.isolated) {
            search.found.push_back(e);
        } else {
            search.continuum = true;
            continuum.push_back(x);
        }
    }

    const std::vector<int> order = sortOrder(w, m);
    std::sort(search.found.begin(), search.found.end(),
              [&order](const Equilibrium& a, const Equilibrium& b) {
                  for (int i : order)
                      if (a.x[at(i)] != b.x[at(i)]) return a.x[at(i)] < b.x[at(i)];
                  return false;
              });
    return search;
}

std::string EquilibriumLine(const Equilibrium& e) {
    std::string line;
    for (int i = 0; i < e.m; ++i) {
        if (i > 0) line += ' ';
        line += ShortestText(e.x[at(i)]);
    }
    line += '\t';
    line += EigenvaluesText(e.linear.eigenvalues);
    line += '\t';
    line += e.TypeName();
    return line;
}

} // namespace kivo
