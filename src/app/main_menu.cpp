/*
 * Builds the fixed-size start window and turns its five numbered buttons into changes of the
 * shared problem state. Buttons 1 to 4 ask whether the open problem may be left, store their digit
 * in Choice and go on to Chosen(), which prepares the problem, has the graph window made if there
 * is none, and opens the problem there. Button 5 stores '5' and closes the window; closeEvent
 * reads that digit so the question is not put twice. The graph window reports its drawing state
 * back, and the buttons are disabled while it draws.
 */
#include "app/main_menu.h"
#include "graph/kivo_picture.h"
#include "graph/qt_color.h"

#include "base/problem_state.h"
#include "solver/run_control.h"
#include "widgets/screen_size.h"
#include "window/kivo_scrn1.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace kivo {

namespace {

// The parent owns the panel. Without the background fill, the colour put into its palette would
// not be painted.
QFrame* bevelPanel(QWidget* parent, const QRect& rect, int bevel, const QColor& color) {
    auto* panel = new QFrame(parent);
    panel->setGeometry(rect);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(bevel);
    panel->setAutoFillBackground(true);
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, color);
    panel->setPalette(pal);
    return panel;
}

// Child widgets inherit the palette, so colouring a panel also colours the labels in it that set
// no colour of their own.
void setTextColor(QWidget* w, const QColor& color) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, color);
    pal.setColor(QPalette::Text, color);
    w->setPalette(pal);
}

// Works on a copy, so family and style follow the base font; a size in pixels keeps the text in
// step with the fixed pixel geometry of this window.
QFont pixelFont(const QFont& base, int pixels) {
    QFont f = base;
    f.setPixelSize(pixels);
    return f;
}

} // namespace

// The kivo:: prefix is needed: inside the class the plain name finds this method itself. A QPixmap
// requires the application object to exist first.
QPixmap MainMenu::KivoPicture() {
    return QPixmap::fromImage(kivo::KivoPicture(72));
}

MainMenu::MainMenu(ProblemState& s, QWidget* parent) : QWidget(parent, Qt::Window), m_s(s) {
    setObjectName(QStringLiteral("Main"));
    setWindowTitle(QStringLiteral("Kivo Main Menu"));
    setFixedSize(766, 509);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ToQColor(colors::Navy));
    setPalette(pal);
    // Set before the children are made, because the calls of font() below take this font as their
    // base.
    setFont(pixelFont(font(), 14));

    QFrame* choices = bevelPanel(this, QRect(56, 56, 460, 238), 5, ToQColor(colors::Cream));
    choices->setObjectName(QStringLiteral("Panel1"));
    setTextColor(choices, ToQColor(colors::Navy));
    choices->setFont(pixelFont(font(), 16));

    // Tops are relative to the panel. This array, the captions and the handlers run in parallel:
    // entry i belongs to button i + 1.
    static const int buttonTops[5] = {23, 59, 98, 138, 177};
    static const char* const captions[5] = {
        "Solve One Fist Order D. E.", "Solve Two First Order D. E.'s",
        "Solve three to Five First Order D. E.'s", "Pursuit", "Quit"};
    using Handler = void (MainMenu::*)();
    static const Handler handlers[5] = {&MainMenu::btnChoice1Click, &MainMenu::btnChoice2Click,
                                        &MainMenu::btnChoice3Click, &MainMenu::btnChoice4Click,
                                        &MainMenu::btnChoice5Click};
    for (int i = 0; i < 5; ++i) {
        auto* button = new QPushButton(QString::number(i + 1), choices);
        button->setObjectName(QStringLiteral("btnChoice%1").arg(i + 1));
        button->setGeometry(20, buttonTops[i], 30, 22);
        connect(button, &QPushButton::clicked, this, handlers[i]);
        m_buttons[i] = button;

        auto* label = new QLabel(QString::fromUtf8(captions[i]), choices);
        label->setObjectName(QStringLiteral("lblChoice%1").arg(i + 1));
        if (i == 4) {
            label->setFont(pixelFont(choices->font(), 18));
            setTextColor(label, ToQColor(colors::Maroon));
        }
        // The size must be settled after the font, since the next line centres the label on its
        // 22-pixel button by its height: a label 18 high beside the first button lands at 23 + (22
        // - 18) / 2 = 25.
        label->adjustSize();
        label->move(i == 4 ? 70 : 69, buttonTops[i] + (22 - label->height()) / 2);
    }

    QFrame* about = bevelPanel(this, QRect(560, 217, 180, 119), 4, ToQColor(colors::Cream));
    about->setObjectName(QStringLiteral("Panel2"));
    m_memo = new QPlainTextEdit(about);
    m_memo->setObjectName(QStringLiteral("Memo1"));
    // The area inside the bevel, which depends on the line width set in bevelPanel: a frame of 180
    // x 119 with a bevel of 4 leaves 172 x 111.
    m_memo->setGeometry(about->contentsRect());
    m_memo->setReadOnly(true);
    m_memo->setFrameStyle(QFrame::NoFrame);
    m_memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_memo->setFont(pixelFont(font(), 13));
    QPalette memoPal = m_memo->palette();
    memoPal.setColor(QPalette::Base, ToQColor(colors::Maroon));
    memoPal.setColor(QPalette::Text, ToQColor(colors::Cream));
    m_memo->setPalette(memoPal);
    m_memo->setPlainText(QStringLiteral(" Version No. 2.0\n"
                                        "\n"
                                        " Kivo: differential\n"
                                        " equations solved and\n"
                                        " drawn, step by step,\n"
                                        " with Runge-Kutta."));

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Image1"));
    // The size matches the 72-pixel picture, so the label shows it whole and unscaled.
    picture->setGeometry(616, 72, 72, 72);
    picture->setPixmap(KivoPicture());

    QFrame* caption = bevelPanel(this, QRect(32, 376, 536, 48), 5, ToQColor(colors::Teal));
    caption->setObjectName(QStringLiteral("Panel3"));
    auto* captionText =
        new QLabel(QStringLiteral("Kivo is a program for solving Differential Equations"), caption);
    captionText->setObjectName(QStringLiteral("Panel3Caption"));
    captionText->setFont(pixelFont(font(), 20));
    setTextColor(captionText, ToQColor(colors::Lime));
    captionText->setAlignment(Qt::AlignCenter);
    captionText->setGeometry(caption->contentsRect());
}

