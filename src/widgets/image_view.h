#pragma once

#include <QImage>
#include <QRect>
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

    /// The keys held at the last button press (Shift starts a rubber band).
    Qt::KeyboardModifiers pressModifiers() const { return m_pressModifiers; }
    /// A rubber band drawn over the picture (not on it); an empty rectangle shows none.
    void setBand(const QRect& band);
    QRect band() const { return m_band; }

signals:
    void mousePressed(Qt::MouseButton button, int x, int y);
    void mouseMoved(int x, int y);
    void mouseReleased(Qt::MouseButton button, int x, int y);
    /// The wheel turned over the picture: `delta` in eighths of a degree (120 a notch).
    void wheelTurned(int x, int y, int delta, Qt::KeyboardModifiers modifiers);
    /// An arrow key pressed while the picture has the focus.
    void arrowPressed(int key);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    const DrawingSurface& m_surface;
    Qt::KeyboardModifiers m_pressModifiers;
    QRect m_band;
};

} // namespace kivo
