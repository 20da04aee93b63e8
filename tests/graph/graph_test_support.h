#pragma once

#include "app/services.h"

#include <vector>

namespace kivo::test {

/// Counts how often a drawing lets window events run.
struct CountingPump : EventPump {
    int calls = 0;
    void ProcessEvents() override { ++calls; }
};

/// Records every draw-speed pause instead of sleeping.
struct RecordingPause : Pause {
    std::vector<int> pauses;
    void Delay(int ms) override { pauses.push_back(ms); }
};

} // namespace kivo::test
