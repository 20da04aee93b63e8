/*
 * Builds a small tool window whose buttons change the colours of the GraphScreen it was given. The
 * radio buttons pass a palette number from 1 to 6 to the graph layer; the other colour buttons
 * pass it a callback that receives the colour in force, runs the picker and returns the new colour
 * or none. After a command the hooks set by the owner let the graph window follow the change. The
 * constructor also puts Kivo's custom colours into the cells that Qt's colour dialogs share, and
 * the destructor puts the previous ones back, so the form's lifetime bounds that change.
 */
#include "appearance/color_form.h"

#include "graph/graph_colors.h"
#include "graph/graph_screen.h"
#include "graph/qt_color.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>

#include <algorithm>
#include <cmath>

namespace kivo {

namespace {

constexpr int kWidth = 335;
// Compact, so that it finds room beside the graph on a screen of 720 lines.
constexpr int kHeight = 256;
constexpr int kRadioWidth = 158 - 20; // from x = 20 to the grey panel

QFont pixelFont(const QFont& base, int pixels) {
    QFont f = base;
    f.setPixelSize(pixels);
    return f;
}

// Two roles are set because labels draw with WindowText, while button captions may use ButtonText,
// depending on the style.
void setTextColor(QWidget* w, const QColor& color) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, color);
    pal.setColor(QPalette::ButtonText, color);
    w->setPalette(pal);
}

} // namespace

