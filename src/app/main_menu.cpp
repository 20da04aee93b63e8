#include "app/main_menu.h"
#include "graph/qt_color.h"

#include "app/problem_state.h"
#include "window/kivo_scrn1.h"
#include "window/screen_size.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>

#include <cmath>

namespace kivo {

namespace {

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

void setTextColor(QWidget* w, const QColor& color) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, color);
    pal.setColor(QPalette::Text, color);
    w->setPalette(pal);
}

QFont pixelFont(const QFont& base, int pixels) {
    QFont f = base;
    f.setPixelSize(pixels);
    return f;
}

} // namespace

QPixmap MainMenu::KivoPicture() {
    constexpr int side = 72;
    QImage img(side, side, QImage::Format_RGB32);
    img.fill(ToQColor(colors::Cream));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);

    // World window -1.35 .. 1.35 on both axes for x' = y, y' = -x - 0.35 y.
    const double range = 1.35;
    auto toPixel = [&](double x, double y) {
        return QPointF((x + range) / (2 * range) * (side - 1),
                       (range - y) / (2 * range) * (side - 1));
    };
    auto field = [](double x, double y) { return QPointF(y, -x - 0.35 * y); };

    p.setPen(QPen(QColor(150, 150, 170), 1));
    for (int i = 0; i < 8; ++i) {
        for (int j = 0; j < 8; ++j) {
            const double x = -range + (i + 0.5) * (2 * range / 8);
            const double y = -range + (j + 0.5) * (2 * range / 8);
            const QPointF d = field(x, y);
            const double len = std::hypot(d.x(), d.y());
            if (len < 1e-9) continue;
            const double h = 0.09 / len;
            p.drawLine(toPixel(x - d.x() * h, y - d.y() * h),
                       toPixel(x + d.x() * h, y + d.y() * h));
        }
    }

    p.setPen(QPen(QColor(255, 0, 255), 1, Qt::DashDotLine));
    p.drawLine(toPixel(-range, 0), toPixel(range, 0));
    p.drawLine(toPixel(0, -range), toPixel(0, range));

    // The trajectory from (1.1, 0.5), integrated with RK4.
    QPainterPath path;
    double x = 1.1, y = 0.5;
    path.moveTo(toPixel(x, y));
    const double dt = 0.05;
    for (int k = 0; k < 600; ++k) {
        const QPointF k1 = field(x, y);
        const QPointF k2 = field(x + dt / 2 * k1.x(), y + dt / 2 * k1.y());
        const QPointF k3 = field(x + dt / 2 * k2.x(), y + dt / 2 * k2.y());
        const QPointF k4 = field(x + dt * k3.x(), y + dt * k3.y());
        x += dt / 6 * (k1.x() + 2 * k2.x() + 2 * k3.x() + k4.x());
        y += dt / 6 * (k1.y() + 2 * k2.y() + 2 * k3.y() + k4.y());
        path.lineTo(toPixel(x, y));
    }
    p.setPen(QPen(QColor(0, 0, 255), 1.6));
    p.drawPath(path);
    p.setBrush(QColor(255, 0, 0));
    p.setPen(Qt::NoPen);
    p.drawEllipse(toPixel(1.1, 0.5), 2.5, 2.5);

    p.setRenderHint(QPainter::Antialiasing, false);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(ToQColor(colors::Navy), 1));
    p.drawRect(0, 0, side - 1, side - 1);
    p.end();
    return QPixmap::fromImage(img);
}

MainMenu::MainMenu(ProblemState& s, QWidget* parent) : QWidget(parent, Qt::Window), m_s(s) {
    setObjectName(QStringLiteral("Main"));
    setWindowTitle(QStringLiteral("Kivo Main Menu"));
    setFixedSize(766, 509);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ToQColor(colors::Navy));
    setPalette(pal);
    setFont(pixelFont(font(), 14));

    QFrame* choices = bevelPanel(this, QRect(56, 56, 460, 238), 5, ToQColor(colors::Cream));
    choices->setObjectName(QStringLiteral("Panel1"));
    setTextColor(choices, ToQColor(colors::Navy));
    choices->setFont(pixelFont(font(), 16));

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
        label->adjustSize();
        label->move(i == 4 ? 70 : 69, buttonTops[i] + (22 - label->height()) / 2);
    }

    QFrame* about = bevelPanel(this, QRect(560, 217, 180, 119), 4, ToQColor(colors::Cream));
    about->setObjectName(QStringLiteral("Panel2"));
    m_memo = new QPlainTextEdit(about);
    m_memo->setObjectName(QStringLiteral("Memo1"));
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
    m_s.Choice = '1';
    Chosen();
}

void MainMenu::btnChoice2Click() {
    m_s.Choice = '2';
    Chosen();
}

void MainMenu::btnChoice3Click() {
    if (m_s.Drawing) return;
    // A cancelled number dialog leaves the open problem as it was, its mode and M included.
    const char oldChoice = m_s.Choice;
    const int oldM = m_s.M;
    m_s.Choice = '3';
    if (!m_askNumber || !m_askNumber()) {
        m_s.Choice = oldChoice;
        m_s.M = oldM;
        return;
    }
    Chosen();
}

void MainMenu::btnChoice4Click() {
    m_s.Choice = '4';
    Chosen();
}

void MainMenu::btnChoice5Click() {
    m_s.Choice = '5';
    close();
}

void MainMenu::Chosen() {
    // A new problem resets the graph; never under a drawing run.
    if (m_s.Drawing) return;
    const QSize screen = ScreenSize();
    if (!kivo::Chosen(m_s, screen.width(), screen.height())) return;
    if (m_graph) m_graph->OpenProblem();
}

void MainMenu::closeEvent(QCloseEvent* event) {
    // Closing the main menu ends the program; a drawing in progress is cancelled first so
    // that its loop returns.
    m_s.Drawing = false;
    if (m_graph) m_graph->closeAll();
    event->accept();
    emit closed();
}

} // namespace kivo
