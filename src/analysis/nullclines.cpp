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
    enum State : unsigned char { None, Found, Bad };
    State state = None;
    double x = 0, y = 0;
};

class Marcher {
public:
    Marcher(PhaseSystem& sys, const PhaseWindow& w, int n) : m_sys(sys), m_w(w), m_n(n) {}

    bool run(Nullclines& out) {
        const std::size_t side = at(m_n) + 1;
        m_values[0].assign(side * side, 0.0);
        m_values[1].assign(side * side, 0.0);
        StatePoint p = m_w.rest, f{};
        for (int r = 0; r <= m_n; ++r) {
            if (!m_sys.KeepGoing()) return false;
            for (int c = 0; c <= m_n; ++c) {
                place(p, xAt(c), yAt(r));
                m_sys.RatesEach(p, f);
                m_values[0][index(r, c)] = f[0];
                m_values[1][index(r, c)] = f[1];
            }
        }
        for (int k = 0; k < 2; ++k) {
            m_across.assign(side * at(m_n), Crossing{});
            m_upward.assign(side * at(m_n), Crossing{});
            if (!trace(k, out)) return false;
        }
        return true;
    }

private:
    double xAt(int c) const {
        return c == m_n ? m_w.maxX : m_w.minX + c * (m_w.maxX - m_w.minX) / m_n;
    }
    double yAt(int r) const {
        return r == m_n ? m_w.maxY : m_w.minY + r * (m_w.maxY - m_w.minY) / m_n;
    }
    std::size_t index(int r, int c) const { return at(r) * (at(m_n) + 1) + at(c); }
    void place(StatePoint& p, double x, double y) const {
        p[at(m_w.hor - 1)] = x;
        p[at(m_w.ver - 1)] = y;
    }

    /// The crossing of rate k on the edge from corner (ra, ca) to the neighbouring corner
    /// (rb, cb), found by bisection the first time it is asked for.
    const Crossing& crossing(int k, int ra, int ca, int rb, int cb) {
        Crossing& e =
            ra == rb ? m_across[at(ra) * at(m_n) + at(ca)] : m_upward[at(ca) * at(m_n) + at(ra)];
        if (e.state != Crossing::None) return e;
        const std::vector<double>& v = m_values[k];
        double fa = v[index(ra, ca)], fb = v[index(rb, cb)];
        const double xa = xAt(ca), ya = yAt(ra), xb = xAt(cb), yb = yAt(rb);
        const double largest = std::max(std::fabs(fa), std::fabs(fb));
        const bool positiveA = fa > 0;
        double lo = 0, hi = 1;
        StatePoint p = m_w.rest;
        for (int it = 0; it < 32; ++it) {
            const double mid = 0.5 * (lo + hi);
            place(p, xa + mid * (xb - xa), ya + mid * (yb - ya));
            double fm = 0;
            if (!m_sys.Rate(k + 1, p, fm)) {
                e.state = Crossing::Bad;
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
        // At a zero the rate shrinks towards the crossing; at a pole (1/X1 at 0) it grows.
        if (std::min(std::fabs(fa), std::fabs(fb)) > largest) {
            e.state = Crossing::Bad;
            return e;
        }
        const double t = 0.5 * (lo + hi);
        e.state = Crossing::Found;
        e.x = xa + t * (xb - xa);
        e.y = ya + t * (yb - ya);
        return e;
    }

    bool trace(int k, Nullclines& out) {
        const std::vector<double>& v = m_values[k];
        std::vector<WorldSegment>& curve = out.curves[k];
        for (int r = 0; r < m_n; ++r) {
            if (!m_sys.KeepGoing()) return false;
            for (int c = 0; c < m_n; ++c) {
                const double bl = v[index(r, c)], br = v[index(r, c + 1)],
                             tr = v[index(r + 1, c + 1)], tl = v[index(r + 1, c)];
                if (std::isnan(bl) || std::isnan(br) || std::isnan(tr) || std::isnan(tl)) {
                    ++out.skippedCells;
                    continue;
                }
                const int cases =
                    (bl > 0 ? 1 : 0) | (br > 0 ? 2 : 0) | (tr > 0 ? 4 : 0) | (tl > 0 ? 8 : 0);
                if (cases == 0 || cases == 15) continue;
                // The edges: 0 bottom, 1 right, 2 top, 3 left.
                const Crossing* edge[4] = {nullptr, nullptr, nullptr, nullptr};
                bool bad = false;
                auto take = [&](int which, int ra, int ca, int rb, int cb, bool changes) {
                    if (!changes) return;
                    edge[which] = &crossing(k, ra, ca, rb, cb);
                    if (edge[which]->state == Crossing::Bad) bad = true;
                };
                take(0, r, c, r, c + 1, (bl > 0) != (br > 0));
                take(1, r, c + 1, r + 1, c + 1, (br > 0) != (tr > 0));
                take(2, r + 1, c, r + 1, c + 1, (tl > 0) != (tr > 0));
                take(3, r, c, r + 1, c, (bl > 0) != (tl > 0));
                if (bad) {
                    ++out.skippedCells;
                    continue;
                }
                auto join = [&](int a, int b) {
                    curve.push_back({edge[a]->x, edge[a]->y, edge[b]->x, edge[b]->y});
                };
                if (cases == 5 || cases == 10) {
                    // Two opposite corners on each side: the sign at the centre tells which
                    // pair the region in the middle joins.
                    StatePoint p = m_w.rest;
                    place(p, 0.5 * (xAt(c) + xAt(c + 1)), 0.5 * (yAt(r) + yAt(r + 1)));
                    double centre = 0;
                    if (!m_sys.Rate(k + 1, p, centre)) {
                        ++out.skippedCells;
                        continue;
                    }
                    // Case 5: bottom left and top right positive; 10: the other two.
                    const bool joinsPositive = centre > 0;
                    if ((cases == 5) == joinsPositive) {
                        join(0, 1); // cut off the bottom right corner
                        join(2, 3); // and the top left one
                    } else {
                        join(3, 0); // cut off the bottom left corner
                        join(1, 2); // and the top right one
                    }
                    continue;
                }
                int first = -1;
                for (int i = 0; i < 4; ++i) {
                    if (!edge[i]) continue;
                    if (first < 0) {
                        first = i;
                    } else {
                        join(first, i);
                        break;
                    }
                }
            }
        }
        return true;
    }

    PhaseSystem& m_sys;
    const PhaseWindow& m_w;
    const int m_n;
    std::vector<double> m_values[2];
    std::vector<Crossing> m_across, m_upward;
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
