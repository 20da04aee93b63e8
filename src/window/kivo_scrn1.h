#pragma once

#include "base/services.h"
#include "dialogs/label_texts.h"
#include "graph/graph_screen.h"
#include "graph/graph_view.h"
#include "solver/compute_pacer.h"
#include "widgets/message_box_sink.h"

#include <QMainWindow>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QAction;
class QFileDialog;
class QFrame;
class QLabel;
class QMenu;
class QPrinter;
class QPushButton;
class QSlider;

namespace kivo {

struct ProblemState;
class Help1Dlg;
class Setting1;
class View3D;
class ImageView;
class InitDlg;
class EqnDlg;
class DomainDlg;
class Change1Dlg;
class AxesDlg;
class ParamDlg;
class ColorForm;
enum class GraphPicture;
class FuncDlg;
class ZForm;
class SolnVals;
class FuncList;
class EquilibriumWindow;
class ParameterPanel;
class OwnedWindows;

/// The dialogs and windows that the graph window's commands open; created once with the
/// other windows at program start.
struct GraphDialogs {
    InitDlg* Init = nullptr;
    EqnDlg* Eqn = nullptr;
    DomainDlg* Domain = nullptr;
    Change1Dlg* Change1 = nullptr;
    AxesDlg* Axes = nullptr;
    ParamDlg* Param = nullptr;
    FuncDlg* Functions = nullptr;     ///< the previous functions
    ZForm* ZEditor = nullptr;         ///< not modal
    SolnVals* SolutionList = nullptr; ///< not modal, fed by every run
    FuncList* FunctionList = nullptr; ///< not modal, fed by every Y(t) drawing
};

/// The commands of the graph window's menu bar, one member each. Tests find them by their
/// object names, which are the member names.
struct GraphActions {
    QAction* ListSolutionvalues1 = nullptr;
    QAction* PreviousEquations1 = nullptr;
    QAction* OpenGraph1 = nullptr;
    QAction* IncludeAxisLabels1 = nullptr;
    QAction* Onlyinsiderectangle1 = nullptr;
    QAction* PrintGraph1 = nullptr;
    QAction* PrinterSetUp1 = nullptr;
    QAction* Exit1 = nullptr;
    QAction* OpenProblem1 = nullptr;
    QAction* SaveProblem1 = nullptr;
    QAction* CopyGraph1 = nullptr;
    QAction* PasteGraph1 = nullptr;
    QAction* Parameters1 = nullptr;
    QAction* ParameterSliders1 = nullptr;
    QAction* Domain1 = nullptr;
    QAction* Stepsize1 = nullptr;
    QAction* Colors1 = nullptr;
    QAction* Backward1 = nullptr;
    QAction* Method1 = nullptr;
    QAction* GraphTitle1 = nullptr;
    QAction* ClearScreen1 = nullptr;
    QAction* Equation1 = nullptr;
    QAction* Initial1 = nullptr;
    QAction* ChangeAxes1 = nullptr;
    QAction* DrawAxes1 = nullptr;
    QAction* LabelAxes1 = nullptr;
    QAction* DirectionField1 = nullptr;
    QAction* DrawIn3D1 = nullptr;
    QAction* Samples1 = nullptr;
    QAction* Settings1 = nullptr;
    QAction* DrawZ = nullptr;
    QAction* EditZ = nullptr;
    QAction* DrawY = nullptr;
    QAction* Func1 = nullptr;
    QAction* ListFunctionValues1 = nullptr;
    QAction* PreviousFunctions1 = nullptr;
    QAction* PSpeed = nullptr;
    QAction* BlinkingOn1 = nullptr;
    QAction* Calc1 = nullptr;
    QAction* Vert1 = nullptr;
    QAction* MathSite1 = nullptr;
    QAction* KivoHelp1 = nullptr;
    QAction* Nullclines1 = nullptr;
    QAction* FindEquilibrium1 = nullptr;
    QAction* AllEquilibria1 = nullptr;
    QAction* Separatrices1 = nullptr;
    QAction* PhasePortrait1 = nullptr;
    QAction* FindLimitCycle1 = nullptr;
    QAction* ZoomIn1 = nullptr;
    QAction* ZoomOut1 = nullptr;
    QAction* ZoomToFit1 = nullptr;
    QAction* ViewBack1 = nullptr;
    QAction* AxesAsSet1 = nullptr;
};

/// The menus of the graph window's menu bar (SaveGraph1 is a submenu of File1).
struct GraphMenus {
    QMenu* File1 = nullptr;
    QMenu* SaveGraph1 = nullptr;
    QMenu* Edit1 = nullptr;
    QMenu* Equations1 = nullptr;
    QMenu* InitialConds1 = nullptr;
    QMenu* Axes1 = nullptr;
    QMenu* View3D1 = nullptr;
    QMenu* Zt1 = nullptr;
    QMenu* Yt1 = nullptr;
    QMenu* Blink1 = nullptr;
    QMenu* Vert1Menu = nullptr;
    QMenu* Analysis1 = nullptr;
    QMenu* View1 = nullptr;
};

/// The graph window: the graphing rectangle and its surroundings, the "Draw" and
/// "Cancel Draw" buttons, the draw-speed slider, the status field and the menu bar through
/// which every command of the current problem is reached.
class KivoScrn1 : public QMainWindow {
    Q_OBJECT
public:
    explicit KivoScrn1(ProblemState& s, QWidget* parent = nullptr);
    ~KivoScrn1() override;

