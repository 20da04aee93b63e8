#pragma once

#include "expr/long_work.h"

#include <chrono>
#include <functional>

namespace kivo {

struct ProblemState;
class RunView;

/// The clock that paces the window's events while a run computes. An empty one reads
/// std::chrono::steady_clock; tests hand in their own to make time pass at will.
using RunClock = std::function<std::chrono::steady_clock::time_point()>;

/// Keeps the window alive while Kivo computes without drawing: a run integrating before it
/// draws, a pursuit run between its drawn steps, the values of a drawing of Y(t) or Z(t).
/// The work calls KeepComputing() after each of its units (a step, a point). Once kInterval
/// has passed on the clock since the pacer was made or last serviced events, it services
/// them once through view.ProcessEvents() (so "Cancel Draw", the menus and repaints work)
/// and looks for a cancel (CancelRequested, solver/run_control.h). Events are never serviced more
/// often than that, however cheap the units are.
///
/// A single unit can be long too: one step whose formula holds a counted power of a large
/// exponent is seconds of work. While a pacer lives it is also its thread's long-work watch
/// (expr/long_work.h): such work asks it every millisecond or so, between intervals it
/// services events the same way, and a cancel ends the work in the middle. The unit is
/// then left unfinished, Cancelled() is true and the caller discards the unit.
///
/// Use in a computing loop:
///     ComputePacer pacer(s, view, clock);
///     for (...) {
///         ...one unit of work...
///         if (!pacer.KeepComputing()) { (void)TakeCancel(s); return; } // cancelled
///     }
class ComputePacer : private expr::LongWorkWatch {
public:
    static constexpr std::chrono::milliseconds kInterval{20};

    ComputePacer(ProblemState& s, RunView& view, RunClock clock = {});
    /// The same for work drawn through another view: `processEvents` services them once.
    ComputePacer(ProblemState& s, std::function<void()> processEvents, RunClock clock = {});
    ComputePacer(const ComputePacer&) = delete;
    ComputePacer& operator=(const ComputePacer&) = delete;

    /// False when the user has cancelled: events were serviced and a cancel was requested.
    /// The caller then ends as a cancelled drawing does (the cancel taken, nothing more
    /// computed or drawn). True otherwise.
    bool KeepComputing();

    /// True once a cancel was seen, between units or inside one.
    bool Cancelled() const { return m_cancelled; }

private:
    std::chrono::steady_clock::time_point now() const;
    bool KeepWorking() override;
    bool Abandoned() const override { return m_cancelled; }

    ProblemState& m_s;
    std::function<void()> m_processEvents;
    RunClock m_clock;
    std::chrono::steady_clock::time_point m_last;
    bool m_cancelled = false;
    bool m_servicing = false; ///< events are being serviced: work they start is not paced
    expr::LongWorkScope m_scope{*this};
};

} // namespace kivo
