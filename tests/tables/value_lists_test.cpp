// The value-list windows driven as a user drives them: shown for each mode, printed to PDF
// files, cut and copied, saved and saved as.
#include "base/problem_state.h"
#include "base/services.h"
#include "common/fresh_problem.h"
#include "tables/func_list.h"
#include "tables/list_headers.h"
#include "tables/list_printing.h"
#include "tables/soln_vals.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QtTest>

#include <csignal>
#include <memory>
#include <sys/resource.h>

using namespace kivo;

namespace {

using kivo::test::freshProblem;

// Both windows report to one such sink, so a test counts the messages of either window in `texts`.
struct RecordingMessages : MessageSink {
    QStringList texts;
    void ShowMessage(const std::string& text) override { texts << QString::fromStdString(text); }
};

/// Lines "line 1" .. "line n".
std::vector<std::string> numberedLines(int n) {
    std::vector<std::string> lines;
    for (int i = 1; i <= n; ++i)
        lines.push_back("line " + std::to_string(i));
    return lines;
}

// A file that cannot be opened gives a marker text instead of an empty array, so it never compares
// equal to a file that is expected to be empty.
QByteArray readFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return "<unreadable>";
    return f.readAll();
}

// Replaces whatever the file held; the destructor closes it, so the data is out when the helper
// returns. A failed open ends only this helper: the test is marked as failed, but its caller goes
// on.
void writeFile(const QString& path, const QByteArray& data) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

/// The pages of a PDF file as pdftotext lays their text out.
QStringList pdfPages(const QString& path) {
    // Without the tool the result is an empty list, which the caller's check for at least two
    // pages turns into a failure, not a skip.
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty()) {
        qWarning("pdftotext (poppler-utils) is needed to read the printed pages");
        return {};
    }
    QProcess p;
    p.start(tool, {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // Also false when the process never started; either way the caller sees no pages.
    if (!p.waitForFinished(30000)) return {};
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    // A form feed ends each page, so two pages split into three pieces and the empty last one must
    // not count as a page. Just one piece is dropped: a blank page printed at the end still stays
    // in the list and is noticed.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    return pages;
}

/// The non-empty lines of a page, without the spaces pdftotext adds on their left.
QStringList textLines(const QString& page) {
    QStringList out;
    for (const QString& line : page.split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty()) out << line.trimmed();
    return out;
}

/// Records a printout's layout: each text with its place and page.
struct RecordingCanvas : PrintCanvas {
    struct Text {
        int page, x, y;
        QString text;
    };
    // A test may change the sizes before it hands the canvas to PrintList. With the defaults a
    // short list stays on one page.
    int pageHeight = 1000;
    int textHeight = 10;
    // Counts from 1 and is stamped on each text as it is drawn. After a printout it is the number
    // of pages begun, including one that received no text.
    int page = 1;
    std::vector<Text> texts;
    int PageHeight() const override { return pageHeight; }
    int TextHeight() const override { return textHeight; }
    void TextOut(int x, int y, const QString& text) override {
        texts.push_back({page, x, y, text});
    }
    void NewPage() override { ++page; }
};

/// Selects characters [from, to) of the text area.
void select(QPlainTextEdit* edit, int from, int to) {
    // textCursor() returns a copy, so the selection takes effect only once the cursor is set back.
    // A line break counts as one position, and equal ends select nothing.
    QTextCursor c = edit->textCursor();
    // Moves anchor and position together; the next call keeps the anchor and moves the position
    // alone, which spans the selection.
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    edit->setTextCursor(c);
}

} // namespace

// Lets one test body drive either window: a data row carries the kind and list() turns it into the
// window.
enum class ListKind { Solution, Function };
// A type must be known to Qt's meta-type system before it can be a column of test data, and the
// macro has to stand outside any namespace.
Q_DECLARE_METATYPE(ListKind)
Q_DECLARE_METATYPE(std::optional<PrintedHeader>)

class TestValueLists : public QObject {
    Q_OBJECT

private:
    // The windows are built on this problem, so it is declared before them and destroyed after
    // them.
    std::unique_ptr<ProblemState> m_state;
    std::unique_ptr<SolnVals> m_soln;
    std::unique_ptr<FuncList> m_func;
    RecordingMessages m_messages;
    std::unique_ptr<QTemporaryDir> m_tmp;

