#include "window/kivo_scrn1.h"

#include "appearance/color_form.h"
#include "appearance/setting1.h"
#include "base/number_format.h"
#include "base/problem_state.h"
#include "dialogs/method_dlg.h"
#include "dialogs/problem_dialogs.h"
#include "dialogs/z_form.h"
#include "graph/graph_commands.h"
#include "graph/graph_run_view.h"
#include "graph/qt_color.h"
#include "solver/messages.h"
#include "solver/run_control.h"
#include "solver/stiff_hint.h"
#include "tables/func_list.h"
#include "tables/soln_vals.h"
#include "view3d/view3d.h"
#include "widgets/image_view.h"
#include "widgets/message_box_sink.h"
#include "window/help1_dlg.h"
#include "window/owned_windows.h"
#include "window/paced_pause.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFrame>
#include <QLabel>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSlider>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>
#include <algorithm>

#include <chrono>
#include <cstdint>
#include <cstring>

#ifndef KIVO_CALCULATOR
#define KIVO_CALCULATOR ""
#endif
#ifndef KIVO_MATHSITE_URL
#define KIVO_MATHSITE_URL "https://en.wikipedia.org/wiki/Ordinary_differential_equation"
#endif

namespace kivo {

namespace {

/// Services the window's events once per point of a drawing ("Cancel Draw", the slider, the
/// pointer read-out stay live), but shows what was drawn at most once per display frame, and
/// then only the part of each picture drawn on since the last frame: repainting both whole
/// pictures at every point would cost far more than the drawing itself.
class QtEventPump : public EventPump {
public:
    QtEventPump(std::function<void()> show, std::function<std::int64_t()> clock)
        : m_show(std::move(show)), m_clock(std::move(clock)) {}
    void ProcessEvents() override {
        const std::int64_t now = m_clock();
        if (now - m_lastShown >= kFrameMs) {
            m_show();
            m_lastShown = now;
        }
        QCoreApplication::processEvents();
    }
    void setClock(std::function<std::int64_t()> clock) {
        m_clock = std::move(clock);
        m_lastShown = m_clock();
    }

