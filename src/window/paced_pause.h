#pragma once

#include "base/services.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace kivo {

/// The draw-speed pause of the graph window, kept on time. A drawing draws a segment, shows
/// it and pauses; the time it spent since the last pause was due (computing the step,
/// drawing, showing, sleeping too long) counts against the pause, so a paced run takes its
/// pauses and no more, whatever the size of the window. A segment slower than its pause
/// sleeps not at all and leaves no debt; the first pause of a new drawing (Restart), or one
/// asked for long after the last one was due, is a whole pause.
///
/// A pause of a frame or longer first puts on the screen what was drawn since the last frame
/// (`showNow`), so that while a drawing waits the window shows all of it (the pursuit draws a
/// segment and pauses before it lets events run). Shorter pauses leave that to the window's
/// frame-by-frame event pump.
class PacedPause : public Pause {
public:
    using Clock = std::function<std::int64_t()>; ///< milliseconds
    using Sleep = std::function<void(int milliseconds)>;

    /// Pauses of at least this many milliseconds show the drawing first (a display frame).
    static constexpr int kFrameMs = 16;
    /// A pause asked for this long after the last one was due starts afresh.
    static constexpr std::int64_t kFreshAfterMs = 250;

    PacedPause(std::function<void()> showNow, Clock clock, Sleep sleep);
    void Delay(int milliseconds) override;

    /// A new drawing starts: its first pause is a whole one.
    void Restart() { m_due.reset(); }
    void setClock(Clock clock) { m_clock = std::move(clock); }
    void setSleep(Sleep sleep) { m_sleep = std::move(sleep); }

private:
    std::function<void()> m_showNow;
    Clock m_clock;
    Sleep m_sleep;
    std::optional<std::int64_t> m_due; ///< when the last pause was to end
};

} // namespace kivo
