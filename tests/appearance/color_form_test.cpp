// The colours window driven as a user drives it: the palette buttons, the colour picker
// (answered by the test), its cancelling, and what each choice does to the graph.
#include "appearance/color_form.h"

#include "base/problem_state.h"
#include "graph/graph_screen.h"
#include "graph/qt_color.h"

#include "common/modal_driver.h"

#include <QApplication>
#include <QColorDialog>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "common/widget_test_main.h"
#include <algorithm>
#include <cmath>
#include <memory>

using namespace kivo;
using kivo::test::ModalDriver;

namespace {

// Color holds its channels as 0xBBGGRR, with red in the lowest byte: 0x00FFFF is red 255 and green
// 255 with no blue.
constexpr Color kYellow = 0x0000FFFF;
// Red 0xFF, green 0xA5, blue 0. Read as 0xRRGGBB, the same digits would be a shade of blue.
constexpr Color kOrange = 0x0000A5FF;

/// Answers the next colour picker: checks that it shows `expected`, then picks `answer`, or
/// cancels it when there is none.
ModalDriver::Action answerPicker(Color expected, std::optional<Color> answer) {
    // Both values are captured by copy because the action runs later, when a click opens the
    // picker and answerPicker has long returned.
    return [expected, answer](QWidget* w) {
        auto* picker = qobject_cast<QColorDialog*>(w);
        // A failing QVERIFY returns from this lambda alone; here that keeps a null picker from
        // being used below.
        QVERIFY(picker);
        QCOMPARE(picker->currentColor(), ToQColor(expected));
        if (answer) {
            // The colour must be set before accept(), which takes the dialog's current colour as
            // the chosen one.
            picker->setCurrentColor(ToQColor(*answer));
            picker->accept();
        } else {
            picker->reject();
        }
    };
}

} // namespace

// Each test slot gets its own state, graph, colours window and dialog driver from init. A test
// queues the picker's answer in the driver, clicks the button that opens the picker, and then
// reads the result from the state's colour fields, the graph's pixels and the callback counters.
// The answer has to be queued before the click, because the checks right after the click expect
// the picker to be finished.
class ColorFormTest : public QObject {
    Q_OBJECT

private:
    // The graph is built on the state and the window on the graph, so the three are created in
    // this order and destroyed in the reverse one.
    std::unique_ptr<ProblemState> m_state;
    std::unique_ptr<GraphScreen> m_screen;
    std::unique_ptr<ColorForm> m_form;
    std::unique_ptr<ModalDriver> m_driver;
    // Raised by the callbacks that init installs. Qt Test runs all slots on one object, so init
    // must set the counters back to zero for each test.
    int m_graphChanges = 0;
    int m_fontChanges = 0;
    int m_redraws = 0;

    ProblemState& s() { return *m_state; }
    ColorForm& form() { return *m_form; }
    Color pixel(int x, int y) { return m_screen->Image1().Pixel(x, y); }

    // Waits until the window is really on the screen, so that the clicks that follow reach it.
    void showForm() {
        form().show();
        QVERIFY(QTest::qWaitForWindowExposed(&form()));
    }

    /// A click on the button's caption, where a radio button takes it.
    void click(QAbstractButton* button) {
        // Without a position the click would go to the button's centre, which can lie to the right
        // of a short caption such as "Red".
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
    }

private slots:
    // Lays out a complete graph before the window is made, so that each colour choice has
    // something drawn to act on, and only then installs the callbacks.
    void init() {
        m_state = std::make_unique<ProblemState>();
        s().Choice = '1';
        s().M = 1;
        First(s(), 1440, 900);
        m_screen = std::make_unique<GraphScreen>(s());
        m_screen->Second();
        m_screen->ScreenSetup();
        m_form = std::make_unique<ColorForm>(*m_screen);
        m_graphChanges = m_fontChanges = m_redraws = 0;
        form().setGraphChanged([this] { ++m_graphChanges; });
        form().setFontColorChanged([this] { ++m_fontChanges; });
        // The speed is checked inside the callback because it is 0 only while the redraw runs; by
        // the time the click returns, the tests find it at 3.
        form().setBackgroundChanged([this] {
            ++m_redraws;
            QCOMPARE(s().DrawSpeed, 0); // the solution is redrawn with no pause
        });
        m_driver = std::make_unique<ModalDriver>();
    }

