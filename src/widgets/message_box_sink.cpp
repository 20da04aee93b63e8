#include "widgets/message_box_sink.h"

#include <QMessageBox>
#include <QString>

namespace kivo {

void MessageBoxSink::ShowMessage(const std::string& text) {
    QMessageBox::information(m_parent, QStringLiteral("Kivo"), QString::fromStdString(text));
}

} // namespace kivo