    ProblemState& s() { return *m_state; }
    // The cast gives both branches one type; the two window classes alone have no common type for
    // the conditional. The reference dies with the next open(), so a test calls open() first and
    // list() afterwards.
    ValueList& list(ListKind kind) {
        return kind == ListKind::Solution ? static_cast<ValueList&>(*m_soln) : *m_func;
    }
    // Only builds the name inside the temporary folder; a subfolder in it has to be made by the
    // test.
    QString path(const QString& name) const { return m_tmp->filePath(name); }
    QString dir() const { return m_tmp->path(); }

    /// A fresh problem in the mode with both windows made as the program makes them.
    void open(char choice, int m = 3) {
        // The old windows go before their problem is replaced, so neither is left with a reference
        // to a destroyed state.
        m_soln.reset();
        m_func.reset();
        m_state = freshProblem(choice, m);
        m_soln = std::make_unique<SolnVals>(s());
        m_func = std::make_unique<FuncList>(s());
        for (ValueList* w :
             {static_cast<ValueList*>(m_soln.get()), static_cast<ValueList*>(m_func.get())})
            w->setMessages(&m_messages);
        // Messages from an earlier problem or from making the windows do not count in the test.
        m_messages.texts.clear();
    }

    /// Prints the list to a PDF file through its Print command.
    void printToPdf(ValueList& w, const QString& file) {
        // Stands in for the print dialog: it sets the printer up and answers true for accepted.
        // The file name is captured by value because the window keeps the callback after this
        // helper returns. The fixed paper size keeps the page breaks independent of the machine's
        // default printer.
        w.setPrintDialog([file](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(file);
            printer.setPageSize(QPageSize(QPageSize::A4));
            return true;
        });
        w.Print1Click();
    }

private slots:
    // Runs before each test row, so every row starts with an empty folder and new windows in mode
    // '1'. A test that needs another mode calls open() again, which also discards any flag already
    // set on the old problem.
    void init() {
        m_tmp = std::make_unique<QTemporaryDir>();
        open('1');
    }
    // Ends the windows while the problem and the message sink they were given still exist.
    void cleanup() {
        m_soln.reset();
        m_func.reset();
    }

    // QtTest runs these slots in the order declared. A slot ending in _data fills the table for
    // its namesake, which then runs once per row, with init() and cleanup() around each.
    void startsWithOneLineAndTakesAWholeListAtOnce();
    void solutionWindowFollowsTheMode_data();
    void solutionWindowFollowsTheMode();
    void functionWindowKeepsItsSize();
    void textAreaFollowsTheWindowsSize();
    void printedHeaders_data();
    void printedHeaders();
    void printLayoutBreaksBeforeALineThatDoesNotFit();
    void printedPages_data();
    void printedPages();
    void printCancelledPrintsNothing();
    void printSaveAndSaveAsWaitForADrawing_data();
    void printSaveAndSaveAsWaitForADrawing();
    void saveAsNamesTheWindowAndWritesExactlyTheLines_data();
    void saveAsNamesTheWindowAndWritesExactlyTheLines();
    void saveWithoutANameAsksForOne();
    void saveAsPresetsTheLastName();
    void failedSaveKeepsTheOldFile_data();
    void failedSaveKeepsTheOldFile();
    void cutAndCopy_data();
    void cutAndCopy();
    void exitHidesTheWindowAndKeepsTheList();
    void menuBarInItsOrder();
};

void TestValueLists::startsWithOneLineAndTakesAWholeListAtOnce() {
    for (ListKind kind : {ListKind::Solution, ListKind::Function}) {
        ValueList& w = list(kind);
        // A window that was never given a list holds one placeholder line.
        QCOMPARE(w.Lines(), QStringList{QStringLiteral("Values")});
        QVERIFY(!w.isVisible());
        w.SetLines(numberedLines(10000));
        QCOMPARE(w.LineCount(), 10000);
        QCOMPARE(w.Lines().first(), QStringLiteral("line 1"));
        QCOMPARE(w.Lines().last(), QStringLiteral("line 10000"));
        w.SetLines({});
        // An emptied list counts no lines and saves no bytes, not even a line feed, although an
        // empty Qt text document still has one block.
        QCOMPARE(w.LineCount(), 0);
        QCOMPARE(w.SavedText(), QByteArray());
    }
    QCOMPARE(m_soln->windowTitle(), QStringLiteral("Solution Values"));
    QCOMPARE(m_func->windowTitle(), QStringLiteral("Function Values"));
    QCOMPARE(m_soln->pos(), QPoint(393, 187));
    QCOMPARE(m_func->pos(), QPoint(394, 186));
    QCOMPARE(m_soln->Values()->geometry(), QRect(16, 35, 247, 247));
    // Plain show() keeps the sizes from construction. ShowList() would fit the window to the mode,
    // which for one equation means a width of 264 instead of 293.
    m_soln->show();
    QCOMPARE(m_soln->centralWidget()->size(), QSize(293, 343));
    QCOMPARE(m_soln->Values()->geometry(), QRect(16, 35, 247, 247));
    QCOMPARE(m_soln->Label1()->geometry(), QRect(10, 10, 247, 16));
    // The columns line up in a fixed-pitch face.
    QVERIFY(QFontInfo(m_soln->Values()->font()).fixedPitch());
}

