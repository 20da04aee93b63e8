#pragma once

#include <QOpenGLWidget>

#include <functional>

namespace kivo {

/// The 3-D view's OpenGL drawing area. It draws nothing of its own: the window hands it
/// what to do once the context exists and at every paint, and hears its mouse.
class OpenGLControl : public QOpenGLWidget {
    Q_OBJECT
public:
    explicit OpenGLControl(QWidget* parent = nullptr);

    void setInitialize(std::function<void()> f) { m_initialize = std::move(f); }
    void setPaint(std::function<void()> f) { m_paint = std::move(f); }

    /// The format the view asks for: the default one, with the fixed-function calls kept.
    static QSurfaceFormat ViewFormat();

signals:
    void mousePressed(Qt::MouseButton button, double x, double y);
    void mouseMoved(double x, double y);
    void mouseReleased(Qt::MouseButton button, double x, double y);

protected:
    void initializeGL() override;
    void paintGL() override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    std::function<void()> m_initialize;
    std::function<void()> m_paint;
};

} // namespace kivo
