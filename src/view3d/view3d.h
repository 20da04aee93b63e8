#pragma once

#include "view3d/view3d_scene.h"

#include <QImage>
#include <QWidget>

#include <functional>

class QFrame;
class QLabel;
class QPushButton;
class QSpinBox;

namespace kivo {

struct ProblemState;
class OpenGLControl;

/// The 3-D view ("View3D"): the trajectory of a three-equation run as a curve in the space
/// of X1, X2 and X3, with coloured axes and their names, a zoom, "Fit" (the whole trajectory
/// filling the drawing area, centred), rotation by dragging with the right mouse button (to
/// angles set by the pointer) and turning by dragging with the left one (from where the drag
/// starts). Created once at start and hidden; closing hides it.
class View3D : public QWidget {
    Q_OBJECT
public:
    explicit View3D(ProblemState& s, QWidget* parent = nullptr);
    ~View3D() override;

    /// The command "Draw in 3D": Last := the rows the last run hands over (RowsFor3D), then
    /// the window is shown (not modal) and draws them. Where no OpenGL context can be had it
    /// says so in a message box instead and returns false.
    bool Open();

    /// Whether the platform can give the view an OpenGL context for a drawing area in a
    /// window (checked once).
    static bool OpenGLAvailable();
    /// The text of the message shown where it cannot.
    static QString NoOpenGLMessage();
    /// Does the view's one-time set-up a moment after being called, while the user looks at
    /// the graph window, so that the first "Draw in 3D" does not wait for it: the OpenGL
    /// driver loaded and checked, GLUT started, memory for the first frame's buffers written
    /// once, and, while the window stays hidden, its native window and the drawing area's
    /// context made and a small made-up trajectory drawn unseen, so that the driver has
    /// prepared what the first real drawing asks of it. Once per view; later calls, and calls
    /// once the view has been opened, do nothing.
    void PrepareWhenIdle();

    // Window events and handlers
    void FormCreate();
    void FormShow();
    void ShapeIt1();
    void SpinEdit1Change(int value);
    void OpenGLControl1MouseDown(Qt::MouseButton button, double x, double y);
    void OpenGLControl1MouseMove(double x, double y);
    void OpenGLControl1MouseUp(Qt::MouseButton button, double x, double y);
    void BitBtn1Click();
    /// "Fit": the scale and centring that make the whole trajectory fill the drawing area as
    /// the view is turned now, and the trajectories drawn later until the zoom box sets its
    /// own scale again.
    void FitBtnClick();

    // View state
    double GSX = 1;
    bool Rotate = false;
    int RotX = 0, RotY = 0, RotZ = 0;
    int StartX = 0, StartY = -30, StartZ = 0;
    int TW = 1, TH = 1;

    /// Whether the view shows the rotated picture (a right-button drag moved since the
    /// last unrotated drawing).
    bool Rotated() const { return m_rotated; }
    /// The centring and the turn of the left-button drag (degrees) the view draws with.
    const Placing3D& placing() const { return m_placing; }
    /// Degrees the view turns per pixel of a left-button drag.
    static constexpr double kTurnPerPixel = 0.5;

    // Components, for tests.
    QWidget* DrawingArea() const; ///< the OpenGL control, or its place before it exists
    OpenGLControl* OpenGLControl1() const { return m_gl; }
    QFrame* ZoomPanel() const { return m_zoomPanel; }
    QSpinBox* SpinEdit1() const { return m_spin; }
    QPushButton* FitBtn() const { return m_fit; }
    QLabel* HintPanel() const { return m_hint; }
    QPushButton* BitBtn1() const { return m_close; }
    const View3DScene& scene() const { return m_scene; }

    /// The drawing area's picture as OpenGL drew it (null without the control).
    QImage GrabDrawing();

protected:
    void showEvent(QShowEvent* e) override;
    /// The components follow the window's size (the screen may leave less room than asked).
    void resizeEvent(QResizeEvent* e) override;

private:
    void buildComponents();
    /// Places the drawing area and the top row for the window's size; TW and TH follow.
    void layOut();
    bool ensureControl();
    void paintScene();
    /// PrepareWhenIdle's drawing: made-up rows drawn as the first frame would be, unseen.
    void rehearse();

    ProblemState& m_s;
    View3DScene m_scene;
    bool m_rotated = false;
    int m_pointerX = 0, m_pointerY = 0;
    Placing3D m_placing;
    bool m_fitted = false;  ///< "Fit" set the scale (the zoom box has not since)
    bool m_turning = false; ///< a left-button drag is under way
    double m_turnFromX = 0, m_turnFromY = 0;
    Placing3D m_turnStart; ///< the placing when the drag started
    bool m_prepareAsked = false;
    bool m_rehearsing = false; ///< the control paints the rehearsal, not the trajectory

    QWidget* m_placeholder = nullptr;
    OpenGLControl* m_gl = nullptr;
    QFrame* m_zoomPanel = nullptr;
    QLabel* m_zoomLabel = nullptr;
    QSpinBox* m_spin = nullptr;
    QPushButton* m_fit = nullptr;
    QLabel* m_hint = nullptr;
    QPushButton* m_close = nullptr;
};

} // namespace kivo