void TestValueLists::solutionWindowFollowsTheMode_data() {
    QTest::addColumn<char>("mode");
    QTest::addColumn<int>("m");
    QTest::addColumn<int>("windowWidth");
    QTest::addColumn<int>("areaWidth");
    QTest::addColumn<int>("labelWidth");
    QTest::addColumn<QString>("header");
    // In modes '1' and '2' the label is wider than the text area, 247 against 225; in the other
    // rows both have the same width.
    QTest::newRow("one equation") << '1' << 1 << 264 << 225 << 247
                                  << QStringLiteral("       t            X1");
    QTest::newRow("two equations")
        << '2' << 2 << 264 << 225 << 247 << QStringLiteral("       t            X1          X2");
    QTest::newRow("M = 3") << '3' << 3 << 430 << 380 << 380
                           << QStringLiteral("       t            X1          X2          X3");
    QTest::newRow("M = 4") << '3' << 4 << 430 << 380 << 380
                           << QStringLiteral("       t            X1          X2          X3     "
                                             "      X4");
    QTest::newRow("M = 5") << '3' << 5 << 470 << 420 << 420
                           << QStringLiteral("       t            X1          X2          X3     "
                                             "      X4          X5");
    // Same header text and widths as M = 4; the pursuit differs only in the window's caption.
    QTest::newRow("pursuit") << '4' << 4 << 430 << 380 << 380
                             << QStringLiteral("       t            X1          X2          X3   "
                                               "        X4");
}

void TestValueLists::solutionWindowFollowsTheMode() {
    QFETCH(char, mode);
    QFETCH(int, m);
    QFETCH(int, windowWidth);
    QFETCH(int, areaWidth);
    QFETCH(int, labelWidth);
    QFETCH(QString, header);
    open(mode, m);
    m_soln->ShowList();
    QVERIFY(m_soln->isVisible());
    QCOMPARE(m_soln->Label1()->text(), header);
    // The pursuit's columns are named in the caption: the pursued point, then the pursuer.
    QCOMPARE(m_soln->windowTitle(),
             mode == '4' ? QStringLiteral("Solution Values: pursued X1, X2; pursuer X3, X4")
                         : QStringLiteral("Solution Values"));
    // ShowList() also moves the window: x goes from the 393 of construction to 344, while y stays.
    QCOMPARE(m_soln->x(), 344);
    QCOMPARE(m_soln->y(), 187);
    QCOMPARE(m_soln->centralWidget()->size(), QSize(windowWidth, 343));
    QCOMPARE(m_soln->Values()->width(), areaWidth);
    QCOMPARE(m_soln->Values()->height(), 247);
    QCOMPARE(m_soln->Label1()->width(), labelWidth);
    // The whole header is readable in its label, and a full line of the mode needs no
    // sideways scrolling.
    QVERIFY(m_soln->Label1()->fontMetrics().horizontalAdvance(header) <= labelWidth);
    // The characters in a full line: "   0.000     1.0000" has 19, and the other modes take 8 for
    // t and 10 per unknown, so M = 5 needs 58.
    const int columns = mode == '1' ? 19 : 8 + 10 * m;
    std::vector<std::string> lines(40, std::string(static_cast<std::size_t>(columns), '8'));
    m_soln->SetLines(lines);
    // Forty lines overflow the height of 247, so the vertical bar appears and takes some of the
    // width. The sideways check below means something only after that, hence the wait for Qt to
    // lay the text out.
    QTRY_VERIFY(m_soln->Values()->verticalScrollBar()->maximum() > 0);
    QCOMPARE(m_soln->Values()->horizontalScrollBar()->maximum(), 0);
}

void TestValueLists::functionWindowKeepsItsSize() {
    // Mode '2' narrows the solution window to 264, so it shows that the function window keeps the
    // place and sizes it was built with.
    open('2', 2);
    m_func->ShowList();
    QVERIFY(m_func->isVisible());
    QCOMPARE(m_func->Label1()->text(), QStringLiteral("           t             Y(t)"));
    QCOMPARE(m_func->pos(), QPoint(394, 186));
    QCOMPARE(m_func->centralWidget()->size(), QSize(293, 343));
    QCOMPARE(m_func->Values()->geometry(), QRect(16, 35, 247, 247));
}