    ProblemState& state() { return m_s; }
    GraphScreen& graphScreen() { return m_screen; }

    void setDialogs(const GraphDialogs& dialogs) { m_dialogs = dialogs; }
    void setHelpWindow(Help1Dlg* help) { m_help = help; }
    /// The window that chooses the plotted variables ("Se&ttings").
    void setSettingsWindow(Setting1* settings) { m_settings = settings; }
    void setView3D(View3D* view) { m_view3d = view; }
    /// The colours window that "C&olors" shows; the window hooks its own part of the colour
    /// commands (panels, repaint, the redraw on a new background) into it.
    void setColorForm(ColorForm* form);
    /// The main menu, shown again by "Exit".
    void setMainWindow(QWidget* mainWindow) { m_mainWindow = mainWindow; }

    /// Opens the problem that the main menu has just reset: sizes the window for the screen,
    /// shows it and runs FormShow. Also when the window is already shown (a new mode chosen
    /// while a problem is open).
    void OpenProblem();

    /// Closes the window and the windows it opened, at program end.
    void closeAll();

    /// The answers to "Save changes to the problem?".
    enum class SaveAnswer { Save, Discard, Cancel };
    /// Whether the open problem differs from what it was when it was opened, saved or started
    /// (its problem file text compared with the one kept then). False with no open problem.
    bool ProblemChanged() const;
    /// Before the open problem is left (a mode chosen, another problem opened, Exit, the
    /// window or the program closed): a changed problem asks "Save changes to the problem?".
    /// Returns true when the problem may be left: unchanged, discarded, or saved; false when
    /// the question or the save was cancelled, or the file could not be written.
    bool MayLeaveProblem();

    /// Opens the problem file `path` (its name in bytes), as "Open Problem..." does once the
    /// file is chosen: the mode and every value from the file, the window shown and laid out
    /// for it with its labels, title and vertical line. A file that cannot be opened is said
    /// in a message and changes nothing; what the file says (unknown keys, corrected values)
    /// in a message after opening. Returns whether it was opened.
    bool OpenProblemFile(const std::string& path);

    // Window events
    void FormCreate();
    void FormShow();

    /// Clears the graph and lays the window out around the frame.
    void ScreenSetup();
    /// Empties the equation lines, the parameter row and Label2.
    void ClearLabels();

    /// The status text for world coordinates (u, v) under the pointer.
    static QString StatusText(const ProblemState& s, double u, double v);
    /// The path of the calculator program: the build's setting, or the first of the usual
    /// Linux calculators found on PATH; empty when there is none.
    static QString CalculatorPath();
    /// The address that "MathSite" opens.
    static QString MathSiteUrl();

