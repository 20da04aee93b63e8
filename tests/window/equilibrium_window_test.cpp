// The equilibrium window: its texts, and how it shows and closes.
#include "window/equilibrium_window.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <sstream>

using namespace kivo;

namespace {

// Checks the equilibrium window's texts and behaviour on equilibria filled in by hand, so no
// solver takes part. One sample has two equations and the other three, which covers both report
// layouts and both ways of naming a saddle. The text tests call the static report functions
// without a window; the last test shows the same data in a real one and compares its memo with the
// report.
Equilibrium pendulumSaddle() {
    Equilibrium e;
    e.m = 2;
    e.x = {3.141592653589793, 0};
    // As central differences give it: rounding where the entries are 0 and 1.
    e.jacobian[0] = {1e-17, 1};
    // Printed, this row must read 1 and 0: the second entry may show neither its tiny value nor a
    // minus sign.
    e.jacobian[1] = {0.9999999999999696, -2.5e-13};
    e.linear.eigenvalues = {-0.9999999999999696, 0.9999999999999696};
    e.linear.type = EquilibriumType::Saddle;
    e.linear.stableDimension = e.linear.unstableDimension = 1;
    return e;
}

// The Lorenz equilibrium at X1 = X2 = c, X3 = 27, with c the root of 8/3 * 27 = 72. The Jacobian
// is taken there, so its second row starts with 28 - 27 = 1.
Equilibrium lorenzEquilibrium() {
    const double c = 8.48528137423857;
    Equilibrium e;
    e.m = 3;
    e.x = {c, c, 27};
    e.jacobian[0] = {-10, 10, 0};
    e.jacobian[1] = {1, -1, -c};
    e.jacobian[2] = {c, c, -2.6666666666666665};
    // One negative real value and a conjugate pair with positive real part give the dimensions 1
    // and 2 below. Their sum, -13.667, matches the trace -10 - 1 - 2.667.
    e.linear.eigenvalues = {-13.85457791459646,
                            {0.09395562396442969, 10.19450522092876},
                            {0.09395562396442969, -10.19450522092876}};
    e.linear.type = EquilibriumType::SaddleN;
    e.linear.stableDimension = 1;
    e.linear.unstableDimension = 2;
    return e;
}

// Text that ends in a newline yields an empty last entry.
QStringList linesOf(const std::string& text) {
    return QString::fromStdString(text).split(QLatin1Char('\n'));
}

} // namespace

class EquilibriumWindowTest : public QObject {
    Q_OBJECT

private slots:
    void reportShowsCoordinatesInFullAndRoundingAsZero() {
        QCOMPARE(QString::fromStdString(EquilibriumWindow::Report(pendulumSaddle())),
                 QStringLiteral("X1 = 3.141592653589793\n"
                                "X2 = 0\n"
                                "\n"
                                "Jacobian\n"
                                "   0  1\n"
                                "   1  0\n"
                                "\n"
                                "Eigenvalues  -1 1\n"
                                "Type  saddle\n"));
    }

    void reportOfThreeEquationsAlignsItsJacobian() {
        const QStringList lines = linesOf(EquilibriumWindow::Report(lorenzEquilibrium()));
        QCOMPARE(lines.mid(0, 3),
                 (QStringList{"X1 = 8.48528137423857", "X2 = 8.48528137423857", "X3 = 27"}));
        const int at = static_cast<int>(lines.indexOf(QStringLiteral("Jacobian")));
        // indexOf gives -1 when the heading is missing, and the rows below would then be read from
        // the wrong place.
        QVERIFY(at > 0);
        const QStringList rows = lines.mid(at + 1, 3);
        // Splitting on spaces and dropping empty parts compares the numbers alone; the padding is
        // checked by the equal row lengths below. Entries carry ten significant digits, so
        // 8.48528137423857 becomes 8.485281374, while the coordinates above keep their full
        // length.
        QCOMPARE(rows[0].split(QLatin1Char(' '), Qt::SkipEmptyParts),
                 (QStringList{"-10", "10", "0"}));
        QCOMPARE(rows[1].split(QLatin1Char(' '), Qt::SkipEmptyParts),
                 (QStringList{"1", "-1", "-8.485281374"}));
        QCOMPARE(rows[2].split(QLatin1Char(' '), Qt::SkipEmptyParts),
                 (QStringList{"8.485281374", "8.485281374", "-2.666666667"}));
        QCOMPARE(rows[0].size(), rows[1].size());
        QCOMPARE(rows[1].size(), rows[2].size());
        // The conjugate pair is printed once, with a plus-minus sign, so three eigenvalues give
        // two entries.
        QVERIFY(lines.contains(
            QString::fromUtf8("Eigenvalues  -13.85457791 0.09395562396\u00b110.19450522i")));
        QVERIFY(lines.contains(QStringLiteral("Type  saddle (stable 1, unstable 2)")));
    }

    void listNumbersTheEquilibriaAndSaysWhenThereAreNone() {
        EquilibriumSearch two;
        two.found = {pendulumSaddle(), lorenzEquilibrium()};
        const QStringList lines = linesOf(EquilibriumWindow::ListReport(two));
        QCOMPARE(lines.first(), QStringLiteral("Equilibrium 1 of 2"));
        QVERIFY(lines.contains(QStringLiteral("Equilibrium 2 of 2")));
        QCOMPARE(lines.count(QStringLiteral("Jacobian")), 2);

        EquilibriumSearch none;
        QCOMPARE(QString::fromStdString(EquilibriumWindow::ListReport(none)),
                 QStringLiteral("No equilibrium in view\n"));
        // The note about a continuum follows the "none" line after a blank line and does not
        // replace it.
        none.continuum = true;
        QCOMPARE(QString::fromStdString(EquilibriumWindow::ListReport(none)),
                 QStringLiteral("No equilibrium in view\n\n"
                                "Equilibria fill a curve or a region here: they are not "
                                "listed.\n"));
    }

    void showsBesideTheGraphAndClosesOnItsButton() {
        QWidget graph;
        graph.show();
        // Declared after its parent, the window is destroyed first and leaves the parent's list of
        // children before the parent goes.
        EquilibriumWindow w(&graph);
        QVERIFY(!w.isVisible());

        w.ShowEquilibrium(pendulumSaddle());
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(!w.isModal());
        // It has a parent and is still a top-level window of its own.
        QVERIFY(w.isWindow());
        QCOMPARE(w.windowTitle(), QStringLiteral("Equilibrium"));
        QCOMPARE(w.Label1()->text(), QStringLiteral("saddle"));
        QVERIFY(w.Memo1()->isReadOnly());
        QCOMPARE(w.Memo1()->toPlainText().toStdString(),
                 EquilibriumWindow::Report(pendulumSaddle()));
        QVERIFY2(graph.isEnabled(), "the graph stays usable");

        EquilibriumSearch search;
        search.found = {pendulumSaddle()};
        // The same window is filled again, so title, label and text must all be replaced. One
        // result also checks the singular wording, and the second one added below checks the
        // plural.
        w.ShowEquilibria(search);
        QCOMPARE(w.windowTitle(), QStringLiteral("Equilibria in View"));
        QCOMPARE(w.Label1()->text(), QStringLiteral("1 equilibrium in view"));
        search.found.push_back(lorenzEquilibrium());
        w.ShowEquilibria(search);
        QCOMPARE(w.Label1()->text(), QStringLiteral("2 equilibria in view"));

        QTest::mouseClick(w.CloseBtn(), Qt::LeftButton);
        QVERIFY(!w.isVisible());
    }
};

QTEST_MAIN(EquilibriumWindowTest)
#include "equilibrium_window_test.moc"
