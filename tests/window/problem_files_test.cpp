// Problem files in the desktop program: "Open Problem..." and "Save Problem..." in the graph
// window's File menu, and a problem opened at start, driven as a user drives them.
#include "app/app_windows.h"
#include "app/main_menu.h"
#include "base/problem_state.h"
#include "graph/graph_screen.h"
#include "problem/problem_edits.h"
#include "problem/problem_file.h"
#include "widgets/screen_size.h"
#include "window/kivo_scrn1.h"

#include "common/desktop_fixture.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include "common/widget_test_main.h"
#include <functional>
#include <memory>

using namespace kivo;
using kivo::test::ModalDriver;

namespace {

/// A damped oscillator over t, with every part of the view a file holds.
constexpr const char* kDamped = R"(kivo = 1
mode = "two"
equations = ["x2", "-x1 - a*x2"]
initial = [2, 0]
end = "10*p"
parameters = { a = 0.2, c = -1.5 }
[view]
horizontal = "t"
vertical = "x1"
min_x = 0
max_x = "10*p"
min_y = -2.5
max_y = 2.5
title = "Damped oscillator"
horizontal_label = "time"
vertical_label = "position"
vertical_line = "2*p"
[colors]
draw = "#800080"
background = "#f0fbff"
)";

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

class ProblemFilesTest : public QObject, protected kivo::test::DesktopFixture<> {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    /// Answers the next file dialog with `file`, typed into its name field and confirmed with
    /// Return, as a user does.
    void chooseInFileDialog(const QString& file, QString* caption = nullptr) {
        m_driver->onNextModal([file, caption](QWidget* w) {
            auto* dlg = qobject_cast<QFileDialog*>(w);
            QVERIFY(dlg);
            if (caption) *caption = dlg->windowTitle();
            auto* name = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            name->setText(file);
            QTest::keyClick(name, Qt::Key_Return);
        });
    }

    void chooseOneEquation() {
        QTest::mouseClick(m_app->Main().choiceButton(1), Qt::LeftButton);
        QVERIFY(graph().isVisible());
    }

private slots:
    void init() {
        startDesktop();
        graph().setFrameClock([this] { return m_pause.now; });
    }

    void cleanup() { finishDesktop(); }

