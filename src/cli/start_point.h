#pragma once

#include "analysis/phase_system.h"

#include <string>

namespace kivo {

struct ProblemState;

/// The values of a "--from X1,X2,..." option ("1,2.5,-p"), each a formula read as a dialog
/// field reads it, into start[0..]; values not given keep what start holds. An empty text, or
/// why the option is wrong (more values than equations, a value that cannot be read).
std::string ReadStartPoint(ProblemState& s, const std::string& text, StatePoint& start);

} // namespace kivo
