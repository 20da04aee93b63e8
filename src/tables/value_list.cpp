/*
 * Implements the window that holds a list as plain text, and the commands on it. SetLines fills
 * the text area and Lines reads it back, so printing, saving and counting work on what the area
 * holds now, cuts included. Derived classes supply the print heading and the saved caption. Print,
 * Save and SaveAs do nothing until FunctionCalled is set, and the two saves call each other around
 * one remembered file name. Sizes set by the program go through setWidths, while the user's
 * resizing reaches layoutParts through an event filter.
 */
#include "tables/value_list.h"

#include "base/file_output.h"
#include "base/problem_state.h"
#include "base/services.h"
#include "graph/qt_color.h"
#include "tables/list_printing.h"
#include "widgets/message_box_sink.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>

#include <cstring>

namespace kivo {

namespace {

QString defaultChooseFile(QWidget* parent, const QString& last) {
    // No filter and no default extension: the name is taken as typed.
    return QFileDialog::getSaveFileName(parent, QString(), last);
}

bool defaultPrintDialog(QWidget* parent, QPrinter& printer) {
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

/// Lays the client area's parts out again whenever it changes size.
class ResizeWatcher : public QObject {
public:
    ResizeWatcher(QObject* parent, std::function<void()> onResize)
        : QObject(parent), m_onResize(std::move(onResize)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize) m_onResize();
        // False lets the widget handle the event itself as well. Its new geometry is already set
        // by then, so the callback reads the new size.
        return false;
    }

private:
    std::function<void()> m_onResize;
};

} // namespace

ValueList::ValueList(ProblemState& s, const ValueListDesign& design, QWidget* parent)
    : QMainWindow(parent, Qt::Window), m_s(s),
      m_ownMessages(std::make_unique<MessageBoxSink>(this)) {
    // The commands test this pointer for null before they show a message.
    m_messages = m_ownMessages.get();
    m_chooseFile = [this](const QString& last) { return defaultChooseFile(this, last); };
    m_printDialog = [this](QPrinter& printer) { return defaultPrintDialog(this, printer); };

    setObjectName(QString::fromLatin1(design.objectName));
    m_caption = QString::fromLatin1(design.caption);
    setWindowTitle(m_caption);
    QFont windowFont = font();
    windowFont.setPixelSize(14);
    setFont(windowFont);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ToQColor(colors::Grey));
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);

    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("Client"));
    m_client->setAutoFillBackground(true);
    setCentralWidget(m_client);
    // The watcher is a child of the window and is deleted with it.
    m_client->installEventFilter(new ResizeWatcher(this, [this] { layoutParts(); }));

    m_label1 = new QLabel(m_client);
    m_label1->setObjectName(QStringLiteral("Label1"));
    // The header is written in the window's face: its spaces are narrow enough for the widest
    // header to fit its label.
    QFont labelFont = windowFont;
    labelFont.setPixelSize(15);
    m_label1->setFont(labelFont);
    QPalette lp = m_label1->palette();
    lp.setColor(QPalette::WindowText, ToQColor(colors::Blue));
    m_label1->setPalette(lp);

    m_values = new QPlainTextEdit(m_client);
    m_values->setObjectName(QStringLiteral("Values"));
    m_values->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_values->setWordWrapMode(QTextOption::NoWrap);
    FitListFont(25);
    m_values->setPlainText(QStringLiteral("Values"));

    buildMenus();
    // Comes after buildMenus, because the window's height includes the menu bar's size hint.
    setWidths(kWidth, kAreaSize, kLabelWidth);
    move(design.left, design.top);
}

ValueList::~ValueList() = default;

