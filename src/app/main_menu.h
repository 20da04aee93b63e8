#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace kivo {

struct ProblemState;
class KivoScrn1;

/// "Kivo Main Menu": the start-up window and the application's main window. Its five
/// buttons open a mode in the graph window or end the program; closing it ends the program.
class MainMenu : public QWidget {
    Q_OBJECT
public:
    explicit MainMenu(ProblemState& s, QWidget* parent = nullptr);

    /// The graph window that a chosen mode opens.
    void setGraphWindow(KivoScrn1* graph);
    /// Makes the graph window (and hands it over through setGraphWindow) where a mode is
    /// chosen before it exists.
    void setWindowsMaker(std::function<void()> make) { m_makeWindows = std::move(make); }
    /// Asks how many equations (mode 3); returns false when the dialog was cancelled.
    void setNumberDialog(std::function<bool()> ask) { m_askNumber = std::move(ask); }

    QPushButton* choiceButton(int i) const { return m_buttons[i - 1]; }
    QPlainTextEdit* memo() const { return m_memo; }

    /// The 72 x 72 picture of the main menu: a trajectory spiralling into a focus over
    /// its slope field.
    static QPixmap KivoPicture();

public slots:
    void btnChoice1Click();
    void btnChoice2Click();
    void btnChoice3Click();
    void btnChoice4Click();
    void btnChoice5Click();

    /// Starts the mode recorded in Choice: sets M, resets the problem and shows the graph.
    void Chosen();

    /// While a run draws no mode can be chosen: a new problem would reset the graph
    /// under the drawing.
    void setChoicesEnabled(bool enabled);

signals:
    /// The main menu was closed: the program ends.
    void closed();
    /// The main menu has painted for the first time (sent once, from within that paint).
    void firstFramePainted();

protected:
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    /// Whether the open problem may be replaced or closed (asks to save a changed one).
    bool mayLeaveProblem();

    ProblemState& m_s;
    KivoScrn1* m_graph = nullptr;
    std::function<bool()> m_askNumber;
    std::function<void()> m_makeWindows;
    bool m_painted = false;
    QPushButton* m_buttons[5] = {};
    QPlainTextEdit* m_memo = nullptr;
};

} // namespace kivo
