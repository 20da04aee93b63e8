// The window that chooses the plotted variables: its counters, what Close redraws, and what
// closing it by the title bar keeps.
#include "appearance/setting1.h"

#include "base/problem_state.h"
#include "graph/graph_screen.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "common/widget_test_main.h"
#include <memory>
#include <string>
#include <vector>

using namespace kivo;

namespace {

constexpr Color kCurve = 0x000000FF; // red: a curve already on the graph

} // namespace

// The tests choose variables with the window's counters and then look at what closing it does to
// the graph. open lays out a graph with a red curve as a probe: the curve survives unless the
// graph is cleared. showSettings stores the variables in force, and what Close redraws depends on
// how they have changed since. Text written on the graph is collected in m_texts, which shows
// which axis names were rewritten, where and in what colour.
class Setting1Test : public QObject {
    Q_OBJECT

private:
    // The window is built on the state and the graph, so it is created last and destroyed first.
    std::unique_ptr<ProblemState> m_state;
    std::unique_ptr<GraphScreen> m_screen;
    std::unique_ptr<Setting1> m_window;
    std::vector<TextOutRecord> m_texts;

    ProblemState& s() { return *m_state; }
    GraphScreen& screen() { return *m_screen; }
    Setting1& window() { return *m_window; }

    /// A problem of M equations on a cleared graph, with a red curve across it.
    void open(char choice, int m) {
        s().Choice = choice;
        s().M = m;
        First(s(), 1440, 900);
        screen().Second();
        screen().ScreenSetup();
        DrawingSurface& image = screen().Image1();
        image.SetPenColor(kCurve);
        image.Line(0, 10, image.Width(), 10);
        // Drops the names written by the layout itself, so that the list holds just what the
        // window causes later.
        m_texts.clear();
    }
    /// What the graph window's Settings command does before it shows the window.
    void showSettings() {
        // Must come before any counter is clicked, as the counters change HorAns and VerAns at
        // once and the old values would be lost.
        s().PrevHorAns = s().HorAns;
        s().PrevVerAns = s().VerAns;
        window().show();
    }
    // A point on the line that open draws at height 10, away from its end.
    bool curveStillDrawn() const { return m_screen->Image1().Pixel(5, 10) == kCurve; }
    void click(QToolButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

private slots:
    void init() {
        m_state = std::make_unique<ProblemState>();
        m_screen = std::make_unique<GraphScreen>(*m_state);
        m_window = std::make_unique<Setting1>(*m_state, *m_screen);
        // The observer is attached before open draws anything, and it is the reason open has to
        // empty the list.
        m_screen->Image1().setTextObserver(
            [this](const TextOutRecord& r) { m_texts.push_back(r); });
    }

    void cleanup() {
        m_window.reset();
        m_screen.reset();
        m_state.reset();
    }

    void looksAsDesigned() {
        QCOMPARE(window().windowTitle(), QStringLiteral("Choose variables for axes"));
        QCOMPARE(window().size(), QSize(327, 193));
        QCOMPARE(window().Close1()->geometry(), QRect(128, 146, 74, 22));
        QVERIFY(window().Close1()->isDefault());
        QCOMPARE(window().Edit1()->width(), 31);
        QCOMPARE(window().Edit1()->text(), QStringLiteral("x1"));
        QCOMPARE(window().Edit2()->text(), QStringLiteral("x2"));
        QVERIFY(!window().isModal());
    }

    // Steps of the horizontal (h) or vertical (v) counter, "+" up and "-" down, and the
    // fields' texts after each; HorAns and VerAns follow at once.
    void countersRangesAndWrapAround_data() {
        QTest::addColumn<int>("m");
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QStringList>("texts");
        // The horizontal counter runs through 0..M and wraps, with 0 shown as "t". From x1 with M
        // = 3, five steps up give 2, 3, 0, 1, 2.
        QTest::newRow("three equations, up through t")
            << 3 << "h+ h+ h+ h+ h+" << QStringList{"x2", "x3", "t", "x1", "x2"};
        QTest::newRow("three equations, down past t")
            << 3 << "h- h- h- h-" << QStringList{"t", "x3", "x2", "x1"};
        QTest::newRow("two equations wrap")
            << 2 << "h+ h+ h+ h-" << QStringList{"x2", "t", "x1", "t"};
        // The vertical counter runs through 1..M without wrapping and has no t. It starts at x2,
        // so with M = 2 the first step up changes nothing, and the second step down stays at x1.
        QTest::newRow("two equations, vertical stops at 2 and 1")
            << 2 << "v+ v- v- v+ v+" << QStringList{"x2", "x1", "x1", "x2", "x2"};
        QTest::newRow("three equations, vertical")
            << 3 << "v+ v+ v- v- v-" << QStringList{"x3", "x3", "x2", "x1", "x1"};
    }
    void countersRangesAndWrapAround() {
        QFETCH(int, m);
        QFETCH(QString, steps);
        QFETCH(QStringList, texts);
        open(m == 2 ? '2' : '3', m);
        showSettings();
        const QStringList list = steps.split(QLatin1Char(' '));
        // The texts are read by the index of the steps, so both lists must be equally long.
        QCOMPARE(list.size(), texts.size());
        for (int i = 0; i < list.size(); ++i) {
            const bool horizontal = list[i][0] == QLatin1Char('h');
            const bool up = list[i][1] == QLatin1Char('+');
            click(horizontal ? window().UpDown1Button(up) : window().UpDown2Button(up));
            QLineEdit* field = horizontal ? window().Edit1() : window().Edit2();
            QCOMPARE(field->text(), texts[i]);
            // "t" stands for 0, and otherwise the number follows the x: "x3" gives 3.
            const int expected = texts[i] == QLatin1String("t") ? 0 : texts[i].mid(1).toInt();
            QCOMPARE(horizontal ? s().HorAns : s().VerAns, expected);
        }
        QVERIFY2(curveStillDrawn(), "the counters redraw nothing");
    }

    void aClickIntoAFieldSetsItsVariable() {
        open('3', 3);
        showSettings();
        // Written straight into the state, past the counters, which still stand at x1 and x2.
        // Clicking a field then puts its counter's variable back.
        s().HorAns = 0;
        s().VerAns = 3;
        QTest::mouseClick(window().Edit1(), Qt::LeftButton);
        QCOMPARE(s().HorAns, 1);
        QTest::mouseClick(window().Edit2(), Qt::LeftButton);
        QCOMPARE(s().VerAns, 2);
    }

    void positionsOutOfRangeNeverChooseBeyondM() {
        // Chosen in a three-equation problem, the positions stay for a two-equation one.
        open('3', 3);
        showSettings();
        click(window().UpDown1Button(true));
        click(window().UpDown1Button(true));
        click(window().UpDown2Button(true));
        // Horizontal 1 to 2 to 3 in two steps, vertical 2 to 3 in one: both now stand at a
        // variable that a two-equation problem lacks.
        QCOMPARE(window().HorizontalPosition(), 3);
        QCOMPARE(window().VerticalPosition(), 3);
        window().hide();

        open('2', 2);
        showSettings();
        QTest::mouseClick(window().Edit1(), Qt::LeftButton);
        QTest::mouseClick(window().Edit2(), Qt::LeftButton);
        // Position 3 names no variable when M is 2, so the clicks must end with the valid pair 1
        // and 2.
        QCOMPARE(s().HorAns, 1);
        QCOMPARE(s().VerAns, 2);
        click(window().UpDown1Button(true)); // past the end of 0..2: wraps to t
        QCOMPARE(window().Edit1()->text(), QStringLiteral("t"));
        QCOMPARE(s().HorAns, 0);
        click(window().UpDown2Button(true)); // 1..2 has no more room up
        QCOMPARE(window().Edit2()->text(), QStringLiteral("x2"));
        QCOMPARE(s().VerAns, 2);

        open('2', 2);
        showSettings();
        // (the counters remember t and x2 now)
        click(window().UpDown1Button(false));
        // One step down from t (0) wraps to the top of the range, which is M = 2.
        QCOMPARE(s().HorAns, 2);
    }

    void closeFromTToAnXLaysTheGraphOutAgain() {
        open('3', 3);
        // Set after open and before showSettings, so that t is also stored as the previous
        // variable. The counter is not moved by this.
        s().HorAns = 0; // t across
        showSettings();
        click(window().UpDown1Button(true)); // x2 (the counter was at x1)
        QTest::mouseClick(window().Close1(), Qt::LeftButton);
        QVERIFY(!window().isVisible());
        // Changing between t and an x lays the whole graph out anew, which removes the probe
        // curve; a change from one x to another keeps it.
        QVERIFY2(!curveStillDrawn(), "the graph was cleared");
        const int axisRow = screen().Shape(0, 0).y();
        int axisPixels = 0;
        for (int x = 0; x < screen().Image1().Width(); ++x)
            axisPixels += screen().Image1().Pixel(x, axisRow) == s().ColorAxes;
        QVERIFY2(axisPixels > screen().Image1().Width() / 3, "the axes are drawn again");
        bool named = false;
        // The graph names the variables in capitals, "X2", where the window's fields show "x2"; t
        // is small in both.
        for (const TextOutRecord& r : m_texts)
            named = named || r.Text == "X2";
        QVERIFY(named);
        QCOMPARE(screen().Image1().FontSize(), 14);
    }

    void closeFromAnXToTLaysTheGraphOutAgain() {
        open('2', 2);
        showSettings();
        // One step down from x1 (1) reaches 0, which is t.
        click(window().UpDown1Button(false)); // t
        QTest::mouseClick(window().Close1(), Qt::LeftButton);
        QVERIFY(!curveStillDrawn());
        bool named = false;
        for (const TextOutRecord& r : m_texts)
            named = named || r.Text == "t";
        QVERIFY(named);
    }

    void closeFromOneXToAnotherRewritesTheHorizontalName() {
        open('3', 3);
        showSettings();
        click(window().UpDown1Button(true)); // X1 -> X2
        QTest::mouseClick(window().Close1(), Qt::LeftButton);
        QVERIFY2(curveStillDrawn(), "nothing is cleared");
        const QPoint end = screen().Shape(s().MaxX, 0);
        // A separate surface does the measuring, so the graph's own font setting is not touched.
        DrawingSurface measure;
        measure.SetFontSize(14);
        const int w = measure.TextWidth("X1");
        QCOMPARE(int(m_texts.size()), 2);
        // The old name is wiped by blanks in the background colour before the new one is written;
        // in the other order the blanks could cover the new name. Both positions count back from
        // the axis end in widths of "X1": with w = 20 the blanks start 60 pixels left of it and
        // the name 40.
        QCOMPARE(m_texts[0].Text, std::string("    "));
        QCOMPARE(m_texts[0].X, end.x() - 3 * w);
        QCOMPARE(m_texts[0].Y, end.y() + 5);
        QCOMPARE(m_texts[0].FontColor, s().BColor);
        QCOMPARE(m_texts[1].Text, std::string("X2"));
        QCOMPARE(m_texts[1].X, end.x() - 2 * w);
        QCOMPARE(m_texts[1].Y, end.y() + 5);
        QCOMPARE(m_texts[1].FontColor, s().ColorFont);
        QCOMPARE(m_texts[1].FontSize, 14);
    }

    void closeAfterAnotherVerticalVariableRewritesItsName() {
        open('3', 3);
        showSettings();
        click(window().UpDown2Button(true)); // X2 -> X3
        QTest::mouseClick(window().Close1(), Qt::LeftButton);
        QVERIFY(curveStillDrawn());
        const QPoint top = screen().Shape(0, s().MaxY);
        DrawingSurface measure;
        measure.SetFontSize(14);
        // A quarter of the width and height of "X1" right of and below the axis top. The blanks
        // and the name share this one spot, unlike on the horizontal axis.
        const int x = top.x() + measure.TextWidth("X1") / 4;
        const int y = top.y() + measure.TextHeight("X1") / 4;
        QCOMPARE(int(m_texts.size()), 2);
        QCOMPARE(m_texts[0].Text, std::string("  "));
        QCOMPARE(m_texts[0].FontColor, s().BColor);
        QCOMPARE(m_texts[1].Text, std::string("X3"));
        QCOMPARE(m_texts[1].FontColor, s().ColorFont);
        for (const TextOutRecord& r : m_texts) {
            QCOMPARE(r.X, x);
            QCOMPARE(r.Y, y);
        }
    }

    void closeWithoutAChangeRedrawsNothing() {
        open('2', 2);
        showSettings();
        // Down and up again ends where it began. Close goes by the variables as they stand, not by
        // whether a counter was clicked.
        click(window().UpDown2Button(false)); // x1
        click(window().UpDown2Button(true));  // back to x2
        QTest::mouseClick(window().Close1(), Qt::LeftButton);
        QVERIFY(curveStillDrawn());
        QVERIFY(m_texts.empty());
    }

    void closingByTheTitleBarKeepsTheChoiceAndRedrawsNothing() {
        open('3', 3);
        s().HorAns = 0;
        showSettings();
        // From t to x2, the same change that makes Close lay the graph out again; here it has to
        // leave the image alone.
        click(window().UpDown1Button(true));
        click(window().UpDown2Button(true));
        const QImage before = screen().Image1().image();
        // Closes the window itself without pressing the Close button, so the redrawing tied to
        // that button does not happen, while the variables, set at each click, stay chosen.
        window().close();
        QVERIFY(!window().isVisible());
        QCOMPARE(s().HorAns, 2);
        QCOMPARE(s().VerAns, 3);
        QCOMPARE(screen().Image1().image(), before);
        QVERIFY(m_texts.empty());
    }
};

KIVO_WIDGET_TEST_MAIN(Setting1Test)

#include "setting1_test.moc"