    // The driver's findings are copied out first and checked last. A failing check returns at
    // once, so checking earlier would skip the resets and leave this test's objects alive.
    void cleanup() {
        const QStringList problems = m_driver->problems();
        const int pending = m_driver->pending();
        m_driver.reset();
        m_form.reset();
        m_screen.reset();
        m_state.reset();
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
        // An answer still queued here means that a click expected to open a picker did not open
        // one.
        QCOMPARE(pending, 0);
    }

    void looksAsDesigned() {
        QCOMPARE(form().windowTitle(), QStringLiteral("Deawing Colors"));
        QCOMPARE(form().size(), QSize(335, 256));
        QCOMPARE(form().Label1()->text(), QStringLiteral("Graph Color"));
        QCOMPARE(form().Label1()->pos(), QPoint(10, 4));
        const char* const captions[6] = {"Blue", "Green", "Purple", "Red", "Lime", "White (Erase)"};
        const QColor swatches[6] = {QColor(0, 0, 255), QColor(0, 128, 0), QColor(128, 0, 128),
                                    QColor(255, 0, 0), QColor(0, 255, 0), QColor(255, 255, 255)};
        // The rows are 25 pixels apart, from 34 to 159.
        const int tops[6] = {34, 59, 84, 109, 134, 159};
        // Buttons are numbered from 1 and the arrays from 0, hence k - 1 in each lookup.
        for (int k = 1; k <= 6; ++k) {
            QRadioButton* radio = form().RadioButton(k);
            QCOMPARE(radio->text(), QString::fromLatin1(captions[k - 1]));
            QCOMPARE(radio->palette().color(QPalette::Window), swatches[k - 1]);
            QCOMPARE(radio->pos(), QPoint(20, tops[k - 1]));
            QCOMPARE(radio->font().pixelSize(), 18);
            // The caption shows whole, left of the grey panel.
            QVERIFY(radio->sizeHint().width() <= radio->width());
            QVERIFY(radio->geometry().right() < form().Panel1()->x());
        }
        QVERIFY(form().RadioButton(1)->isChecked());
        QCOMPARE(form().Panel1()->geometry(), QRect(158, 32, 148, 160));
        QPushButton* panelButtons[4] = {form().AxesBtn(), form().TickBtn(), form().FontBtn(),
                                        form().BackBtn()};
        const char* const panelCaptions[4] = {"Axes Color", "TickMarks", "FontColor", "BackGround"};
        const int panelTops[4] = {12, 49, 86, 123};
        for (int i = 0; i < 4; ++i) {
            // The buttons are children of the panel, so their tops are measured from it: 12 for
            // "Axes Color" is 12 + 32 = 44 in the window.
            QCOMPARE(panelButtons[i]->parentWidget(), form().Panel1());
            QCOMPARE(panelButtons[i]->text(), QString::fromLatin1(panelCaptions[i]));
            QCOMPARE(panelButtons[i]->y(), panelTops[i]);
            QCOMPARE(panelButtons[i]->width(), 92);
        }
        QCOMPARE(form().Others()->text(), QStringLiteral("Others"));
        QCOMPARE(form().Others()->pos(), QPoint(10, 192));
        // "Equilibria" under the panel's column, clear of every other control.
        QCOMPARE(form().EquilibriaBtn()->text(), QStringLiteral("Equilibria"));
        const QRect marks = form().EquilibriaBtn()->geometry();
        QVERIFY(form().rect().contains(marks));
        // The casts give the list one element type; the three controls may be of different
        // classes.
        for (const QWidget* other :
             {static_cast<QWidget*>(form().Panel1()), static_cast<QWidget*>(form().Others()),
              static_cast<QWidget*>(form().CloseBtn())})
            QVERIFY2(!marks.intersects(other->geometry()), qPrintable(other->objectName()));
        QCOMPARE(form().CloseBtn()->text(), QStringLiteral("Close"));
        QCOMPARE(form().CloseBtn()->geometry(), QRect(120, 226, 80, 22));
        // closeHidesTheWindow depends on this: Return reaches "Close" only while it is the default
        // button.
        QVERIFY(form().CloseBtn()->isDefault());
        QVERIFY(!form().isModal());
    }