void TestValueLists::textAreaFollowsTheWindowsSize() {
    open('3', 5);
    m_soln->ShowList();
    // For M = 5 the text area is 420 x 247; the extra 100 and 60 pixels go to it in full, giving
    // 520 x 307. The label grows in width only.
    m_soln->resize(m_soln->width() + 100, m_soln->height() + 60);
    QTRY_COMPARE(m_soln->Values()->size(), QSize(520, 307));
    QCOMPARE(m_soln->Label1()->width(), 520);
    m_soln->ShowList(); // shown again for the mode: its designed sizes
    QCOMPARE(m_soln->Values()->width(), 420);
}

void TestValueLists::printedHeaders_data() {
    QTest::addColumn<char>("mode");
    QTest::addColumn<int>("m");
    QTest::addColumn<ListKind>("kind");
    QTest::addColumn<std::optional<PrintedHeader>>("expected");
    // The length of the rule is given per row because it does not follow from the text: the short
    // function header has 35 dashes, as many as the longer one for two equations.
    auto header = [](const char* text, int dashes) {
        return std::optional<PrintedHeader>(
            PrintedHeader{text, std::string(static_cast<std::size_t>(dashes), '-')});
    };
    QTest::newRow("one equation") << '1' << 1 << ListKind::Solution
                                  << header("         t           X1", 24);
    QTest::newRow("two equations")
        << '2' << 2 << ListKind::Solution << header("         t           X1           X2", 35);
    QTest::newRow("M = 3") << '3' << 3 << ListKind::Solution
                           << header("         t           X1            X2           X3", 42);
    QTest::newRow("M = 4") << '3' << 4 << ListKind::Solution
                           << header("         t           X1            X2           X3    "
                                     "       X4",
                                     53);
    QTest::newRow("M = 5") << '3' << 5 << ListKind::Solution
                           << header("         t           X1            X2           X3    "
                                     "       X4           x5",
                                     67);
    // An empty optional means that neither header nor rule is printed, so the list starts at the
    // top of the page.
    QTest::newRow("pursuit") << '4' << 4 << ListKind::Solution << std::optional<PrintedHeader>();
    QTest::newRow("function, one equation")
        << '1' << 1 << ListKind::Function << header("         t           Y(t)", 35);
    // Paired with the row above to show that the function's heading does not depend on the mode.
    QTest::newRow("function, M = 5")
        << '3' << 5 << ListKind::Function << header("         t           Y(t)", 35);
}

void TestValueLists::printedHeaders() {
    QFETCH(char, mode);
    QFETCH(int, m);
    QFETCH(ListKind, kind);
    QFETCH(std::optional<PrintedHeader>, expected);
    open(mode, m);
    ValueList& w = list(kind);
    w.SetLines({"   0.000     1.0000", "   0.100     1.1052"});
    // The canvas replaces the printer, so exact places can be compared without fonts or a PDF.
    RecordingCanvas canvas;
    PrintList(canvas, w.PrintedHeading(), w.Lines());

    std::vector<RecordingCanvas::Text> wanted;
    // y is the last place taken. Without a heading the first line lands at 20; with one, header
    // and rule take 10 and 20 and the first line moves to 30.
    int y = 10;
    if (expected) {
        wanted.push_back({1, 10, 10, QString::fromStdString(expected->header)});
        wanted.push_back({1, 10, 20, QString::fromStdString(expected->rule)});
        y = 20;
    }
    wanted.push_back({1, 10, y + 10, QStringLiteral("   0.000     1.0000")});
    wanted.push_back({1, 10, y + 20, QStringLiteral("   0.100     1.1052")});
    // Checked before the loop, which would otherwise read past the end of a shorter printout.
    QCOMPARE(canvas.texts.size(), wanted.size());
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        QCOMPARE(canvas.texts[i].text, wanted[i].text);
        QCOMPARE(canvas.texts[i].x, wanted[i].x);
        QCOMPARE(canvas.texts[i].y, wanted[i].y);
        QCOMPARE(canvas.texts[i].page, 1);
    }
}

