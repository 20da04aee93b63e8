/*
 * Shows messages at once, or queues them while held.
 */
#include "widgets/message_box_sink.h"

#include <QMessageBox>
#include <QString>

#include <utility>

namespace kivo {

void MessageBoxSink::ShowMessage(const std::string& text) {
    if (m_held) {
        m_waiting.push_back(text);
        return;
    }
    QMessageBox::warning(m_parent, QStringLiteral("Kivo"), QString::fromStdString(text));
}

void MessageBoxSink::Hold(bool hold) {
    m_held = hold;
    if (hold) return;
    // The queue is emptied first because each modal box runs an event loop, during which further
    // messages may be queued.
    std::vector<std::string> waiting = std::exchange(m_waiting, {});
    for (const std::string& text : waiting)
        ShowMessage(text);
}

} // namespace kivo
