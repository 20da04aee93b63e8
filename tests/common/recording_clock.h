#pragma once

#include "base/services.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace kivo::test {

/// Counts how often a drawing lets window events run, and hands them on to `next` (a
/// window's own pump) when one is given.
struct CountingPump : EventPump {
    int calls = 0;
    EventPump* next = nullptr;
    void ProcessEvents() override {
        ++calls;
        if (next) next->ProcessEvents();
    }
};

/// Records every draw-speed pause instead of sleeping. `onPause`, when set, runs at each
/// pause with the number of pauses so far, so a test acts after exactly N segments instead
/// of racing a timer against a sleep.
struct RecordingPause : Pause {
    std::vector<int> pauses;
    std::function<void(int count)> onPause;
    std::int64_t now = 0; ///< milliseconds: each pause moves this clock on by its length
    void Delay(int ms) override {
        pauses.push_back(ms);
        now += ms;
        if (onPause) onPause(static_cast<int>(pauses.size()));
    }
};

} // namespace kivo::test