void TestValueLists::printLayoutBreaksBeforeALineThatDoesNotFit() {
    // Pages of 100 pixels, lines of 10: after the header and the rule (10, 20) the lines sit
    // at 30 .. 90 (the last one ends at 100); the next page starts at 20.
    RecordingCanvas canvas;
    canvas.pageHeight = 100;
    QStringList lines;
    for (int i = 1; i <= 20; ++i)
        lines << QStringLiteral("line %1").arg(i);
    PrintList(canvas, FunctionPrintedHeader(), lines);

    // Twenty lines plus header and rule. The heading takes the first two entries, so entry i holds
    // line i - 1.
    QCOMPARE(canvas.texts.size(), std::size_t(22));
    QCOMPARE(canvas.texts[2].y, 30);
    QCOMPARE(canvas.texts[8].text, QStringLiteral("line 7"));
    QCOMPARE(canvas.texts[8].y, 90);
    QCOMPARE(canvas.texts[8].page, 1);
    QCOMPARE(canvas.texts[9].text, QStringLiteral("line 8"));
    QCOMPARE(canvas.texts[9].page, 2);
    QCOMPARE(canvas.texts[9].y, 20);
    QCOMPARE(canvas.texts[16].text, QStringLiteral("line 15"));
    QCOMPARE(canvas.texts[16].page, 2);
    QCOMPARE(canvas.texts[16].y, 90);
    QCOMPARE(canvas.texts[17].page, 3);
    QCOMPARE(canvas.texts[17].y, 20);
    QCOMPARE(canvas.page, 3); // no empty page after the last line
    for (const auto& t : canvas.texts)
        QVERIFY2(t.y + 10 <= 100, "every line fits whole on its page");

    // A page shorter than one line still gets one line each.
    RecordingCanvas tiny;
    // Even the first place, y = 20, lies beyond a page of 15, so a layout that kept breaking until
    // a line fits would never end. The break comes between the two lines and not before the first.
    tiny.pageHeight = 15;
    PrintList(tiny, std::nullopt, {QStringLiteral("a"), QStringLiteral("b")});
    QCOMPARE(tiny.page, 2);
    QCOMPARE(tiny.texts[1].y, 20);
}

void TestValueLists::printedPages_data() {
    QTest::addColumn<char>("mode");
    QTest::addColumn<ListKind>("kind");
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("rule");
    // The headers are written with single spaces because the spacing pdftotext returns is not
    // compared. An empty header marks a list that is printed without heading.
    QTest::newRow("two equations")
        << '2' << ListKind::Solution << QStringLiteral("t X1 X2") << QString(35, QLatin1Char('-'));
    QTest::newRow("function") << '1' << ListKind::Function << QStringLiteral("t Y(t)")
                              << QString(35, QLatin1Char('-'));
    QTest::newRow("pursuit") << '4' << ListKind::Solution << QString() << QString();
}

void TestValueLists::printedPages() {
    QFETCH(char, mode);
    QFETCH(ListKind, kind);
    QFETCH(QString, header);
    QFETCH(QString, rule);
    open(mode, mode == '4' ? 4 : 2);
    // Print does nothing until this is set, and it must come after open(), which makes a new
    // problem.
    s().FunctionCalled = true;
    ValueList& w = list(kind);
    std::vector<std::string> lines;
    // The first column grows with each line, so a lost, doubled or swapped line shows. For i = 10
    // the values are 1.000, 15.0000 and -20.0000. The first column is never negative, so a line
    // that starts with a dash can only be the rule.
    for (int i = 0; i < 150; ++i)
        lines.push_back(QStringLiteral("%1 %2 %3")
                            .arg(i * 0.1, 8, 'f', 3)
                            .arg(i * 1.5, 10, 'f', 4)
                            .arg(-i * 2.0, 10, 'f', 4)
                            .toStdString());
    w.SetLines(lines);
    const QString pdf = path(QStringLiteral("list.pdf"));
    printToPdf(w, pdf);
    QVERIFY(QFileInfo::exists(pdf));

    const QStringList pages = pdfPages(pdf);
    // Also fails when the pages could not be read, since the list is then empty.
    QVERIFY2(pages.size() >= 2, "150 lines at 10 points fill more than one page");
    QStringList printed;
    for (int p = 0; p < pages.size(); ++p) {
        QStringList onPage = textLines(pages[p]);
        QVERIFY(!onPage.isEmpty());
        // Only the first page carries the heading. Taking it off leaves nothing but lines of the
        // list, so the pages can be joined and compared with what was put in.
        if (p == 0 && !header.isEmpty()) {
            QCOMPARE(onPage.takeFirst().simplified(), header);
            QCOMPARE(onPage.takeFirst(), rule);
        }
        // Later pages (and every page in pursuit) start with a line of the list.
        QVERIFY2(!onPage.first().startsWith(QLatin1Char('t')), qPrintable(onPage.first()));
        QVERIFY(!onPage.first().startsWith(QLatin1Char('-')));
        printed << onPage;
    }
    // Every line once, in order, each whole.
    QCOMPARE(printed.size(), 150);
    // Runs of spaces are collapsed on both sides, as pdftotext spaces columns by their place on
    // the page and not by the characters printed.
    for (int i = 0; i < 150; ++i)
        QCOMPARE(printed[i].simplified(), QString::fromStdString(lines[i]).simplified());
}

