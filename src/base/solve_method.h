#pragma once

#include <cstdint>
#include <string>

namespace kivo {

/// How a run integrates the equations (pursuit curves keep the fixed step whatever is chosen).
enum class SolveMethod : std::int8_t {
    RungeKutta4,    ///< classical Runge-Kutta at the fixed step H (the default)
    DormandPrince5, ///< adaptive Dormand-Prince 5(4) with error control
    Rosenbrock4,    ///< stiff Rosenbrock 4 with error control
};

/// The tolerances of the adaptive and stiff methods: their defaults and their range.
inline constexpr double kDefaultRTol = 1e-6;
inline constexpr double kDefaultATol = 1e-9;
inline constexpr double kMinTolerance = 1e-13;
inline constexpr double kMaxTolerance = 1e-1;

/// What the last run of an adaptive or stiff method did inside (all zero after a fixed step).
struct MethodStats {
    long long Steps = 0;     ///< internal steps accepted
    long long Rejected = 0;  ///< internal steps rejected by the error control
    double SmallestStep = 0; ///< the smallest accepted internal step
    bool operator==(const MethodStats&) const = default;
};

/// The method as the window and the messages name it: "Runge–Kutta 4, fixed step",
/// "Adaptive (Dormand–Prince 5(4))" or "Stiff (Rosenbrock 4)".
const char* MethodTitle(SolveMethod method);

/// The method's name on the command line and in problem files: "rk4", "dopri5" or
/// "rosenbrock4".
const char* MethodKey(SolveMethod method);

/// The method of a name MethodKey gives (any letter case); false for another text.
bool MethodFromKey(const std::string& key, SolveMethod& method);

/// A tolerance as the method uses it: NaN gives `fallback`, anything else is brought into
/// kMinTolerance..kMaxTolerance.
double ClampedTolerance(double tolerance, double fallback);

} // namespace kivo