    static constexpr std::int64_t kFrameMs = PacedPause::kFrameMs;

private:
    std::function<void()> m_show;
    std::function<std::int64_t()> m_clock;
    std::int64_t m_lastShown = 0;
};

std::int64_t steadyMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void sleepMilliseconds(int milliseconds) {
    QThread::msleep(static_cast<unsigned long>(milliseconds));
}

/// The window canvas: the graph window's own drawing (frame, outer ticks and numbers) under
/// the menu bar. Every paint draws the outer ticks again first.
class GraphCanvas : public QWidget {
public:
    GraphCanvas(GraphScreen& screen, QWidget* parent) : QWidget(parent), m_screen(screen) {
        setObjectName(QStringLiteral("KivoScrn1Canvas"));
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        // FormPaint redraws the ticks without asking for another repaint: a paint that
        // requests the next paint would keep the window busy for ever.
        m_screen.FormPaint();
        // Only the part asked for: the rest of the window is on screen already.
        QPainter p(this);
        const QImage& canvas = m_screen.Window().image();
        const QRect exposed = event->rect();
        const QRect drawn = exposed & canvas.rect();
        if (drawn != exposed) p.fillRect(exposed, ToQColor(m_screen.state().PColor));
        if (!drawn.isEmpty()) p.drawImage(drawn, canvas, drawn);
    }

private:
    GraphScreen& m_screen;
};

/// The designed place of each component on the window canvas (on its panel for the ones
/// inside Panel8); the layout moves most of them once the graph is laid out.
struct Place {
    const char* name;
    int left, top, width, height;
};
constexpr Place kDesign[] = {
    {"Image2", 8, 56, 65, 312},        {"Image1", 87, 51, 470, 316},
    {"Panel2", 87, 7, 469, 22},        {"Panel9", 118, 368, 417, 30},
    {"Panel10", 32, 480, 712, 41},     {"Panel8", 401, 16, 159, 94},
    {"Label8", 10, 6, 139, 20},        {"TrackBar1", 10, 30, 139, 34},
    {"Label9", 8, 66, 50, 18},         {"Label10", 101, 66, 50, 18},
    {"Draw2Btn", 8, 8, 101, 22},       {"DrawBtn", 583, 336, 120, 31},
    {"StatusBar1", 736, 344, 145, 29}, {"Label2", 583, 10, 300, 13},
};

/// Names a component and puts it at its designed place.
void place(QWidget* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    for (const Place& p : kDesign)
        if (std::strcmp(p.name, name) == 0) w->setGeometry(p.left, p.top, p.width, p.height);
}

constexpr int kParameterLabelWidth = 100;

QFont pixelFont(const QFont& base, int pixels, bool bold = false) {
    QFont f = base;
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

void setColors(QWidget* w, const QColor& background, const QColor& text) {
    QPalette pal = w->palette();
    if (background.isValid()) {
        pal.setColor(QPalette::Window, background);
        w->setAutoFillBackground(true);
    }
    if (text.isValid()) {
        pal.setColor(QPalette::WindowText, text);
        pal.setColor(QPalette::ButtonText, text);
    }
    w->setPalette(pal);
}

QString defaultStartProcess(const QString& program) {
    if (program.isEmpty())
        return QStringLiteral("No calculator program was found (looked for gnome-calculator, "
                              "kcalc, galculator, qalculate-gtk and xcalc).");
    QProcess process;
    process.setProgram(program);
    if (process.startDetached()) return {};
    return process.errorString();
}

bool defaultOpenUrl(const QString& url) {
    return QDesktopServices::openUrl(QUrl(url));
}

} // namespace

KivoScrn1::KivoScrn1(ProblemState& s, QWidget* parent)
    : QMainWindow(parent), m_s(s),
      m_pump(std::make_unique<QtEventPump>([this] { showDrawn(); }, steadyMilliseconds)),
      m_pause(std::make_unique<PacedPause>([this] { showDrawnNow(); }, steadyMilliseconds,
                                           sleepMilliseconds)),
      m_messages(std::make_unique<MessageBoxSink>(this)), m_screen(s, m_pump.get(), m_pause.get()),
      m_startProcess(defaultStartProcess), m_openUrl(defaultOpenUrl) {
    setObjectName(QStringLiteral("KivoScrn1"));
    setWindowTitle(QStringLiteral("Kivo"));
    if (!m_s.Messages) m_s.Messages = m_messages.get();
    m_screen.setRepaintRequest([this] { repaintAll(); });
    buildComponents();
    createActions();
    buildMenus();
    connectActions();
    FormCreate();
}

void KivoScrn1::setFrameClock(std::function<std::int64_t()> milliseconds) {
    if (!milliseconds) milliseconds = steadyMilliseconds;
    static_cast<PacedPause&>(*m_pause).setClock(milliseconds);
    static_cast<QtEventPump&>(*m_pump).setClock(std::move(milliseconds));
}

void KivoScrn1::setPauseSleep(std::function<void(int)> sleep) {
    static_cast<PacedPause&>(*m_pause).setSleep(sleep ? std::move(sleep) : sleepMilliseconds);
}

void KivoScrn1::showDrawn() {
    if (!m_image1) return;
    if (const QRect r = m_screen.Image1().TakeDirty(); !r.isEmpty()) m_image1->update(r);
    if (const QRect r = m_screen.Image2().TakeDirty(); !r.isEmpty()) m_image2->update(r);
}

void KivoScrn1::showDrawnNow() {
    if (!m_image1) return;
    // Painted at once: no events are serviced here.
    if (const QRect r = m_screen.Image1().TakeDirty(); !r.isEmpty()) m_image1->repaint(r);
    if (const QRect r = m_screen.Image2().TakeDirty(); !r.isEmpty()) m_image2->repaint(r);
}

void KivoScrn1::setClock(EventPump* pump, Pause* pause) {
    m_screen.setEventPump(pump ? pump : m_pump.get());
    m_screen.setPause(pause ? pause : m_pause.get());
}

KivoScrn1::~KivoScrn1() {
    if (m_s.Messages == m_messages.get()) m_s.Messages = nullptr;
}

// ---------------------------------------------------------------------------------------
// Components

void KivoScrn1::buildComponents() {
    QFont windowFont = pixelFont(font(), 16);
    setFont(windowFont);

    m_canvas = new GraphCanvas(m_screen, this);
    setCentralWidget(m_canvas);
    m_canvas->setFixedSize(995, 587);

    m_image2 = new ImageView(m_screen.Image2(), m_canvas);
    place(m_image2, "Image2");

    m_image1 = new ImageView(m_screen.Image1(), m_canvas);
    place(m_image1, "Image1");
    connect(m_image1, &ImageView::mousePressed, this, &KivoScrn1::Image1MouseDown);
    connect(m_image1, &ImageView::mouseMoved, this, &KivoScrn1::Image1MouseMove);
    connect(m_image1, &ImageView::mouseReleased, this, &KivoScrn1::Image1MouseUp);
    connect(m_image1, &ImageView::wheelTurned, this, &KivoScrn1::Image1Wheel);
    connect(m_image1, &ImageView::arrowPressed, this, &KivoScrn1::Image1Arrow);

    m_panel2 = new QLabel(m_canvas);
    place(m_panel2, "Panel2");
    m_panel2->setAlignment(Qt::AlignCenter);
    m_panel2->setFont(pixelFont(windowFont, 23));
    setColors(m_panel2, Qt::white, ToQColor(colors::Blue));

    m_panel9 = new QLabel(m_canvas);
    place(m_panel9, "Panel9");
    m_panel9->setAlignment(Qt::AlignCenter);
    m_panel9->setFont(pixelFont(windowFont, 20));
    // No fill of its own: the window around it is white anyway, and where it reaches into
    // the first equation panel that panel's colour stays.
    setColors(m_panel9, QColor(), ToQColor(colors::Blue));

    auto equationPanel = [&](const QString& panelName, const QString& labelName, int top,
                             int labelTop, QLabel*& label) {
        auto* panel = new QFrame(m_canvas);
        panel->setObjectName(panelName);
        panel->setGeometry(48, top, 674, 30);
        setColors(panel, ToQColor(colors::Cream), ToQColor(colors::Blue));
        label = new QLabel(panel);
        label->setObjectName(labelName);
        label->setFont(pixelFont(windowFont, 16));
        label->setGeometry(10, labelTop, 654, 30 - labelTop);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return panel;
    };
    m_panel1 = equationPanel(QStringLiteral("Panel1"), QStringLiteral("Label1"), 395, 10, m_label1);
    m_panel3 = equationPanel(QStringLiteral("Panel3"), QStringLiteral("Label3"), 443, 0, m_label3);

    // The horizontal-axis label reaches 10 pixels into the first equation panel's empty
    // top; it stays in front so that the label is not cut.
    m_panel9->raise();

    m_panel10 = new QFrame(m_canvas);
    place(m_panel10, "Panel10");
    setColors(m_panel10, ToQColor(colors::Cream), ToQColor(colors::Blue));
    static const int parLefts[6] = {16, 119, 237, 356, 474, 593};
    for (int i = 0; i < 6; ++i) {
        auto* label = new QLabel(m_panel10);
        label->setObjectName(QStringLiteral("Label%1").arg(12 + i));
        label->setGeometry(parLefts[i], 10, kParameterLabelWidth, 20);
        label->setFont(pixelFont(windowFont, 14));
        m_parLabels[i] = label;
    }

    m_panel8 = new QFrame(m_canvas);
    place(m_panel8, "Panel8");
    m_panel8->setFrameStyle(QFrame::Panel | QFrame::Raised);
    m_panel8->setAutoFillBackground(true);
    m_label8 = new QLabel(QStringLiteral("Draw Speed"), m_panel8);
    place(m_label8, "Label8");
    m_label8->setFont(pixelFont(windowFont, 14));
    m_label8->setAlignment(Qt::AlignCenter);
    m_trackBar = new QSlider(Qt::Horizontal, m_panel8);
    place(m_trackBar, "TrackBar1");
    m_trackBar->setRange(0, 3);
    m_trackBar->setPageStep(1);
    m_trackBar->setTickPosition(QSlider::TicksBelow);
    m_trackBar->setTickInterval(1);
    connect(m_trackBar, &QSlider::valueChanged, this, &KivoScrn1::TrackBar1Change);
    m_label9 = new QLabel(QStringLiteral("Slow"), m_panel8);
    place(m_label9, "Label9");
    m_label9->setFont(pixelFont(windowFont, 12));
    m_label10 = new QLabel(QStringLiteral("Fast"), m_panel8);
    place(m_label10, "Label10");
    m_label10->setFont(pixelFont(windowFont, 12));
    m_label10->setAlignment(Qt::AlignRight | Qt::AlignTop);

    m_draw2Btn = new QPushButton(QStringLiteral("Draw"), m_canvas);
    place(m_draw2Btn, "Draw2Btn");
    QFont script = pixelFont(windowFont, 20, true);
    script.setFamilies({QStringLiteral("URW Chancery L"), QStringLiteral("Z003"),
                        QStringLiteral("Comic Sans MS")});
    script.setStyleHint(QFont::Cursive);
    m_draw2Btn->setFont(script);
    m_draw2Btn->setDefault(true);
    connect(m_draw2Btn, &QPushButton::clicked, this, &KivoScrn1::Draw2BtnClick);
    // Return presses "Draw", the window's default button.
    for (int key : {int(Qt::Key_Return), int(Qt::Key_Enter)}) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        connect(shortcut, &QShortcut::activated, this, &KivoScrn1::Draw2BtnClick);
    }

