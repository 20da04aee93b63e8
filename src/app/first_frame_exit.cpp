#include "app/first_frame_exit.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace kivo {

bool FirstFrameExit::Requested() {
    return qEnvironmentVariableIntValue("KIVO_EXIT_AFTER_FIRST_FRAME") != 0;
}

FirstFrameExit::FirstFrameExit(QObject* parent) : QObject(parent) {
    qApp->installEventFilter(this);
}

FirstFrameExit::~FirstFrameExit() {
    qApp->removeEventFilter(this);
}

bool FirstFrameExit::eventFilter(QObject* watched, QEvent* event) {
    if (m_quitting || !watched->isWidgetType()) return false;
    const auto* widget = static_cast<QWidget*>(watched);
    if (!widget->isWindow()) return false;
    if (event->type() == QEvent::Show) {
        m_waiting.insert(watched);
    } else if (event->type() == QEvent::Paint && m_waiting.erase(watched) != 0 &&
               m_waiting.empty()) {
        // The frame reaches the display when the paint returns: quit after that, from every
        // event loop (a message box shown at start runs one of its own), leaving undone the
        // work that waits for the program to be idle.
        m_quitting = true;
        QTimer::singleShot(0, this, [this] {
            m_done = true;
            QCoreApplication::removePostedEvents(nullptr);
            QCoreApplication::exit(0);
        });
    }
    return false;
}

} // namespace kivo
