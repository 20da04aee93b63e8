#pragma once

#include <string>

namespace kivo {

/// Where the core shows a message: a message box in the window, standard error in batch mode.
/// A text of several lines has its lines separated by '\n'.
class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual void ShowMessage(const std::string& text) = 0;
};

/// Lets pending window events (repaints, the Cancel Draw button, the slider) run.
class EventPump {
public:
    virtual ~EventPump() = default;
    virtual void ProcessEvents() = 0;
};

/// The blocking pause before each drawn segment.
class Pause {
public:
    virtual ~Pause() = default;
    virtual void Delay(int milliseconds) = 0;
};

} // namespace kivo
