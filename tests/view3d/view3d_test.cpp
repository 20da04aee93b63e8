// The 3-D view as a user meets it: its layout for the screen, the zoom, rotation with the
// right button, and the picture OpenGL draws, checked pixel by pixel against a projection
// computed here by hand. Tests that draw skip themselves where no OpenGL context can be had.
#include "view3d/view3d.h"

#include "app/app_windows.h"
#include "base/problem_state.h"
#include "solver/run.h"
#include "solver/run_view.h"
#include "view3d/open_gl_control.h"
#include "window/kivo_scrn1.h"

#include "common/modal_driver.h"
#include "common/open_gl_driver.h"

#include <GL/gl.h>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

#include "common/widget_test_main.h"
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <numbers>

using namespace kivo;
using kivo::test::ModalDriver;
using kivo::test::PinOpenGLDriver;

namespace {

// ---------------------------------------------------------------------------------------
// The projection of the fixed-function pipeline, computed independently of OpenGL.

using Mat = std::array<double, 16>; // column-major, as OpenGL keeps it

Mat identity() {
    Mat m{};
    m[0] = m[5] = m[10] = m[15] = 1;
    return m;
}

Mat mul(const Mat& a, const Mat& b) {
    Mat r{};
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row)
            for (int k = 0; k < 4; ++k)
                r[c * 4 + row] += a[k * 4 + row] * b[c * 4 + k];
    return r;
}

Mat perspective(double fovy, double aspect, double zNear, double zFar) {
    const double f = 1 / std::tan(fovy / 2 * std::numbers::pi / 180);
    Mat m{};
    m[0] = f / aspect;
    m[5] = f;
    m[10] = (zFar + zNear) / (zNear - zFar);
    m[11] = -1;
    m[14] = 2 * zFar * zNear / (zNear - zFar);
    return m;
}

Mat translate(double x, double y, double z) {
    Mat m = identity();
    m[12] = x;
    m[13] = y;
    m[14] = z;
    return m;
}

Mat scale(double s) {
    Mat m = identity();
    m[0] = m[5] = m[10] = s;
    return m;
}

/// A rotation by `deg` degrees about the axis (x, y, z), which need not have length 1.
Mat rotate(double deg, double x, double y, double z) {
    const double len = std::sqrt(x * x + y * y + z * z);
    if (deg == 0 || len == 0) return identity();
    x /= len;
    y /= len;
    z /= len;
    const double a = deg * std::numbers::pi / 180, c = std::cos(a), s = std::sin(a);
    Mat m = identity();
    m[0] = x * x * (1 - c) + c;
    m[4] = x * y * (1 - c) - z * s;
    m[8] = x * z * (1 - c) + y * s;
    m[1] = y * x * (1 - c) + z * s;
    m[5] = y * y * (1 - c) + c;
    m[9] = y * z * (1 - c) - x * s;
    m[2] = x * z * (1 - c) - y * s;
    m[6] = y * z * (1 - c) + x * s;
    m[10] = z * z * (1 - c) + c;
    return m;
}

/// Where the view puts world points in the grabbed picture (origin at the top left).
struct Projection {
    Mat pm; // projection times model view
    double width, height;

    /// The unrotated view of ShapeIt1, or the view of a right-button drag at pointer (px, py).
    static Projection Of(const View3D& v, QSize picture, bool rotated = false, int px = 0,
                         int py = 0) {
        Mat model = mul(translate(0, 0, -10), scale(v.GSX));
        if (rotated) {
            model = mul(model, rotate(v.RotX, px, 0, 0));
            model = mul(model, rotate(-v.RotY, 0, py, 0));
        }
        const Mat proj = perspective(60, double(v.TW) / v.TH, 0.1, rotated ? 100 : 1000);
        return {mul(proj, model), double(picture.width()), double(picture.height())};
    }

    QPointF operator()(double x, double y, double z) const {
        double clip[4];
        for (int r = 0; r < 4; ++r)
            clip[r] = pm[r] * x + pm[4 + r] * y + pm[8 + r] * z + pm[12 + r];
        const double nx = clip[0] / clip[3], ny = clip[1] / clip[3];
        return {(nx + 1) / 2 * width, height - (ny + 1) / 2 * height};
    }
};