void ValueList::buildMenus() {
    struct Row {
        // A reference to the member pointer, so that make can store the new action in the window's
        // own field.
        QAction*& action;
        const char* objectName;
        const char* caption;
        void (ValueList::*handler)();
    };
    m_edit1 = new QMenu(QStringLiteral("&Edit"), this);
    m_edit1->setObjectName(QStringLiteral("Edit1"));
    m_edit1->menuAction()->setObjectName(QStringLiteral("Edit1"));

    // The menu bar in its order; "&Print", "SaveAs", "Save" and "E&xit" act at once.
    const Row top[] = {{m_print1, "Print1", "&Print", &ValueList::Print1Click}};
    const Row edit[] = {{m_cut1, "Cut1", "C&ut", &ValueList::Cut1Click},
                        {m_copy1, "Copy1", "&Copy", &ValueList::Copy1Click}};
    const Row rest[] = {{m_saveAs1, "SaveAs1", "SaveAs", &ValueList::SaveAs1Click},
                        {m_save1, "Save1", "Save", &ValueList::Save1Click},
                        {m_exit1, "Exit1", "E&xit", &ValueList::Exit1Click}};
    auto make = [this](const Row& row) {
        row.action = new QAction(QString::fromLatin1(row.caption), this);
        row.action->setObjectName(QString::fromLatin1(row.objectName));
        connect(row.action, &QAction::triggered, this, row.handler);
    };
    for (const Row& row : top) {
        make(row);
        menuBar()->addAction(row.action);
    }
    for (const Row& row : edit) {
        make(row);
        m_edit1->addAction(row.action);
    }
    // Added between the two groups to give the order Print, Edit, SaveAs, Save, Exit.
    menuBar()->addMenu(m_edit1);
    for (const Row& row : rest) {
        make(row);
        menuBar()->addAction(row.action);
    }
}

void ValueList::setWidths(int windowWidth, int areaWidth, int labelWidth) {
    m_windowWidth = windowWidth;
    m_areaWidth = areaWidth;
    m_labelWidth = labelWidth;
    // m_windowHeight is the height of the client area alone, so the menu bar's height is added on
    // top.
    resize(windowWidth, m_windowHeight + menuBar()->sizeHint().height());
    // Called directly because a resize to the same size sends no event, though the area and label
    // widths may have changed.
    layoutParts();
}

void ValueList::layoutParts() {
    // At the sizes the program set, the parts have their designed sizes; the user's
    // resizing of the window grows or shrinks the text area and the label with it.
    int dw = 0, dh = 0;
    // A hidden window's client area may not have its final size yet, so the designed sizes are
    // used as they are. Once visible, a client 500 wide with a designed window width of 430 gives
    // dw = 70, and a text area of 380 becomes 450.
    if (isVisible()) {
        dw = m_client->width() - m_windowWidth;
        dh = m_client->height() - m_windowHeight;
    }
    m_label1->setGeometry(kLabelLeft, kLabelTop, std::max(m_labelWidth + dw, 20), kLabelHeight);
    m_values->setGeometry(kAreaLeft, kAreaTop, std::max(m_areaWidth + dw, 40),
                          std::max(m_areaHeight + dh, 40));
}

void ValueList::FitListFont(int columns) {
    // The largest size up to 13 pixels at which a line of `columns` characters fits beside
    // the vertical scroll bar, so that the widest list needs no sideways scrolling.
    const int margins = 2 * m_values->frameWidth() +
                        2 * static_cast<int>(m_values->document()->documentMargin()) +
                        m_values->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2;
    const QString line(columns, QLatin1Char('0'));
    QFont f(ListFontFamily());
    f.setStyleHint(QFont::Monospace);
    // Depends on m_areaWidth, so setWidths must run before a fit for a new width. If even 9 pixels
    // is too wide, the loop ends with 9 set and the line needs sideways scrolling.
    for (int pixels = 13; pixels >= 9; --pixels) {
        f.setPixelSize(pixels);
        if (QFontMetrics(f).horizontalAdvance(line) + margins <= m_areaWidth) break;
    }
    m_values->setFont(f);
}

void ValueList::showWindow() {
    // show alone does not bring forward a window that is already open behind others.
    show();
    raise();
    activateWindow();
}

// ---------------------------------------------------------------------------------------
// The list

