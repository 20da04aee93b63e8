/*
 * Evaluates the right-hand sides of up to five equations at any state point by writing that point
 * into the shared ProblemState and running formulas compiled once in the constructor. Rate queries
 * go through setStage, which loads the point, and then rate, which evaluates one equation there.
 * Between construction and destruction the ProblemState holds the last point queried, so it must
 * outlive the PhaseSystem; the destructor puts the saved variables and error flags back.
 */
#include "analysis/phase_system.h"

#include "base/problem_state.h"
#include "expr/parser.h"
#include "solver/formula_failure.h"
#include "solver/user_functions.h"

#include <algorithm>
#include <cmath>

namespace kivo {

PhaseWindow PhaseWindow::FromState(const ProblemState& s) {
    PhaseWindow w;
    w.hor = s.HorAns;
    w.ver = s.VerAns;
    w.minX = s.MinX;
    w.maxX = s.MaxX;
    w.minY = s.MinY;
    w.maxY = s.MaxY;
    for (int i = 1; i <= 5; ++i)
        w.rest[static_cast<std::size_t>(i - 1)] = s.Init[i];
    return w;
}

// The larger extent wins: X from -2 to 3 and Y from 0 to 10 give 10. A zero or infinite extent
// gives 1, so the result can be used as a divisor.
double PhaseWindow::Size() const {
    const double size = std::max(std::fabs(maxX - minX), std::fabs(maxY - minY));
    return std::isfinite(size) && size > 0 ? size : 1.0;
}

// On false, lo and hi are left as they were. If both axes show the same variable, the horizontal
// range is the one returned.
bool PhaseWindow::RangeOf(int i, double& lo, double& hi) const {
    if (i == hor) {
        lo = minX;
        hi = maxX;
        return true;
    }
    if (i == ver) {
        lo = minY;
        hi = maxY;
        return true;
    }
    return false;
}

// Variables on neither axis are not tested. With a range of 0 to 10 and slack 0.02, values from
// -0.2 to 10.2 count as inside.
bool PhaseWindow::Contains(const StatePoint& x, double slack) const {
    for (int i = 1; i <= 5; ++i) {
        double lo, hi;
        if (!RangeOf(i, lo, hi)) continue;
        const double margin = slack * (hi - lo);
        const double v = x[static_cast<std::size_t>(i - 1)];
        // Written as a negated test so that NaN counts as outside.
        if (!(v >= lo - margin && v <= hi + margin)) return false;
    }
    return true;
}

struct PhaseSystem::Saved {
    double x[5];
    double y1, z1;
    bool mathError, tokenError, funcError;
};

namespace {

bool mentionsYOrZ(const std::string& text) {
    // Y and Z are the only names of the formula language with these letters.
    return text.find_first_of("yYzZ") != std::string::npos;
}

} // namespace

PhaseSystem::PhaseSystem(ProblemState& s)
    : m_s(s), m_m(std::clamp(static_cast<int>(s.M), 1, 5)), m_t(s.T),
      m_saved(new Saved{
          {s.X1, s.X2, s.X3, s.X4, s.X5}, s.Y1, s.Z1, s.MathError, s.TokenError, s.FuncError}) {
    for (int i = 1; i <= m_m; ++i) {
        const std::string& text = s.EquationText(i);
        m_equations[i - 1] = Compile(s, text);
        m_usesYZ = m_usesYZ || mentionsYOrZ(text);
        // A syntax error does not depend on the point: one evaluation finds it (and shows
        // "Stack overflow" once, as a run would, rather than at every point).
        EvaluateFormula(s, *m_equations[i - 1]);
        // Only the first bad equation is noted, but the loop goes on compiling the rest.
        if (s.TokenError && !m_syntaxError) {
            m_syntaxError = true;
            NoteEquationFailure(s, i, *m_equations[i - 1]);
        }
    }
    if (m_usesYZ) {
        m_y = Compile(s, s.SFunc);
        m_z1 = Compile(s, s.Z1Str);
        m_z2 = Compile(s, s.Z2Str);
    }
}

PhaseSystem::~PhaseSystem() {
    const Saved& v = *m_saved;
    m_s.X1 = v.x[0];
    m_s.X2 = v.x[1];
    m_s.X3 = v.x[2];
    m_s.X4 = v.x[3];
    m_s.X5 = v.x[4];
    m_s.Y1 = v.y1;
    m_s.Z1 = v.z1;
    m_s.MathError = v.mathError;
    m_s.TokenError = v.tokenError;
    m_s.FuncError = v.funcError;
}

void PhaseSystem::setStage(const StatePoint& x) {
    // Counts points, not formulas: one Rates call adds 1 however many equations it evaluates.
    ++m_evaluations;
    m_s.T = m_t;
    m_s.X1 = x[0];
    m_s.X2 = x[1];
    m_s.X3 = x[2];
    m_s.X4 = x[3];
    m_s.X5 = x[4];
    if (m_usesYZ) {
        // As at a stage of a run: Y and Z at the stage time, an error in them not counting.
        const double y = detail::YValue(m_s, *m_y);
        // Stored before ZValue runs, so the state already holds this point's Y by then.
        m_s.Y1 = y;
        const double z = detail::ZValue(m_s, m_t, *m_z1, *m_z2);
        m_s.Z1 = z;
    }
}

bool PhaseSystem::rate(int i, double& f) {
    f = EvaluateFormula(m_s, *m_equations[i - 1]);
    return !m_s.MathError && !m_s.TokenError && std::isfinite(f);
}

// Stops at the first equation that fails, leaving f partly filled; use f only when this returns
// true.
bool PhaseSystem::Rates(const StatePoint& x, StatePoint& f) {
    if (m_syntaxError) return false;
    setStage(x);
    for (int i = 1; i <= m_m; ++i)
        if (!rate(i, f[static_cast<std::size_t>(i - 1)])) return false;
    return true;
}

// Unlike Rates, one failing equation does not hide the others: its entry stays NaN, as do those
// beyond m_m.
void PhaseSystem::RatesEach(const StatePoint& x, StatePoint& f) {
    f.fill(std::nan(""));
    if (m_syntaxError) return;
    setStage(x);
    for (int i = 1; i <= m_m; ++i) {
        double v = 0;
        if (rate(i, v)) f[static_cast<std::size_t>(i - 1)] = v;
    }
}

bool PhaseSystem::Rate(int i, const StatePoint& x, double& f) {
    if (m_syntaxError || i < 1 || i > m_m) return false;
    setStage(x);
    return rate(i, f);
}

} // namespace kivo
