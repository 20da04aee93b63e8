#pragma once

#include <memory>

namespace kivo {

struct ProblemState;
class MainMenu;
class KivoScrn1;
class InitDlg;
class EqnDlg;
class DomainDlg;
class Change1Dlg;
class AxesDlg;
class ParamDlg;
class Help1Dlg;
class NumDlg;
class Setting1;
class View3D;
class ColorForm;
class SolnVals;
class ZForm;
class FuncList;
class FuncDlg;

/// The desktop program's memory, set up before anything else: the windows allocate and write
/// their pictures and buffers in megabytes, which then come from large pages of a heap that
/// keeps what is freed, not page by page (see UseLargePagesForHeap and WarmHeap).
void PrepareDesktopMemory();

/// Every window of the desktop program, hidden until used; the main menu is the main window.
/// The main menu is made at once; the graph window and the windows it opens are made
/// together, in a fixed order, when first needed or once the main menu has painted its
/// first frame, whichever comes first: the menu is on screen before they load.
class AppWindows {
public:
    explicit AppWindows(ProblemState& s);
    ~AppWindows();
    AppWindows(const AppWindows&) = delete;
    AppWindows& operator=(const AppWindows&) = delete;

    /// Shows the main menu centred on the desktop; the other windows are made at the first
    /// idle moment after its first frame.
    void Start();

    /// Whether the windows besides the main menu have been made.
    bool WindowsMade() const { return m_graph != nullptr; }

    MainMenu& Main() { return *m_main; }
    KivoScrn1& KivoScrn1Window() {
        makeWindows();
        return *m_graph;
    }
    InitDlg& InitDialog() {
        makeWindows();
        return *m_initDlg;
    }
    EqnDlg& EqnDialog() {
        makeWindows();
        return *m_eqnDlg;
    }
    DomainDlg& DomainDialog() {
        makeWindows();
        return *m_domainDlg;
    }
    Change1Dlg& Change1Dialog() {
        makeWindows();
        return *m_change1Dlg;
    }
    AxesDlg& AxesDialog() {
        makeWindows();
        return *m_axesDlg;
    }
    ParamDlg& ParamDialog() {
        makeWindows();
        return *m_paramDlg;
    }
    Help1Dlg& HelpWindow() {
        makeWindows();
        return *m_help1Dlg;
    }
    NumDlg& NumDialog() {
        makeWindows();
        return *m_numDlg;
    }
    Setting1& Setting1Window() {
        makeWindows();
        return *m_setting1;
    }
    View3D& View3DWindow() {
        makeWindows();
        return *m_view3d;
    }
    ColorForm& ColorWindow() {
        makeWindows();
        return *m_colorForm;
    }
    SolnVals& SolutionList() {
        makeWindows();
        return *m_solnVals;
    }
    ZForm& ZEditor() {
        makeWindows();
        return *m_zForm;
    }
    FuncList& FunctionList() {
        makeWindows();
        return *m_funcList;
    }
    FuncDlg& FunctionsDialog() {
        makeWindows();
        return *m_funcDlg;
    }

private:
    /// Makes the windows besides the main menu, once.
    void makeWindows();

    ProblemState& m_s;
    std::unique_ptr<MainMenu> m_main;
    std::unique_ptr<KivoScrn1> m_graph;
    // Owned by the graph window (their parent); the number dialog by the main menu.
    InitDlg* m_initDlg = nullptr;
    EqnDlg* m_eqnDlg = nullptr;
    DomainDlg* m_domainDlg = nullptr;
    Change1Dlg* m_change1Dlg = nullptr;
    AxesDlg* m_axesDlg = nullptr;
    ParamDlg* m_paramDlg = nullptr;
    Help1Dlg* m_help1Dlg = nullptr;
    Setting1* m_setting1 = nullptr;
    NumDlg* m_numDlg = nullptr;
    View3D* m_view3d = nullptr;
    ColorForm* m_colorForm = nullptr;
    SolnVals* m_solnVals = nullptr;
    ZForm* m_zForm = nullptr;
    FuncList* m_funcList = nullptr;
    FuncDlg* m_funcDlg = nullptr;
};

} // namespace kivo