void TestValueLists::printCancelledPrintsNothing() {
    s().FunctionCalled = true;
    m_soln->SetLines(numberedLines(3));
    const QString pdf = path(QStringLiteral("cancelled.pdf"));
    int asked = 0;
    // Sets up the output file before refusing, so a printout started in spite of the refusal would
    // leave a file for the check below to find.
    m_soln->setPrintDialog([&](QPrinter& printer) {
        ++asked;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return false;
    });
    m_soln->Print1Click();
    QCOMPARE(asked, 1);
    QVERIFY(!QFileInfo::exists(pdf));
}

void TestValueLists::printSaveAndSaveAsWaitForADrawing_data() {
    QTest::addColumn<ListKind>("kind");
    QTest::newRow("solution") << ListKind::Solution;
    QTest::newRow("function") << ListKind::Function;
}

void TestValueLists::printSaveAndSaveAsWaitForADrawing() {
    QFETCH(ListKind, kind);
    ValueList& w = list(kind);
    w.SetLines(numberedLines(5));
    // One counter serves both the print dialog and the file chooser: zero proves that none of the
    // three commands got as far as asking.
    int asked = 0;
    w.setPrintDialog([&](QPrinter&) {
        ++asked;
        return false;
    });
    w.setFileChooser([&](const QString&) {
        ++asked;
        return path(QStringLiteral("early.txt"));
    });
    // The premise of the test: a fresh problem has drawn nothing yet.
    QVERIFY(!s().FunctionCalled);
    w.Print1Click();
    w.Save1Click();
    w.SaveAs1Click();
    QCOMPARE(asked, 0);
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("early.txt"))));
    QVERIFY(w.NFileName().isEmpty());

    // Cut and Copy do not wait.
    select(w.Values(), 0, 6);
    // Copying leaves the selection in place, so the cut below removes the same six characters. The
    // line feed is not among them, so an empty first line remains.
    w.Copy1Click();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("line 1"));
    w.Cut1Click();
    QCOMPARE(w.Lines().first(), QString());

    // Once something has been drawn they work.
    s().FunctionCalled = true;
    // The refused commands left no file name behind, so Save has to ask, which brings the counter
    // to one.
    w.Save1Click();
    QCOMPARE(asked, 1);
    QVERIFY(QFileInfo::exists(path(QStringLiteral("early.txt"))));
}

void TestValueLists::saveAsNamesTheWindowAndWritesExactlyTheLines_data() {
    QTest::addColumn<ListKind>("kind");
    QTest::addColumn<QString>("caption");
    // The caption shows the file's name without its folder, after two spaces. The function
    // window's caption also begins with a space; both are compared exactly.
    QTest::newRow("solution") << ListKind::Solution << QStringLiteral("Solution Values  run1.txt");
    QTest::newRow("function") << ListKind::Function << QStringLiteral(" Function Values  run1.txt");
}

void TestValueLists::saveAsNamesTheWindowAndWritesExactlyTheLines() {
    QFETCH(ListKind, kind);
    QFETCH(QString, caption);
    s().FunctionCalled = true;
    ValueList& w = list(kind);
    const std::vector<std::string> lines = {"   0.000     1.0000", "   0.100     1.1052",
                                            "   0.200     1.2214"};
    w.SetLines(lines);
    const QString file = path(QStringLiteral("sub/run1.txt"));
    QVERIFY(QDir().mkpath(path(QStringLiteral("sub"))));
    // Longer than the new list, so a save that overwrote without truncating would leave a visible
    // tail.
    writeFile(file, "an older and longer file that is replaced\n\n\n\n");
    w.setFileChooser([&](const QString&) { return file; });

    w.SaveAs1Click();
    QCOMPARE(w.windowTitle(), caption);
    QCOMPARE(w.NFileName(), file);
    // Every line ends with a line feed, the last one included.
    QCOMPARE(readFile(file),
             QByteArray("   0.000     1.0000\n   0.100     1.1052\n   0.200     1.2214\n"));
    QVERIFY(m_messages.texts.isEmpty());
    // Nothing but the file in its folder: no temporary file is left.
    QCOMPARE(QDir(path(QStringLiteral("sub"))).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("run1.txt")});

    // Save writes to the same file without asking; lines the user cut are gone.
    w.setFileChooser([&](const QString&) -> QString {
        // QFAIL contains a plain return, which does not compile in a lambda that returns a string,
        // so the function behind it is called directly.
        QTest::qFail("Save asked for a name again", __FILE__, __LINE__);
        return {};
    });
    // The first line has 19 characters, so position 20 lies just after its line feed and the cut
    // leaves no empty line.
    select(w.Values(), 0, 20); // the first line and its line feed
    w.Cut1Click();
    w.Save1Click();
    // Save writes what the text area holds now, not the list that was last set.
    QCOMPARE(readFile(file), QByteArray("   0.100     1.1052\n   0.200     1.2214\n"));
}

