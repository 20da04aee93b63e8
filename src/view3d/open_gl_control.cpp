#include "view3d/open_gl_control.h"

#include <QMouseEvent>

namespace kivo {

OpenGLControl::OpenGLControl(QWidget* parent) : QOpenGLWidget(parent) {
    setObjectName(QStringLiteral("OpenGLControl1"));
    setFormat(ViewFormat());
    setCursor(Qt::SizeFDiagCursor);
}

QSurfaceFormat OpenGLControl::ViewFormat() {
    // A core profile would silently drop glBegin and the display lists: stay with the
    // default version, which gives a compatibility context.
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setOption(QSurfaceFormat::DeprecatedFunctions);
    format.setDepthBufferSize(24);
    return format;
}

void OpenGLControl::initializeGL() {
    if (m_initialize) m_initialize();
}

void OpenGLControl::paintGL() {
    if (m_paint) m_paint();
}

void OpenGLControl::mousePressEvent(QMouseEvent* e) {
    emit mousePressed(e->button(), e->position().x(), e->position().y());
}

void OpenGLControl::mouseMoveEvent(QMouseEvent* e) {
    emit mouseMoved(e->position().x(), e->position().y());
}

void OpenGLControl::mouseReleaseEvent(QMouseEvent* e) {
    emit mouseReleased(e->button(), e->position().x(), e->position().y());
}

} // namespace kivo
