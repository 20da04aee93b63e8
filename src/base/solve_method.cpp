/*
 * Maps the integration methods to their titles and keys and back, and bounds tolerances;
 * MethodFromKey compares against MethodKey itself, so the spellings are kept in one place.
 */
#include "base/solve_method.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace kivo {

const char* MethodTitle(SolveMethod method) {
    switch (method) {
    case SolveMethod::DormandPrince5:
        return "Adaptive (Dormand–Prince 5(4))";
    case SolveMethod::Rosenbrock4:
        return "Stiff (Rosenbrock 4)";
    default:
        return "Runge–Kutta 4, fixed step";
    }
}

const char* MethodKey(SolveMethod method) {
    switch (method) {
    case SolveMethod::DormandPrince5:
        return "dopri5";
    case SolveMethod::Rosenbrock4:
        return "rosenbrock4";
    default:
        return "rk4";
    }
}

bool MethodFromKey(const std::string& key, SolveMethod& method) {
    std::string lower = key;
    // The cast matters because tolower is undefined for negative values, which a plain char above
    // 0x7F can have.
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (SolveMethod m :
         {SolveMethod::RungeKutta4, SolveMethod::DormandPrince5, SolveMethod::Rosenbrock4}) {
        if (lower == MethodKey(m)) {
            // Written only on a match, so the caller's method survives an unknown key.
            method = m;
            return true;
        }
    }
    return false;
}

double ClampedTolerance(double tolerance, double fallback) {
    // NaN must be caught first: its comparisons are false, so clamp would hand it back.
    if (std::isnan(tolerance)) return fallback;
    return std::clamp(tolerance, kMinTolerance, kMaxTolerance);
}

} // namespace kivo
