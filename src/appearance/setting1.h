#pragma once

#include <QWidget>
#include <functional>

class QGroupBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace kivo {

struct ProblemState;
class GraphScreen;

/// "Choose variables for axes": a small window, not modal, that chooses the variable drawn
/// across (t or X1 .. XM, HorAns) and up (X1 .. XM, VerAns). Each of its two counters keeps
/// its own position between uses; a step or a click into its field sets the plotted variable
/// at once. "Close" redraws what the new choice needs; closing the window by its title bar
/// keeps the choice and redraws nothing.
class Setting1 : public QWidget {
    Q_OBJECT
public:
    Setting1(ProblemState& s, GraphScreen& screen, QWidget* parent = nullptr);

    /// How the graph window lays itself out again (its ScreenSetup, with its panels); without
    /// one, the graph's own screen set-up.
    void setScreenSetup(std::function<void()> screenSetup) {
        m_screenSetup = std::move(screenSetup);
    }

    /// The counters' positions: 0 for t, k for Xk. They start at 1 and 2.
    int HorizontalPosition() const { return m_horPos; }
    int VerticalPosition() const { return m_verPos; }

    QLineEdit* Edit1() const { return m_edit1; }
    QLineEdit* Edit2() const { return m_edit2; }
    QToolButton* UpDown1Button(bool up) const { return up ? m_up1 : m_down1; }
    QToolButton* UpDown2Button(bool up) const { return up ? m_up2 : m_down2; }
    QPushButton* Close1() const { return m_close; }

public slots:
    /// The horizontal counter stepped by +1 (up) or -1 (down): its range becomes 0 .. M,
    /// wrapping around at both ends.
    void UpDown1Click(int step);
    /// A click into the horizontal counter's field: as a step of 0.
    void Edit1Click();
    /// The vertical counter stepped by +1 or -1: its range becomes 1 .. M, without wrapping.
    void UpDown2Click(int step);
    void Edit2Click();
    void Close1Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showPositions();

    ProblemState& m_s;
    GraphScreen& m_screen;
    std::function<void()> m_screenSetup;
    int m_horPos = 1;
    int m_verPos = 2;

    QGroupBox* m_group = nullptr;
    QFrame* m_panel = nullptr;
    QLineEdit* m_edit1 = nullptr;
    QLineEdit* m_edit2 = nullptr;
    QToolButton* m_up1 = nullptr;
    QToolButton* m_down1 = nullptr;
    QToolButton* m_up2 = nullptr;
    QToolButton* m_down2 = nullptr;
    QLabel* m_label1 = nullptr;
    QLabel* m_label2 = nullptr;
    QPushButton* m_close = nullptr;
};

} // namespace kivo