    // Components, for the commands of other windows and for tests.
    const GraphActions& actions() const { return m_actions; }
    const GraphMenus& menus() const { return m_menus; }
    ImageView* Image1() const { return m_image1; }
    ImageView* Image2() const { return m_image2; }
    QLabel* Panel2() const { return m_panel2; }
    QLabel* Panel9() const { return m_panel9; }
    QFrame* Panel1() const { return m_panel1; }
    QLabel* Label1() const { return m_label1; }
    QFrame* Panel3() const { return m_panel3; }
    QLabel* Label3() const { return m_label3; }
    QFrame* Panel10() const { return m_panel10; }
    QLabel* ParameterLabel(int i) const { return m_parLabels[i - 1]; } ///< Label12..Label17
    QFrame* Panel8() const { return m_panel8; }
    QSlider* TrackBar1() const { return m_trackBar; }
    QPushButton* Draw2Btn() const { return m_draw2Btn; }
    QPushButton* DrawBtn() const { return m_drawBtn; }
    QLabel* StatusBar1() const { return m_statusBar; }
    QLabel* Label2() const { return m_label2; }
    QWidget* canvas() const { return m_canvas; }
    /// The dialogs of "Open Graph" and "Save Graph as" (made when first needed; each keeps
    /// its folder and filter from one use to the next).
    QFileDialog* OpenPictureDialog1();
    QFileDialog* SavePictureDialog1();
    /// The printer that "P&rint Graph" prints on, set up by its print dialog (made when
    /// first needed, then kept with its settings).
    QPrinter* printer();
    /// The window of the analysis commands' results (made when first needed).
    EquilibriumWindow* equilibriumWindow();
    /// The "Parameters" panel of sliders (made when first needed).
    ParameterPanel* parameterPanel();
    /// "Find Equilibrium" waits for its click on the graph.
    bool pickingEquilibrium() const { return m_pickEquilibrium; }
    /// The windows this window opened: kept above it, placed clear of KeepClearRects, closed
    /// on Exit and on a new problem (kivo_scrn1_windows.cpp).
    OwnedWindows& ownedWindows();
    /// What a window opened by this one must not cover, in screen coordinates: the graphing
    /// rectangle with its label strip, the menus of the menu bar, the draw-speed slider,
    /// "Cancel Draw" and the status field.
    QList<QRect> KeepClearRects() const;

    /// Test seams: how the calculator is started and how a web address is opened.
    /// The starter returns an empty text on success, else the reason of the failure.
    void setProcessStarter(std::function<QString(const QString&)> starter) {
        m_startProcess = std::move(starter);
    }
    void setUrlOpener(std::function<bool(const QString&)> opener) { m_openUrl = std::move(opener); }
    /// Test seam: the event pump and the draw-speed pause that drawings go through (null: the
    /// window's own). The window's own pump stays reachable for a pump that records and then
    /// services the events.
    void setClock(EventPump* pump, Pause* pause);
    EventPump& windowPump() { return *m_pump; }
    /// Test seam: the clock in milliseconds by which the window shows a drawing frame by frame
    /// (null: the steady clock).
    void setFrameClock(std::function<std::int64_t()> milliseconds);
    /// Test seam: how the window's own draw-speed pause sleeps (empty: the thread sleeps).
    void setPauseSleep(std::function<void(int milliseconds)> sleep);
    /// Test seam: the clock that paces the window's events while a run computes (empty: the
    /// steady clock).
    void setRunClock(RunClock clock) { m_runClock = std::move(clock); }
    /// Test seam: how "Save changes to the problem?" is asked (empty: a message box).
    void setSaveQuestion(std::function<SaveAnswer()> ask) { m_askToSave = std::move(ask); }

public slots:
    // Buttons and slider
    void Draw2BtnClick();
    void DrawBtnClick();
    void TrackBar1Change();

    // Mouse on Image1
    void Image1MouseDown(Qt::MouseButton button, int x, int y);
    void Image1MouseMove(int x, int y);
    void Image1MouseUp(Qt::MouseButton button, int x, int y);