QColor ColorForm::ContrastingText(const QColor& swatch) {
    // The text of the two, black or white, whose contrast ratio with the swatch is the larger
    // (WCAG's relative luminance): black on white, lime, yellow and red, white on blue.
    auto channel = [](int v) {
        // Scales 0..255 to 0..1; the next line turns the sRGB value into linear light, by a
        // straight line near black and a power curve above it.
        const double c = v / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    // The weights add up to 1, so the luminance runs from 0 for black to 1 for white.
    const double light = 0.2126 * channel(swatch.red()) + 0.7152 * channel(swatch.green()) +
                         0.0722 * channel(swatch.blue());
    // Each ratio is (lighter + 0.05) / (darker + 0.05). Pure red has luminance 0.2126, giving
    // about 5.25 for black text and 4.0 for white, so black wins; pure blue has 0.0722, giving
    // about 2.4 and 8.6, so white wins. A tie goes to black.
    const double onBlack = (light + 0.05) / 0.05, onWhite = 1.05 / (light + 0.05);
    return onBlack >= onWhite ? QColor(Qt::black) : QColor(Qt::white);
}

namespace {

/// A palette caption drawn on a swatch of its colour, in a text colour that stands out on it.
void paintSwatch(QRadioButton* radio, const QColor& swatch) {
    QPalette pal = radio->palette();
    pal.setColor(QPalette::Window, swatch);
    pal.setColor(QPalette::Button, swatch);
    radio->setPalette(pal);
    setTextColor(radio, ColorForm::ContrastingText(swatch));
    // Makes the widget paint its whole rectangle in the Window colour, which turns the caption's
    // background into the swatch.
    radio->setAutoFillBackground(true);
}

/// Where the custom colours go in the picker: its sixteen custom cells, then the last basic
/// cells.
void putColor(int i, const QColor& color) {
    // With sixteen custom cells, index 15 goes to custom cell 15, index 16 to basic cell 44 and
    // index 19 to basic cell 47.
    if (i < QColorDialog::customCount())
        QColorDialog::setCustomColor(i, color);
    else
        QColorDialog::setStandardColor(
            ColorForm::kFirstExtraStandardCell + i - QColorDialog::customCount(), color);
}

// Must use the same mapping as putColor; otherwise the colours saved at the start would be put
// back into other cells.
QColor colorAt(int i) {
    return i < QColorDialog::customCount()
               ? QColorDialog::customColor(i)
               : QColorDialog::standardColor(ColorForm::kFirstExtraStandardCell + i -
                                             QColorDialog::customCount());
}

} // namespace

ColorForm::ColorForm(GraphScreen& screen, QWidget* parent)
    : QWidget(parent, Qt::Tool), m_screen(screen) {
    setObjectName(QStringLiteral("ColorForm"));
    setWindowTitle(QStringLiteral("Deawing Colors"));
    // The children sit at fixed coordinates without a layout, so the window must not be resized.
    setFixedSize(kWidth, kHeight);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ToQColor(colors::SkyBlue));
    setPalette(pal);
    setAutoFillBackground(true);

    m_heading = new QLabel(QStringLiteral("Graph Color"), this);
    m_heading->setObjectName(QStringLiteral("Label1"));
    m_heading->setFont(pixelFont(font(), 20));
    setTextColor(m_heading, ToQColor(colors::Blue));
    m_heading->setGeometry(10, 4, 140, 26);

    // The tops are 25 apart and each button is 24 high, which leaves one pixel between the
    // swatches.
    static constexpr int kRadioTops[6] = {34, 59, 84, 109, 134, 159};
    using Click = void (ColorForm::*)();
    static constexpr Click kRadioClicks[6] = {
        &ColorForm::RadioButton1Click, &ColorForm::RadioButton2Click,
        &ColorForm::RadioButton3Click, &ColorForm::RadioButton4Click,
        &ColorForm::RadioButton5Click, &ColorForm::RadioButton6Click};
    // The palette as Colors sets it: entry 6 is the background after its reset, white.
    static constexpr Color kCaptionColors[6] = {colors::Blue, colors::Green, colors::Purple,
                                                colors::Red,  colors::Lime,  colors::White};
    for (int i = 0; i < 6; ++i) {
        auto* radio = new QRadioButton(QString::fromUtf8(kPaletteCaptions[i]), this);
        radio->setObjectName(QStringLiteral("RadioButton%1").arg(i + 1));
        radio->setFont(pixelFont(font(), 18));
        paintSwatch(radio, ToQColor(kCaptionColors[i]));
        // The width is 138 - 6 = 132, so a swatch ends at x = 152, six pixels before the panel at
        // 158.
        radio->setGeometry(20, kRadioTops[i], kRadioWidth - 6, 24);
        // Bound to clicked, not toggled: pressing the button that is already checked sends its
        // colour again, which brings back the palette colour after "Others".
        connect(radio, &QRadioButton::clicked, this, kRadioClicks[i]);
        m_radio[i] = radio;
    }
    // Checking a button from code does not emit clicked, so this leaves the graph's drawing colour
    // alone.
    m_radio[0]->setChecked(true);
    // The captions end where the grey panel begins: a wide font is narrowed (the same for all
    // six) rather than "White (Erase)" cut.
    int stretch = 100;
    auto widest = [this] {
        int w = 0;
        for (QRadioButton* radio : m_radio)
            w = std::max(w, radio->sizeHint().width());
        return w;
    };
    // Measures again after each step of 5 and stops at 70 at the lowest, even if a caption is
    // still too wide then.
    while (widest() > kRadioWidth - 6 && stretch > 70) {
        stretch -= 5;
        for (QRadioButton* radio : m_radio) {
            QFont f = radio->font();
            f.setStretch(stretch);
            radio->setFont(f);
        }
    }

    m_panel = new QFrame(this);
    m_panel->setObjectName(QStringLiteral("Panel1"));
    m_panel->setGeometry(158, 32, 148, 160);
    m_panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    QPalette grey = m_panel->palette();
    grey.setColor(QPalette::Window, ToQColor(colors::Grey));
    m_panel->setPalette(grey);
    m_panel->setAutoFillBackground(true);

    // One row describes one button; the member pointer tells the loop which field receives the
    // button it makes.
    struct ButtonRow {
        QPushButton* ColorForm::*member;
        const char* name;
        const char* caption;
        int top;
        Click click;
    };
    static const ButtonRow kPanelButtons[] = {
        {&ColorForm::m_axesBtn, "AxesBtn", "Axes Color", 12, &ColorForm::AxesBtnClick},
        {&ColorForm::m_tickBtn, "TickBtn", "TickMarks", 49, &ColorForm::TickBtnClick},
        {&ColorForm::m_fontBtn, "FontBtn", "FontColor", 86, &ColorForm::FontBtnClick},
        {&ColorForm::m_backBtn, "BackBtn", "BackGround", 123, &ColorForm::BackBtnClick},
    };
    for (const ButtonRow& row : kPanelButtons) {
        auto* button = new QPushButton(QString::fromUtf8(row.caption), m_panel);
        button->setObjectName(QString::fromLatin1(row.name));
        // Centres a 92-pixel button in the 148-pixel panel, with 28 pixels on either side.
        button->setGeometry((148 - 92) / 2, row.top, 92, 25);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, row.click);
        this->*row.member = button;
    }

    m_others = new QPushButton(QStringLiteral("Others"), this);
    m_others->setObjectName(QStringLiteral("Others"));
    m_others->setGeometry(10, 192, 92, 25);
    m_others->setAutoDefault(false);
    connect(m_others, &QPushButton::clicked, this, &ColorForm::OthersClick);

    // The marks of equilibria, under the panel's column of buttons.
    m_equilibriaBtn = new QPushButton(QStringLiteral("Equilibria"), this);
    m_equilibriaBtn->setObjectName(QStringLiteral("EquilibriaBtn"));
    // This button is a child of the form, not of the panel, so the panel's x is added: 158 + 28 =
    // 186 lines it up with the column above.
    m_equilibriaBtn->setGeometry(158 + (148 - 92) / 2, 196, 92, 25);
    m_equilibriaBtn->setAutoDefault(false);
    connect(m_equilibriaBtn, &QPushButton::clicked, this, &ColorForm::EquilibriaBtnClick);

    m_close = new QPushButton(QStringLiteral("Close"), this);
    m_close->setObjectName(QStringLiteral("CloseBtn"));
    m_close->setGeometry(120, 226, 80, 22);
    m_close->setDefault(true);
    connect(m_close, &QPushButton::clicked, this, &ColorForm::CloseBtnClick);
    // Return presses "Close", the window's default button (a plain window has no default
    // button of its own).
    for (int key : {int(Qt::Key_Return), int(Qt::Key_Enter)}) {
        // Return is the main key and Enter the one on the keypad; Qt treats them as different
        // keys, so each needs its own shortcut.
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        connect(shortcut, &QShortcut::activated, this, &ColorForm::CloseBtnClick);
    }

    for (int i = 0; i < static_cast<int>(kCustomColors.size()); ++i) {
        // The old colour must be read before the next line overwrites its cell. As the cells are
        // shared, two forms alive at once would restore them correctly only if destroyed in the
        // reverse order of their making.
        m_savedColors[i] = colorAt(i);
        putColor(i, ToQColor(kCustomColors[i]));
    }
}

