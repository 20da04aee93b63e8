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

/// Every window of the desktop program, created once at start-up in a fixed order and
/// hidden until used; the main menu is the main window.
class AppWindows {
public:
    explicit AppWindows(ProblemState& s);
    ~AppWindows();
    AppWindows(const AppWindows&) = delete;
    AppWindows& operator=(const AppWindows&) = delete;

    /// Shows the main menu centred on the desktop.
    void Start();

    MainMenu& Main() { return *m_main; }
    KivoScrn1& KivoScrn1Window() { return *m_graph; }
    InitDlg& InitDialog() { return *m_initDlg; }
    EqnDlg& EqnDialog() { return *m_eqnDlg; }
    DomainDlg& DomainDialog() { return *m_domainDlg; }
    Change1Dlg& Change1Dialog() { return *m_change1Dlg; }
    AxesDlg& AxesDialog() { return *m_axesDlg; }
    ParamDlg& ParamDialog() { return *m_paramDlg; }
    Help1Dlg& HelpWindow() { return *m_help1Dlg; }
    NumDlg& NumDialog() { return *m_numDlg; }
    Setting1& Setting1Window() { return *m_setting1; }
    View3D& View3DWindow() { return *m_view3d; }
    ColorForm& ColorWindow() { return *m_colorForm; }
    SolnVals& SolutionList() { return *m_solnVals; }
    ZForm& ZEditor() { return *m_zForm; }
    FuncList& FunctionList() { return *m_funcList; }
    FuncDlg& FunctionsDialog() { return *m_funcDlg; }

private:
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