    // " File"
    void OpenGraph1Click();
    void IncludeAxisLabels1Click();
    void Onlyinsiderectangle1();
    void PrintGraph1Click();
    void PreviousEquations1Click();
    void PrinterSetUp1Click();
    void Exit1Click();
    void OpenProblem1Click();
    void SaveProblem1Click();
    // "Edit"
    void CopyGraph1Click();
    void PasteGraph1Click();
    void Colors1Click();
    void Parameters1Click();
    void ParameterSliders1Click();
    void Domain1Click();
    void Stepsize1Click();
    void Backward1Click();
    void Method1Click();
    void GraphTitle1Click();
    void ClearScreen1Click();
    void ClearKivoScrn1Click();
    // "Equations", "Initial Conds."
    void Equation1Click();
    void Initial1Click();
    // "Axes"
    void ChangeAxes1Click();
    void DrawAxes1Click();
    void LabelAxes1Click();
    // "Direction Field", "Samples", "Se&ttings"
    void DirectionField1Click();
    void Samples1Click();
    void Settings1Click();
    // Pursuit
    void PSpeedClick();
    void BlinkingOn1Click();
    // " File", "Y(t)" and "Z(t)": the value lists and the user functions
    void ListSolutionvalues1Click();
    void DrawYClick();
    void Func1Click();
    void ListFunctionValues1Click();
    void PreviousFunctions1Click();
    void DrawZClick();
    void EditZClick();
    // The rest
    void Calc1Click();
    void Vert1Click();
    void MathSite1Click();
    void KivoHelp1Click();
    void View3D1Click();
    // "Analysis" (kivo_scrn1_analysis.cpp)
    void Nullclines1Click();
    void FindEquilibrium1Click();
    void AllEquilibria1Click();
    // (kivo_scrn1_portraits.cpp)
    void Separatrices1Click();
    void PhasePortrait1Click();
    void FindLimitCycle1Click();
    // "View": zoom and pan (kivo_scrn1_view.cpp)
    void ZoomIn1Click();
    void ZoomOut1Click();
    void ZoomToFit1Click();
    void ViewBack1Click();
    void AxesAsSet1Click();
    /// The mouse wheel over the graph: zooms about the point under the pointer, a factor of
    /// kZoomStep a notch (120); with Ctrl horizontally only, with Shift vertically only.
    void Image1Wheel(int x, int y, int delta, Qt::KeyboardModifiers modifiers);
    /// An arrow key on the graph: the view moves a tenth of its range.
    void Image1Arrow(int key);

signals:
    /// A run started (true) or ended (false).
    void drawingChanged(bool drawing);
    /// "Exit" left the graph window.
    void exited();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildComponents();
    /// The save commands after composing: the save dialog, then the picture written.
    void saveGraph(GraphPicture which);
    /// "Save Problem...": the file chosen and written; false when cancelled or not written.
    bool saveProblem();
    /// The problem as it is now counts as unchanged.
    void keepProblem();
    void styleTitlePanel();
    void styleHorizontalLabelPanel();
    // The menu bar, in steps: the actions with their captions, the menus that hold them, the
    // handlers connected (kivo_scrn1_menu.cpp).
    void createActions();
    void buildMenus();
    void connectActions();
    void setMenuVisibility();
    /// While a run draws, only the commands that leave the graph and the problem alone stay
    /// usable.
    void setCommandsEnabled(bool drawing);
    void placeControls();
    void syncImageWidgets();
    void repaintAll();
    /// Asks for a repaint of what the run drew since the last frame (painted with the next
    /// events), or paints it at once.
    void showDrawn();
    void showDrawnNow();
    void setEquationLines(const EquationLines& lines);
    void fixTheEquations();
    /// Names in the status field what a dialog corrected (nothing when `note` is empty).
    void showNote(const std::string& note);
    /// The windows of the problem closed and the value lists' saved names forgotten: the
    /// problem is left (Exit, a new mode, program end) (kivo_scrn1_windows.cpp).
    void closeProblemWindows();
    /// After a Y or Z drawing: the window as it was before it, and the function list.
    void endFunctionDrawing();
    void setDrawingUi(bool drawing);
    void showStatus(int x, int y);
    void setParameterLabel(int i, const QString& text);
    /// The labels, title and vertical line of a problem just opened from a file.
    void showOpenedProblem();
    // Phase-plane analysis (kivo_scrn1_analysis.cpp)
    /// Runs an analysis command as a drawing: Cancel Draw shown and answered between rows of
    /// its work. Returns false when it was cancelled or the window is closing.
    bool runAnalysis(const std::function<void(const std::function<bool()>& keepGoing)>& work);
    void findEquilibriumAt(int x, int y);
    void findLimitCycleAt(int x, int y);
    /// A new problem or leaving the window: no pending click, no window of old results.
    void resetAnalysis();
    // The parameter sliders (kivo_scrn1_parameters.cpp)
    /// The panel's rows and values shown again when it is open (a new problem, equations or
    /// parameters).
    void refreshParameterPanel();
    // Zoom and pan (kivo_scrn1_view.cpp)
    /// Says in the status field why a view was refused; true when it changed.
    bool reportView(ViewChange change);
    /// A Shift + left press starts a rubber band, a middle press a pan. True when it did.
    bool startViewDrag(Qt::MouseButton button, int x, int y);
    void moveViewDrag(int x, int y);
    void endViewDrag(int x, int y);

