#pragma once

// The processor time of the benchmark's own process, for benchmarks that time work done
// between events of a window, where the benchmark library's own timer cannot be used.
#include <ctime>

namespace kivo::bench {

/// Processor time used by this process so far (every thread), in milliseconds.
inline double processMilliseconds() {
    return 1e3 * static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

} // namespace kivo::bench