ColorForm::~ColorForm() {
    // Qt keeps the picker's custom colours for the next program that shows one: give back
    // what was there.
    for (int i = 0; i < static_cast<int>(m_savedColors.size()); ++i)
        putColor(i, m_savedColors[i]);
}

QColorDialog* ColorForm::ColorDialog1() {
    if (!m_colorDialog) {
        // As a child of the form, the dialog is deleted with it.
        m_colorDialog = new QColorDialog(this);
        m_colorDialog->setObjectName(QStringLiteral("ColorDialog1"));
        // Uses Qt's own dialog, whose cells are the ones that putColor fills.
        m_colorDialog->setOption(QColorDialog::DontUseNativeDialog);
    }
    return m_colorDialog;
}

std::optional<Color> ColorForm::pick(Color current) {
    QColorDialog& dialog = *ColorDialog1();
    // The dialog is kept between uses, so it must be preset each time or it would open with the
    // colour of its last use.
    dialog.setCurrentColor(ToQColor(current));
    // exec() runs an event loop of its own and returns once the picker is closed; other windows
    // can still receive timer and paint events meanwhile.
    const bool confirmed = dialog.exec() == QDialog::Accepted;
    ColorDialog1Close();
    if (!confirmed) return std::nullopt;
    return FromQColor(dialog.selectedColor());
}

void ColorForm::ColorDialog1Close() {
    // The colours window stays open for the next choice, in front of the graph window.
    if (!isVisible()) return;
    raise();
    activateWindow();
}

// update() only schedules a paint, whereas repaint() paints at once, so the form is drawn again
// before the caller goes on.
void ColorForm::refresh() {
    update();
    repaint();
}

void ColorForm::graphChanged() {
    // The hook is optional, and calling an empty std::function would throw.
    if (m_graphChanged) m_graphChanged();
}

// k counts from 1, as the radio buttons' names do; the graph is told after the colour has been
// set.
void ColorForm::paletteChosen(int k) {
    ChoosePaletteColor(m_screen, k);
    graphChanged();
}

void ColorForm::RadioButton1Click() {
    paletteChosen(1);
}
void ColorForm::RadioButton2Click() {
    paletteChosen(2);
}
void ColorForm::RadioButton3Click() {
    paletteChosen(3);
}
void ColorForm::RadioButton4Click() {
    paletteChosen(4);
}
void ColorForm::RadioButton5Click() {
    paletteChosen(5);
}
void ColorForm::RadioButton6Click() {
    paletteChosen(6);
}

void ColorForm::OthersClick() {
    // The form is repainted inside the callback, before the picked colour goes back to the
    // command.
    ChangeDrawColor(m_screen, [this](Color current) {
        const std::optional<Color> picked = pick(current);
        refresh();
        return picked;
    });
    // Runs after a cancelled picker as well.
    graphChanged();
}

void ColorForm::TickBtnClick() {
    ChangeTickColor(m_screen, [this](Color current) { return pick(current); });
    graphChanged();
}

void ColorForm::AxesBtnClick() {
    ChangeAxesColor(m_screen, [this](Color current) { return pick(current); });
    graphChanged();
}

void ColorForm::FontBtnClick() {
    ChangeFontColor(m_screen, [this](Color current) {
        const std::optional<Color> picked = pick(current);
        refresh();
        return picked;
    });
    // The labels' hook comes before the general one, and both run whether or not a colour was
    // picked.
    if (m_fontColorChanged) m_fontColorChanged();
    graphChanged();
}

void ColorForm::BackBtnClick() {
    // Takes two callbacks: the first picks the colour, the second does this window's part of the
    // change.
    ChangeBackgroundColor(
        m_screen, [this](Color current) { return pick(current); },
        [this] {
            refresh();
            // The graph is told before the background hook runs; the call after the command tells
            // it once more, so that what the hook drew is shown too.
            graphChanged();
            if (m_backgroundChanged) m_backgroundChanged();
        });
    graphChanged();
}

void ColorForm::EquilibriaBtnClick() {
    ChangeEquilibriumColor(m_screen, [this](Color current) { return pick(current); });
    graphChanged();
}

void ColorForm::CloseBtnClick() {
    // The form does not ask to be deleted on closing, so hiding it keeps the picker and the saved
    // colours for the next time it is shown.
    hide();
    close();
}

} // namespace kivo
