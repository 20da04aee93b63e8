#include "app/app_windows.h"

#include "app/main_menu.h"
#include "appearance/color_form.h"
#include "appearance/setting1.h"
#include "base/memory_pages.h"
#include "base/problem_state.h"
#include "dialogs/axes_dlg.h"
#include "dialogs/change1_dlg.h"
#include "dialogs/domain_dlg.h"
#include "dialogs/eqn_dlg.h"
#include "dialogs/func_dlg.h"
#include "dialogs/init_dlg.h"
#include "dialogs/num_dlg.h"
#include "dialogs/param_dlg.h"
#include "dialogs/problem_dialogs.h"
#include "dialogs/z_form.h"
#include "tables/func_list.h"
#include "tables/soln_vals.h"
#include "view3d/view3d.h"
#include "window/help1_dlg.h"
#include "window/kivo_scrn1.h"

#include <QGuiApplication>
#include <QScreen>

namespace kivo {

void PrepareDesktopMemory() {
    UseLargePagesForHeap(64u << 20);
}

AppWindows::AppWindows(ProblemState& s) : m_s(s) {
    m_main = std::make_unique<MainMenu>(s);
    // A mode chosen before the other windows exist makes them first.
    m_main->setWindowsMaker([this] { makeWindows(); });
    m_main->setNumberDialog([this] { return AskNumberOfEquations(m_s, NumDialog()).accepted; });
}

void AppWindows::makeWindows() {
    if (m_graph) return;
    // The order of creation: the graph window, then the dialogs and the other windows in the
    // order the program has always made them.
    m_graph = std::make_unique<KivoScrn1>(m_s);
    m_initDlg = new InitDlg(m_graph.get());
    m_eqnDlg = new EqnDlg(m_graph.get());
    m_solnVals = new SolnVals(m_s, m_graph.get());
    m_domainDlg = new DomainDlg(m_graph.get());
    m_change1Dlg = new Change1Dlg(m_graph.get());
    m_axesDlg = new AxesDlg(m_graph.get());
    m_paramDlg = new ParamDlg(m_graph.get());
    m_help1Dlg = new Help1Dlg(m_graph.get());
    m_setting1 = new Setting1(m_s, m_graph->graphScreen(), m_graph.get());
    m_numDlg = new NumDlg(m_main.get());
    m_colorForm = new ColorForm(m_graph->graphScreen(), m_graph.get());
    m_zForm = new ZForm(m_s, m_graph.get());
    m_funcList = new FuncList(m_s, m_graph.get());
    m_funcDlg = new FuncDlg(m_graph.get());
    m_view3d = new View3D(m_s, m_graph.get());

    m_graph->setDialogs(GraphDialogs{m_initDlg, m_eqnDlg, m_domainDlg, m_change1Dlg, m_axesDlg,
                                     m_paramDlg, m_funcDlg, m_zForm, m_solnVals, m_funcList});
    m_graph->setHelpWindow(m_help1Dlg);
    m_graph->setSettingsWindow(m_setting1);
    m_setting1->setScreenSetup([this] { m_graph->ScreenSetup(); });
    m_graph->setView3D(m_view3d);
    m_graph->setColorForm(m_colorForm);
    m_solnVals->setGraphWindow(m_graph.get());
    m_funcList->setGraphWindow(m_graph.get());
    m_graph->setMainWindow(m_main.get());
    m_main->setGraphWindow(m_graph.get());
}

AppWindows::~AppWindows() {
    // The graph window's children (the dialogs) go with it; the main menu last.
    m_main->setGraphWindow(nullptr);
    m_graph.reset();
    m_main.reset();
}

void AppWindows::Start() {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = m_main->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        m_main->move(frame.topLeft());
    }
    // The first frame needs the main menu alone; the rest is made when the program is next
    // idle after it (or sooner, when asked for).
    QObject::connect(
        m_main.get(), &MainMenu::firstFramePainted, m_main.get(), [this] { makeWindows(); },
        Qt::QueuedConnection);
    m_main->show();
}

} // namespace kivo
