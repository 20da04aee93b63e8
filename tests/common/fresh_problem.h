#pragma once

#include "base/problem_state.h"

#include <memory>

namespace kivo::test {

/// A fresh problem of the given mode, as the main menu opens it on a 1920 x 1080 screen (M is
/// the number of equations of mode '3', as its number dialog would set it).
inline std::unique_ptr<ProblemState> freshProblem(char choice, int m = 3) {
    auto s = std::make_unique<ProblemState>();
    s->Choice = choice;
    s->M = m;
    Chosen(*s, 1920, 1080);
    return s;
}

} // namespace kivo::test
