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

/// A difference step of about `relative` times the variable's size (|x|, at least `least`),
/// made exactly representable at x so that (x + h) - (x - h) is exactly 2h.
double differenceStep(double x, double least, double relative) {
    const double h = relative * std::max(std::fabs(x), least);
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

/// The Jacobian as Newton's method uses it: central differences with a step of cbrt(eps)
/// (which balances the truncation error against rounding) times the larger of |xj| and
/// `near[j]`. Near a multiple root the derivatives vanish and a step much larger than the
/// distance to the root would measure only its own truncation error: Newton passes the
/// length of its last step there.
bool newtonJacobian(PhaseSystem& sys, const StatePoint& x, const StatePoint& near, Jacobian& j) {
    j = {};
    for (int c = 0; c < sys.Dimension(); ++c)
        if (!centralColumn(sys, x, c, differenceStep(x[at(c)], near[at(c)], 6e-6), j)) return false;
    return true;
}

Matrix toMatrix(const Jacobian& j, int m) {
    Matrix a(m, m);
    for (int r = 0; r < m; ++r)
        for (int c = 0; c < m; ++c)
            a(r, c) = j[at(r)][at(c)];
    return a;
}

/// The Newton step: the solution of J step = -f to full precision, as long as J is regular at
/// all (a Jacobian that is only nearly singular is known as exactly as its entries: near a
/// multiple root its smallest pivot is tiny but right). Where J is singular, the least-squares
/// solution of least length.
bool newtonStep(const Jacobian& j, const StatePoint& f, int m, StatePoint& step) {
    Vector rhs(m);
    for (int i = 0; i < m; ++i)
        rhs(i) = -f[at(i)];
    const Matrix a = toMatrix(j, m);
    // LU with full pivoting keeps the tiny pivots of a graded matrix to their relative
    // precision (QR would drop them at eps times the largest column).
    Eigen::FullPivLU<Matrix> lu(a);
    lu.setThreshold(std::numeric_limits<double>::min());
    Vector s;
    if (lu.rank() == m) s = lu.solve(rhs);
    if (lu.rank() < m || !s.allFinite()) s = a.completeOrthogonalDecomposition().solve(rhs);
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

/// Where Newton's method ended.
struct NewtonRun {
    StatePoint x{};
    int iterations = 0;
    /// How far the point may lie from the equilibrium, as a fraction of the window's size.
    double accuracy = 0;
};

/// Newton's method proper; `outcome` tells how it ended. `confined`: a step is shortened so
/// that no shown variable goes more than one window size beyond the window (or the start).
bool newton(PhaseSystem& sys, const PhaseWindow& w, const StatePoint& start, bool confined,
            NewtonRun& run, NewtonOutcome& outcome) {
    const int m = sys.Dimension();
    const double size = w.Size();
    const double tol = kNewtonTolerance * size;

    StatePoint scale{}, lo{}, hi{};
    for (int i = 0; i < 5; ++i) {
        scale[at(i)] = scaleOf(w, i);
        double a, b;
        if (w.RangeOf(i + 1, a, b)) {
            const double range = b - a;
            lo[at(i)] = std::min(a - range, start[at(i)]);
            hi[at(i)] = std::max(b + range, start[at(i)]);
        }
    }

    StatePoint& x = run.x;
    x = start;
    StatePoint previous{};
    double previousRatio = -1, ratio = -1;
    bool havePrevious = false;
    // The smallest residual so far and when it was reached: past kNewtonMaxIterations Newton
    // goes on only while the residual still falls (a slow, linear convergence).
    double best = std::numeric_limits<double>::infinity();
    int bestAt = 0;
    // The distance to the root the last linear steps left (0: none were linear).
    double slowRemaining = 0;
    for (run.iterations = 0; run.iterations < kNewtonSlowIterations; ++run.iterations) {
        if (run.iterations >= kNewtonMaxIterations && run.iterations - bestAt > 5) break;
        StatePoint f{};
        Jacobian j{};
        // The difference steps: 0.01 of each variable's range, less near a root where the
        // steps have become shorter than that.
        StatePoint near{};
        const double last = havePrevious ? scaledNorm(previous, scale, m) : 1.0;
        for (int i = 0; i < m; ++i)
            near[at(i)] = std::clamp(last, 1e-9, 0.01) * scale[at(i)];
        if (!sys.Rates(x, f) || !newtonJacobian(sys, x, near, j)) {
            outcome = NewtonOutcome::EvaluationFailed;
            return false;
        }
        StatePoint step{};
        if (!newtonStep(j, f, m, step)) break;

        double residual = 0;
        for (int i = 0; i < m; ++i)
            residual = std::max(residual, std::fabs(f[at(i)]));
        if (residual < best) {
            best = residual;
            bestAt = run.iterations;
        }
        const double norm = scaledNorm(step, scale, m);
        const double previousNorm = havePrevious ? scaledNorm(previous, scale, m) : 0.0;
        double cosine = 0;
        ratio = -1;
        if (norm > 0 && previousNorm > 0) {
            ratio = norm / previousNorm;
            cosine = scaledDot(step, previous, scale, m) / (norm * previousNorm);
        }

        // Where a rate's terms are large its value cannot come closer to zero than their
        // rounding: the Jacobian tells how large they are. Where every rate is that close to
        // zero the point is an equilibrium to working precision, whatever the next step says
        // (near a curve of equilibria it is rounding divided by a vanishing pivot).
        bool rounding = true, small = true;
        for (int i = 0; i < m; ++i) {
            double terms = 0;
            for (int k = 0; k < m; ++k)
                terms += std::fabs(j[at(i)][at(k)] * x[at(k)]);
            const double fi = std::fabs(f[at(i)]);
            rounding = rounding && fi <= 16 * kEps * terms;
            small = small && fi <= std::max(tol, 16 * kEps * terms) &&
                    std::fabs(step[at(i)]) <= std::max(tol, 4 * kEps * std::fabs(x[at(i)]));
        }
        // Near a multiple root the steps shrink by a steady ratio instead of quadratically:
        // the point is then about step * ratio / (1 - ratio) from the root, and the search
        // goes on until that is within the tolerance.
        const bool linear = ratio >= 0.1 && ratio < 1;
        if (linear && residual <= best) slowRemaining = norm * ratio / (1 - ratio);
        const double remaining = linear ? norm * ratio / (1 - ratio) : norm;
        if (rounding || (small && (!linear || remaining <= kNewtonTolerance))) {
            // After a slow convergence the point is as good as the last steps' ratio told
            // (with the Jacobian by differences, about three digits of the distance that
            // was left then), however small the steps that followed.
            run.accuracy = slowRemaining > 0
                               ? std::clamp(1e-3 * slowRemaining, kNewtonTolerance, 1e-7)
                               : kNewtonTolerance;
            for (int i = 0; i < m; ++i) {
                x[at(i)] += step[at(i)];
                // A coordinate a thousand times closer to zero than the tolerance is zero:
                // the rest is rounding (3e-36 instead of 0). After a slow convergence, one
                // within its own uncertainty is.
                const double zero =
                    slowRemaining > 0 ? 2 * run.accuracy * scale[at(i)] : 1e-3 * tol;
                if (std::fabs(x[at(i)]) <= zero) x[at(i)] = 0;
            }
            outcome = NewtonOutcome::Converged;
            return true;
        }

        // Where the ratio is steady, a step 1/(1 - r) times as long lands on the root.
        const bool accelerate = cosine > 0.99 && ratio >= 0.3 && ratio <= 0.95 &&
                                previousRatio > 0 &&
                                std::fabs(ratio - previousRatio) <= 0.02 * ratio;
        previous = step;
        havePrevious = true;
        previousRatio = accelerate ? -1.0 : ratio;
        if (accelerate)
            for (int i = 0; i < m; ++i)
                step[at(i)] /= 1 - ratio;

        const double t = confined ? dampedFraction(w, x, step, lo, hi, m) : 1.0;
        for (int i = 0; i < m; ++i)
            x[at(i)] += t * step[at(i)];
    }
    outcome = NewtonOutcome::NoConvergence;
    return false;
}

/// An equilibrium whose Jacobian is singular may lie on a curve of equilibria: Newton from
/// a point a little away along the Jacobian's null direction then stops there instead of
/// coming back. Singular means of numerical rank below M: the singular values of the Jacobian
/// with each column scaled to its variable's range in the window, against the largest.
bool isIsolated(PhaseSystem& sys, const PhaseWindow& w, const StatePoint& x, const Jacobian& j) {
    const int m = sys.Dimension();
    Matrix a = toMatrix(j, m);
    if (!a.allFinite()) return true;
    for (int c = 0; c < m; ++c)
        a.col(c) *= scaleOf(w, c);
    Eigen::JacobiSVD<Matrix> svd(a, Eigen::ComputeFullV);
    const auto& sigma = svd.singularValues();
    if (sigma(0) > 0 && sigma(m - 1) > kRankTolerance * sigma(0)) return true;
    constexpr double kProbe = 1e-4;
    for (double sign : {1.0, -1.0}) {
        StatePoint probe = x;
        for (int i = 0; i < m; ++i)
            probe[at(i)] = x[at(i)] + sign * kProbe * svd.matrixV()(i, m - 1) * scaleOf(w, i);
        NewtonRun run;
        NewtonOutcome outcome;
        if (!newton(sys, w, probe, true, run, outcome)) continue;
        double away = 0;
        for (int i = 0; i < m; ++i)
            away = std::max(away, std::fabs(run.x[at(i)] - x[at(i)]) / scaleOf(w, i));
        if (away > 0.5 * kProbe) return false;
    }
    return true;
}

Equilibrium makeEquilibrium(PhaseSystem& sys, const PhaseWindow& w, const NewtonRun& run) {
    Equilibrium e;
    e.m = sys.Dimension();
    e.x = run.x;
    e.iterations = run.iterations;
    e.accuracy = run.accuracy;
    if (!CentralJacobian(sys, w, run.x, e.jacobian, true) &&
        !CentralJacobian(sys, w, run.x, e.jacobian, false)) {
        const double nan = std::nan("");
        for (auto& row : e.jacobian)
            row.fill(nan);
    }
    e.linear = Linearise(e.jacobian, e.m);
    e.isolated = isIsolated(sys, w, run.x, e.jacobian);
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
            if (!centralColumn(sys, x, c, differenceStep(x[at(c)], 0.01 * scale, 6e-6), j))
                return false;
            continue;
        }
        // Richardson: (4 D(h/2) - D(h)) / 3 cancels the h^2 term; eps^(1/5) balances the
        // remaining h^4 term against rounding.
        // The half step is made exactly representable at x, and so the whole one is too.
        const double half = differenceStep(x[at(c)], 0.01 * scale, 3.7e-4);
        Jacobian wide{}, narrow{};
        if (!centralColumn(sys, x, c, 2 * half, wide) || !centralColumn(sys, x, c, half, narrow))
            return false;
        for (int r = 0; r < m; ++r) {
            const double d = (4 * narrow[at(r)][at(c)] - wide[at(r)][at(c)]) / 3;
            // A derivative no larger than the h^2 term the two steps disagree by is zero
            // within its accuracy (X1^5 at 0 gives -4 h^4, whose sign means nothing).
            const double h2 = std::fabs(narrow[at(r)][at(c)] - wide[at(r)][at(c)]);
            j[at(r)][at(c)] = std::fabs(d) <= h2 ? 0.0 : d;
        }
    }
    return true;
}