void ValueList::SetLines(const std::vector<std::string>& lines) {
    // The total length, with a line feed per line, is summed first so that the text is built in
    // one allocation.
    std::size_t size = 0;
    for (const auto& line : lines)
        size += line.size() + 1;
    std::string text;
    text.reserve(size);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Line feeds go between lines only, so the area shows no empty line at the end.
        if (i > 0) text += '\n';
        text += lines[i];
    }
    // One call: the text area lays the whole list out at once.
    m_values->setPlainText(QString::fromStdString(text));
}

QStringList ValueList::Lines() const {
    // As a list of lines: an empty text has none, and a line feed at the very end does not
    // start another line.
    QString text = m_values->toPlainText();
    // Splitting an empty text would give one empty line instead of none.
    if (text.isEmpty()) return {};
    // Just one line feed is dropped: "a\nb\n" gives two lines, but "a\n\n" gives "a" and an empty
    // line.
    if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
    return text.split(QLatin1Char('\n'));
}

int ValueList::LineCount() const {
    return static_cast<int>(Lines().size());
}

QByteArray ValueList::SavedText() const {
    QByteArray out;
    for (const QString& line : Lines()) {
        out += line.toUtf8();
        // The last line ends with a line feed too, and an empty list gives an empty file.
        out += '\n';
    }
    return out;
}

// ---------------------------------------------------------------------------------------
// Commands

QString ValueList::PrintTo(QPrinter& printer) const {
    return PrintListOn(printer, PrintedHeading(), Lines());
}

void ValueList::Print1Click() {
    if (!m_s.FunctionCalled) return;
    QPrinter printer(QPrinter::HighResolution);
    if (!m_printDialog(printer)) return;
    if (const QString why = PrintTo(printer); !why.isEmpty() && m_messages)
        m_messages->ShowMessage(why.toStdString());
}

void ValueList::Cut1Click() {
    if (!m_values->textCursor().hasSelection()) return;
    // cut does nothing in a read-only text area, so the lock is lifted for the call; this also
    // lets later cuts work.
    m_values->setReadOnly(false);
    m_values->cut();
    // From the first cut on the list can no longer be typed into.
    m_values->setReadOnly(true);
    // setReadOnly resets the interaction flags, so selecting by keyboard is allowed again after
    // it.
    m_values->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

void ValueList::Copy1Click() {
    if (m_values->textCursor().hasSelection()) m_values->copy();
}

void ValueList::ForgetFile() {
    // With no name the next Save asks for one.
    m_fileName.clear();
    setWindowTitle(m_caption);
}

void ValueList::SaveAs1Click() {
    if (!m_s.FunctionCalled) return;
    const QString chosen = m_chooseFile(m_fileName);
    // A cancelled dialog keeps the earlier file name and caption.
    if (chosen.isEmpty()) return;
    // Must be set before Save1Click, which would otherwise find no name and come back here.
    m_fileName = chosen;
    setWindowTitle(SavedCaption(QFileInfo(chosen).fileName()));
    Save1Click();
}

void ValueList::Save1Click() {
    if (!m_s.FunctionCalled) return;
    if (m_fileName.isEmpty()) {
        SaveAs1Click();
        return;
    }
    const QByteArray saved = SavedText();
    const int err =
        WriteWholeFile(QFile::encodeName(m_fileName).toStdString(),
                       std::string_view(saved.constData(), static_cast<size_t>(saved.size())));
    // The result doubles as the error number from which strerror makes the message's second line.
    if (err != 0 && m_messages)
        m_messages->ShowMessage(QStringLiteral("The list could not be saved to %1:\n%2")
                                    .arg(m_fileName, QString::fromLocal8Bit(std::strerror(err)))
                                    .toStdString());
}

void ValueList::Exit1Click() {
    // Hiding keeps the list's text and file name for the next time the window is shown.
    hide();
    if (m_graph) {
        m_graph->raise();
        m_graph->activateWindow();
    }
}

} // namespace kivo