    void captionsAreReadableOnTheirSwatches() {
        showForm();
        // WCAG's contrast ratio of two colours; 4.5 is what body text needs.
        auto luminance = [](const QColor& c) {
            // Undoes the sRGB encoding of a channel of 0 to 255. For 128 the result is about
            // 0.216, so the green swatch (0, 128, 0) has a luminance of about 0.7152 * 0.216 =
            // 0.154.
            auto channel = [](double v) {
                v /= 255;
                return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
            };
            return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) +
                   0.0722 * channel(c.blue());
        };
        for (int k = 1; k <= 6; ++k) {
            QRadioButton* radio = form().RadioButton(k);
            const QColor swatch = radio->palette().color(QPalette::Window);
            const QColor text = radio->palette().color(QPalette::WindowText);
            // The ratio is taken lighter over darker, so either may be the text. On pure red
            // (luminance 0.2126) white text gives 1.05 / 0.2626 = 4.0 and fails, while black gives
            // 0.2626 / 0.05 = 5.25 and passes. On the green swatch it is the other way round:
            // white 5.1, black 4.1.
            const double a = luminance(swatch) + 0.05, b = luminance(text) + 0.05;
            QVERIFY2(std::max(a, b) / std::min(a, b) >= 4.5, qPrintable(radio->text()));
            // The swatch is painted behind the caption, to the end of the button.
            const QImage shot = radio->grab().toImage();
            // Two pixels in from the right edge at mid-height, beyond the caption, so the swatch
            // alone should show there.
            const QPoint end(shot.width() - 2, shot.height() / 2);
            QCOMPARE(QColor(shot.pixel(end)).rgb(), swatch.rgb());
            // And the caption is drawn in (nearly) its text colour.
            int textPixels = 0;
            // Smoothed letter edges blend into the swatch, so a pixel counts as text when its grey
            // value is within 40 of the text colour's.
            for (int y = 0; y < shot.height(); ++y)
                for (int x = 0; x < shot.width(); ++x)
                    textPixels += std::abs(qGray(shot.pixel(x, y)) - qGray(text.rgb())) < 40;
            QVERIFY2(textPixels > 20, qPrintable(radio->text()));
        }
    }

    // QColorDialog's custom and standard colours belong to the whole process, so the window has to
    // put them back when it is destroyed. The test compares them before, during and after the
    // window's life.
    void thePickerCarriesTheTwentyCustomColoursAndGivesThemBack() {
        // The colours of the process before Kivo's window exists come back when it goes.
        m_form.reset();
        const QColor before0 = QColorDialog::customColor(0);
        const QColor before44 = QColorDialog::standardColor(44);
        // A colour set just before the window is made: finding it again afterwards shows that the
        // earlier contents are restored, not some fixed defaults.
        QColorDialog::setCustomColor(3, QColor(1, 2, 3));
        m_form = std::make_unique<ColorForm>(*m_screen);
        for (int i = 0; i < 16; ++i)
            QCOMPARE(QColorDialog::customColor(i), ToQColor(ColorForm::kCustomColors[i]));
        // The dialog has 16 custom cells, so the last four of the twenty colours go into
        // consecutive standard cells: i = 16 into the first extra cell, i = 19 three cells
        // further.
        for (int i = 16; i < 20; ++i)
            QCOMPARE(QColorDialog::standardColor(ColorForm::kFirstExtraStandardCell + i - 16),
                     ToQColor(ColorForm::kCustomColors[i]));
        // ColorB is 000080 as 0xBBGGRR: dark red; ColorT A4A0A0.
        QCOMPARE(QColorDialog::customColor(1), QColor(128, 0, 0));
        QCOMPARE(QColorDialog::standardColor(47), QColor(0xA0, 0xA0, 0xA4));
        m_form.reset();
        QCOMPARE(QColorDialog::customColor(0), before0);
        QCOMPARE(QColorDialog::customColor(3), QColor(1, 2, 3));
        QCOMPARE(QColorDialog::standardColor(44), before44);
        m_form = std::make_unique<ColorForm>(*m_screen);
    }

    // A palette button changes the state alone: the drawing colour becomes its own and BColor and
    // PColor go back to white, while the image stays as it was.
    void paletteButtonsSetTheDrawingColourAndResetTheBackground() {
        showForm();
        // Yellow, so that the reset to white can be seen.
        s().BColor = s().PColor = kYellow;
        const QImage before = m_screen->Image1().image();
        click(form().RadioButton(4));
        QCOMPARE(s().DColor, colors::Red);
        QVERIFY(s().NewColor);
        QCOMPARE(s().BColor, colors::White);
        QCOMPARE(s().PColor, colors::White);
        QCOMPARE(m_screen->Image1().image(), before); // not repainted
        QCOMPARE(m_graphChanges, 1);
        QVERIFY(form().isVisible()); // a palette choice keeps the window open
        click(form().RadioButton(4));
        // NewColor tells whether the last choice changed the colour: red chosen over red clears it
        // again.
        QVERIFY(!s().NewColor);
        click(form().RadioButton(6));
        QCOMPARE(s().DColor, colors::White);
    }

    void othersPicksTheDrawingColourAndKeepsTheWindowOpen() {
        showForm();
        // The picker must open on the colour in force, which is blue until something else is
        // chosen.
        m_driver->onNextModal(answerPicker(colors::Blue, kOrange));
        click(form().Others());
        QCOMPARE(s().DColor, kOrange);
        QVERIFY(s().NewColor);
        QVERIFY(form().isVisible());
        QVERIFY(!form().ColorDialog1()->isVisible());
    }

    void cancellingThePickerKeepsTheColourAndTheWindow_data() {
        // Each row pairs a button's object name, by which findChild looks it up, with an index
        // into the fields array of the test below.
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("field");
        QTest::newRow("Others") << "Others" << 0;
        QTest::newRow("TickMarks") << "TickBtn" << 1;
        QTest::newRow("Axes Color") << "AxesBtn" << 2;
        QTest::newRow("FontColor") << "FontBtn" << 3;
        QTest::newRow("BackGround") << "BackBtn" << 4;
        QTest::newRow("Equilibria") << "EquilibriaBtn" << 5;
    }
    void cancellingThePickerKeepsTheColourAndTheWindow() {
        QFETCH(QString, button);
        QFETCH(int, field);
        // The order must match the row numbers above: 0 is the colour set by "Others", 4 the
        // background.
        Color ProblemState::*const fields[6] = {
            &ProblemState::DColor,    &ProblemState::ColorTick, &ProblemState::ColorAxes,
            &ProblemState::ColorFont, &ProblemState::BColor,    &ProblemState::ColorEquilibria};
        showForm();
        // Set against the expected outcome: cancelling has to clear NewColor, and a speed of 40
        // differs from both 0 and 3, so a write of either shows.
        s().NewColor = true;
        s().DrawSpeed = 40;
        const Color before = s().*fields[field];
        const QImage image = m_screen->Image1().image();
        m_driver->onNextModal(answerPicker(before, std::nullopt));
        click(form().findChild<QPushButton*>(button));
        QCOMPARE(s().*fields[field], before);
        QVERIFY(!s().NewColor);
        QVERIFY(form().isVisible());
        QCOMPARE(m_redraws, 0);
        // The background button sets the speed to 3 even when its picker is cancelled.
        if (field == 4) {
            QCOMPARE(s().DrawSpeed, 3);                  // the background command's speed
            QCOMPARE(m_screen->Image1().image(), image); // and the graph not rebuilt
        }
    }

    void equilibriaPicksTheMarksColour() {
        showForm();
        m_driver->onNextModal(answerPicker(colors::Orange, colors::Teal));
        click(form().EquilibriaBtn());
        QCOMPARE(s().ColorEquilibria, colors::Teal);
        QVERIFY(s().NewColor);
        QCOMPARE(s().DColor, colors::Blue); // the curves keep theirs
        QCOMPARE(m_graphChanges, 1);
    }

    void axesTicksAndFontArePickedAndDrawn() {
        showForm();
        m_driver->onNextModal(answerPicker(colors::Fuchsia, colors::Red));
        click(form().AxesBtn());
        QCOMPARE(s().ColorAxes, colors::Red);
        // Shape turns graph coordinates into pixels; the row of the origin is the row of the
        // horizontal axis.
        const QPoint origin = m_screen->Shape(0, 0);
        int red = 0; // along the horizontal axis, dash-dotted
        for (int x = 0; x < m_screen->Image1().Width(); ++x)
            red += pixel(x, origin.y()) == colors::Red;
        // The gaps of the dash-dotted line keep the count below the full width, so more than half
        // is enough.
        QVERIFY(red > m_screen->Image1().Width() / 2);

        // Does nothing if the window is still visible, so the next pick works whether or not the
        // last one hid it.
        form().show();
        m_driver->onNextModal(answerPicker(colors::Blue, colors::Green));
        click(form().TickBtn());
        QCOMPARE(s().ColorTick, colors::Green);

        form().show();
        m_driver->onNextModal(answerPicker(colors::Blue, kOrange));
        click(form().FontBtn());
        QCOMPARE(s().ColorFont, kOrange);
        QCOMPARE(m_fontChanges, 1);
        QCOMPARE(m_screen->Window().FontColor(), kOrange);
        // One change for each of the three picks; the font colour raises its own counter besides.
        QCOMPARE(m_graphChanges, 3);
    }

    void aNewBackgroundRedrawsTheGraphOnIt() {
        showForm();
        s().DrawSpeed = 80;
        m_driver->onNextModal(answerPicker(colors::White, kYellow));
        click(form().BackBtn());
        QCOMPARE(s().BColor, kYellow);
        // A point that must lie clear of axes, marks and text, so that it shows the plain
        // background.
        QCOMPARE(pixel(150, 100), kYellow);
        QCOMPARE(m_redraws, 1);
        QCOMPARE(s().DrawSpeed, 3);
        QVERIFY(form().isVisible());

        // The same colour again: nothing redrawn, the speed still ends as 3.
        s().DrawSpeed = 80;
        // The picker now opens on yellow, which shows that the first choice was kept.
        m_driver->onNextModal(answerPicker(kYellow, kYellow));
        click(form().BackBtn());
        QCOMPARE(m_redraws, 1);
        QCOMPARE(s().DrawSpeed, 3);
        QVERIFY(!s().NewColor);

        // "Green" then turns later drawing white, the graph staying yellow.
        click(form().RadioButton(2));
        // From here on BColor and the colour seen on the graph differ: BColor is what later
        // drawing uses, not a record of what the image shows.
        QCOMPARE(s().BColor, colors::White);
        QCOMPARE(pixel(150, 100), kYellow);
    }

    void closeHidesTheWindow() {
        showForm();
        click(form().CloseBtn());
        QVERIFY(!form().isVisible());
        // Return presses "Close", the default button.
        showForm();
        // Key events need an active window, not just a visible one.
        form().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form()));
        // A radio button does not use Return, so the key passes on to the dialog, which presses
        // its default button.
        QTest::keyClick(form().RadioButton(3), Qt::Key_Return);
        QVERIFY(!form().isVisible());
    }
};

KIVO_WIDGET_TEST_MAIN(ColorFormTest)

#include "color_form_test.moc"