    ProblemState& m_s;
    std::unique_ptr<EventPump> m_pump;
    std::unique_ptr<Pause> m_pause;
    std::unique_ptr<MessageBoxSink> m_messages;
    GraphScreen m_screen;
    GraphDialogs m_dialogs;
    Help1Dlg* m_help = nullptr;
    Setting1* m_settings = nullptr;
    View3D* m_view3d = nullptr;
    ColorForm* m_colorForm = nullptr;
    QFileDialog* m_openPictureDialog = nullptr;
    QFileDialog* m_savePictureDialog = nullptr;
    std::unique_ptr<QPrinter> m_printer;
    QWidget* m_mainWindow = nullptr;
    bool m_closeAfterRun = false;
    QString m_problemFolder; ///< where the last problem file was opened or saved
    /// The problem file text of the problem when it was opened, saved or started.
    std::string m_keptProblem;
    std::function<SaveAnswer()> m_askToSave;

    std::function<QString(const QString&)> m_startProcess;
    std::function<bool(const QString&)> m_openUrl;
    RunClock m_runClock;

    GraphActions m_actions;
    GraphMenus m_menus;

    QWidget* m_canvas = nullptr;
    ImageView* m_image1 = nullptr;
    ImageView* m_image2 = nullptr;
    QLabel* m_panel2 = nullptr;
    QLabel* m_panel9 = nullptr;
    QFrame* m_panel1 = nullptr;
    QLabel* m_label1 = nullptr;
    QFrame* m_panel3 = nullptr;
    QLabel* m_label3 = nullptr;
    QFrame* m_panel10 = nullptr;
    QLabel* m_parLabels[6] = {};
    QFrame* m_panel8 = nullptr;
    QLabel* m_label8 = nullptr;
    QSlider* m_trackBar = nullptr;
    QLabel* m_label9 = nullptr;
    QLabel* m_label10 = nullptr;
    QPushButton* m_draw2Btn = nullptr;
    QPushButton* m_drawBtn = nullptr;
    QLabel* m_statusBar = nullptr;
    QLabel* m_label2 = nullptr;
    EquilibriumWindow* m_equilibria = nullptr;
    ParameterPanel* m_parameterPanel = nullptr;
    OwnedWindows* m_owned = nullptr;
    /// The graph window's size when it was last centred: opened again at that size it stays
    /// where it is.
    QSize m_centredSize;
    bool m_pickEquilibrium = false;
    bool m_pickCycle = false; ///< "Find Limit Cycle" waits for its click on the graph
    enum class ViewDrag { None, Band, Pan };
    ViewDrag m_viewDrag = ViewDrag::None;
    QPoint m_dragStart;
    GraphView m_dragView; ///< the view when a pan started
    bool m_dragMoved = false;
    int m_wheelRest = 0; ///< eighths of a degree turned towards the next notch
};

} // namespace kivo
