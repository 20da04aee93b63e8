#pragma once

#include <QImage>
#include <QWidget>

#include <functional>

namespace kivo {

class DrawingSurface;

/// Shows one of the graph's pictures (Image1, Image2) at its place in the graph window.
/// The picture is read from its surface at every paint, so it always shows the latest
/// drawing; mouse positions arrive in the picture's own pixels.
class ImageView : public QWidget {
    Q_OBJECT
public:
    ImageView(const DrawingSurface& surface, QWidget* parent = nullptr);

signals:
    void mousePressed(Qt::MouseButton button, int x, int y);
    void mouseMoved(int x, int y);
    void mouseReleased(Qt::MouseButton button, int x, int y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    const DrawingSurface& m_surface;
};

} // namespace kivo
