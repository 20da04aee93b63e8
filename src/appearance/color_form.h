#pragma once

#include "base/problem_state.h"

#include <QColor>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class QColorDialog;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;

namespace kivo {

class GraphScreen;

/// "Deawing Colors": the colours window of the graph, a tool window of the graph window (it
/// stays above it) and not modal. Six buttons choose the drawing colour from the palette, each
/// caption on a swatch of its colour; "Others", "Axes Color", "TickMarks", "FontColor",
/// "BackGround" and "Equilibria" (the marks of equilibria) pick a colour with Qt's colour
/// dialog, preset with the colour in force. Each choice acts on the graph at once through the
/// graph layer's colour commands; the window stays open, also when the picker closes, until
/// "Close" hides it.
class ColorForm : public QWidget {
    Q_OBJECT
public:
    /// The twenty custom colours the picker carries (0x00BBGGRR), ColorA .. ColorT.
    static constexpr std::array<Color, 20> kCustomColors = {
        0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000,
        0x808080, 0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF,
        0xFFFF00, 0xFFFFFF, 0xC0DCC0, 0xF0CAA6, 0xF0FBFF, 0xA4A0A0};
    /// Where the four custom colours beyond the picker's sixteen custom cells go: the last
    /// cells of its basic colours.
    static constexpr int kFirstExtraStandardCell = 44;

    explicit ColorForm(GraphScreen& screen, QWidget* parent = nullptr);

    /// The text colour of a caption drawn on `swatch`: black on light colours, white on dark.
    static QColor ContrastingText(const QColor& swatch);
    ~ColorForm() override;

    /// The graph window's part of "FontColor": its title and horizontal-label panels in the
    /// new font colour.
    void setFontColorChanged(std::function<void()> hook) { m_fontColorChanged = std::move(hook); }
    /// The graph window's part of a new background: its label panel restyled, the default
    /// cursor, and the solve-and-draw command run again on the new background.
    void setBackgroundChanged(std::function<void()> hook) { m_backgroundChanged = std::move(hook); }
    /// Called after every choice, for the graph window to repaint its pictures.
    void setGraphChanged(std::function<void()> hook) { m_graphChanged = std::move(hook); }

    QLabel* Label1() const { return m_heading; }
    QRadioButton* RadioButton(int k) const { return m_radio[k - 1]; } ///< 1..6
    QFrame* Panel1() const { return m_panel; }
    QPushButton* AxesBtn() const { return m_axesBtn; }
    QPushButton* TickBtn() const { return m_tickBtn; }
    QPushButton* FontBtn() const { return m_fontBtn; }
    QPushButton* BackBtn() const { return m_backBtn; }
    QPushButton* Others() const { return m_others; }
    QPushButton* EquilibriaBtn() const { return m_equilibriaBtn; }
    QPushButton* CloseBtn() const { return m_close; }
    /// The colour picker (made when first needed, then kept).
    QColorDialog* ColorDialog1();

public slots:
    void RadioButton1Click();
    void RadioButton2Click();
    void RadioButton3Click();
    void RadioButton4Click();
    void RadioButton5Click();
    void RadioButton6Click();
    void OthersClick();
    void TickBtnClick();
    void AxesBtnClick();
    void FontBtnClick();
    void BackBtnClick();
    void EquilibriaBtnClick();
    void CloseBtnClick();
    /// The picker closed, confirmed or not: the colours window comes to the front again.
    void ColorDialog1Close();

private:
    void paletteChosen(int k);
    /// Runs the picker preset with `current`; the colour chosen, or none when cancelled.
    std::optional<Color> pick(Color current);
    void refresh();
    void graphChanged();

    GraphScreen& m_screen;
    std::function<void()> m_fontColorChanged;
    std::function<void()> m_backgroundChanged;
    std::function<void()> m_graphChanged;
    // The picker's custom and basic colours as they were before Kivo put its own in: they are
    // shared with every colour dialog of the process and kept by Qt between programs.
    std::array<QColor, 20> m_savedColors;

    QLabel* m_heading;
    std::array<QRadioButton*, 6> m_radio{};
    QFrame* m_panel;
    QPushButton* m_axesBtn;
    QPushButton* m_tickBtn;
    QPushButton* m_fontBtn;
    QPushButton* m_backBtn;
    QPushButton* m_others;
    QPushButton* m_equilibriaBtn;
    QPushButton* m_close;
    QColorDialog* m_colorDialog = nullptr;
};

} // namespace kivo
