#pragma once

#include "base/services.h"

class QWidget;

namespace kivo {

/// Shows the core's messages in a modal message box over the given window.
class MessageBoxSink : public MessageSink {
public:
    explicit MessageBoxSink(QWidget* parent = nullptr) : m_parent(parent) {}
    void ShowMessage(const std::string& text) override;

private:
    QWidget* m_parent;
};

} // namespace kivo