bool isRed(QRgb c) {
    return qRed(c) > 200 && qGreen(c) < 80 && qBlue(c) < 80;
}
bool isGreen(QRgb c) {
    return qGreen(c) > 200 && qRed(c) < 80 && qBlue(c) < 80;
}
bool isBlue(QRgb c) {
    return qBlue(c) > 200 && qRed(c) < 80 && qGreen(c) < 80;
}
bool isBlack(QRgb c) {
    return qRed(c) < 90 && qGreen(c) < 90 && qBlue(c) < 90;
}

/// Whether a pixel of the kind lies within `radius` pixels of p.
bool near(const QImage& img, QPointF p, int radius, const std::function<bool(QRgb)>& kind) {
    const QPoint c(int(std::floor(p.x())), int(std::floor(p.y())));
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) {
            const QPoint q = c + QPoint(dx, dy);
            if (img.rect().contains(q) && kind(img.pixel(q))) return true;
        }
    return false;
}

/// Whether a name's bitmap (drawn up and to the right of its raster position) shows near p.
bool nameAt(const QImage& img, QPointF p) {
    for (int dy = -9; dy <= 2; ++dy)
        for (int dx = -1; dx <= 14; ++dx) {
            const QPoint q(int(std::floor(p.x())) + dx, int(std::floor(p.y())) + dy);
            if (img.rect().contains(q) && isBlack(img.pixel(q))) return true;
        }
    return false;
}

QPointF mid(QPointF a, QPointF b) {
    return (a + b) / 2;
}

} // namespace

class View3DTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ProblemState> m_state;
    std::unique_ptr<View3D> m_view;
    std::unique_ptr<ModalDriver> m_driver;

    ProblemState& s() { return *m_state; }
    View3D& view() { return *m_view; }

    /// Solves a three-equation problem as "Draw" does.
    void solve(const char* f1, const char* f2, const char* f3, std::array<double, 3> init,
               double end, double step, bool backward = false) {
        s().Choice = '3';
        s().M = 3;
        Chosen(s(), 1440, 900);
        s().F1Str = f1;
        s().F2Str = f2;
        s().F3Str = f3;
        for (int i = 1; i <= 3; ++i)
            s().Init[i] = init[i - 1];
        s().DMaxT = end;
        s().Step = s().H = step;
        s().Backward = backward;
        NullRunView nothing;
        RunAsDrawCommand(s(), nothing);
    }

    /// A circle of radius 3 in the X2-X3 plane, turning once in 2*pi, climbing in X1 at
    /// `climb` per unit of t; 100 steps of 0.06 give 101 list lines.
    void circle(double climb = 0, bool backward = false) {
        const std::string f1 = std::to_string(climb);
        solve(f1.c_str(), "-X3", "X2", {0, 3, 0}, 6, 0.06, backward);
    }

    /// The row's point of the table as the view places it: (X2, X3, X1).
    QPointF at(const Projection& p, int row) {
        const XRow& r = s().X[row];
        return p(r[3], r[4], r[2]);
    }

    /// Opens the view and returns its picture.
    QImage open() {
        if (!view().isVisible()) {
            if (!view().Open()) return {};
            if (!QTest::qWaitForWindowExposed(&view())) return {};
        }
        PinOpenGLDriver();
        return view().GrabDrawing().convertToFormat(QImage::Format_RGB32);
    }

    QImage redraw() { return view().GrabDrawing().convertToFormat(QImage::Format_RGB32); }

    void sendMove(QWidget* w, QPointF p, Qt::MouseButtons buttons) {
        QMouseEvent move(QEvent::MouseMove, p, w->mapToGlobal(p), Qt::NoButton, buttons, {});
        QApplication::sendEvent(w, &move);
    }

    /// A right-button drag from `from` to `to` on the OpenGL control, released or held.
    void rightDrag(QPoint from, QPoint to, bool release = true) {
        QWidget* gl = view().OpenGLControl1();
        QTest::mousePress(gl, Qt::RightButton, {}, from);
        sendMove(gl, to, Qt::RightButton);
        if (release) QTest::mouseRelease(gl, Qt::RightButton, {}, to);
    }

