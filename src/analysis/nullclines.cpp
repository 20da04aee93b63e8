#include "analysis/nullclines.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <unordered_map>

namespace kivo {

namespace {

std::size_t at(long long i) {
    return static_cast<std::size_t>(i);
}

/// A sign change of one rate on one cell edge.
struct Crossing {
    /// Found: a zero. Fails: the formula fails on the edge. NoZero: the sign changes across a
    /// pole or a jump, where the rate does not come near zero.
    enum State : unsigned char { None, Found, Fails, NoZero };
    State state = None;
    double x = 0, y = 0;
};

/// A cell where a formula fails at some of its corners, on an edge or at its centre is split
/// in four, down to this many times, and only the smallest pieces that still fail are left
/// out (and cells where it fails at every corner).
constexpr int kRefineDepth = 4;
/// Bisection steps along an edge, and the step after which the values are compared with the
/// final ones.
constexpr int kBisections = 32;
constexpr int kHalfway = 16;
/// At a zero the rate shrinks towards the crossing: after the second half of the bisection
/// the values on either side are this much smaller than halfway (2^-16 for a simple zero,
/// 2^-8 for a square root's). Across a jump they stay, across a pole they grow.
constexpr double kShrinks = 0.1;
/// Whether to go on is asked between rows after at least this many evaluations.
constexpr long long kEvaluationsPerAsk = 2000;

class Marcher {
public:
    Marcher(PhaseSystem& sys, const PhaseWindow& w, int n) : m_sys(sys), m_w(w), m_n(n) {
        const std::size_t side = at(n) + 1;
        for (int k = 0; k < 2; ++k) {
            m_below[k].assign(side, 0.0);
            m_above[k].assign(side, 0.0);
            m_kindBelow[k].assign(side, Kind{});
            m_kindAbove[k].assign(side, Kind{});
            m_acrossBelow[k].assign(at(n), Crossing{});
            m_acrossAbove[k].assign(at(n), Crossing{});
            m_upward[k].assign(side, Crossing{});
        }
        for (int c = 0; c <= n; ++c)
            m_xs.push_back(xAt(c));
    }

    /// Row by row: the rates along the top edge of a row of cells are sampled, then both
    /// nullclines are traced through the row. Only two rows of values and of crossings are
    /// kept: a crossing is shared with the neighbouring cell on the right and, through the
    /// row's top edge, with the cell above.
    bool run(Nullclines& out) {
        if (!keepGoing()) return false;
        sample(0, m_below, m_kindBelow);
        for (int r = 0; r < m_n; ++r) {
            if (!keepGoing()) return false;
            sample(r + 1, m_above, m_kindAbove);
            for (int k = 0; k < 2; ++k) {
                std::fill(m_acrossAbove[k].begin(), m_acrossAbove[k].end(), Crossing{});
                std::fill(m_upward[k].begin(), m_upward[k].end(), Crossing{});
                trace(k, r, out);
                std::swap(m_acrossBelow[k], m_acrossAbove[k]);
                std::swap(m_below[k], m_above[k]);
                std::swap(m_kindBelow[k], m_kindAbove[k]);
            }
        }
        return true;
    }

private:
    /// What a cell's marching needs to know of a corner at first: the rate fails there, is
    /// positive, or is not.
    enum Kind : unsigned char { NotPositive = 0, Positive = 1, Fails = 2 };

    /// Asked before a row once enough rates were evaluated since the last time (and before
    /// the first row): a row of a plain formula takes microseconds, and asking may service
    /// the window's events.
    bool keepGoing() {
        const long long done = m_sys.Evaluations();
        if (m_asked && done - m_askedAt < kEvaluationsPerAsk) return true;
        m_asked = true;
        m_askedAt = done;
        return m_sys.KeepGoing();
    }

    /// Both rates along grid row r.
    void sample(int r, std::vector<double> (&values)[2], std::vector<Kind> (&kinds)[2]) {
        StatePoint p = m_w.rest, f{};
        const double y = yAt(r);
        for (int c = 0; c <= m_n; ++c) {
            place(p, m_xs[at(c)], y);
            m_sys.RatesEach(p, f);
            for (int k = 0; k < 2; ++k) {
                const double v = f[at(k)];
                values[k][at(c)] = v;
                kinds[k][at(c)] = std::isnan(v) ? Fails : v > 0 ? Positive : NotPositive;
            }
        }
    }

