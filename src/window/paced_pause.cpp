#include "window/paced_pause.h"

#include <algorithm>

namespace kivo {

PacedPause::PacedPause(std::function<void()> showNow, Clock clock, Sleep sleep)
    : m_showNow(std::move(showNow)), m_clock(std::move(clock)), m_sleep(std::move(sleep)) {}

void PacedPause::Delay(int milliseconds) {
    if (milliseconds <= 0) return;
    const std::int64_t now = m_clock();
    // The time since the last pause was due counts against this one, but no more than this
    // one: a segment that took longer than its pause leaves no debt to the next.
    const bool going = m_due && now - *m_due <= kFreshAfterMs;
    const std::int64_t due = going ? std::max(*m_due + milliseconds, now) : now + milliseconds;
    m_due = due;
    if (milliseconds >= kFrameMs) m_showNow();
    // Never longer than the pause asked for (a clock that stood still while an earlier pause
    // slept would otherwise pile the pauses up).
    const std::int64_t left = std::min<std::int64_t>(due - m_clock(), milliseconds);
    if (left > 0) m_sleep(static_cast<int>(left));
}

} // namespace kivo
