// Zoom and pan in the graph window, driven as a user drives them: the wheel, the rubber band,
// the middle button, the arrow keys and the "View" menu; compared with `kivo render --zoom`.
#include "base/problem_state.h"
#include "graph/graph_screen.h"
#include "graph/graph_view.h"
#include "widgets/image_view.h"
#include "window/kivo_scrn1.h"

#include "common/desktop_fixture.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QSlider>
#include <QTest>
#include <QWheelEvent>

#include <cstdio>

using namespace kivo;

// Checks that zooming and panning change the visible range of the graph as expected and that the
// picture follows. Each test starts a fresh desktop and draws one damped spiral over the range -5
// to 5 on both axes. It then sends mouse, wheel, key or menu events to the graph image and reads
// the range back from the shared problem state. Pixel positions are turned into graph coordinates
// before a gesture, because the gesture itself changes that mapping. Whole-window images are
// compared where the drawing matters, once against a batch rendering of the same problem.
class ZoomWindowTest : public QObject, protected kivo::test::DesktopFixture<> {
    Q_OBJECT

private:
    GraphScreen& screen() { return graph().graphScreen(); }
    ImageView* image() { return graph().Image1(); }
    // Built anew from the problem state on each call and returned by value, so a result kept
    // before a gesture still holds the old range afterwards.
    GraphView view() { return GraphView::Of(s()); }

    /// The damped spiral drawn from (3, 0) with its direction field, at the fastest speed.
    void drawSpiral() {
        choose('2');
        s().F1Str = "x2";
        s().F2Str = "-x1-0.3*x2";
        // The starting values are indexed from 1, so x1 = 3 and x2 = 0. They must be set before
        // the Draw click, which runs with them.
        s().Init[1] = 3;
        s().Init[2] = 0;
        graph().TrackBar1()->setValue(3);
        QTest::mouseClick(graph().Draw2Btn(), Qt::LeftButton);
        act("DirectionField1")->trigger();
        // The gestures need a finished run: while Drawing is set, the view does not move.
        QVERIFY(!s().Drawing);
    }