// Null is accepted and means that no graph window exists. Each call with a window adds another
// connection.
void MainMenu::setGraphWindow(KivoScrn1* graph) {
    m_graph = graph;
    if (m_graph)
        connect(m_graph, &KivoScrn1::drawingChanged, this,
                [this](bool drawing) { setChoicesEnabled(!drawing); });
}

void MainMenu::setChoicesEnabled(bool enabled) {
    for (QPushButton* b : m_buttons)
        b->setEnabled(enabled);
}

void MainMenu::btnChoice1Click() {
    // The question comes before Choice is written, so a refusal leaves the recorded mode as it
    // was.
    if (!mayLeaveProblem()) return;
    m_s.Choice = '1';
    Chosen();
}

void MainMenu::btnChoice2Click() {
    if (!mayLeaveProblem()) return;
    m_s.Choice = '2';
    Chosen();
}

void MainMenu::btnChoice3Click() {
    // The run is tested separately because mayLeaveProblem() answers yes during one; otherwise the
    // number dialog would open although Chosen() must refuse.
    if (RunGoing(m_s) || !mayLeaveProblem()) return;
    // A cancelled number dialog leaves the open problem as it was, its mode and M included.
    const char oldChoice = m_s.Choice;
    const int oldM = m_s.M;
    m_s.Choice = '3';
    // With no dialog set, the choice is undone just as for a cancelled one.
    if (!m_askNumber || !m_askNumber()) {
        m_s.Choice = oldChoice;
        m_s.M = oldM;
        return;
    }
    Chosen();
}

void MainMenu::btnChoice4Click() {
    if (!mayLeaveProblem()) return;
    m_s.Choice = '4';
    Chosen();
}

void MainMenu::btnChoice5Click() {
    if (!mayLeaveProblem()) return;
    // Recorded before close(), which delivers closeEvent before it returns.
    m_s.Choice = '5';
    close();
}

void MainMenu::Chosen() {
    // A new problem resets the graph; never under a drawing run.
    if (RunGoing(m_s)) return;
    const QSize screen = ScreenSize();
    // The prefix selects the free function instead of this slot. When it returns false, no graph
    // window is made or opened.
    if (!kivo::Chosen(m_s, screen.width(), screen.height())) return;
    // The maker is expected to call setGraphWindow, hence the second test of m_graph on the next
    // line.
    if (!m_graph && m_makeWindows) m_makeWindows();
    if (m_graph) m_graph->OpenProblem();
}

bool MainMenu::mayLeaveProblem() {
    // The order matters: without a graph window there is nothing to ask, and during a run the
    // answer is yes without a question, so that closeEvent can go on to end the run.
    return !m_graph || RunGoing(m_s) || m_graph->MayLeaveProblem();
}

void MainMenu::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    if (m_painted) return;
    // Set before the signal, so that a paint caused by a connected slot cannot send it again.
    m_painted = true;
    emit firstFramePainted();
}

void MainMenu::closeEvent(QCloseEvent* event) {
    // Closing the main menu ends the program; a drawing in progress is cancelled first so
    // that its loop returns. A changed problem is offered for saving, unless button 5 (which
    // sets Choice '5') has asked already.
    if (m_s.Choice != '5' && !mayLeaveProblem()) {
        // Ignoring the event keeps the window open, with the run state and the graph windows
        // untouched.
        event->ignore();
        return;
    }
    EndRun(m_s);
    if (m_graph) m_graph->closeAll();
    event->accept();
    emit closed();
}

} // namespace kivo
