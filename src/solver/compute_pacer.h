#pragma once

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
/// often than that, however cheap the units are; a single unit is never interrupted.
///
/// Use in a computing loop:
///     ComputePacer pacer(s, view, clock);
///     for (...) {
///         ...one unit of work...
///         if (!pacer.KeepComputing()) { (void)TakeCancel(s); return; } // cancelled
///     }
class ComputePacer {
public:
    static constexpr std::chrono::milliseconds kInterval{20};

    ComputePacer(ProblemState& s, RunView& view, RunClock clock = {});
    /// The same for work drawn through another view: `processEvents` services them once.
    ComputePacer(ProblemState& s, std::function<void()> processEvents, RunClock clock = {});

    /// False when the user has cancelled: events were serviced and a cancel was requested.
    /// The caller then ends as a cancelled drawing does (the cancel taken, nothing more
    /// computed or drawn). True otherwise.
    bool KeepComputing();

private:
    std::chrono::steady_clock::time_point now() const;

    ProblemState& m_s;
    std::function<void()> m_processEvents;
    RunClock m_clock;
    std::chrono::steady_clock::time_point m_last;
};

} // namespace kivo