std::optional<Equilibrium> FindEquilibrium(PhaseSystem& sys, const PhaseWindow& w,
                                           const StatePoint& start, NewtonOutcome* outcome) {
    NewtonOutcome how = NewtonOutcome::SyntaxError;
    std::optional<Equilibrium> result;
    if (!sys.HasSyntaxError()) {
        NewtonRun run;
        if (newton(sys, w, start, false, run, how)) result = makeEquilibrium(sys, w, run);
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

    // Two points are one equilibrium when they lie within the accuracy of their convergence.
    auto near = [&](const StatePoint& a, double accuracyA, const StatePoint& b, double accuracyB) {
        const double within = 4 * kNewtonTolerance + 2 * std::max(accuracyA, accuracyB);
        for (int i = 0; i < m; ++i)
            if (!(std::fabs(a[at(i)] - b[at(i)]) <= within * scaleOf(w, i))) return false;
        return true;
    };
    std::vector<NewtonRun> continuum;
    for (std::size_t k = 0; k < starts.size(); ++k) {
        if (k % 20 == 0 && !sys.KeepGoing()) {
            search.cancelled = true;
            break;
        }
        NewtonRun run;
        NewtonOutcome how;
        if (!newton(sys, w, starts[k], true, run, how)) continue;
        if (!w.Contains(run.x, 1e-9)) continue;
        if (std::any_of(
                search.found.begin(), search.found.end(),
                [&](const Equilibrium& e) { return near(run.x, run.accuracy, e.x, e.accuracy); }) ||
            std::any_of(continuum.begin(), continuum.end(), [&](const NewtonRun& c) {
                return near(run.x, run.accuracy, c.x, c.accuracy);
            }))
            continue;
        Equilibrium e = makeEquilibrium(sys, w, run);
        if (e.isolated) {
            search.found.push_back(e);
        } else {
            search.continuum = true;
            continuum.push_back(run);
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
