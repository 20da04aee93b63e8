#pragma once

#include "base/services.h"

#include <string>
#include <vector>

class QWidget;

namespace kivo {

/// Shows the core's messages in a modal message box with the warning icon over the given
/// window. While held (a drawing runs and "Cancel Draw" shows), messages wait and are shown
/// in order when the hold ends.
class MessageBoxSink : public MessageSink {
public:
    explicit MessageBoxSink(QWidget* parent = nullptr) : m_parent(parent) {}
    void ShowMessage(const std::string& text) override;

    /// Holds the messages back (true) or shows those held back (false).
    void Hold(bool hold);

private:
    QWidget* m_parent;
    bool m_held = false;
    std::vector<std::string> m_waiting;
};

} // namespace kivo
