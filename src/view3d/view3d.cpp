#include "view3d/view3d.h"

#include "base/memory_pages.h"
#include "base/number_format.h"
#include "base/problem_state.h"
#include "graph/qt_color.h"
#include "view3d/open_gl_control.h"
#include "widgets/screen_size.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <memory>

namespace kivo {

namespace {

void fill(QWidget* w, const QColor& color) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, color);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

/// The bytes of heap written ahead of the first drawing, per pixel of the view.
constexpr double kWarmBytesPerPixel = 56;

/// The least size of the window: its top row of controls side by side.
constexpr QSize kMinimumSize(320, 240);

/// The size of the drawing area while PrepareWhenIdle rehearses the first frame.
constexpr QSize kRehearsalSize(64, 48);

} // namespace

View3D::View3D(ProblemState& s, QWidget* parent) : QWidget(parent, Qt::Window), m_s(s) {
    setObjectName(QStringLiteral("View3D"));
    setWindowTitle(QStringLiteral("View3D"));
    fill(this, ToQColor(colors::SkyBlue));
    buildComponents();
    FormCreate();
}

View3D::~View3D() = default;

void View3D::buildComponents() {
    // The OpenGL control takes this place the first time the view is opened, once a
    // context is known to be possible: on a platform without OpenGL it is never made.
    m_placeholder = new QWidget(this);
    m_placeholder->setObjectName(QStringLiteral("OpenGLControl1Place"));
    fill(m_placeholder, Qt::white);

    m_zoomPanel = new QFrame(this);
    m_zoomPanel->setObjectName(QStringLiteral("Panel1"));
    m_zoomPanel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    fill(m_zoomPanel, ToQColor(colors::Cream));
    m_zoomPanel->resize(140, 36);
    m_zoomLabel = new QLabel(QStringLiteral("Zoom"), m_zoomPanel);
    m_zoomLabel->setObjectName(QStringLiteral("Label1"));
    m_zoomLabel->setGeometry(10, 8, 48, 20);
    m_spin = new QSpinBox(m_zoomPanel);
    m_spin->setObjectName(QStringLiteral("SpinEdit1"));
    m_spin->setGeometry(62, 6, 68, 24);
    m_spin->setRange(-20, 20);
    m_spin->setValue(1);
    QPalette yellow = m_spin->palette();
    yellow.setColor(QPalette::Base, Qt::yellow);
    m_spin->setPalette(yellow);
    connect(m_spin, &QSpinBox::valueChanged, this, &View3D::SpinEdit1Change);

    m_fit = new QPushButton(QStringLiteral("Fit"), this);
    m_fit->setObjectName(QStringLiteral("FitBtn"));
    m_fit->setToolTip(QStringLiteral("Scale and centre the whole trajectory in the view"));
    m_fit->resize(60, 30);
    connect(m_fit, &QPushButton::clicked, this, &View3D::FitBtnClick);

    m_hint = new QLabel(QStringLiteral("Right Click to Rotate, move mouse vertically"), this);
    m_hint->setObjectName(QStringLiteral("Panel2"));
    m_hint->setAlignment(Qt::AlignCenter);
    m_hint->resize(m_hint->fontMetrics().horizontalAdvance(m_hint->text()) + 24, 24);

    m_close = new QPushButton(QStringLiteral("Close"), this);
    m_close->setObjectName(QStringLiteral("BitBtn1"));
    m_close->resize(75, 30);
    connect(m_close, &QPushButton::clicked, this, &View3D::BitBtn1Click);
}

void View3D::FormCreate() {
    const QSize screen = ScreenSize();
    const int width = RoundEven32(0.6 * screen.width());
    const int height = RoundEven32(0.7 * screen.height());
    // Smaller, the top row of controls would overlap.
    setMinimumSize(kMinimumSize);
    resize(width, height);
    move(10, 20);
    layOut();

    GSX = 1;
    Rotate = false;
    StartX = 0;
    StartY = -30;
    StartZ = 0;
    // GetData would come here; with nothing run yet (Last is 0) it draws nothing, and the
    // drawing needs the OpenGL context, which exists only once the view is shown.
}

void View3D::layOut() {
    const int width = this->width(), height = this->height();
    // A drawing area of at least one pixel keeps the aspect ratio TW / TH a number.
    DrawingArea()->setGeometry(20, 40, std::max(1, width - 50), std::max(1, height - 65));
    TW = DrawingArea()->width();
    TH = DrawingArea()->height();
    m_zoomPanel->move(width - m_zoomPanel->width() - 10, 1);
    m_fit->move(m_zoomPanel->x() - m_fit->width() - 8, 4);
    m_close->move(10, 1);
    // The hint where it has room between "Close" and "Fit"; a narrow window goes without it.
    m_hint->move(width / 2 - m_hint->width(), 8);
    m_hint->setVisible(m_hint->x() > m_close->geometry().right() + 4 &&
                       m_hint->geometry().right() < m_fit->x() - 4);
}

