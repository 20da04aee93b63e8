/*
 * Gives the modal dialogs their shared window setup, their child controls, and an OK that can be
 * refused. A click on OK reaches accept(), which runs the installed check and either marks the
 * refused fields and stays open, or goes on to QDialog::accept. Accepting and rejecting both end
 * in done(), which drops the check and clears the marks, so a dialog object that is used again
 * needs its check installed before each showing. The marks are kept as dynamic properties on the
 * fields themselves.
 */
#include "dialogs/kivo_dialog.h"
#include "graph/qt_color.h"

#include <QColor>
#include <QFocusEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace kivo {

SelectAllEdit::SelectAllEdit(QWidget* parent) : QLineEdit(parent) {}

void SelectAllEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    if (event->reason() == Qt::MouseFocusReason) {
        // The press that gave the focus would place the cursor after we select; select
        // once the click has been handled.
        QTimer::singleShot(0, this, &QLineEdit::selectAll);
    } else {
        // Focus gained by Tab, a shortcut or setFocus has no click following it, so the selection
        // holds at once.
        selectAll();
    }
}

KivoDialog::KivoDialog(QWidget* parent, int clientWidth, int clientHeight, int fontPixels)
    : QDialog(parent) {
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ToQColor(colors::Cream));
    setPalette(pal);
    setAutoFillBackground(true);
    QFont f = font();
    // Pixels rather than points, so the text keeps its proportion to the fixed pixel coordinates
    // of the controls.
    f.setPixelSize(fontPixels);
    setFont(f);
    // Fixes minimum and maximum together: a later plain resize() has no effect, and a new size has
    // to go through SetClientSize.
    setFixedSize(clientWidth, clientHeight);
}

void KivoDialog::SetClientSize(int width, int height) {
    setFixedSize(width, height);
}

void KivoDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The move() below replaces a position set before the showing, so a caller that places the
    // dialog must have cleared this flag.
    if (!m_centreOnShow) return;
    QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    // The frame includes the title bar, and move() places the frame as well. On a 1920 x 1040 area
    // at (0, 0), a 300 x 200 frame goes to (810, 420).
    const QRect frame = frameGeometry();
    move(area.x() + (area.width() - frame.width()) / 2,
         area.y() + (area.height() - frame.height()) / 2);
}

namespace {

constexpr const char* kRefusedProperty = "kivoRefused";
constexpr const char* kWatchedProperty = "kivoRefusalWatched";

} // namespace

bool KivoDialog::IsMarkedRefused(const QLineEdit* field) {
    // A property that was never set reads as false, so untouched fields and null both count as not
    // marked.
    return field && field->property(kRefusedProperty).toBool();
}

void KivoDialog::markRefused(QLineEdit* field, bool refused) {
    if (IsMarkedRefused(field) == refused) return;
    if (refused && !field->property(kWatchedProperty).toBool()) {
        // The mark goes as soon as the field is edited.
        field->setProperty(kWatchedProperty, true);
        // textEdited fires for typing but not for setText. The watched property keeps this to one
        // connection per field, however often the field is refused.
        connect(field, &QLineEdit::textEdited, this, [this, field] { markRefused(field, false); });
    }
    field->setProperty(kRefusedProperty, refused);
    // A pale red field with a red frame, as long as it holds the refused text.
    field->setStyleSheet(refused ? QStringLiteral("QLineEdit { background: #ffe0e0; "
                                                  "border: 2px solid #c00000; }")
                                 : QString());
}

void KivoDialog::accept() {
    if (m_okCheck) {
        const std::vector<Refusal> refused = m_okCheck();
        if (!refused.empty()) {
            QStringList lines;
            for (const Refusal& r : refused) {
                markRefused(r.field, true);
                lines << r.why;
            }
            m_lastRefusal = lines.join(QLatin1Char('\n')) +
                            QStringLiteral("\n\nCorrect the marked field, or press Cancel to "
                                           "keep the values as they were.");
            QMessageBox box(QMessageBox::Warning, windowTitle().trimmed(), m_lastRefusal,
                            QMessageBox::Ok, this);
            box.exec();
            // Focus moves only after the message box has closed. OtherFocusReason makes a
            // SelectAllEdit select its text directly, ready to be replaced.
            refused.front().field->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    QDialog::accept();
}

void KivoDialog::done(int result) {
    // The check may hold references to the caller's objects, so it must not outlive this showing.
    m_okCheck = {};
    for (QLineEdit* field : findChildren<QLineEdit*>())
        markRefused(field, false);
    QDialog::done(result);
}

QLabel* KivoDialog::addLabel(const QString& text, int x, int y, const QColor& color, int fontPixels,
                             int width, int height) {
    auto* label = new QLabel(text, this);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    label->setPalette(pal);
    if (fontPixels > 0) {
        QFont f = label->font();
        f.setPixelSize(fontPixels);
        label->setFont(f);
    }
    if (width > 0 && height > 0) {
        label->setGeometry(x, y, width, height);
    } else {
        label->move(x, y);
        // Measured after the font is set; done earlier, the size would fit the wrong text height.
        label->adjustSize();
    }
    return label;
}

SelectAllEdit* KivoDialog::addEdit(int x, int y, int width, int height) {
    auto* edit = new SelectAllEdit(this);
    edit->setGeometry(x, y, width, height);
    return edit;
}

QFrame* KivoDialog::addBevel(int x, int y, int width, int height) {
    auto* frame = new QFrame(this);
    frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    frame->setGeometry(x, y, width, height);
    return frame;
}

QPushButton* KivoDialog::addOkButton(int x, int y, int width, int height) {
    auto* button = new QPushButton(QStringLiteral("OK"), this);
    button->setGeometry(x, y, width, height);
    button->setDefault(true);
    // accept is virtual, so this connection still runs KivoDialog::accept and with it the check.
    connect(button, &QPushButton::clicked, this, &QDialog::accept);
    return button;
}

QPushButton* KivoDialog::addCancelButton(int x, int y, int width, int height) {
    QPushButton* button = addButton(QStringLiteral("Cancel"), x, y, width, height);
    connect(button, &QPushButton::clicked, this, &QDialog::reject);
    return button;
}

QPushButton* KivoDialog::addButton(const QString& text, int x, int y, int width, int height) {
    auto* button = new QPushButton(text, this);
    button->setGeometry(x, y, width, height);
    // Push buttons in a QDialog are auto-default unless told otherwise, and would take Return from
    // OK while focused.
    button->setAutoDefault(false);
    return button;
}

} // namespace kivo
