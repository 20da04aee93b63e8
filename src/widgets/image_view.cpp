#include "widgets/image_view.h"

#include "graph/drawing_surface.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace kivo {

ImageView::ImageView(const DrawingSurface& surface, QWidget* parent)
    : QWidget(parent), m_surface(surface) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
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
}

void ImageView::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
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

} // namespace kivo
