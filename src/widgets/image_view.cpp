/*
 * Paints a surface's picture with an optional dashed band over it, and passes mouse, wheel and
 * arrow-key input on as signals. The widget holds only a reference to the surface, which must
 * therefore outlive it. Changing the band merely requests a repaint; the picture itself is never
 * altered.
 */
#include "widgets/image_view.h"

#include "graph/drawing_surface.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPen>
#include <QWheelEvent>

namespace kivo {

ImageView::ImageView(const DrawingSurface& surface, QWidget* parent)
    : QWidget(parent), m_surface(surface) {
    // Qt no longer erases the background, so paintEvent must cover the whole requested area, even
    // when the image is null.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus); // the arrow keys pan once the graph was clicked
}

void ImageView::setBand(const QRect& band) {
    if (band == m_band) return;
    // The old place is repainted as well as the new one, or the previous outline would remain.
    update(m_band.adjusted(-1, -1, 1, 1));
    m_band = band;
    update(m_band.adjusted(-1, -1, 1, 1));
}

void ImageView::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    const QImage& img = m_surface.image();
    if (img.isNull()) {
        p.fillRect(rect(), Qt::white);
        return;
    }
    // The picture is stretched to the control, as an image control does; normally both
    // have the same size.
    if (img.size() == size())
        p.drawImage(event->rect(), img, event->rect()); // only the part asked for
    else
        p.drawImage(rect(), img);
    if (!m_band.isEmpty()) {
        QPen pen(Qt::black, 1, Qt::DashLine);
        pen.setCosmetic(true);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // A one-pixel outline reaches one pixel beyond the rectangle's width and height: a band 10
        // wide at x = 5 thus covers columns 5 to 14.
        p.drawRect(m_band.adjusted(0, 0, -1, -1));
    }
}

void ImageView::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    m_pressModifiers = event->modifiers();
    emit mousePressed(event->button(), pos.x(), pos.y());
}

void ImageView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    emit mouseMoved(pos.x(), pos.y());
}

void ImageView::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    emit mouseReleased(event->button(), pos.x(), pos.y());
}

void ImageView::wheelEvent(QWheelEvent* event) {
    const QPoint pos = event->position().toPoint();
    // Some systems turn a wheel held with Shift into a sideways one.
    const QPoint angle = event->angleDelta();
    const int delta = angle.y() != 0 ? angle.y() : angle.x();
    if (delta != 0) emit wheelTurned(pos.x(), pos.y(), delta, event->modifiers());
    event->accept();
}

void ImageView::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Arrows may carry the keypad flag, so it is ignored; any other modifier sends the key to
        // the base class.
        if (event->modifiers() & ~Qt::KeypadModifier) break;
        emit arrowPressed(event->key());
        event->accept();
        return;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

} // namespace kivo