    /// A cell: its corners' places and rate values, bottom left, bottom right, top right, top
    /// left.
    struct Cell {
        double x0, y0, x1, y1;
        double v[4];
    };

    double xAt(int c) const {
        return c == m_n ? m_w.maxX : m_w.minX + c * (m_w.maxX - m_w.minX) / m_n;
    }
    double yAt(int r) const {
        return r == m_n ? m_w.maxY : m_w.minY + r * (m_w.maxY - m_w.minY) / m_n;
    }
    void place(StatePoint& p, double x, double y) const {
        p[at(m_w.hor - 1)] = x;
        p[at(m_w.ver - 1)] = y;
    }
    /// Rate k + 1 at (x, y); NaN where its formula fails.
    double rate(int k, double x, double y) {
        StatePoint p = m_w.rest;
        place(p, x, y);
        double f = 0;
        return m_sys.Rate(k + 1, p, f) ? f : std::nan("");
    }

    /// The crossing of rate k on the edge from (xa, ya), value fa, to (xb, yb), value fb, of
    /// opposite signs: bisection, then whether the rate came near zero there.
    Crossing bisect(int k, double xa, double ya, double fa, double xb, double yb, double fb) {
        Crossing e;
        const bool positiveA = fa > 0;
        double lo = 0, hi = 1, halfway = 0;
        for (int it = 0; it < kBisections; ++it) {
            if (it == kHalfway) halfway = std::max(std::fabs(fa), std::fabs(fb));
            const double mid = 0.5 * (lo + hi);
            const double fm = rate(k, xa + mid * (xb - xa), ya + mid * (yb - ya));
            if (std::isnan(fm)) {
                e.state = Crossing::Fails;
                return e;
            }
            if (fm == 0) {
                lo = hi = mid;
                fa = fb = 0;
                break;
            }
            if ((fm > 0) == positiveA) {
                lo = mid;
                fa = fm;
            } else {
                hi = mid;
                fb = fm;
            }
        }
        // A zero only where the refined values are small compared with those around them.
        const double last = std::max(std::fabs(fa), std::fabs(fb));
        if (last > 0 && !(last <= kShrinks * halfway)) {
            e.state = Crossing::NoZero;
            return e;
        }
        const double t = 0.5 * (lo + hi);
        e.state = Crossing::Found;
        e.x = xa + t * (xb - xa);
        e.y = ya + t * (yb - ya);
        return e;
    }

    /// The crossing of rate k on a grid edge of cell row r: the bottom edge of cell c
    /// (Bottom), its top edge (Top) or its left edge (Left), found the first time it is asked
    /// for: neighbouring cells share it.
    enum GridEdge { Bottom, Top, Left };
    const Crossing& gridCrossing(int k, int r, int c, GridEdge edge) {
        Crossing& e = edge == Bottom ? m_acrossBelow[k][at(c)]
                      : edge == Top  ? m_acrossAbove[k][at(c)]
                                     : m_upward[k][at(c)];
        if (e.state == Crossing::None) {
            const std::vector<double>& row = edge == Top ? m_above[k] : m_below[k];
            if (edge == Left)
                e = bisect(k, m_xs[at(c)], yAt(r), m_below[k][at(c)], m_xs[at(c)], yAt(r + 1),
                           m_above[k][at(c)]);
            else
                e = bisect(k, m_xs[at(c)], edge == Top ? yAt(r + 1) : yAt(r), row[at(c)],
                           m_xs[at(c) + 1], edge == Top ? yAt(r + 1) : yAt(r), row[at(c) + 1]);
        }
        return e;
    }

