// The graph window's commands for pictures, driven as a user drives them: the file dialogs,
// the clipboard, the print dialog, the colours window and the message boxes.
#include "app/app_windows.h"
#include "app/main_menu.h"
#include "appearance/color_form.h"
#include "base/problem_state.h"
#include "graph/graph_screen.h"
#include "graph/qt_color.h"
#include "window/kivo_scrn1.h"

#include "common/desktop_fixture.h"

#include <QAction>
#include <QClipboard>
#include <QColorDialog>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include "common/widget_test_main.h"
#include <algorithm>
#include <memory>

using namespace kivo;
using kivo::test::ModalDriver;

namespace {

/// Counts how often a widget is hidden.
class HideCounter : public QObject {
public:
    // The filter watches `w` for as long as the counter lives; Qt drops it when the counter is
    // destroyed, so a local variable in a test is enough.
    explicit HideCounter(QWidget* w) { w->installEventFilter(this); }
    int hides = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Hide) ++hides;
        // False lets the event go on to the widget, which therefore hides as usual.
        return false;
    }
};

/// Chooses `path` in the next file dialog (or cancels it when `path` is empty).
ModalDriver::Action chooseFile(const QString& path) {
    // The path is copied into the action, which runs later from the driver's timer, when the
    // caller's temporary string is gone.
    return [path](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        QVERIFY(dialog);
        if (path.isEmpty()) {
            dialog->reject();
            return;
        }
        // Typed into the name field, as a user does (the file list fills in later).
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        name->setText(path);
        // accept() is protected in QFileDialog but public in QDialog. The call through the base is
        // virtual, so QFileDialog's version still runs.
        static_cast<QDialog*>(dialog)->accept(); // QFileDialog checks the name first
    };
}

} // namespace

// Checks how the graph picture goes out to files, clipboard and printer, how pictures come back
// in, and how the colours window redraws it. The tests start from the same drawn oscillator, so
// the image is never blank at the start. Dialog answers are queued on m_driver before the action
// that opens the dialogs, in the order in which they appear; results are then read from Image1,
// from the files in m_dir or from the clipboard.
class GraphImagesWindowTest : public QObject, protected kivo::test::DesktopFixture<> {
    Q_OBJECT

private:
    // Held by pointer so that each test gets a new directory; destroying it deletes the directory
    // with its files.
    std::unique_ptr<QTemporaryDir> m_dir;

    GraphScreen& screen() { return graph().graphScreen(); }
    // Returned by value, so a caller that keeps the result holds a snapshot that later drawing
    // does not change.
    QImage image1() { return screen().Image1().image(); }
    QString path(const char* name) { return m_dir->filePath(QString::fromLatin1(name)); }
    /// The damped oscillator of the two-equation mode, drawn.
    void drawOscillator() {
        QTest::mouseClick(m_app->Main().choiceButton(2), Qt::LeftButton);
        QVERIFY(graph().isVisible());
        s().F1Str = "x2";
        // With damping 0.1 the swing shrinks as e^(-0.05t), from 1 to about 0.22 at t = 30, so the
        // curve winds inwards and leaves several hundred coloured pixels.
        s().F2Str = "-x1-0.1*x2";
        s().Init[1] = 1;
        s().Init[2] = 0;
        s().DMaxT = 30;
        graph().TrackBar1()->setValue(3);
        // The click handler returns when the run has ended, so the picture is complete from here
        // on.
        graph().Draw2BtnClick();
    }

    // Counts exact matches, alpha included. Blended or lossy pixels of nearly the same colour do
    // not count, so it suits flat fills and unsmoothed lines.
    int count(const QImage& image, QRgb colour) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixel(x, y) == colour;
        return n;
    }