private slots:
    void initTestCase() { qputenv("KIVO_SCREEN", "1440x900"); }

    void init() {
        m_state = std::make_unique<ProblemState>();
        m_view = std::make_unique<View3D>(*m_state);
        m_driver = std::make_unique<ModalDriver>();
    }

    void cleanup() {
        const QStringList problems = m_driver->problems();
        const int pending = m_driver->pending();
        m_driver.reset();
        m_view.reset();
        m_state.reset();
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
        QCOMPARE(pending, 0);
    }

    void createdOnceAtStartAndHidden() {
        AppWindows app(s());
        app.Start();
        View3D& v = app.View3DWindow();
        QVERIFY(!v.isVisible());
        QCOMPARE(v.parentWidget(), &app.KivoScrn1Window());
        QCOMPARE(v.windowTitle(), QStringLiteral("View3D"));
    }

    void drawIn3DOpensTheViewOfTheLastRun() {
        if (!View3D::OpenGLAvailable()) QSKIP("no OpenGL context on this platform");
        AppWindows app(s());
        app.Start();
        KivoScrn1& graph = app.KivoScrn1Window();
        s().Choice = '3';
        s().M = 3;
        Chosen(s(), 1440, 900);
        graph.OpenProblem();
        QVERIFY(graph.menus().View3D1->menuAction()->isVisible());
        s().F1Str = "0";
        s().F2Str = "-X3";
        s().F3Str = "X2";
        s().Init[2] = 3;
        s().DMaxT = 10;
        graph.TrackBar1()->setValue(3);
        graph.Draw2BtnClick();
        QCOMPARE(s().SolutionList.size(), std::size_t(101));

        graph.actions().DrawIn3D1->trigger();
        View3D& v = app.View3DWindow();
        QVERIFY(v.isVisible());
        QCOMPARE(s().Last, 100);
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        PinOpenGLDriver();
        const QImage img = v.GrabDrawing().convertToFormat(QImage::Format_RGB32);
        const Projection p = Projection::Of(v, img.size());
        QVERIFY(near(img, mid(at(p, 20), at(p, 21)), 1, isRed));
    }

    void preparedUnseenItsFirstDrawingIsTheUsualOneAndReachesTheScreen() {
        if (!View3D::OpenGLAvailable()) QSKIP("no OpenGL context on this platform");
        circle(0.5);
        // Prepared while hidden: the drawing area and its context exist, nothing is shown.
        view().PrepareWhenIdle();
        QTRY_VERIFY_WITH_TIMEOUT(view().OpenGLControl1() != nullptr, 5000);
        QVERIFY(view().OpenGLControl1()->isValid());
        QVERIFY(!view().isVisible());

        QSignalSpy composed(view().OpenGLControl1(), &QOpenGLWidget::frameSwapped);
        const QImage prepared = open();
        QVERIFY(composed.wait(5000) || composed.count() > 0);
        QWidget* area = view().OpenGLControl1();
        const QPoint at = area->mapToGlobal(QPoint(0, 0));
        const QImage onScreen = area->screen()
                                    ->grabWindow(0, at.x(), at.y(), area->width(), area->height())
                                    .toImage()
                                    .convertToFormat(QImage::Format_RGB32);
        view().close();

        // A view opened without preparing draws the same picture.
        View3D plain(s());
        QVERIFY(plain.Open());
        QVERIFY(QTest::qWaitForWindowExposed(&plain));
        const QImage usual = plain.GrabDrawing().convertToFormat(QImage::Format_RGB32);
        plain.close();
        QVERIFY(near(usual, QPointF(usual.width() / 2.0, usual.height() / 2.0), 200, isRed));
        QCOMPARE(prepared, usual);
        // The window shows it: the prepared context is one the window's composition can use.
        QCOMPARE(onScreen.size(), prepared.size());
        QCOMPARE(onScreen, prepared);
    }

    void layoutFromTheScreenSize_data() {
        QTest::addColumn<QByteArray>("screen");
        QTest::addColumn<QSize>("window");
        QTest::newRow("1440x900") << QByteArray("1440x900") << QSize(864, 630);
        QTest::newRow("1920x1080") << QByteArray("1920x1080") << QSize(1152, 756);
        QTest::newRow("1366x768") << QByteArray("1366x768") << QSize(820, 538);
        QTest::newRow("1280x1024") << QByteArray("1280x1024") << QSize(768, 717);
    }

    void layoutFromTheScreenSize() {
        QFETCH(QByteArray, screen);
        QFETCH(QSize, window);
        qputenv("KIVO_SCREEN", screen);
        View3D v(s());
        qputenv("KIVO_SCREEN", "1440x900");
        const int w = window.width(), h = window.height();
        QCOMPARE(v.size(), window);
        QCOMPARE(v.pos(), QPoint(10, 20));
        QCOMPARE(v.DrawingArea()->geometry(), QRect(20, 40, w - 50, h - 65));
        QCOMPARE(v.TW, w - 50);
        QCOMPARE(v.TH, h - 65);
        QCOMPARE(v.ZoomPanel()->y(), 1);
        QCOMPARE(v.ZoomPanel()->x(), w - v.ZoomPanel()->width() - 10);
        QCOMPARE(v.HintPanel()->x(), w / 2 - v.HintPanel()->width());
        QCOMPARE(v.BitBtn1()->pos(), QPoint(10, 1));
        // Nothing of the top row reaches into the drawing area.
        for (QWidget* c :
             {static_cast<QWidget*>(v.ZoomPanel()), static_cast<QWidget*>(v.HintPanel()),
              static_cast<QWidget*>(v.BitBtn1()), static_cast<QWidget*>(v.FitBtn())})
            QVERIFY2(c->geometry().bottom() < 40, qPrintable(c->objectName()));
        QVERIFY(!v.HintPanel()->geometry().intersects(v.BitBtn1()->geometry()));
        QVERIFY(!v.HintPanel()->geometry().intersects(v.ZoomPanel()->geometry()));
        // "Fit" just left of the zoom box, clear of it and of the hint.
        const QRect fit = v.FitBtn()->geometry();
        QVERIFY(fit.right() < v.ZoomPanel()->x());
        QVERIFY(v.ZoomPanel()->x() - fit.right() <= 12);
        QVERIFY(!fit.intersects(v.HintPanel()->geometry()));
        QCOMPARE(v.FitBtn()->text(), QStringLiteral("Fit"));
    }

    void aWindowMadeSmallerKeepsItsControlsInSight_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("as a 1280 x 720 screen leaves it") << QSize(385, 280);
        QTest::newRow("the least") << QSize(320, 240);
        QTest::newRow("wide and low") << QSize(900, 260);
    }

    void aWindowMadeSmallerKeepsItsControlsInSight() {
        QFETCH(QSize, size);
        View3D& v = view();
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        v.resize(size);
        QTRY_COMPARE(v.size(), size);
        const int w = size.width(), h = size.height();
        QCOMPARE(v.DrawingArea()->geometry(), QRect(20, 40, w - 50, h - 65));
        QCOMPARE(v.TW, w - 50);
        QCOMPARE(v.TH, h - 65);
        const QRect inside = v.rect();
        QList<QWidget*> row{v.BitBtn1(), v.FitBtn(), v.ZoomPanel()};
        if (v.HintPanel()->isVisible()) row << v.HintPanel();
        for (QWidget* c : row) {
            QVERIFY2(inside.contains(c->geometry()), qPrintable(c->objectName()));
            QVERIFY2(c->geometry().bottom() < 40, qPrintable(c->objectName()));
            for (QWidget* other : row)
                if (other != c)
                    QVERIFY2(!c->geometry().intersects(other->geometry()),
                             qPrintable(c->objectName() + QLatin1Char(' ') + other->objectName()));
        }
        QCOMPARE(v.HintPanel()->isVisible(), w >= 800);
        // It cannot be made smaller than its controls need.
        v.resize(100, 100);
        QTRY_COMPARE(v.size(), QSize(320, 240));
        v.close();
    }

    void componentsAndStartValues() {
        QCOMPARE(view().windowTitle(), QStringLiteral("View3D"));
        QCOMPARE(view().HintPanel()->text(),
                 QStringLiteral("Right Click to Rotate, move mouse vertically"));
        QCOMPARE(view().BitBtn1()->text(), QStringLiteral("Close"));
        auto* zoom = view().ZoomPanel()->findChild<QLabel*>();
        QVERIFY(zoom);
        QCOMPARE(zoom->text(), QStringLiteral("Zoom"));
        QCOMPARE(view().SpinEdit1()->minimum(), -20);
        QCOMPARE(view().SpinEdit1()->maximum(), 20);
        QCOMPARE(view().SpinEdit1()->value(), 1);
        QCOMPARE(view().GSX, 1.0);
        QVERIFY(!view().Rotate);
        QCOMPARE(view().StartX, 0);
        QCOMPARE(view().StartY, -30);
        QCOMPARE(view().StartZ, 0);
    }

    void zoomSetsTheScaleAndResetsTheRotation_data() {
        QTest::addColumn<int>("value");
        QTest::addColumn<double>("scale");
        QTest::newRow("-5") << -5 << 0.2;
        QTest::newRow("0") << 0 << 0.8;
        QTest::newRow("-1") << -1 << 0.6;
        QTest::newRow("3") << 3 << 3.0;
        QTest::newRow("-20") << -20 << 0.05;
    }

    void zoomSetsTheScaleAndResetsTheRotation() {
        QFETCH(int, value);
        QFETCH(double, scale);
        view().OpenGLControl1MouseDown(Qt::RightButton, 5, 5);
        view().OpenGLControl1MouseMove(100, 100);
        QVERIFY(view().Rotated());
        view().SpinEdit1()->setValue(value);
        QCOMPARE(view().GSX, scale);
        QVERIFY(!view().Rotated());
    }

    void onlyTheRightButtonRotates() {
        View3D& v = view();
        v.OpenGLControl1MouseDown(Qt::LeftButton, 10, 10);
        v.OpenGLControl1MouseMove(400, 10);
        QVERIFY(!v.Rotate);
        QVERIFY(!v.Rotated());
        QCOMPARE(v.RotX, 0);
        v.OpenGLControl1MouseUp(Qt::LeftButton, 400, 10);

        v.OpenGLControl1MouseDown(Qt::RightButton, 10, 10);
        QVERIFY(v.Rotate);
        v.OpenGLControl1MouseMove(400, 10);
        QCOMPARE(v.RotX, -40);
        QCOMPARE(v.RotY, -40);
        QVERIFY(v.Rotated());
        // Releasing any button ends the rotation; moving on changes nothing.
        v.OpenGLControl1MouseUp(Qt::LeftButton, 400, 10);
        QVERIFY(!v.Rotate);
        v.OpenGLControl1MouseMove(120, 200);
        QCOMPARE(v.RotX, -40);
        QCOMPARE(v.RotY, -40);
    }

    // A left-button drag turns the view from where it starts: a second drag goes on from the
    // turn the first left, wherever it is pressed; the right button keeps its absolute angles.
    void theLeftButtonTurnsFromWhereTheDragStarts() {
        View3D& v = view();
        const double k = View3D::kTurnPerPixel;
        v.OpenGLControl1MouseDown(Qt::LeftButton, 100, 100);
        QCOMPARE(v.placing().yaw, 0.0); // pressing alone turns nothing
        v.OpenGLControl1MouseMove(140, 100);
        QCOMPARE(v.placing().yaw, 40 * k);
        QCOMPARE(v.placing().pitch, 0.0);
        v.OpenGLControl1MouseUp(Qt::LeftButton, 140, 100);
        v.OpenGLControl1MouseMove(500, 500); // no button: nothing
        QCOMPARE(v.placing().yaw, 40 * k);

        v.OpenGLControl1MouseDown(Qt::LeftButton, 300, 300);
        QCOMPARE(v.placing().yaw, 40 * k); // no jump to where the pointer is
        v.OpenGLControl1MouseMove(280, 330);
        QCOMPARE(v.placing().yaw, 20 * k);
        QCOMPARE(v.placing().pitch, 30 * k);
        v.OpenGLControl1MouseUp(Qt::LeftButton, 280, 330);
        QVERIFY(!v.Rotated());
        QCOMPARE(v.RotX, 0);

        // The right button: angles from the pointer's place, as before.
        v.OpenGLControl1MouseDown(Qt::RightButton, 10, 10);
        v.OpenGLControl1MouseMove(400, 10);
        QCOMPARE(v.RotX, -40);
        QCOMPARE(v.RotY, -40);
        QCOMPARE(v.placing().yaw, 20 * k);
        v.OpenGLControl1MouseUp(Qt::RightButton, 400, 10);
        // The zoom box keeps the turn.
        v.SpinEdit1()->setValue(2);
        QCOMPARE(v.placing().yaw, 20 * k);
        QCOMPARE(v.placing().pitch, 30 * k);
    }

    // At zoom 1 the Lorenz curve runs far out of the drawing area; "Fit" shows all of it,
    // filling the area and centred, and the zoom box gives its own scale back.
    void fitShowsTheWholeLorenzCurveCentred() {
        if (!View3D::OpenGLAvailable()) QSKIP("no OpenGL context on this platform");
        solve("10*(X2-X1)", "X1*(28-X3)-X2", "X1*X2-8/3*X3", {1, 1, 1}, 30, 0.01);
        const QImage before = open();
        QVERIFY(!before.isNull());
        const auto redBounds = [](const QImage& img) {
            QRect r;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    if (isRed(img.pixel(x, y))) r |= QRect(x, y, 1, 1);
            return r;
        };
        const QRect whole(QPoint(0, 0), before.size());
        const QRect atOne = redBounds(before);
        QVERIFY(atOne.left() <= 1 || atOne.top() <= 1 || atOne.right() >= whole.right() - 1 ||
                atOne.bottom() >= whole.bottom() - 1); // cut by the edges

        QTest::mouseClick(view().FitBtn(), Qt::LeftButton);
        const QImage fitted = redraw();
        const QRect r = redBounds(fitted);
        QVERIFY2(whole.adjusted(2, 2, -2, -2).contains(r), "all of it inside");
        QVERIFY2(r.width() >= 0.8 * whole.width() || r.height() >= 0.8 * whole.height(),
                 "it fills the area");
        const QPointF off = QRectF(r).center() - QRectF(whole).center();
        QVERIFY2(std::abs(off.x()) <= 0.06 * whole.width() &&
                     std::abs(off.y()) <= 0.06 * whole.height(),
                 "centred");

        view().SpinEdit1()->setValue(2);
        view().SpinEdit1()->setValue(1);
        QCOMPARE(view().GSX, 1.0);
        QVERIFY(redraw() == before);
    }

    // ---- drawing ----

    void thePictureIsWhereTheProjectionPutsIt() {
        if (!View3D::OpenGLAvailable()) QSKIP("no OpenGL context on this platform");
        circle(0.5);
        const QImage img = open();
        QVERIFY(!img.isNull());
        QCOMPARE(img.size(), QSize(view().TW, view().TH));
        QCOMPARE(s().Last, 100);
        const Trajectory3D& d = view().scene().data();

        // Unrotated: the trajectory, the red X2 axis along x, the green X3 axis along y (the
        // blue X1 axis points at the viewer), the names at the axes' ends.
        Projection p = Projection::Of(view(), img.size());
        for (int r : {5, 20, 40, 60, 80, 99})
            QVERIFY2(near(img, mid(at(p, r), at(p, r + 1)), 1, isRed),
                     qPrintable(QString::number(r)));
        for (double u : {0.8, 1.6, 2.4})
            QVERIFY(near(img, p(u, 0, 0), 1, isRed));
        for (double u : {0.8, 1.6, 2.4})
            QVERIFY(near(img, p(0, u, 0), 1, isGreen));
        QVERIFY2(!near(img, p(0, 1.2 * d.TMaxY, 0), 2, isGreen), "the axis ends at 1.1 TMaxY");
        QVERIFY(nameAt(img, p(1.1 * d.TMaxX, 0.1, 0)));
        QVERIFY(nameAt(img, p(0.1, 1.1 * d.TMaxY, 0)));
        const auto notWhite = [](QRgb c) { return c != qRgb(255, 255, 255); };
        QVERIFY2(!near(img, p(-1.5, -1.5, 0), 3, notWhite), "the background is white");

        // A right-button drag to (90, 60) turns -90 degrees about x and 90 about y: X1 runs
        // to the right, X2 downwards, X3 away from the viewer.
        rightDrag(QPoint(30, 30), QPoint(90, 60));
        QCOMPARE(view().RotX, -90);
        QCOMPARE(view().RotY, -90);
        const QImage turned = redraw();
        p = Projection::Of(view(), turned.size(), true, 90, 60);
        const QPointF right = p(0, 0, 1);
        QVERIFY(right.x() > p(0, 0, 0).x() + 20);
        for (double u : {0.7, 1.4, 2.1, 2.8})
            QVERIFY(near(turned, p(0, 0, u), 1, isBlue));
        for (double u : {0.8, 1.6, 2.4})
            QVERIFY(near(turned, p(u, 0, 0), 1, isRed));
        for (int r : {10, 30, 50, 70, 90})
            QVERIFY2(near(turned, mid(at(p, r), at(p, r + 1)), 1, isRed),
                     qPrintable(QString::number(r)));
        QVERIFY(nameAt(turned, p(0.1, 0.1, 1.1 * d.TMaxZ)));
        QVERIFY(nameAt(turned, p(1.1 * d.TMaxX, 0.1, 0)));
        // Where the unrotated picture had its green axis there is nothing now.
        const Projection flat = Projection::Of(view(), turned.size());
        QVERIFY(!near(turned, flat(0, 1.6, 0), 2, isGreen));

        // Zooming draws the unrotated view again, at the new scale.
        view().SpinEdit1()->setValue(-2);
        const QImage zoomed = redraw();
        p = Projection::Of(view(), zoomed.size());
        for (int r : {5, 40, 80})
            QVERIFY(near(zoomed, mid(at(p, r), at(p, r + 1)), 1, isRed));
        for (double u : {0.8, 1.6, 2.4})
            QVERIFY(near(zoomed, p(0, u, 0), 1, isGreen));
        QVERIFY(!near(zoomed, p(0, 0, 1), 0, isBlue) || p(0, 0, 1) == p(0, 0, 0));
    }

    void theFirstDrawingWithoutTheListIsThePictureTheListDraws() {
        if (!View3D::OpenGLAvailable()) QSKIP("no OpenGL context on this platform");
        circle(0.5);
        s().Last = RowsFor3D(s());
        QOpenGLContext context;
        context.setFormat(OpenGLControl::ViewFormat());
        QVERIFY(context.create());
        QOffscreenSurface surface;
        surface.setFormat(context.format());
        surface.create();
        QVERIFY(context.makeCurrent(&surface));
        {
            QOpenGLFramebufferObject fbo(400, 300, QOpenGLFramebufferObject::Depth);
            QVERIFY(fbo.bind());
            glViewport(0, 0, 400, 300);
            const View3DScene::Frame frame{&s().X, s().Last, 400, 300, 1, {}};
            // Drawn without the list, then compiling it, then calling it.
            View3DScene scene;
            scene.Initialize();
            QImage pictures[3];
            for (QImage& picture : pictures) {
                scene.DrawUnrotated(frame);
                picture = fbo.toImage().convertToFormat(QImage::Format_RGB32);
            }
            QVERIFY(near(pictures[0], QPointF(200, 150), 150, isRed));
            QCOMPARE(pictures[0], pictures[1]);
            QCOMPARE(pictures[1], pictures[2]);

            // Compiled while idle after the first drawing: the next one calls it.
            View3DScene idle;
            idle.Initialize();
            idle.DrawUnrotated(frame);
            QVERIFY(idle.ListPending());
            idle.CompileList();
            QVERIFY(!idle.ListPending());
            idle.DrawUnrotated(frame);
            QCOMPARE(fbo.toImage().convertToFormat(QImage::Format_RGB32), pictures[0]);
            fbo.release();
        }
        context.doneCurrent();
    }

    void theLastComputedRowIsNotDrawn() {
        if (!View3D::OpenGLAvailable()) QSKIP("no OpenGL context on this platform");
        circle();
        QCOMPARE(s().SolutionList.size(), std::size_t(101));
        const QImage img = open();
        QCOMPARE(s().Last, 100);
        const Projection p = Projection::Of(view(), img.size());
        QVERIFY(near(img, mid(at(p, 99), at(p, 100)), 1, isRed));
        // Half way from row 100 to row 101, five pixels from either, nothing is drawn.
        QVERIFY(!near(img, mid(at(p, 100), at(p, 101)), 1, isRed));
    }

    void aBackwardRunDrawsNoRowPastTheRun() {
        if (!View3D::OpenGLAvailable()) QSKIP("no OpenGL context on this platform");
        circle(0, true);
        QCOMPARE(s().SolutionList.size(), std::size_t(202));
        const QImage img = open();
        QCOMPARE(s().Last, 101);
        const Projection p = Projection::Of(view(), img.size());
        QVERIFY(near(img, mid(at(p, 50), at(p, 51)), 1, isRed));
        // Row 102 is zero: drawn, the strip would run from row 101 back to the origin.
        const QPointF end = at(p, 101), origin = p(0, 0, 0);
        for (double f : {0.3, 0.5, 0.7})
            QVERIFY(!near(img, end + f * (origin - end), 1, isRed));
    }

    void allOfX2NegativeLeavesTheX2AxisNoLengthAndItsNameAtTheOrigin() {
        if (!View3D::OpenGLAvailable()) QSKIP("no OpenGL context on this platform");
        solve("0", "-1", "0", {3, -1, 3}, 5, 0.1);
        QImage img = open();
        const Trajectory3D& d = view().scene().data();
        QCOMPARE(d.TMaxX, 0.0);
        QCOMPARE(d.TMinX, -5.9);
        // Turned 45 degrees about y (pointer at (0, 15)), the X2 axis runs to the right and
        // away, the X1 axis to the right and nearer: only the X2 name stays at the origin.
        rightDrag(QPoint(0, 5), QPoint(0, 15));
        img = redraw();
        const Projection p = Projection::Of(view(), img.size(), true, 0, 15);
        QVERIFY(nameAt(img, p(0, 0.1, 0)));
        for (double u : {0.5, 1.0, 2.0})
            QVERIFY(!near(img, p(u, 0, 0), 1, isRed));
        QVERIFY(!nameAt(img, p(1.1 * -1.0, 0.1, 0)));
        for (double u : {1.0, 2.0})
            QVERIFY(near(img, p(0, 0, u), 1, isBlue));
        QVERIFY(nameAt(img, p(0.1, 0.1, 1.1 * d.TMaxZ)));
    }

    void closeHidesTheWindowAndKeepsItsState() {
        if (!View3D::OpenGLAvailable()) QSKIP("no OpenGL context on this platform");
        circle();
        QVERIFY(!open().isNull());
        view().SpinEdit1()->setValue(4);
        QTest::mouseClick(view().BitBtn1(), Qt::LeftButton);
        QVERIFY(!view().isVisible());
        QVERIFY(!open().isNull());
        QCOMPARE(view().SpinEdit1()->value(), 4);
        QCOMPARE(view().GSX, 4.0);
    }

    void withoutOpenGLTheCommandSaysSo() {
        if (View3D::OpenGLAvailable()) QSKIP("OpenGL is available here");
        circle();
        QString text;
        m_driver->readNextMessage(&text);
        QVERIFY(!view().Open());
        QCOMPARE(text, View3D::NoOpenGLMessage());
        QVERIFY(!view().isVisible());
        QVERIFY(!view().OpenGLControl1());
        QVERIFY(view().GrabDrawing().isNull());
    }
};

KIVO_WIDGET_TEST_MAIN(View3DTest)

#include "view3d_test.moc"