    /// Joins the zeros on the cell's edges (0 bottom, 1 right, 2 top, 3 left; null where the
    /// sign does not change). False when the cell must be refined: a formula fails on an
    /// edge or at the centre that decides a cell with four crossings.
    bool join(int k, const Cell& cell, const Crossing* const edge[4], Nullclines& out) {
        int zeros = 0;
        for (int i = 0; i < 4; ++i) {
            if (edge[i] && edge[i]->state == Crossing::Fails) return false;
            if (edge[i] && edge[i]->state == Crossing::Found) ++zeros;
        }
        std::vector<WorldSegment>& curve = out.curves[k];
        auto segment = [&](int a, int b) {
            curve.push_back({edge[a]->x, edge[a]->y, edge[b]->x, edge[b]->y});
        };
        if (zeros == 4) {
            // Two opposite corners on each side: the sign at the centre tells which pair the
            // region in the middle joins.
            const double centre = rate(k, 0.5 * (cell.x0 + cell.x1), 0.5 * (cell.y0 + cell.y1));
            if (std::isnan(centre)) return false;
            // Bottom left and top right positive (or the other two), and the centre with them.
            const bool joinsPositive = centre > 0;
            if ((cell.v[0] > 0) == joinsPositive) {
                segment(0, 1); // cut off the bottom right corner
                segment(2, 3); // and the top left one
            } else {
                segment(3, 0); // cut off the bottom left corner
                segment(1, 2); // and the top right one
            }
            return true;
        }
        if (zeros == 2) {
            int first = -1;
            for (int i = 0; i < 4; ++i) {
                if (!edge[i] || edge[i]->state != Crossing::Found) continue;
                if (first < 0)
                    first = i;
                else
                    segment(first, i);
            }
        } else if (zeros != 0) {
            // A zero and a pole or a jump meet in the cell: which zeros belong together is
            // not known.
            ++out.skippedCells;
        }
        return true;
    }

    static bool changes(double a, double b) { return (a > 0) != (b > 0); }

    /// A cell with a failing corner or edge, split in four; the pieces are marched as cells
    /// of their own (their crossings are not shared) or split again.
    void refine(int k, const Cell& cell, int depth, Nullclines& out) {
        if (depth >= kRefineDepth) {
            ++out.skippedCells;
            return;
        }
        const double xm = 0.5 * (cell.x0 + cell.x1), ym = 0.5 * (cell.y0 + cell.y1);
        const double bottom = rate(k, xm, cell.y0), right = rate(k, cell.x1, ym),
                     top = rate(k, xm, cell.y1), left = rate(k, cell.x0, ym),
                     centre = rate(k, xm, ym);
        const Cell parts[4] = {
            {cell.x0, cell.y0, xm, ym, {cell.v[0], bottom, centre, left}},
            {xm, cell.y0, cell.x1, ym, {bottom, cell.v[1], right, centre}},
            {xm, ym, cell.x1, cell.y1, {centre, right, cell.v[2], top}},
            {cell.x0, ym, xm, cell.y1, {left, centre, top, cell.v[3]}},
        };
        for (const Cell& part : parts)
            march(k, part, depth + 1, out);
    }

    /// Where the formula fails at all four corners the piece is left out; where it fails at
    /// some of them it is refined. False where it holds at all four.
    bool failing(int k, const Cell& cell, int depth, Nullclines& out) {
        int fails = 0;
        for (double v : cell.v)
            fails += std::isnan(v) ? 1 : 0;
        if (fails == 4)
            ++out.skippedCells;
        else if (fails > 0)
            refine(k, cell, depth, out);
        return fails > 0;
    }

    /// One piece of a refined cell.
    void march(int k, const Cell& cell, int depth, Nullclines& out) {
        if (failing(k, cell, depth, out)) return;
        const double* v = cell.v;
        const double xs[4] = {cell.x0, cell.x1, cell.x1, cell.x0};
        const double ys[4] = {cell.y0, cell.y0, cell.y1, cell.y1};
        Crossing found[4];
        const Crossing* edge[4] = {nullptr, nullptr, nullptr, nullptr};
        for (int i = 0; i < 4; ++i) {
            const int j = (i + 1) % 4;
            if (!changes(v[i], v[j])) continue;
            found[i] = bisect(k, xs[i], ys[i], v[i], xs[j], ys[j], v[j]);
            edge[i] = &found[i];
        }
        if (!join(k, cell, edge, out)) refine(k, cell, depth, out);
    }