    m_drawBtn = new QPushButton(QStringLiteral("Cancel Draw"), m_canvas);
    place(m_drawBtn, "DrawBtn");
    setColors(m_drawBtn, QColor(), QColor());
    QPalette grey = m_drawBtn->palette();
    grey.setColor(QPalette::Button, ToQColor(colors::Grey));
    m_drawBtn->setPalette(grey);
    m_drawBtn->setFocusPolicy(Qt::NoFocus);
    m_drawBtn->hide();
    connect(m_drawBtn, &QPushButton::clicked, this, &KivoScrn1::DrawBtnClick);

    m_statusBar = new QLabel(m_canvas);
    place(m_statusBar, "StatusBar1");
    m_statusBar->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_statusBar->setIndent(4);
    setColors(m_statusBar, ToQColor(colors::Grey), Qt::black);

    m_label2 = new QLabel(m_canvas);
    place(m_label2, "Label2");
    m_label2->setFont(pixelFont(windowFont, 10));
    setColors(m_label2, QColor(), ToQColor(colors::Blue));
}

// ---------------------------------------------------------------------------------------
// Creation, showing, painting

void KivoScrn1::FormCreate() {
    // Before a mode is chosen the frame comes from the window's design size.
    if (m_s.WindowWidth <= 0 || m_s.WindowHeight <= 0) {
        m_s.WindowWidth = 995;
        m_s.WindowHeight = 587;
    }
    m_screen.Second();
    m_panel9->clear();
    syncImageWidgets();
    m_screen.ProcessEvents();
    repaintAll();
}

void KivoScrn1::OpenProblem() {
    // The parts of First that belong to this window.
    m_actions.Backward1->setChecked(m_s.Backward);
    m_actions.BlinkingOn1->setChecked(m_s.BlinkingOn);
    m_menus.View3D1->menuAction()->setVisible(false);

    // The windows of the last problem close with it.
    closeProblemWindows();
    m_canvas->setFixedSize(m_s.WindowWidth, m_s.WindowHeight);
    adjustSize();
    // Centred when first shown or when its size changed; opened again at the same size it
    // stays where it is (its frame, unknown before the first showing, would move it).
    const QScreen* scr = QWidget::screen();
    if (scr && size() != m_centredSize) {
        QRect frame = frameGeometry();
        frame.moveCenter(scr->availableGeometry().center());
        move(frame.topLeft());
        m_centredSize = size();
    }
    show();
    raise();
    activateWindow();
    FormShow();
    keepProblem();
}

void KivoScrn1::FormShow() {
    switch (m_s.Choice) {
    case '1':
        setWindowTitle(QStringLiteral("One Equation"));
        break;
    case '4':
        m_s.M = 4;
        setWindowTitle(QStringLiteral("        Pursuit Curves"));
        break;
    default:
        setWindowTitle(QStringLiteral("        %1  Equations").arg(m_s.M));
        break;
    }
    // A new problem starts with none of the last one's texts: no equations, parameters,
    // title, axis label or pointer read-out, and without the last one's choice of variables.
    if (m_settings) m_settings->hide();
    ClearLabels();
    m_panel9->clear();
    m_panel2->setText(QString::fromStdString(m_s.Title));
    m_statusBar->clear();
    resetAnalysis();
    refreshParameterPanel();
    setMenuVisibility();
    m_trackBar->setValue(1);
    ShowProblem(m_screen, [this] {
        syncImageWidgets();
        placeControls();
    });
    syncImageWidgets();
    m_screen.ProcessEvents();
    // Showing always puts the slider at 1 and so the pause at its value for 1, also when the
    // slider stood there already.
    TrackBar1Change();
    repaintAll();
}

void KivoScrn1::ScreenSetup() {
    m_screen.ScreenSetup([this] {
        syncImageWidgets();
        placeControls();
    });
    syncImageWidgets();
}

void KivoScrn1::placeControls() {
    const ProblemState& s = m_s;
    m_panel1->move(m_panel1->x(), s.FLo + 40);
    m_label1->resize(m_label1->width(), 30);
    m_panel3->move(m_panel3->x(), s.FLo + 70);
    m_label3->resize(m_label3->width(), 30);
    // The parameter row inside the window where the screen is low (1280 x 720 leaves it
    // a few pixels short), but never over the equation lines.
    const int rowBottom = m_canvas->height() - m_panel10->height();
    m_panel10->move(
        40, std::max(std::min(s.FLo + 110, rowBottom), m_panel3->y() + m_panel3->height() + 2));
    const QRect img = m_image1->geometry();
    m_panel2->setGeometry(img.left(), img.top() - 30, img.width(), m_panel2->height());
    m_panel9->setGeometry(img.left(), s.FLo + 25, img.width(), 25);
    m_drawBtn->move(s.FRight + 25, s.FLo - 30);
    DrawingSurface& canvas = m_screen.Window();
    canvas.SetFontSize(s.FontSize);
    const int statusWidth = canvas.TextWidth("x=-1.2345, y=-1.2345      ");
    m_statusBar->setGeometry(s.FRight + 25, m_drawBtn->y() + m_drawBtn->height() + 10, statusWidth,
                             m_statusBar->height());
    m_panel8->move(s.FRight + 25, s.FLo - 150);
    m_panel8->setPalette(QApplication::palette());
    m_panel8->setAutoFillBackground(true);
}

void KivoScrn1::syncImageWidgets() {
    const QRect r1 = m_screen.Image1Rect().toQRect();
    if (m_image1->geometry() != r1) m_image1->setGeometry(r1);
    const QRect r2 = m_screen.Image2Rect().toQRect();
    if (m_image2->geometry() != r2) m_image2->setGeometry(r2);
}

void KivoScrn1::repaintAll() {
    // While a run draws, its pictures are shown frame by frame by the event pump (showDrawn);
    // the window canvas does not change then (the commands that redraw it are closed).
    if (RunGoing(m_s)) return;
    m_screen.Image1().TakeDirty();
    m_screen.Image2().TakeDirty();
    m_canvas->update();
    m_image1->update();
    m_image2->update();
}

void KivoScrn1::setParameterLabel(int i, const QString& text) {
    // A long value widens its label rather than being cut: the next label starts further
    // right than the designed width reaches, and the labels draw no background of their own.
    QLabel* label = m_parLabels[i];
    label->setText(text);
    label->resize(std::max(kParameterLabelWidth, label->sizeHint().width()), label->height());
}

void KivoScrn1::showOpenedProblem() {
    // As the commands that set them would show them: the equation lines, the parameters the
    // dialog would label after reading the file's values over a fresh problem's zeros (a
    // always, the others when not 0), the title and the horizontal-axis label in the text
    // colour; the vertical-axis label is drawn by the layout. Then the vertical line.
    setEquationLines(EquationLinesOf(m_s));
    for (int i = 1; i <= 6; ++i)
        if (i == 1 || m_s.Par[i] != 0)
            setParameterLabel(i - 1, QString::fromStdString(ParameterLabelText(i, m_s.Par[i])));
    m_panel2->setFont(pixelFont(m_panel2->font(), m_s.FontSize));
    setColors(m_panel2, QColor(), ToQColor(m_s.ColorFont));
    m_panel2->setText(QString::fromStdString(m_s.Title));
    m_panel9->setFont(pixelFont(m_panel9->font(), m_s.FontSize));
    setColors(m_panel9, QColor(), ToQColor(m_s.ColorFont));
    m_panel9->setText(QString::fromStdString(m_s.HorStr));
    if (m_s.VertLine)
        DrawVerticalLine(m_screen);
    else
        ComposeGraph(m_screen);
    repaintAll();
}

void KivoScrn1::ClearLabels() {
    m_label1->clear();
    m_label2->clear();
    m_label3->clear();
    for (QLabel* l : m_parLabels)
        l->clear();
}

// ---------------------------------------------------------------------------------------
// Drawing

void KivoScrn1::setDrawingUi(bool drawing) {
    // A new drawing starts with a whole pause, whenever the last one ended.
    if (drawing) static_cast<PacedPause&>(*m_pause).Restart();
    m_drawBtn->setVisible(drawing);
    // No command may reset, re-lay out or replace the graph under a running drawing.
    setCommandsEnabled(drawing);
    // Nor may the plotted variables change under it.
    if (m_settings) m_settings->setEnabled(!drawing);
    emit drawingChanged(drawing);
    // What the run says waits until "Cancel Draw" has gone.
    m_messages->Hold(drawing);
}

void KivoScrn1::setEquationLines(const EquationLines& lines) {
    m_label1->setText(QString::fromStdString(lines.label1));
    if (lines.showLabel3) m_label3->setText(QString::fromStdString(lines.label3));
}

void KivoScrn1::fixTheEquations() {
    if (!m_dialogs.Eqn) return;
    const EquationsResult r = FixTheEquations(m_s, *m_dialogs.Eqn);
    if (r.rewriteLines) setEquationLines(r.lines);
    showNote(r.note);
}

void KivoScrn1::showNote(const std::string& note) {
    if (!note.empty()) m_statusBar->setText(QString::fromStdString(note));
}

void KivoScrn1::Draw2BtnClick() {
    // A second run inside a running one would overwrite the table the first one draws.
    if (RunGoing(m_s)) return;
    QString statusBefore;
    {
        RunScope run(m_s);
        setDrawingUi(true);
        // The status field names the method while the run draws, and shows the pointer's
        // place again afterwards.
        statusBefore = m_statusBar->text();
        if (m_s.Choice != '4')
            m_statusBar->setText(QString("Solving: ") + QString::fromUtf8(MethodTitle(m_s.Method)));
        GraphRunView view(m_screen);
        DrawSolution(m_screen, view, m_runClock);
    }
    setDrawingUi(false);
    m_statusBar->setText(statusBefore);
    if (m_dialogs.SolutionList) m_dialogs.SolutionList->SetLines(m_s.SolutionList);
    setEquationLines(EquationLinesOf(m_s));
    // The stiff method is suggested where it gets through (looked at before the equations
    // are fixed, which may change them).
    const bool tryStiff = StiffMethodGetsThrough(m_s);
    if (m_s.FuncError) {
        if (tryStiff) m_messages->ShowMessage(kTryStiffMessage);
        fixTheEquations();
    }
    if (m_s.TolError) {
        m_messages->ShowMessage(kValuesOutOfRangeMessage);
        if (tryStiff) m_messages->ShowMessage(kTryStiffMessage);
    }
    if (m_closeAfterRun) {
        m_closeAfterRun = false;
        Exit1Click();
    }
}

void KivoScrn1::DrawBtnClick() {
    PressCancelDraw(m_s);
}

void KivoScrn1::TrackBar1Change() {
    m_s.DrawSpeed = GraphScreen::DrawSpeedForSlider(m_trackBar->value());
}

// ---------------------------------------------------------------------------------------
// Mouse

QString KivoScrn1::StatusText(const ProblemState& s, double u, double v) {
    std::string text;
    if (s.Choice == '1')
        text = Format("t=%5.2f , X1=%5.2f", u, v);
    else if (s.HorAns == 0)
        text = Format("t=%5.2f , ", u) + "X" + std::to_string(s.VerAns) + Format("=%5.2f", v);
    else
        text = "X" + std::to_string(s.HorAns) + Format("=%5.2f ", u) + ", X" +
               std::to_string(s.VerAns) + Format("=%5.2f", v);
    return QString::fromStdString(text);
}

void KivoScrn1::showStatus(int x, int y) {
    const QPointF w = m_screen.Unshape(x, y);
    m_statusBar->setText(StatusText(m_s, w.x(), w.y()));
}

void KivoScrn1::Image1MouseDown(Qt::MouseButton button, int x, int y) {
    m_s.DrawMouse = button == Qt::RightButton && !RunGoing(m_s);
    if (!m_s.DrawMouse) startViewDrag(button, x, y);
}

void KivoScrn1::Image1MouseMove(int x, int y) {
    if (m_viewDrag != ViewDrag::None) moveViewDrag(x, y);
    if (!RunGoing(m_s) || m_s.DrawMouse) showStatus(x, y);
}

void KivoScrn1::Image1MouseUp(Qt::MouseButton button, int x, int y) {
    if (m_viewDrag != ViewDrag::None) {
        endViewDrag(x, y);
        return;
    }
    if (m_pickEquilibrium && button == Qt::LeftButton && !RunGoing(m_s)) {
        findEquilibriumAt(x, y);
        return;
    }
    if (m_pickCycle && button == Qt::LeftButton && !RunGoing(m_s)) {
        findLimitCycleAt(x, y);
        return;
    }
    if (!m_s.DrawMouse || RunGoing(m_s)) return;
    m_s.DrawMouse = false;
    const QPointF w = m_screen.Unshape(x, y);
    m_statusBar->setText(StatusText(m_s, w.x(), w.y()));
    if (m_s.Choice == '1' || m_s.HorAns == 0) {
        const double oldMinT = m_s.DMinT;
        m_s.DMinT = w.x();
        m_s.Init[m_s.Choice == '1' ? 1 : m_s.VerAns] = w.y();
        Draw2BtnClick();
        m_s.DMinT = oldMinT;
    } else {
        m_s.Init[m_s.HorAns] = w.x();
        m_s.Init[m_s.VerAns] = w.y();
        Draw2BtnClick();
    }
    m_s.DrawMouse = false;
    EndRun(m_s);
}

// ---------------------------------------------------------------------------------------
// Commands of the graph window itself

void KivoScrn1::PreviousEquations1Click() {}

void KivoScrn1::PrinterSetUp1Click() {}

void KivoScrn1::Exit1Click() {
    if (!MayLeaveProblem()) return;
    resetAnalysis();
    m_panel9->clear();
    DrawingSurface& img = m_screen.Image1();
    img.Recreate(img.Width(), img.Height());
    m_s.FunctionCalled = false;
    closeProblemWindows();
    hide();
    if (m_mainWindow) {
        m_mainWindow->show();
        m_mainWindow->raise();
        m_mainWindow->activateWindow();
    }
    emit exited();
}

void KivoScrn1::closeEvent(QCloseEvent* event) {
    // Closing the window is "Exit"; during a run the run is cancelled first and the window
    // leaves when it has returned.
    event->ignore();
    if (RunGoing(m_s)) {
        EndRun(m_s);
        m_closeAfterRun = true;
        return;
    }
    if (isVisible()) Exit1Click();
}

void KivoScrn1::closeAll() {
    closeProblemWindows();
    if (m_help) m_help->hide();
    if (m_settings) m_settings->hide();
    if (m_view3d) m_view3d->hide();
    if (m_colorForm) m_colorForm->hide();
    for (QWidget* w : std::initializer_list<QWidget*>{m_dialogs.ZEditor, m_dialogs.SolutionList,
                                                      m_dialogs.FunctionList})
        if (w) w->hide();
    resetAnalysis();
    hide();
}

void KivoScrn1::View3D1Click() {
    // The view sets Last from the solution list and shows itself, or says that it cannot
    // draw without OpenGL.
    if (m_view3d) m_view3d->Open();
}

void KivoScrn1::Backward1Click() {
    m_s.Backward = m_actions.Backward1->isChecked();
}

void KivoScrn1::Method1Click() {
    MethodDlg dialog(this);
    ownedWindows().Own(&dialog);
    dialog.Setup(m_s.Method, m_s.RTol, m_s.ATol, m_s.LastRunStats, m_s.Choice == '4');
    if (dialog.exec() != QDialog::Accepted) return;
    m_s.Method = dialog.Method();
    m_s.RTol = dialog.RTol(m_s.RTol);
    m_s.ATol = dialog.ATol(m_s.ATol);
}

void KivoScrn1::BlinkingOn1Click() {
    m_s.BlinkingOn = m_actions.BlinkingOn1->isChecked();
}

void KivoScrn1::ClearScreen1Click() {
    ScreenSetup();
}

// ---------------------------------------------------------------------------------------
// Commands through the problem dialogs

void KivoScrn1::Equation1Click() {
    if (!m_dialogs.Eqn) return;
    const EquationsResult r = ChangeEqns(m_s, *m_dialogs.Eqn);
    if (r.rewriteLines) setEquationLines(r.lines);
    refreshParameterPanel();
    showNote(r.note);
}

void KivoScrn1::Initial1Click() {
    if (m_dialogs.Init) InitConds(m_s, *m_dialogs.Init);
}

void KivoScrn1::Parameters1Click() {
    if (!m_dialogs.Param) return;
    const ParametersResult r = ChangeParameters(m_s, *m_dialogs.Param);
    for (int i = 0; i < 6; ++i)
        if (r.labels[i].rewrite) setParameterLabel(i, QString::fromStdString(r.labels[i].text));
    if (r.invalidate) repaintAll();
    refreshParameterPanel();
}

void KivoScrn1::Domain1Click() {
    std::string note;
    if (m_dialogs.Domain) ChangeDomain(m_s, *m_dialogs.Domain, &note);
    showNote(note);
}

void KivoScrn1::Stepsize1Click() {
    std::string note;
    if (m_dialogs.Change1) ChangeStep(m_s, *m_dialogs.Change1, &note);
    showNote(note);
}

void KivoScrn1::GraphTitle1Click() {
    if (!m_dialogs.Change1) return;
    std::string note;
    ChangeTitle(m_s, *m_dialogs.Change1, &note);
    m_screen.SaveTheGraph();
    styleTitlePanel();
    showNote(note);
}

void KivoScrn1::styleTitlePanel() {
    m_panel2->setFont(pixelFont(m_panel2->font(), m_s.FontSize));
    setColors(m_panel2, QColor(), ToQColor(m_s.ColorFont));
    m_panel2->setText(QString::fromStdString(m_s.Title));
}

void KivoScrn1::styleHorizontalLabelPanel() {
    m_panel9->setFont(pixelFont(m_panel9->font(), m_s.FontSize));
    setColors(m_panel9, QColor(), ToQColor(m_s.ColorFont));
    m_panel9->setText(QString::fromStdString(m_s.HorStr));
}

void KivoScrn1::ChangeAxes1Click() {
    if (!m_dialogs.Axes) return;
    const AxesResult r = ChangeAxes(m_s, *m_dialogs.Axes);
    if (r.axesChanged) ScreenSetup();
    m_screen.Axes();
    m_screen.ProcessEvents();
    repaintAll();
    showNote(r.note);
}

void KivoScrn1::LabelAxes1Click() {
    if (m_dialogs.Domain && LabelTheAxes(m_s, *m_dialogs.Domain)) {
        m_screen.DrawVertLabelStrip();
        syncImageWidgets();
        styleHorizontalLabelPanel();
        m_screen.ProcessEvents();
    }
    m_screen.SaveTheGraph();
    repaintAll();
}

void KivoScrn1::Vert1Click() {
    if (!m_dialogs.Change1) return;
    AskVerticalLine(m_s, *m_dialogs.Change1);
    DrawVerticalLine(m_screen);
    m_screen.ProcessEvents();
    m_image1->update();
}

void KivoScrn1::PSpeedClick() {
    std::string note;
    if (m_dialogs.Change1) AskSpeedRatio(m_s, *m_dialogs.Change1, &note);
    showNote(note);
}

void KivoScrn1::ClearKivoScrn1Click() {
    ScreenSetup();
}

void KivoScrn1::DrawAxes1Click() {
    RedrawAxes(m_screen);
    m_screen.ProcessEvents();
    repaintAll();
}

QString KivoScrn1::CalculatorPath() {
    const QString configured = QStringLiteral(KIVO_CALCULATOR);
    if (!configured.isEmpty()) return configured;
    for (const char* name : {"gnome-calculator", "kcalc", "galculator", "qalculate-gtk", "xcalc"}) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!found.isEmpty()) return found;
    }
    return {};
}