void TestValueLists::saveWithoutANameAsksForOne() {
    s().FunctionCalled = true;
    m_func->SetLines(numberedLines(2));
    int asked = 0;
    m_func->setFileChooser([&](const QString& last) {
        ++asked;
        // QVERIFY returns without a value, so it gets a lambda of its own inside the one that
        // returns a string.
        [&] { QVERIFY(last.isEmpty()); }();
        // An empty name means cancelled: the window keeps its caption and has no file name, and
        // nothing is written.
        return QString(); // cancelled
    });
    m_func->Save1Click();
    QCOMPARE(asked, 1);
    QVERIFY(m_func->NFileName().isEmpty());
    QCOMPARE(m_func->windowTitle(), QStringLiteral("Function Values"));
    QCOMPARE(QDir(dir()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TestValueLists::saveAsPresetsTheLastName() {
    s().FunctionCalled = true;
    m_soln->SetLines(numberedLines(2));
    QStringList presets;
    const QString first = path(QStringLiteral("a.txt"));
    const QString second = path(QStringLiteral("b.txt"));
    // Handed out one per call, so the test allows exactly two questions.
    QStringList answers{first, second};
    m_soln->setFileChooser([&](const QString& last) {
        presets << last;
        return answers.takeFirst();
    });
    m_soln->SaveAs1Click();
    m_soln->SaveAs1Click();
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    QCOMPARE(presets, (QStringList{QString(), first}));
    QCOMPARE(m_soln->windowTitle(), QStringLiteral("Solution Values  b.txt"));
    // Each window keeps its own name.
    QVERIFY(m_func->NFileName().isEmpty());
    QCOMPARE(readFile(first), QByteArray("line 1\nline 2\n"));
    QCOMPARE(readFile(second), QByteArray("line 1\nline 2\n"));
}

void TestValueLists::failedSaveKeepsTheOldFile_data() {
    QTest::addColumn<QString>("failure");
    QTest::newRow("file too large for the system") << QStringLiteral("size limit");
    QTest::newRow("a folder in the way") << QStringLiteral("folder");
    QTest::newRow("no such folder") << QStringLiteral("missing folder");
}

void TestValueLists::failedSaveKeepsTheOldFile() {
    QFETCH(QString, failure);
    s().FunctionCalled = true;
    m_soln->SetLines(numberedLines(500));
    // Taken before the save to show that a failure leaves the text area as it was.
    const QString before = m_soln->Values()->toPlainText();

    QString file = path(QStringLiteral("kept.txt"));
    if (failure == QLatin1String("folder")) {
        // A folder with the chosen name blocks the write; the file inside it shows afterwards that
        // the folder was neither replaced nor emptied.
        file = path(QStringLiteral("folder"));
        QVERIFY(QDir().mkpath(file));
        writeFile(file + QStringLiteral("/inside.txt"), "old");
    } else if (failure == QLatin1String("missing folder")) {
        // The folder is deliberately not made, so the file cannot be created there.
        file = path(QStringLiteral("nowhere/kept.txt"));
    } else {
        writeFile(file, "the old list\n");
    }
    m_soln->setFileChooser([&](const QString&) { return file; });

    // A write that runs out of room: the file size limit stands for a full disk.
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    // By default this signal ends the process when a write passes the limit. Ignored, it lets the
    // write fail with an error that the window can report.
    void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    if (failure == QLatin1String("size limit")) {
        rlimit small = old;
        // Only the soft limit is lowered, so it can be raised again without privileges. The 500
        // lines take 4392 bytes, far more than 100.
        small.rlim_cur = 100;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    m_soln->SaveAs1Click();
    // Restored before the first check: a failed check returns from the test at once and would
    // leave the limit in force for the rest of the run.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    QCOMPARE(m_messages.texts.size(), 1);
    QVERIFY2(m_messages.texts[0].contains(file), qPrintable(m_messages.texts[0]));
    // The system's reason follows the name.
    QVERIFY(m_messages.texts[0].section(QLatin1Char('\n'), 1).size() > 3);
    QCOMPARE(m_soln->Values()->toPlainText(), before);
    // Name and caption are in force, so a later Save tries the same file.
    QCOMPARE(m_soln->NFileName(), file);
    QVERIFY(m_soln->windowTitle().startsWith(QStringLiteral("Solution Values  ")));
    if (failure == QLatin1String("size limit")) {
        QCOMPARE(readFile(file), QByteArray("the old list\n"));
        // The old file alone remains: the broken-off write left no partial or temporary file
        // beside it.
        QCOMPARE(QDir(dir()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("kept.txt")});
    } else if (failure == QLatin1String("folder")) {
        QVERIFY(QFileInfo(file).isDir());
        QCOMPARE(readFile(file + QStringLiteral("/inside.txt")), QByteArray("old"));
    }
}

void TestValueLists::cutAndCopy_data() {
    QTest::addColumn<bool>("cut");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("left");
    QTest::newRow("copy a selection")
        << false << 7 << 13 << QStringLiteral("line 2") << QStringLiteral("line 1\nline 2\nline 3");
    // With nothing selected the clipboard keeps what it held.
    QTest::newRow("copy nothing") << false << 7 << 7 << QStringLiteral("before")
                                  << QStringLiteral("line 1\nline 2\nline 3");
    QTest::newRow("cut a selection")
        << true << 6 << 13 << QStringLiteral("\nline 2") << QStringLiteral("line 1\nline 3");
    QTest::newRow("cut nothing") << true << 3 << 3 << QStringLiteral("before")
                                 << QStringLiteral("line 1\nline 2\nline 3");
}

void TestValueLists::cutAndCopy() {
    QFETCH(bool, cut);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, clipboard);
    QFETCH(QString, left);
    // A known text tells an untouched clipboard from one that was overwritten.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    m_func->SetLines(numberedLines(3));
    QVERIFY(!m_func->Values()->isReadOnly());
    select(m_func->Values(), from, to);
    if (cut)
        m_func->Cut1Click();
    else
        m_func->Copy1Click();
    QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
    QCOMPARE(m_func->Values()->toPlainText(), left);
    // After the first real cut the list can no longer be typed into, but still selected.
    const bool cutSomething = cut && from != to;
    QCOMPARE(m_func->Values()->isReadOnly(), cutSomething);
    if (cutSomething) {
        m_func->Values()->setFocus();
        QTest::keyClicks(m_func->Values(), QStringLiteral("typed"));
        QCOMPARE(m_func->Values()->toPlainText(), left);
        // Read-only and selectable by keyboard are separate settings in Qt, so the second is
        // checked on its own.
        QVERIFY(m_func->Values()->textInteractionFlags() & Qt::TextSelectableByKeyboard);
    }
}

void TestValueLists::exitHidesTheWindowAndKeepsTheList() {
    // Stands in for the drawing's window, to show that Exit hides the list and leaves the other
    // window open.
    QWidget graph;
    graph.show();
    m_soln->setGraphWindow(&graph);
    m_soln->SetLines(numberedLines(4));
    m_soln->ShowList();
    QVERIFY(m_soln->isVisible());
    // Goes through the menu action, so its connection is tested too.
    m_soln->Exit1()->trigger();
    QVERIFY(!m_soln->isVisible());
    QCOMPARE(m_soln->LineCount(), 4);
    QVERIFY(graph.isVisible());
}

void TestValueLists::menuBarInItsOrder() {
    QStringList captions;
    // actions() returns them in the order they appear on the bar. The & of a shortcut letter is
    // part of the text and is compared as well.
    for (QAction* a : m_soln->menuBar()->actions())
        captions << a->text();
    QCOMPARE(captions, (QStringList{QStringLiteral("&Print"), QStringLiteral("&Edit"),
                                    QStringLiteral("SaveAs"), QStringLiteral("Save"),
                                    QStringLiteral("E&xit")}));
    QStringList edit;
    for (QAction* a : m_soln->Edit1()->actions())
        edit << a->text();
    QCOMPARE(edit, (QStringList{QStringLiteral("C&ut"), QStringLiteral("&Copy")}));
}

// Supplies main() with the application object that widgets and the clipboard need.
QTEST_MAIN(TestValueLists)
#include "value_lists_test.moc"