private slots:
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        startDesktop();
        drawOscillator();
    }

    void cleanup() {
        // The desktop is shut down first, while the directory that its windows may still refer to
        // exists.
        finishDesktop();
        m_dir.reset();
    }

    void theSaveDialogOffersKivosFormatsFirst() {
        QFileDialog* dialog = graph().SavePictureDialog1();
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Save Graph as"));
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
        // With no default suffix a name typed without an extension reaches the window unchanged,
        // and the saving test relies on its being refused.
        QCOMPARE(dialog->defaultSuffix(), QString());
        const QStringList filters = dialog->nameFilters();
        // The formats Kivo writes, in both letter cases it accepts.
        QCOMPARE(filters.first(),
                 QStringLiteral("Graph picture or vector file (*.bmp *.BMP *.jpg *.JPG *.jpeg "
                                "*.JPEG *.png *.PNG *.svg *.SVG *.pdf *.PDF)"));
        QCOMPARE(filters.last(), QStringLiteral("All files (*)"));
        QCOMPARE(filters.size(), 12);
        QCOMPARE(dialog->selectedNameFilter(), filters.first());
    }

    void savingWritesTheChosenPictureUnderItsExtension() {
        // The full graph as JPEG under an upper-case extension.
        m_driver->onNextModal(chooseFile(path("graph.JPG")));
        act("IncludeAxisLabels1")->trigger();
        QImage full(path("graph.JPG"), "JPEG");
        // JPEG changes pixel values, so just the size is compared; 906 by 626 is the full graph
        // with its labels.
        QCOMPARE(full.size(), QSize(906, 626));

        // The inside as BMP: the rectangle pixel for pixel.
        m_driver->onNextModal(chooseFile(path("inside.BMP")));
        act("Onlyinsiderectangle1")->trigger();
        // Under the name as typed.
        QVERIFY(!QFile::exists(path("inside.bmp")));
        // BMP keeps the pixels exactly. The conversion brings both images to one format, since
        // QImage's comparison also looks at the format.
        QCOMPARE(QImage(path("inside.BMP"), "BMP").convertToFormat(QImage::Format_RGB32), image1());

        // The full graph as vectors: an SVG and a PDF document.
        m_driver->onNextModal(chooseFile(path("graph.svg")));
        act("IncludeAxisLabels1")->trigger();
        m_driver->onNextModal(chooseFile(path("graph.PDF")));
        act("IncludeAxisLabels1")->trigger();
        QFile svg(path("graph.svg")), pdf(path("graph.PDF"));
        QVERIFY(svg.open(QIODevice::ReadOnly) && svg.readAll().contains("viewBox=\"0 0 906 626\""));
        QVERIFY(pdf.open(QIODevice::ReadOnly) && pdf.readAll().startsWith("%PDF"));

        // A mixed-case extension and no extension are refused with the two lines.
        for (const char* name : {"graph.Jpg", "graph"}) {
            QString message;
            // The file choice is queued before the message because the dialog opens first and the
            // message box follows it.
            m_driver->onNextModal(chooseFile(path(name)));
            m_driver->readNextMessage(&message);
            act("IncludeAxisLabels1")->trigger();
            QCOMPARE(message, QStringLiteral("Sorry, can only save to Bitmaps\nJPEGs or PNGs "));
        }
        // Cancelled: nothing.
        m_driver->onNextModal(chooseFile(QString()));
        act("Onlyinsiderectangle1")->trigger();
        // The refused and the cancelled attempts must have left no file. QDir sorts by name by
        // default, ignoring case, which gives this order.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files),
                 QStringList({"graph.JPG", "graph.PDF", "graph.svg", "inside.BMP"}));
    }

    void anOpenedPictureFillsTheRectangleUnderLaterDrawing() {
        QImage picture(100, 50, QImage::Format_RGB32);
        picture.fill(qRgb(255, 200, 0));
        QVERIFY(picture.save(path("picture.png")));
        m_driver->onNextModal(chooseFile(path("picture.png")));
        act("OpenGraph1")->trigger();
        // The 100 by 50 picture is stretched to the whole 776 by 466 rectangle without keeping its
        // proportions: 361616 pixels of the one colour, with no border left.
        QCOMPARE(count(image1(), qRgb(255, 200, 0)), 776 * 466);
        // Composed: the full graph holds it too; the curve drawn later goes on top.
        QCOMPARE(screen().PicMap().image(), image1());
        graph().Draw2BtnClick();
        QVERIFY(count(image1(), ToQColor(s().DColor).rgb()) > 300);
        // The curve may cover fewer than 5000 pixels, so at least 356617 keep the picture's
        // colour. A redraw that cleared the background first would fail here.
        QVERIFY(count(image1(), qRgb(255, 200, 0)) > 776 * 466 - 5000);
    }

    void aFileThatCannotBeOpenedSaysWhyAndLeavesTheGraph_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        // QByteArray() is null and means that no file is written. QByteArray("") in the empty row
        // is not null, so there a file of zero bytes is made.
        QTest::newRow("missing") << "none.png" << QByteArray() << "File does not exist.";
        QTest::newRow("gif") << "picture.gif" << QByteArray("GIF89a")
                             << "Sorry, only Bitmaps, JPEGs\nor PNGs can be opened";
        QTest::newRow("empty") << "empty.bmp" << QByteArray("")
                               << "Cannot open empty.bmp:\nThe file is empty.";
        // The letter x is byte 0x78, which is why the message quotes 0x78 0x78 as the start of the
        // file.
        QTest::newRow("not a jpeg") << "text.jpg" << QByteArray(300, 'x')
                                    << "Cannot open text.jpg:\nThe file is damaged or is not a "
                                       "JPEG picture (Not a JPEG file: starts with 0x78 0x78).";
    }
    void aFileThatCannotBeOpenedSaysWhyAndLeavesTheGraph() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        const QString file = m_dir->filePath(name);
        // Tests for null and not for empty; otherwise the zero-byte file would not be created and
        // that row would behave like the missing one.
        if (!bytes.isNull()) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        const QImage before = image1();
        QString shown;
        m_driver->onNextModal(chooseFile(file));
        m_driver->readNextMessage(&shown);
        act("OpenGraph1")->trigger();
        QCOMPARE(shown, message);
        QCOMPARE(image1(), before);
    }

    void aCopiedGraphPastesBackAndTextIsNoPicture() {
        const QImage drawn = image1();
        act("CopyGraph1")->trigger();
        const QImage onClipboard = QGuiApplication::clipboard()->image();
        // The clipboard may hand the image back in another pixel format, so it is converted before
        // the comparison.
        QCOMPARE(onClipboard.convertToFormat(QImage::Format_RGB32), drawn);
        // Beside the picture, the same graph as an SVG document.
        const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
        QVERIFY(copied && copied->hasFormat(QStringLiteral("image/svg+xml")));
        const QByteArray svg = copied->data(QStringLiteral("image/svg+xml"));
        QVERIFY(svg.startsWith("<?xml"));
        QVERIFY(svg.contains("<polyline"));
        act("ClearScreen1")->trigger();
        // Shows that clearing really changed the picture; without it the paste could do nothing
        // and the next comparison would still hold.
        QVERIFY(image1() != drawn);
        act("PasteGraph1")->trigger();
        QCOMPARE(image1(), drawn);

        // The text replaces the copied graph, so the second paste finds no picture and has to
        // leave the rectangle alone.
        QGuiApplication::clipboard()->setText(QStringLiteral("x1' = x2"));
        QString shown;
        m_driver->readNextMessage(&shown);
        act("PasteGraph1")->trigger();
        QCOMPARE(shown, QStringLiteral("Sorry..not a bitmap"));
        QCOMPARE(image1(), drawn);
    }

    void printingToAPdfPutsTheFullGraphOnThePage() {
        QPrinter* printer = graph().printer();
        // The window's own printer is set before the command, so accepting the dialog unchanged
        // prints to this file.
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(path("graph.pdf"));
        // Created before the command so that it sees the status bar being hidden while trigger()
        // is still running.
        HideCounter statusHides(graph().StatusBar1());
        m_driver->onNextModal([](QWidget* w) {
            QVERIFY(qobject_cast<QPrintDialog*>(w));
            qobject_cast<QDialog*>(w)->accept();
        });
        act("PrintGraph1")->trigger();
        QCOMPARE(statusHides.hides, 1);             // hidden while the page is drawn...
        QVERIFY(graph().StatusBar1()->isVisible()); // ... and shown again

        const int dpi = 100;
        // The page is turned into page.png by the pdftoppm program, which must be installed;
        // execute() waits for it and gives a nonzero result if it cannot be started.
        QCOMPARE(QProcess::execute("pdftoppm", {"-r", QString::number(dpi), "-png", "-singlefile",
                                                path("graph.pdf"), path("page")}),
                 0);
        const QImage page = QImage(path("page.png")).convertToFormat(QImage::Format_RGB32);
        QVERIFY(!page.isNull());
        // What is not white lies in the print rectangle, and reaches near its left edge (the
        // equations start at the left of the full graph).
        const QRect paint = printer->pageLayout().paintRectPixels(dpi);
        const int right =
            40 + qRound(0.8 * printer->pageLayout().paintRectPixels(printer->resolution()).width());
        // Scales printer pixels to those of the 100 dpi page: at 1200 dpi the margin of 40 becomes
        // 3.3. The printable area's own corner is added because the printer counts from there.
        const double toPage = double(dpi) / printer->resolution();
        const QRectF expected(paint.left() + 40 * toPage, paint.top() + 30 * toPage,
                              (right - 40) * toPage, (right * 626.0 / 906 - 30) * toPage);
        // Grows to the bounding box of the dark pixels. It starts as a null rectangle, which the
        // union ignores; grey levels from 200 up count as paper.
        QRect ink;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                if (qGray(page.pixel(x, y)) < 200) ink |= QRect(x, y, 1, 1);
        QVERIFY(!ink.isEmpty());
        // Two pixels are allowed on each side for rounding between the two resolutions.
        QVERIFY2(expected.adjusted(-2, -2, 2, 2).contains(QRectF(ink)),
                 qPrintable(QStringLiteral("ink %1,%2 %3x%4")
                                .arg(ink.x())
                                .arg(ink.y())
                                .arg(ink.width())
                                .arg(ink.height())));
        // Lying inside the rectangle is not enough, as a tiny graph would too. The ink must also
        // begin within 5 pixels of the left edge and reach into the last tenth of the width.
        QVERIFY(ink.left() < expected.left() + 5);
        QVERIFY(ink.right() > expected.right() - 0.1 * expected.width());
    }

    void aCancelledPrintShowsTheStatusBarAgain() {
        HideCounter statusHides(graph().StatusBar1());
        m_driver->onNextModal([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
        act("PrintGraph1")->trigger();
        // The bar is hidden after the dialog has been accepted, so a cancelled print causes no
        // hide at all.
        QCOMPARE(statusHides.hides, 0);
        QVERIFY(graph().StatusBar1()->isVisible());
    }

    void theColoursWindowIsClosedToChoicesWhileARunDraws() {
        act("Colors1")->trigger();
        ColorForm& form = m_app->ColorWindow();
        QVERIFY(form.isEnabled());
        // Starts true, so the test fails if the run never comes to its fifth pause.
        bool enabledWhileDrawing = true;
        // The drawing in init has already left its pauses in the record, so it is emptied for the
        // run under test.
        m_pause.pauses.clear();
        m_pause.onPause = [&](int count) {
            if (count == 5) enabledWhileDrawing = form.isEnabled();
        };
        graph().Draw2BtnClick();
        m_pause.onPause = nullptr;
        QVERIFY(!enabledWhileDrawing);
        QVERIFY(form.isEnabled());
    }

    void theColoursWindowRedrawsTheSolutionOnANewBackground() {
        act("Colors1")->trigger();
        ColorForm& form = m_app->ColorWindow();
        QVERIFY(form.isVisible());
        QVERIFY(!form.isModal());
        s().DrawSpeed = 40;
        m_pause.pauses.clear();
        // The colour dialog is modal although the colours window is not, so its answer is queued
        // before the button is clicked.
        m_driver->onNextModal([](QWidget* w) {
            auto* picker = qobject_cast<QColorDialog*>(w);
            QVERIFY(picker);
            QCOMPARE(picker->currentColor(), QColor(Qt::white));
            picker->setCurrentColor(QColor(255, 255, 0));
            picker->accept();
        });
        QTest::mouseClick(form.BackBtn(), Qt::LeftButton);
        // Color keeps red in its lowest byte: yellow, with red 255, green 255 and blue 0, is
        // 0x00FFFF, where Qt would write 0xFFFF00.
        QCOMPARE(s().BColor, Color(0x00FFFF));
        QVERIFY(form.isVisible()); // open for the next choice
        // 3 is where drawOscillator left the slider; the 40 written straight into the state does
        // not outlast the redraw.
        QCOMPARE(s().DrawSpeed, 3);
        // The rectangle is yellow, and the solution is drawn on it again, with no pause.
        const QImage shown = image1();
        QCOMPARE(shown.pixel(100, 100), qRgb(255, 255, 0));
        QVERIFY(count(shown, ToQColor(s().DColor).rgb()) > 300);
        // Needed because the count below would also agree for an empty record, which would mean
        // that nothing was redrawn.
        QVERIFY(!m_pause.pauses.empty());
        QCOMPARE(std::count(m_pause.pauses.begin(), m_pause.pauses.end(), 0),
                 std::ptrdiff_t(m_pause.pauses.size()));

        // The font colour reaches the title and the horizontal-label panels.
        act("Colors1")->trigger();
        m_driver->onNextModal([](QWidget* w) {
            auto* picker = qobject_cast<QColorDialog*>(w);
            picker->setCurrentColor(QColor(255, 0, 0));
            picker->accept();
        });
        QTest::mouseClick(form.FontBtn(), Qt::LeftButton);
        // Read from the palettes, since the two panels are widgets of their own and not part of
        // the Image1 picture.
        QCOMPARE(graph().Panel2()->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        QCOMPARE(graph().Panel9()->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    }
};

KIVO_WIDGET_TEST_MAIN_SCREEN(GraphImagesWindowTest, "1440x900")

#include "kivo_scrn1_images_test.moc"