    /// Rate k through cell row r. Most cells have the same sign at all four corners and
    /// are passed over on their corners' kinds alone.
    void trace(int k, int r, Nullclines& out) {
        const std::vector<double>& lo = m_below[k];
        const std::vector<double>& hi = m_above[k];
        const std::vector<Kind>& kindLo = m_kindBelow[k];
        const std::vector<Kind>& kindHi = m_kindAbove[k];
        for (int c = 0; c < m_n; ++c) {
            const std::size_t i = at(c);
            const Kind kind = kindLo[i];
            if (kindLo[i + 1] == kind && kindHi[i] == kind && kindHi[i + 1] == kind) {
                if (kind == Fails) ++out.skippedCells;
                continue;
            }
            const Cell cell{
                m_xs[i], yAt(r), m_xs[i + 1], yAt(r + 1), {lo[i], lo[i + 1], hi[i + 1], hi[i]}};
            if (failing(k, cell, 0, out)) continue;
            const double* f = cell.v;
            const Crossing* edge[4] = {nullptr, nullptr, nullptr, nullptr};
            if (changes(f[0], f[1])) edge[0] = &gridCrossing(k, r, c, Bottom);
            if (changes(f[1], f[2])) edge[1] = &gridCrossing(k, r, c + 1, Left);
            if (changes(f[3], f[2])) edge[2] = &gridCrossing(k, r, c, Top);
            if (changes(f[0], f[3])) edge[3] = &gridCrossing(k, r, c, Left);
            if (!join(k, cell, edge, out)) refine(k, cell, 0, out);
        }
    }

    PhaseSystem& m_sys;
    const PhaseWindow& m_w;
    const int m_n;
    /// The grid's x places, and per rate: the values and kinds along the bottom (below) and
    /// the top (above) edge of the current cell row, the crossings on those edges and on the
    /// row's upright edges.
    std::vector<double> m_xs;
    bool m_asked = false;
    long long m_askedAt = 0;
    std::vector<double> m_below[2], m_above[2];
    std::vector<Kind> m_kindBelow[2], m_kindAbove[2];
    std::vector<Crossing> m_acrossBelow[2], m_acrossAbove[2], m_upward[2];
};

} // namespace

std::vector<std::vector<std::pair<double, double>>>
JoinSegments(const std::vector<WorldSegment>& segments) {
    using Point = std::pair<double, double>;
    struct PointHash {
        std::size_t operator()(const Point& p) const {
            return std::hash<double>{}(p.first) * 31 + std::hash<double>{}(p.second);
        }
    };
    // Which segments end at each point (two where a curve passes on, one at its ends).
    std::unordered_map<Point, std::vector<std::size_t>, PointHash> ends;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        ends[{segments[i].x1, segments[i].y1}].push_back(i);
        ends[{segments[i].x2, segments[i].y2}].push_back(i);
    }
    std::vector<bool> used(segments.size(), false);
    auto other = [&](std::size_t i, const Point& p) {
        const WorldSegment& g = segments[i];
        return Point(g.x1, g.y1) == p ? Point(g.x2, g.y2) : Point(g.x1, g.y1);
    };
    // From p onwards along unused segments, appending the points met.
    auto walk = [&](Point p, std::vector<Point>& chain) {
        for (;;) {
            std::size_t next = segments.size();
            for (std::size_t j : ends[p])
                if (!used[j]) {
                    next = j;
                    break;
                }
            if (next == segments.size()) return;
            used[next] = true;
            p = other(next, p);
            chain.push_back(p);
        }
    };
    std::vector<std::vector<Point>> chains;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        if (used[i]) continue;
        used[i] = true;
        const Point a(segments[i].x1, segments[i].y1), b(segments[i].x2, segments[i].y2);
        std::vector<Point> forward{b}, backward{a};
        walk(b, forward);
        walk(a, backward);
        std::vector<Point> chain(backward.rbegin(), backward.rend());
        chain.insert(chain.end(), forward.begin(), forward.end());
        chains.push_back(std::move(chain));
    }
    return chains;
}

Nullclines ComputeNullclines(PhaseSystem& sys, const PhaseWindow& w, int cells) {
    Nullclines out;
    if (sys.Dimension() != 2 || !w.IsPlane() || w.hor > 2 || w.ver > 2) {
        out.notPlane = true;
        return out;
    }
    if (sys.HasSyntaxError()) {
        out.syntaxError = true;
        return out;
    }
    Marcher marcher(sys, w, std::max(cells, 1));
    out.cancelled = !marcher.run(out);
    return out;
}

} // namespace kivo
