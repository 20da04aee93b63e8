#include "solver/compute_pacer.h"

#include "base/problem_state.h"
#include "solver/run_control.h"
#include "solver/run_view.h"

#include <utility>

namespace kivo {

ComputePacer::ComputePacer(ProblemState& s, RunView& view, RunClock clock)
    : ComputePacer(
          s, [&view] { view.ProcessEvents(); }, std::move(clock)) {}

ComputePacer::ComputePacer(ProblemState& s, std::function<void()> processEvents, RunClock clock)
    : m_s(s), m_processEvents(std::move(processEvents)), m_clock(std::move(clock)), m_last(now()) {}

std::chrono::steady_clock::time_point ComputePacer::now() const {
    return m_clock ? m_clock() : std::chrono::steady_clock::now();
}

bool ComputePacer::KeepComputing() {
    if (m_cancelled) return false;
    // Work started by the events being serviced (a formula evaluated by a dialog) goes on
    // unpaced: servicing events inside them again would nest without end.
    if (m_servicing) return true;
    const auto t = now();
    if (t - m_last < kInterval) return true;
    m_servicing = true;
    m_processEvents();
    m_servicing = false;
    // The events take their own time: the next interval of work starts after them.
    m_last = now();
    m_cancelled = CancelRequested(m_s);
    return !m_cancelled;
}

bool ComputePacer::KeepWorking() {
    return KeepComputing();
}

} // namespace kivo
