#pragma once

// Work inside a single evaluation that can take long: a counted power multiplies once per
// unit of its exponent, up to 2^31 times, seconds of work inside one formula. Such work asks
// the watch of its thread, when one is set, every kLongWorkSlice multiplications (counted
// across powers and evaluations) whether to go on, so that a window can service its events
// (and a user cancel) in the middle of it.

#include <cstdint>

namespace kivo::expr {

/// Multiplications between two questions to the watch: about a millisecond of work.
inline constexpr std::int64_t kLongWorkSlice = std::int64_t{1} << 20;

/// Decides whether long work goes on. Set for a thread with LongWorkScope.
class LongWorkWatch {
public:
    virtual ~LongWorkWatch() = default;
    /// False when the work is no longer wanted: it then ends at once with a value of no
    /// meaning, and whoever set the watch discards what it computed.
    virtual bool KeepWorking() = 0;
    /// True once KeepWorking has answered false: later work of the same run is skipped.
    virtual bool Abandoned() const = 0;
};

namespace detail {
inline thread_local LongWorkWatch* tl_longWorkWatch = nullptr;
/// Multiplications since the watch was last asked, summed over every power and every
/// evaluation: many powers each shorter than a slice are long work together.
inline thread_local std::int64_t tl_workSinceAsked = 0;
} // namespace detail

/// Asks the thread's watch, if any, whether long work goes on.
inline bool KeepWorking() {
    LongWorkWatch* watch = detail::tl_longWorkWatch;
    return watch == nullptr || watch->KeepWorking();
}

/// Counts `multiplications` more of long work, and asks the thread's watch whether to go on
/// once they make a slice since it was last asked.
inline bool CountWork(std::int64_t multiplications) {
    detail::tl_workSinceAsked += multiplications;
    if (detail::tl_workSinceAsked < kLongWorkSlice) return true;
    detail::tl_workSinceAsked = 0;
    return KeepWorking();
}

/// True when the thread's watch has ended the work it watches.
inline bool WorkAbandoned() {
    const LongWorkWatch* watch = detail::tl_longWorkWatch;
    return watch != nullptr && watch->Abandoned();
}

/// Sets a watch for the thread while it lives, and the previous one back after.
class LongWorkScope {
public:
    explicit LongWorkScope(LongWorkWatch& watch) : m_previous(detail::tl_longWorkWatch) {
        detail::tl_longWorkWatch = &watch;
    }
    ~LongWorkScope() { detail::tl_longWorkWatch = m_previous; }
    LongWorkScope(const LongWorkScope&) = delete;
    LongWorkScope& operator=(const LongWorkScope&) = delete;

private:
    LongWorkWatch* m_previous;
};

/// No watch for the thread while it lives: work whose result is kept (the constant parts of
/// a formula, computed once when it is compiled and then reused) is never cut short.
class LongWorkUnwatched {
public:
    LongWorkUnwatched() : m_previous(detail::tl_longWorkWatch) {
        detail::tl_longWorkWatch = nullptr;
    }
    ~LongWorkUnwatched() { detail::tl_longWorkWatch = m_previous; }
    LongWorkUnwatched(const LongWorkUnwatched&) = delete;
    LongWorkUnwatched& operator=(const LongWorkUnwatched&) = delete;

private:
    LongWorkWatch* m_previous;
};

} // namespace kivo::expr
