#pragma once

#include "base/problem_state.h"
#include "common/fresh_problem.h"

#include <memory>
#include <string>
#include <vector>

namespace kivo::test {

/// A fresh problem of the equations (one, two or three) with its window (X1 across, X2 up)
/// and parameter a.
inline std::unique_ptr<ProblemState> planeProblem(const std::vector<std::string>& equations,
                                                  double minX, double maxX, double minY,
                                                  double maxY, double a = 0) {
    const int m = static_cast<int>(equations.size());
    auto s = freshProblem(m == 1 ? '1' : m == 2 ? '2' : '3', m);
    for (int i = 1; i <= m; ++i)
        s->EquationText(i) = equations[static_cast<std::size_t>(i - 1)];
    s->MinX = minX;
    s->MaxX = maxX;
    s->MinY = minY;
    s->MaxY = maxY;
    s->A = a;
    return s;
}

} // namespace kivo::test