    /// One turn of the wheel over a pixel of the graph, with the keys held.
    void wheel(QPoint at, int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // The turn goes in as the angle delta, in eighths of a degree, so 120 is one usual notch
        // of 15 degrees. The pixel delta stays null.
        QWheelEvent e(QPointF(at), QPointF(image()->mapToGlobal(at)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(image(), &e);
    }

    // Seventeen significant digits bring a double back unchanged when read again, so the batch run
    // zooms about the very same point as the window.
    static QString number(double v) {
        char text[40];
        std::snprintf(text, sizeof text, "%.17g", v);
        return QString::fromLatin1(text);
    }

private slots:
    void init() { startDesktop(); }
    void cleanup() { finishDesktop(); }

    // A wheel notch in the window gives the picture `kivo render --zoom` gives for the point
    // that was under the pointer.
    void aWheelNotchEqualsRenderZoom() {
        drawSpiral();
        const QPoint at(210, 140);
        // Taken before the wheel turns, since afterwards the same pixel stands for another point
        // unless it is the fixed point of the zoom.
        const QPointF w = screen().Unshape(at.x(), at.y());
        wheel(at, 120);
        // A factor of 1.25 narrows each range from 10 to 10 / 1.25 = 8.
        const GraphView zoomed = ZoomedView(GraphView{-5, 5, -5, 5}, w.x(), w.y(), 1.25, 1.25);
        QCOMPARE(view(), zoomed);

        const QImage batch = renderedFullGraph(
            {QStringLiteral("render"), QStringLiteral("--eq"), QStringLiteral("x2"),
             QStringLiteral("--eq"), QStringLiteral("-x1-0.3*x2"), QStringLiteral("--init"),
             QStringLiteral("3"), QStringLiteral("--init"), QStringLiteral("0"),
             QStringLiteral("--draw"), QStringLiteral("solution"), QStringLiteral("--draw"),
             QStringLiteral("field"), QStringLiteral("--zoom"),
             number(w.x()) + QLatin1Char(',') + number(w.y()) + QStringLiteral(",1.25")});
        QVERIFY(!batch.isNull());
        QVERIFY(batch == windowFullGraph());
    }

    void ctrlAndShiftWheelZoomOneDirection() {
        drawSpiral();
        wheel(QPoint(300, 200), 120, Qt::ControlModifier);
        QVERIFY(view().MaxX - view().MinX < 10);
        QCOMPARE(view().MinY, -5.0);
        QCOMPARE(view().MaxY, 5.0);
        act("ViewBack1")->trigger();
        wheel(QPoint(300, 200), -120, Qt::ShiftModifier); // a notch back zooms out
        QCOMPARE(view().MinX, -5.0);
        QCOMPARE(view().MaxX, 5.0);
        // Zooming out by one notch widens the range to 10 * 1.25 = 12.5. The edges are computed,
        // so the width is compared with a tolerance.
        QVERIFY(qFuzzyCompare(view().MaxY - view().MinY, 12.5));
        // Parts of a notch add up to one.
        act("ViewBack1")->trigger();
        // Half a notch leaves the view alone; the second 60 makes 120, and only then does it zoom.
        wheel(QPoint(300, 200), 60);
        QCOMPARE(view(), (GraphView{-5, 5, -5, 5}));
        wheel(QPoint(300, 200), 60);
        QVERIFY(view().MaxX - view().MinX < 10);
    }

    void zoomInThenBackRestoresThePicture() {
        drawSpiral();
        const QImage before = windowFullGraph();
        for (int i = 0; i < 3; ++i)
            act("ZoomIn1")->trigger();
        // Without this check the last comparison would also pass if zooming did nothing.
        QVERIFY(windowFullGraph() != before);
        QCOMPARE(act("ViewBack1")->shortcut(), QKeySequence(QStringLiteral("Alt+Left")));
        for (int i = 0; i < 3; ++i)
            act("ViewBack1")->trigger();
        QCOMPARE(view(), (GraphView{-5, 5, -5, 5}));
        QVERIFY(windowFullGraph() == before);
    }

    void aShiftDragZoomsToTheBandAndASmallOneIsIgnored() {
        drawSpiral();
        const QPointF topLeft = screen().Unshape(100, 80);
        const QPointF bottomRight = screen().Unshape(260, 200);
        QTest::mousePress(image(), Qt::LeftButton, Qt::ShiftModifier, QPoint(100, 80));
        QTest::mouseMove(image(), QPoint(200, 150));
        QVERIFY(!image()->band().isEmpty());
        QTest::mouseRelease(image(), Qt::LeftButton, Qt::ShiftModifier, QPoint(260, 200));
        QVERIFY(image()->band().isEmpty());
        // Pixel rows grow downwards and y grows upwards, so the lower corner gives the minimum y.
        // The release point sets the corner, not the last move.
        QCOMPARE(view(), (GraphView{topLeft.x(), bottomRight.x(), bottomRight.y(), topLeft.y()}));

        const GraphView zoomed = view();
        QTest::mousePress(image(), Qt::LeftButton, Qt::ShiftModifier, QPoint(100, 80));
        // Only 3 pixels wide though 120 high: one narrow side is enough for the band to be
        // ignored.
        QTest::mouseRelease(image(), Qt::LeftButton, Qt::ShiftModifier, QPoint(103, 200));
        QCOMPARE(view(), zoomed);
        QVERIFY(!s().FunctionCalled || !s().DrawMouse); // no run started by the left button
    }

    void theMiddleButtonAndTheArrowKeysPan() {
        drawSpiral();
        // Graph units per pixel across the plot. If it were 500 pixels wide, the 100-pixel drag
        // would move the range by 2.
        const double perPixel = 10.0 / (s().FRight - s().FLeft);
        QTest::mousePress(image(), Qt::MiddleButton, Qt::NoModifier, QPoint(200, 200));
        QTest::mouseMove(image(), QPoint(250, 180));
        QTest::mouseRelease(image(), Qt::MiddleButton, Qt::NoModifier, QPoint(300, 200));
        QVERIFY(qAbs(view().MinX - (-5 - 100 * perPixel)) < 1e-9);
        // The pointer ends on the row where it started, so the detour to row 180 leaves no
        // vertical shift.
        QCOMPARE(view().MinY, -5.0);
        act("ViewBack1")->trigger(); // the whole drag is one step back
        QCOMPARE(view(), (GraphView{-5, 5, -5, 5}));

        image()->setFocus();
        QTest::keyClick(image(), Qt::Key_Right);
        QTest::keyClick(image(), Qt::Key_Up);
        // One key press moves the view by 1, a tenth of the range of 10.
        QVERIFY(qAbs(view().MinX - (-4)) < 1e-12);
        QVERIFY(qAbs(view().MaxY - 6) < 1e-12);
    }

    void zoomToFitAndAxesAsSet() {
        drawSpiral();
        act("ZoomToFit1")->trigger();
        QVERIFY(view().MaxX - view().MinX < 10);
        act("AxesAsSet1")->trigger();
        QCOMPARE(view(), (GraphView{-5, 5, -5, 5}));
        act("ClearScreen1")->trigger();
        act("ZoomToFit1")->trigger();
        QCOMPARE(graph().StatusBar1()->text(), QStringLiteral("No run to fit"));
    }

    void whileARunDrawsTheViewWaits() {
        drawSpiral();
        s().Drawing = true; // as during a run
        wheel(QPoint(200, 200), 120);
        QTest::mousePress(image(), Qt::MiddleButton, Qt::NoModifier, QPoint(200, 200));
        QTest::mouseRelease(image(), Qt::MiddleButton, Qt::NoModifier, QPoint(300, 200));
        QCOMPARE(view(), (GraphView{-5, 5, -5, 5}));
        QCOMPARE(graph().StatusBar1()->text(), QString::fromLatin1(kViewWaitsMessage));
        // The flag was set by hand with no run behind it, so it is cleared by hand too.
        s().Drawing = false;
    }
};

QTEST_MAIN(ZoomWindowTest)
#include "zoom_test.moc"