void View3D::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    layOut();
    // A fitted view fits the area's new shape.
    if (m_fitted) FitBtnClick();
}

QWidget* View3D::DrawingArea() const {
    return m_gl ? static_cast<QWidget*>(m_gl) : m_placeholder;
}

bool View3D::OpenGLAvailable() {
    static const bool available = [] {
        // A QOpenGLWidget needs a platform that composes the window's widgets with OpenGL;
        // on the others (offscreen, minimal, vnc, linuxfb) showing one ends the program.
        static const char* const composing[] = {"xcb",   "wayland", "wayland-egl",
                                                "eglfs", "windows", "cocoa"};
        const QString platform = QGuiApplication::platformName();
        if (std::none_of(std::begin(composing), std::end(composing),
                         [&](const char* p) { return platform == QLatin1String(p); }))
            return false;
        QOpenGLContext context;
        context.setFormat(OpenGLControl::ViewFormat());
        if (!context.create()) return false;
        QOffscreenSurface surface;
        surface.setFormat(context.format());
        surface.create();
        if (!surface.isValid() || !context.makeCurrent(&surface)) return false;
        context.doneCurrent();
        return true;
    }();
    return available;
}

void View3D::PrepareWhenIdle() {
    if (m_prepareAsked || m_gl) return;
    m_prepareAsked = true;
    // Long enough for the window that asks to paint first; each step in an idle moment of
    // its own.
    QTimer::singleShot(250, this, [this] {
        if (!OpenGLAvailable()) return;
        View3DScene::GlutReady();
        QTimer::singleShot(0, this, [this] {
            // The first frame's buffers (the driver's colour and depth buffers, which it
            // clears, the window's picture and its copies: about fourteen of four bytes a
            // pixel of the view) then find memory already mapped, rather than waiting for the
            // system page by page.
            const double viewPixels = static_cast<double>(width()) * height();
            WarmHeap(static_cast<std::size_t>(kWarmBytesPerPixel * viewPixels));
            QTimer::singleShot(0, this, [this] { rehearse(); });
        });
    });
}

void View3D::rehearse() {
    if (m_gl || isVisible()) return; // opened meanwhile: nothing left to prepare
    if (!ensureControl()) return;
    // The native window first, with the drawing area in it, so that the area's context is
    // made to share with the one that puts the window together on screen.
    create();
    // Drawn small, and at a size the first real frame does not have: showing the window then
    // makes the area's buffer anew at its own size. (Qt 6.4 keeps its wrapper of the buffer's
    // texture when the buffer is made anew at the same size: the window would show the
    // rehearsal's deleted texture, black.)
    const QRect place = m_gl->geometry();
    m_gl->setGeometry(QRect(place.topLeft(), kRehearsalSize));
    m_rehearsing = true;
    (void)m_gl->grabFramebuffer();
    m_rehearsing = false;
    m_gl->setGeometry(place);
}

QString View3D::NoOpenGLMessage() {
    return QStringLiteral("The 3-D view needs OpenGL, and no OpenGL context can be created "
                          "on this display.");
}

bool View3D::ensureControl() {
    if (m_gl) return true;
    if (!OpenGLAvailable()) return false;
    m_gl = new OpenGLControl(this);
    m_gl->setGeometry(m_placeholder->geometry());
    m_placeholder->hide();
    m_gl->setInitialize([this] { m_scene.Initialize(); });
    m_gl->setPaint([this] { paintScene(); });
    connect(m_gl, &OpenGLControl::mousePressed, this, &View3D::OpenGLControl1MouseDown);
    connect(m_gl, &OpenGLControl::mouseMoved, this, &View3D::OpenGLControl1MouseMove);
    connect(m_gl, &OpenGLControl::mouseReleased, this, &View3D::OpenGLControl1MouseUp);
    m_gl->show();
    return true;
}

bool View3D::Open() {
    m_s.Last = RowsFor3D(m_s);
    if (m_fitted) FitBtnClick(); // a fitted view fits the new trajectory too
    if (!ensureControl()) {
        QMessageBox::warning(parentWidget() ? parentWidget() : this, QStringLiteral("View3D"),
                             NoOpenGLMessage());
        return false;
    }
    if (isVisible()) {
        // Already open: the new trajectory is drawn at once.
        FormShow();
        raise();
        activateWindow();
    } else {
        show();
    }
    return true;
}