    void fileMenuEndsWithOpenAndSaveProblem() {
        chooseOneEquation();
        QMenu* file = graph().findChild<QMenu*>(QStringLiteral("File1"));
        QVERIFY(file);
        QStringList items;
        for (QAction* a : file->actions())
            items << (a->isSeparator() ? QStringLiteral("-") : a->text());
        const QStringList expected = {
            "&List Solution values", "Pre&vious Equations", "&Open Graph", "S&ave Graph",
            "P&rint Graph",          "&Printer Set Up",     "&Exit",       "-",
            "Open Problem...",       "Save Problem..."};
        QCOMPARE(items, expected);
        QCOMPARE(act("OpenProblem1")->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
        QCOMPARE(act("SaveProblem1")->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
        QVERIFY(act("OpenProblem1")->isEnabled() && act("SaveProblem1")->isEnabled());
    }

    // The window with a problem file open and "Draw" pressed draws what `kivo render` draws
    // of the same file, pixel for pixel.
    void openedAndDrawnAsRenderDrawsIt() {
        writeFile(path("damped.kivo"), kDamped);
        chooseOneEquation();
        QString caption;
        chooseInFileDialog(path("damped.kivo"), &caption);
        act("OpenProblem1")->trigger();
        QCOMPARE(caption, QStringLiteral("Open Problem"));

        // The mode of the file, as the main menu would have chosen it, and its labels.
        QCOMPARE(s().Choice, '2');
        QCOMPARE(graph().windowTitle(), QStringLiteral("        2  Equations"));
        QVERIFY(act("Settings1")->isVisible());
        QVERIFY(!act("Samples1")->isVisible());
        QCOMPARE(graph().Label1()->text(), QStringLiteral("X1' = x2"));
        QCOMPARE(graph().Label3()->text(), QStringLiteral("X2' = -x1 - a*x2"));
        QCOMPARE(graph().ParameterLabel(1)->text(), QStringLiteral("a=   0.200"));
        QVERIFY(graph().ParameterLabel(2)->text().isEmpty());
        QCOMPARE(graph().ParameterLabel(3)->text(), QStringLiteral("c=  -1.500"));
        QCOMPARE(graph().Panel2()->text(), QStringLiteral("Damped oscillator"));
        QCOMPARE(graph().Panel9()->text(), QStringLiteral("time"));
        QCOMPARE(s().A, 0.2);
        QVERIFY(s().VertLine);

        graph().TrackBar1()->setValue(3);
        QTest::mouseClick(graph().Draw2Btn(), Qt::LeftButton);
        QVERIFY(s().FunctionCalled && !s().FuncError && !s().TolError);

        const QImage batch = renderedFullGraph({QStringLiteral("render"), path("damped.kivo")});
        QVERIFY(!batch.isNull());
        QCOMPARE(batch.size(), windowFullGraph().size());
        QVERIFY(batch == windowFullGraph());
        // The curve is in the file's colour on the file's background.
        const QImage inside =
            graph().graphScreen().PicMap().image().convertToFormat(QImage::Format_RGB32);
        int purple = 0, background = 0;
        for (int y = 0; y < inside.height(); ++y)
            for (int x = 0; x < inside.width(); ++x) {
                const QRgb c = inside.pixel(x, y);
                purple += c == qRgb(0x80, 0x00, 0x80);
                background += c == qRgb(0xf0, 0xfb, 0xff);
            }
        QVERIFY(purple > 500);
        QVERIFY(background > inside.width() * inside.height() / 2);
    }

    void savedProblemHoldsTheWindowsProblem() {
        chooseOneEquation();
        s().F1Str = "x1*(1-x1)";
        ApplyDomain(s(), "0", "2*p");
        ApplyInitialValue(s(), 1, "0.1");
        chooseInFileDialog(path("logistic"));
        act("SaveProblem1")->trigger();
        // The dialog gives the name its suffix.
        QFile saved(path("logistic.kivo"));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray text = saved.readAll();
        QCOMPARE(text.toStdString(), ProblemFileText(s()));
        QVERIFY(text.contains("end = '2*p'"));

        // Opened again over another problem, it gives the same problem back.
        QTest::mouseClick(m_app->Main().choiceButton(2), Qt::LeftButton);
        QCOMPARE(s().Choice, '2');
        chooseInFileDialog(path("logistic.kivo"));
        act("OpenProblem1")->trigger();
        QCOMPARE(s().Choice, '1');
        QCOMPARE(s().F1Str, std::string("x1*(1-x1)"));
        QCOMPARE(ProblemFileText(s()), text.toStdString());
    }

    void aFileThatCannotBeSavedIsSaid() {
        chooseOneEquation();
        QString message;
        chooseInFileDialog(path("no-such-folder/p.kivo"));
        m_driver->readNextMessage(&message);
        act("SaveProblem1")->trigger();
        QVERIFY2(message.contains(QStringLiteral("No such file or directory")),
                 qPrintable(message));
    }

    void aBadFileIsSaidAndChangesNothing() {
        chooseOneEquation();
        s().F1Str = "t";
        s().Title = "mine";
        graph().Panel2()->setText(QStringLiteral("mine"));
        writeFile(path("bad.kivo"), "mode = \"two\"\n[view]\nmin_y = true\n");
        QString message;
        chooseInFileDialog(path("bad.kivo"));
        m_driver->readNextMessage(&message);
        act("OpenProblem1")->trigger();
        QCOMPARE(message, path("bad.kivo") +
                              QStringLiteral(":3: view.min_y: a number or a formula in quotes is "
                                             "expected, not true or false"));
        QCOMPARE(s().Choice, '1');
        QCOMPARE(s().F1Str, std::string("t"));
        QCOMPARE(graph().Panel2()->text(), QStringLiteral("mine"));
        QCOMPARE(graph().windowTitle(), QStringLiteral("One Equation"));
    }

    void remarksAreSaidAfterOpening() {
        writeFile(path("remarks.kivo"), "mode = 'one'\nstep = 0\nzoom = 3\n");
        QString message;
        m_driver->readNextMessage(&message);
        QVERIFY(graph().OpenProblemFile(QFile::encodeName(path("remarks.kivo")).toStdString()));
        QCOMPARE(message,
                 QStringLiteral("The problem was opened. Kivo said:\n") + path("remarks.kivo") +
                     QStringLiteral(":3: unknown key zoom skipped\n") + path("remarks.kivo") +
                     QStringLiteral(":2: step 0 corrected: the step size is 0.1"));
        QVERIFY(graph().isVisible());
    }

    // A changed problem is offered for saving before a mode replaces it, another problem is
    // opened, Exit leaves it or the window closes; an unchanged one is left without a word.
    void aChangedProblemAsksToBeSaved() {
        using Answer = KivoScrn1::SaveAnswer;
        int asked = 0;
        Answer answer = Answer::Cancel;
        graph().setSaveQuestion([&] {
            ++asked;
            return answer;
        });
        chooseOneEquation();
        QTest::mouseClick(m_app->Main().choiceButton(2), Qt::LeftButton);
        QCOMPARE(asked, 0);
        QCOMPARE(s().Choice, '2');
        QVERIFY(!graph().ProblemChanged());

        // Cancel keeps the problem and its change, whatever asked.
        s().F1Str = "x2*2";
        QVERIFY(graph().ProblemChanged());
        const std::function<void()> leaves[] = {
            [&] { QTest::mouseClick(m_app->Main().choiceButton(1), Qt::LeftButton); },
            [&] { act("OpenProblem1")->trigger(); },
            [&] { act("Exit1")->trigger(); },
            [&] { graph().close(); },
            [&] { m_app->Main().close(); },
        };
        for (const auto& leave : leaves) {
            leave();
            QCOMPARE(s().Choice, '2');
            QCOMPARE(s().F1Str, std::string("x2*2"));
            QVERIFY(graph().isVisible());
            QVERIFY(m_app->Main().isVisible());
        }
        QCOMPARE(asked, 5);

        // Save writes the problem first; then it counts as unchanged.
        answer = Answer::Save;
        chooseInFileDialog(path("changed"));
        act("Exit1")->trigger();
        QCOMPARE(asked, 6);
        QVERIFY(!graph().isVisible());
        QFile saved(path("changed.kivo"));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QVERIFY(saved.readAll().contains("x2*2"));

        // Opened, changed and discarded: the new mode starts.
        QVERIFY(graph().OpenProblemFile(QFile::encodeName(path("changed.kivo")).toStdString()));
        QVERIFY(!graph().ProblemChanged());
        ApplyDomain(s(), "0", "3");
        answer = Answer::Discard;
        QTest::mouseClick(m_app->Main().choiceButton(1), Qt::LeftButton);
        QCOMPARE(asked, 7);
        QCOMPARE(s().Choice, '1');
        m_driver->onNextModal([](QWidget* w) { // unchanged: straight to the file dialog
            auto* dlg = qobject_cast<QFileDialog*>(w);
            QVERIFY(dlg);
            dlg->reject();
        });
        act("OpenProblem1")->trigger();
        QCOMPARE(asked, 7);
    }

    // `kivo FILE.kivo` starts the program with the problem open: the graph window in front of
    // the main menu.
    void openedAtStart() {
        writeFile(path("start.kivo"), "mode = 'pursuit'\nequations = ['cos(t)', 'sin(t)']\n");
        QVERIFY(!graph().isVisible());
        QVERIFY(graph().OpenProblemFile(QFile::encodeName(path("start.kivo")).toStdString()));
        QVERIFY(QTest::qWaitForWindowExposed(&graph()));
        QCOMPARE(graph().windowTitle(), QStringLiteral("        Pursuit Curves"));
        QVERIFY(act("BlinkingOn1")->isChecked());
        QVERIFY(m_app->Main().isVisible());
    }
};

KIVO_WIDGET_TEST_MAIN_SCREEN(ProblemFilesTest, "1440x900")

#include "problem_files_test.moc"