QString KivoScrn1::MathSiteUrl() {
    return QStringLiteral(KIVO_MATHSITE_URL);
}

void KivoScrn1::Calc1Click() {
    const QString reason = m_startProcess(CalculatorPath());
    if (!reason.isEmpty()) m_messages->ShowMessage(reason.toStdString());
}

void KivoScrn1::MathSite1Click() {
    // A failure to open the page is not reported.
    (void)m_openUrl(MathSiteUrl());
}

void KivoScrn1::DirectionField1Click() {
    // The field is drawn on the graph's picture only: the part of it drawn on is painted
    // again, not the whole window.
    m_screen.setRepaintRequest([this] { showDrawn(); });
    DrawDirectionField(m_screen);
    m_screen.setRepaintRequest([this] { repaintAll(); });
    showDrawn();
}

void KivoScrn1::Samples1Click() {
    if (RunGoing(m_s)) return;
    // Drawn at once; only a window thousands of units wide takes long enough for Cancel Draw.
    {
        RunScope run(m_s);
        setDrawingUi(true);
        DrawSamples(m_screen);
    }
    setDrawingUi(false);
    repaintAll();
    if (m_closeAfterRun) {
        m_closeAfterRun = false;
        Exit1Click();
    }
}

void KivoScrn1::Settings1Click() {
    ComposeGraph(m_screen);
    m_s.PrevHorAns = m_s.HorAns;
    m_s.PrevVerAns = m_s.VerAns;
    if (!m_settings) return;
    if (!m_settings->isVisible()) {
        QRect frame = m_settings->frameGeometry();
        frame.moveCenter(QWidget::screen()->availableGeometry().center());
        m_settings->move(frame.topLeft());
    }
    m_settings->show();
    m_settings->raise();
    m_settings->activateWindow();
}

void KivoScrn1::KivoHelp1Click() {
    if (m_help) {
        if (!m_help->isVisible()) {
            QRect frame = m_help->frameGeometry();
            frame.moveCenter(QWidget::screen()->availableGeometry().center());
            m_help->move(frame.topLeft());
        }
        m_help->show();
        m_help->raise();
    }
    m_screen.ProcessEvents();
}

} // namespace kivo