void View3D::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    FormShow();
}

void View3D::FormShow() {
    ShapeIt1();
}

void View3D::ShapeIt1() {
    m_rotated = false;
    if (m_gl) m_gl->update();
}

void View3D::SpinEdit1Change(int value) {
    GSX = ZoomScale(value);
    // The zoom box's scale is about the origin again; a turn stays.
    m_placing.centreX = m_placing.centreY = m_placing.centreZ = 0;
    m_placing.shiftX = m_placing.shiftY = 0;
    m_fitted = false;
    ShapeIt1();
}

void View3D::FitBtnClick() {
    const int rows = m_s.Last;
    if (rows <= 2) return; // nothing drawn
    // Read the table afresh: the view may not have painted the last run yet.
    auto trajectory = std::make_unique<Trajectory3D>();
    if (!trajectory->Load(m_s.X, rows)) return;
    const Fit3D fit = FitTrajectory(*trajectory, rows, TW, TH, m_placing);
    GSX = fit.scale;
    m_placing = fit.placing;
    m_fitted = true;
    ShapeIt1();
}

void View3D::OpenGLControl1MouseDown(Qt::MouseButton button, double x, double y) {
    if (button == Qt::RightButton) Rotate = true;
    if (button == Qt::LeftButton) {
        m_turning = true;
        m_turnFromX = x;
        m_turnFromY = y;
        m_turnStart = m_placing;
    }
}

void View3D::OpenGLControl1MouseUp(Qt::MouseButton, double, double) {
    Rotate = false;
    m_turning = false;
}

void View3D::OpenGLControl1MouseMove(double x, double y) {
    if (m_turning && !Rotate) {
        // Turned from where the drag started: across turns about the vertical axis, up and
        // down about the horizontal one.
        m_placing.yaw = std::remainder(m_turnStart.yaw + kTurnPerPixel * (x - m_turnFromX), 360);
        m_placing.pitch =
            std::remainder(m_turnStart.pitch + kTurnPerPixel * (y - m_turnFromY), 360);
        ShapeIt1();
        return;
    }
    if (!Rotate) return;
    RotX = RotationAngle(StartX, x);
    RotY = RotationAngle(StartY, y);
    m_pointerX = RoundEven32(x);
    m_pointerY = RoundEven32(y);
    m_rotated = true;
    if (m_gl) m_gl->update();
}

void View3D::BitBtn1Click() {
    close();
}

void View3D::paintScene() {
    if (m_rehearsing) {
        // A few rows in all three coordinates, drawn by a scene of their own: the view's
        // scene keeps its state for the first real drawing.
        auto rows = std::make_unique<XArray>();
        for (int i = 1; i <= 4; ++i)
            for (int k = 1; k <= 3; ++k)
                (*rows)[i][k + 1] = i * k - 4; // X1..X3
        auto rehearsal = std::make_unique<View3DScene>();
        rehearsal->Initialize();
        View3DScene::Frame frame;
        frame.x = rows.get();
        frame.last = 4;
        frame.width = kRehearsalSize.width();
        frame.height = kRehearsalSize.height();
        rehearsal->DrawUnrotated(frame);
        return;
    }
    View3DScene::Frame frame;
    frame.x = &m_s.X;
    frame.last = m_s.Last;
    frame.width = TW;
    frame.height = TH;
    frame.scale = GSX;
    frame.placing = m_placing;
    if (m_rotated)
        m_scene.DrawRotated(frame, RotX, RotY, m_pointerX, m_pointerY);
    else
        m_scene.DrawUnrotated(frame);
    if (m_scene.ListPending()) {
        // Compiled once this frame is on screen, for the drawings that follow.
        QTimer::singleShot(0, this, [this] {
            if (!m_gl || !m_scene.ListPending()) return;
            m_gl->makeCurrent();
            m_scene.CompileList();
            m_gl->doneCurrent();
        });
    }
    if (m_scene.PlacedNames().empty()) return;
    // The names that GLUT could not write, in a sans face of about its size.
    QPainter painter(m_gl);
    QFont sans(QStringLiteral("Helvetica"));
    sans.setStyleHint(QFont::SansSerif);
    sans.setPixelSize(18);
    painter.setFont(sans);
    painter.setPen(Qt::black);
    const double ratio = m_gl->devicePixelRatioF();
    for (const auto& name : m_scene.PlacedNames())
        painter.drawText(QPointF(name.x / ratio, m_gl->height() - name.y / ratio),
                         QString::fromStdString(name.text));
}

QImage View3D::GrabDrawing() {
    return m_gl ? m_gl->grabFramebuffer() : QImage();
}

} // namespace kivo
