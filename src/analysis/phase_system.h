#pragma once

#include <array>
#include <functional>
#include <memory>

/// The current problem seen as an autonomous system for phase-plane analysis: the right-hand
/// sides of its M equations with t held at its current value, and the part of state space
/// the graph shows.
namespace kivo {

struct ProblemState;
class CompiledFormula;

/// A point of state space: X1..X5 at indices 0..4 (only the first M are the system's).
using StatePoint = std::array<double, 5>;

/// The part of state space the graph shows: the variable on each axis (0 when the axis
/// shows t, else 1..M) with the world range of that axis, and where the variables that no
/// axis shows are held (their initial values).
struct PhaseWindow {
    int hor = 1, ver = 2;
    double minX = -5, maxX = 5, minY = -5, maxY = 5;
    StatePoint rest{};

    /// The window of the state's graph: HorAns, VerAns, the axis ranges and Init.
    static PhaseWindow FromState(const ProblemState& s);

    /// Both axes show variables, and different ones.
    bool IsPlane() const { return hor >= 1 && ver >= 1 && hor != ver; }
    /// The larger of the two axis ranges: the length that tolerances are relative to.
    double Size() const;
    /// The range of variable i (1..5) in the window: the axis range for a shown variable;
    /// false for a variable that no axis shows.
    bool RangeOf(int i, double& lo, double& hi) const;
    /// The variable's place lies in the window (a shown variable within its axis range,
    /// which is widened by `slack` times the range on each side).
    bool Contains(const StatePoint& x, double slack = 0) const;
};

/// The right-hand sides X1' .. XM' of the current problem as functions of the state alone:
/// t is held at the value T had when the system was made, and Y(..) and Z(..) are evaluated
/// at each point as a run evaluates them at a stage. The formulas are compiled once.
///
/// While it exists the object writes the stage (X1..X5, Y1, Z1) and the formula flags into
/// the state; they are put back when it is destroyed, so an analysis leaves the problem as
/// it found it. Make it where the formula texts cannot change while it is used.
class PhaseSystem {
public:
    explicit PhaseSystem(ProblemState& s);
    ~PhaseSystem();
    PhaseSystem(const PhaseSystem&) = delete;
    PhaseSystem& operator=(const PhaseSystem&) = delete;

    /// M: the number of equations (1..5).
    int Dimension() const { return m_m; }
    /// The time the system is frozen at.
    double Time() const { return m_t; }
    /// Some equation's text cannot be read at all (a syntax error): it fails everywhere.
    bool HasSyntaxError() const { return m_syntaxError; }

    /// All M rates at x into f[0..M-1]. False when a formula fails there (a math or syntax
    /// error) or a rate is not a finite number.
    bool Rates(const StatePoint& x, StatePoint& f);
    /// All M rates at x, each on its own: a rate whose formula fails there (or is not a
    /// finite number) is NaN, the others are still evaluated.
    void RatesEach(const StatePoint& x, StatePoint& f);
    /// Rate i (1..M) alone.
    bool Rate(int i, const StatePoint& x, double& f);

    /// How many points the rates were evaluated at so far.
    long long Evaluations() const { return m_evaluations; }

    /// Long work asks this between rows of points; returning false stops it early (the
    /// window's Cancel Draw). Unset: the work runs to its end.
    std::function<bool()> keepGoing;
    bool KeepGoing() const { return !keepGoing || keepGoing(); }

private:
    void setStage(const StatePoint& x);
    bool rate(int i, double& f);

    ProblemState& m_s;
    int m_m = 0;
    double m_t = 0;
    bool m_syntaxError = false;
    bool m_usesYZ = false;
    std::shared_ptr<const CompiledFormula> m_equations[5];
    std::shared_ptr<const CompiledFormula> m_y, m_z1, m_z2;
    long long m_evaluations = 0;

    struct Saved;
    std::unique_ptr<Saved> m_saved;
};

} // namespace kivo
