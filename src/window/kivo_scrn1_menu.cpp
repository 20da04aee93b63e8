// The graph window's menu bar: one row per menu and per command, built in steps (create and
// label the actions, put them in their menus, connect the handlers).
#include "window/kivo_scrn1.h"

#include "base/problem_state.h"
#include "view3d/view3d.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

namespace kivo {

namespace {

using Handler = void (KivoScrn1::*)();

// The pointers to members let a constant table name slots of m_menus before a window exists. The
// member field serves twice: it is the slot where buildMenus stores the finished menu, and the key
// by which command rows and child menus refer to this one.
struct MenuRow {
    QMenu* GraphMenus::*member;
    QMenu* GraphMenus::*parent; ///< null: in the menu bar
    // Becomes the object name of both the menu and the action that opens it.
    const char* name;
    const char* caption;
};

// A single row drives creation, placement, connection and enabling of its command, so adding a
// command means adding a row and a GraphActions slot. The last two fields have defaults, so most
// rows stop after whileDrawing; a row that wants a separator but no shortcut has to pass nullptr
// in between, as Method1 does.
struct CommandRow {
    QAction* GraphActions::*member;
    QMenu* GraphMenus::*menu; ///< null: a command of the menu bar itself
    const char* name;
    const char* caption;
    // A null here also keeps setCommandsEnabled from ever enabling the action.
    Handler handler; ///< null: a command Kivo does not have yet (greyed out)
    bool checkable;
    bool whileDrawing;              ///< stays usable while a run draws
    const char* shortcut = nullptr; ///< "Ctrl+O" and the like
    // Has an effect just for rows with a menu; buildMenus ignores it for commands put straight on
    // the bar.
    bool separatorBefore = false;   ///< a line above it in its menu
};

// Top-level menus reached with Alt and a letter carry the letter as their mnemonic.
constexpr MenuRow kMenus[] = {
    {&GraphMenus::File1, nullptr, "File1", " &File"},
    {&GraphMenus::SaveGraph1, &GraphMenus::File1, "SaveGraph1", "S&ave Graph"},
    {&GraphMenus::Edit1, nullptr, "Edit1", "Edit"},
    {&GraphMenus::Equations1, nullptr, "Equations1", "&Equations"},
    {&GraphMenus::InitialConds1, nullptr, "InitialConds1", "&Initial Conds."},
    {&GraphMenus::Axes1, nullptr, "Axes1", "Axes"},
    {&GraphMenus::View3D1, nullptr, "View3D1", "View3D"},
    {&GraphMenus::Zt1, nullptr, "Zt1", "Z(t)"},
    {&GraphMenus::Yt1, nullptr, "Yt1", "Y(t)"},
    {&GraphMenus::Blink1, nullptr, "Blink1", "Blink"},
    {&GraphMenus::Vert1Menu, nullptr, "Vert1Menu", "&Vert"},
    {&GraphMenus::Analysis1, nullptr, "Analysis1", "&Analysis"},
    {&GraphMenus::View1, nullptr, "View1", "View"},
};

// In menu-bar order: a menu appears where its first command is.
using A = GraphActions;
using M = GraphMenus;
using W = KivoScrn1;
// Row order is the order on screen, for submenus too. SaveGraph1 comes between Open Graph and
// Print Graph in File1 because the row of IncludeAxisLabels1 stands there, and View1 comes right
// after Axes1 on the bar although kMenus lists it last. Moving the first command of a menu
// therefore moves the whole menu.
const CommandRow kCommands[] = {
    {&A::ListSolutionvalues1, &M::File1, "ListSolutionvalues1", "&List Solution values",
     &W::ListSolutionvalues1Click, false, true},
    {&A::PreviousEquations1, &M::File1, "PreviousEquations1", "Pre&vious Equations",
     &W::PreviousEquations1Click, false, false},
    {&A::OpenGraph1, &M::File1, "OpenGraph1", "&Open Graph", &W::OpenGraph1Click, false, false},
    {&A::IncludeAxisLabels1, &M::SaveGraph1, "IncludeAxisLabels1", "&Save Full Graph",
     &W::IncludeAxisLabels1Click, false, false},
    {&A::Onlyinsiderectangle1, &M::SaveGraph1, "Onlyinsiderectangle1",
     "S&ave Only Inside Rectangle", &W::Onlyinsiderectangle1, false, false},
    {&A::PrintGraph1, &M::File1, "PrintGraph1", "P&rint Graph", &W::PrintGraph1Click, false, false},
    {&A::PrinterSetUp1, &M::File1, "PrinterSetUp1", "&Printer Set Up", &W::PrinterSetUp1Click,
     false, false},
    {&A::Exit1, &M::File1, "Exit1", "&Exit", &W::Exit1Click, false, false},
    {&A::OpenProblem1, &M::File1, "OpenProblem1", "Open Problem...", &W::OpenProblem1Click, false,
     false, "Ctrl+O", true},
    {&A::SaveProblem1, &M::File1, "SaveProblem1", "Save Problem...", &W::SaveProblem1Click, false,
     false, "Ctrl+S"},

    {&A::CopyGraph1, &M::Edit1, "CopyGraph1", "C&opy Graph", &W::CopyGraph1Click, false, false},
    {&A::PasteGraph1, &M::Edit1, "PasteGraph1", "&Paste Graph", &W::PasteGraph1Click, false, false},
    {&A::Parameters1, &M::Edit1, "Parameters1", "P&arameters", &W::Parameters1Click, false, false},
    {&A::ParameterSliders1, &M::Edit1, "ParameterSliders1", "Parameter Sliders",
     &W::ParameterSliders1Click, false, false, "Ctrl+Shift+P"},
    {&A::Domain1, &M::Edit1, "Domain1", "&Domain", &W::Domain1Click, false, false},
    {&A::Stepsize1, &M::Edit1, "Stepsize1", "&Stepsize", &W::Stepsize1Click, false, false},
    {&A::Colors1, &M::Edit1, "Colors1", "C&olors", &W::Colors1Click, false, false},
    {&A::Backward1, &M::Edit1, "Backward1", "&Backward", &W::Backward1Click, true, false},
    {&A::GraphTitle1, &M::Edit1, "GraphTitle1", "&Graph Title", &W::GraphTitle1Click, false, false},
    {&A::ClearScreen1, &M::Edit1, "ClearScreen1", "&Clear Screen", &W::ClearScreen1Click, false,
     false},
    // How runs integrate, apart from the editing commands above it.
    {&A::Method1, &M::Edit1, "Method1", "Method...", &W::Method1Click, false, false, nullptr, true},

    {&A::Equation1, &M::Equations1, "Equation1", "Enter Equations", &W::Equation1Click, false,
     false},
    {&A::Initial1, &M::InitialConds1, "Initial1", "Initial Conditions", &W::Initial1Click, false,
     false},

    {&A::ChangeAxes1, &M::Axes1, "ChangeAxes1", "Change Axes", &W::ChangeAxes1Click, false, false},
    {&A::DrawAxes1, &M::Axes1, "DrawAxes1", "&Draw Axes", &W::DrawAxes1Click, false, false},
    {&A::LabelAxes1, &M::Axes1, "LabelAxes1", "&Label Axes", &W::LabelAxes1Click, false, false},

    {&A::ZoomIn1, &M::View1, "ZoomIn1", "Zoom &In", &W::ZoomIn1Click, false, false, "Ctrl++"},
    {&A::ZoomOut1, &M::View1, "ZoomOut1", "Zoom &Out", &W::ZoomOut1Click, false, false, "Ctrl+-"},
    {&A::ZoomToFit1, &M::View1, "ZoomToFit1", "Zoom to &Fit", &W::ZoomToFit1Click, false, false},
    {&A::ViewBack1, &M::View1, "ViewBack1", "&Back", &W::ViewBack1Click, false, false, "Alt+Left",
     true},
    {&A::AxesAsSet1, &M::View1, "AxesAsSet1", "&Axes as Set", &W::AxesAsSet1Click, false, false},

    {&A::DirectionField1, nullptr, "DirectionField1", "Direction Field", &W::DirectionField1Click,
     false, false},
    {&A::DrawIn3D1, &M::View3D1, "DrawIn3D1", "Draw in 3D", &W::View3D1Click, false, false},
    {&A::Samples1, nullptr, "Samples1", "Samples", &W::Samples1Click, false, false},
    {&A::Settings1, nullptr, "Settings1", "Se&ttings", &W::Settings1Click, false, false},

    {&A::DrawZ, &M::Zt1, "DrawZ", "Draw Z(t)", &W::DrawZClick, false, false},
    {&A::EditZ, &M::Zt1, "EditZ", "Edit Z(t)", &W::EditZClick, false, false},

    {&A::DrawY, &M::Yt1, "DrawY", "&Draw", &W::DrawYClick, false, false},
    {&A::Func1, &M::Yt1, "Func1", "&Edit", &W::Func1Click, false, false},
    {&A::ListFunctionValues1, &M::Yt1, "ListFunctionValues1", "List Function Values",
     &W::ListFunctionValues1Click, false, true},
    {&A::PreviousFunctions1, &M::Yt1, "PreviousFunctions1", "&Previous Functions",
     &W::PreviousFunctions1Click, false, false},

    {&A::PSpeed, nullptr, "PSpeed", "Speed Ratio", &W::PSpeedClick, false, false},
    {&A::BlinkingOn1, &M::Blink1, "BlinkingOn1", "Blinkin On", &W::BlinkingOn1Click, true, false},
    {&A::Calc1, nullptr, "Calc1", "Calc", &W::Calc1Click, false, true},
    {&A::Vert1, &M::Vert1Menu, "Vert1", "Vertical Line", &W::Vert1Click, false, false},
    {&A::MathSite1, nullptr, "MathSite1", "&MathSite", &W::MathSite1Click, false, true},
    {&A::KivoHelp1, nullptr, "KivoHelp1", "KivoHelp", &W::KivoHelp1Click, false, true},

    {&A::Nullclines1, &M::Analysis1, "Nullclines1", "&Nullclines", &W::Nullclines1Click, false,
     false},
    {&A::FindEquilibrium1, &M::Analysis1, "FindEquilibrium1", "&Find Equilibrium",
     &W::FindEquilibrium1Click, false, false},
    {&A::AllEquilibria1, &M::Analysis1, "AllEquilibria1", "&All Equilibria",
     &W::AllEquilibria1Click, false, false},
    {&A::Separatrices1, &M::Analysis1, "Separatrices1", "&Separatrices", &W::Separatrices1Click,
     false, false},
    {&A::PhasePortrait1, &M::Analysis1, "PhasePortrait1", "&Phase Portrait",
     &W::PhasePortrait1Click, false, false},
    {&A::FindLimitCycle1, &M::Analysis1, "FindLimitCycle1", "Find &Limit Cycle",
     &W::FindLimitCycle1Click, false, false},
};

// Finds a menu's row by comparing member pointers. Each menu named in kCommands, or as a parent in
// kMenus, must have a row of its own.
const MenuRow& menuRow(QMenu* GraphMenus::*member) {
    for (const MenuRow& row : kMenus)
        if (row.member == member) return row;
    // Reaching this point is undefined behaviour, not a reported error, so a new menu needs its
    // kMenus row before a command may refer to it.
    Q_UNREACHABLE();
}

} // namespace

// Has to run before buildMenus, connectActions, setCommandsEnabled and setMenuVisibility, which
// all use the pointers stored here without a null test. The window is the parent of each action
// and deletes it.
void KivoScrn1::createActions() {
    for (const CommandRow& row : kCommands) {
        auto* a = new QAction(QString::fromUtf8(row.caption), this);
        a->setObjectName(QString::fromLatin1(row.name));
        a->setCheckable(row.checkable);
        // For ZoomIn1 the setShortcuts call after the loop replaces what is set here, so a new key
        // for it must be changed there as well.
        if (row.shortcut) a->setShortcut(QKeySequence(QString::fromLatin1(row.shortcut)));
        // Member access binds tighter than .*, so this reads as m_actions.*(row.member): the row
        // picks the slot that receives the action.
        m_actions.*row.member = a;
    }
    // Ctrl and the key of + and = (no Shift) zooms in too, as in most programs.
    m_actions.ZoomIn1->setShortcuts(
        {QKeySequence(QStringLiteral("Ctrl++")), QKeySequence(QStringLiteral("Ctrl+="))});
}

// Needs the actions from createActions. It relies on the slots of m_menus being null at the start,
// since a filled slot counts as a menu already built.
void KivoScrn1::buildMenus() {
    // A menu is made where its first command is, inside its parent menu if it has one.
    auto ensureMenu = [this](QMenu* GraphMenus::*member, auto& self) -> QMenu* {
        if (m_menus.*member) return m_menus.*member;
        const MenuRow& row = menuRow(member);
        const QString caption = QString::fromUtf8(row.caption);
        // The parent is made first, by the same lambda, which is handed to itself as self because
        // it cannot name itself while its type is being deduced. For IncludeAxisLabels1 the
        // SaveGraph1 slot is empty, its row names File1 as parent, File1 already exists from the
        // first command row, and the submenu is added to it.
        QMenu* menu =
            row.parent ? self(row.parent, self)->addMenu(caption) : menuBar()->addMenu(caption);
        menu->setObjectName(QString::fromLatin1(row.name));
        // The entry that opens a menu is a QAction, an object separate from the QMenu, so it needs
        // the name set as well.
        menu->menuAction()->setObjectName(QString::fromLatin1(row.name));
        m_menus.*member = menu;
        return menu;
    };
    for (const CommandRow& row : kCommands) {
        QAction* a = m_actions.*row.member;
        if (row.menu) {
            QMenu* menu = ensureMenu(row.menu, ensureMenu);
            // The line must go in before the action to stand above it; Open Problem is thus set
            // apart from Exit.
            if (row.separatorBefore) menu->addSeparator();
            menu->addAction(a);
        } else
            menuBar()->addAction(a);
    }
}

// Runs after createActions and buildMenus, as it reads both the actions and the submenus.
void KivoScrn1::connectActions() {
    for (const CommandRow& row : kCommands) {
        QAction* a = m_actions.*row.member;
        // The handlers take no argument, so the checked flag that triggered carries is dropped; a
        // checkable command has to get its state some other way.
        if (row.handler)
            connect(a, &QAction::triggered, this, row.handler);
        else
            a->setEnabled(false);
    }
    // A submenu none of whose commands is there yet is greyed out as a whole.
    for (const MenuRow& row : kMenus) {
        // Menus on the bar are left as they are; of the present rows just SaveGraph1 passes this
        // test.
        if (!row.parent) continue;
        // Menus come into being through their commands, so a submenu row needs at least one
        // command under it, or this slot is never filled.
        QMenu* menu = m_menus.*row.member;
        // Counts commands placed directly in this submenu, not those of a menu nested deeper.
        // SaveGraph1 has two with handlers, so it stays enabled.
        bool any = false;
        for (const CommandRow& command : kCommands)
            any = any || (command.menu == row.member && command.handler);
        menu->menuAction()->setEnabled(any);
    }
}

// The argument says whether a run is drawing, the reverse of what the method's name suggests: true
// disables all but the whileDrawing commands, such as Calc1 and the two value lists. False enables
// each command that has a handler, whatever else had disabled it, so a command disabled for
// another reason must be disabled again afterwards.
void KivoScrn1::setCommandsEnabled(bool drawing) {
    for (const CommandRow& row : kCommands)
        if (row.handler) (m_actions.*row.member)->setEnabled(!drawing || row.whileDrawing);
}

// Fits the bar to m_s.Choice and m_s.M, and has to be called again when either changes. It sets
// visibility alone and leaves the enabled state to setCommandsEnabled. With Choice '1', for
// example, Samples, Direction Field, Z(t) and Y(t) show, while Settings, Blink, Speed Ratio,
// View3D and Analysis are hidden.
void KivoScrn1::setMenuVisibility() {
    const char c = m_s.Choice;
    m_actions.Samples1->setVisible(c == '1');
    m_actions.DirectionField1->setVisible(c == '1' || c == '2');
    // A menu is hidden through its menuAction, the entry on the bar; the visibility of the QMenu
    // itself is that of the opened popup.
    m_menus.Zt1->menuAction()->setVisible(c != '4');
    m_menus.Yt1->menuAction()->setVisible(c != '4');
    m_actions.Settings1->setVisible(c == '2' || c == '3');
    m_menus.Blink1->menuAction()->setVisible(c == '4');
    m_actions.BlinkingOn1->setVisible(c == '4');
    m_actions.PSpeed->setVisible(c == '4');
    m_menus.View3D1->menuAction()->setVisible(c == '3' && m_s.M == 3);
    // Uses the same condition as the View3D1 menu, and is called on each pass while it holds, not
    // just when the menu first appears. m_view3d may be null.
    if (c == '3' && m_s.M == 3 && m_view3d) m_view3d->PrepareWhenIdle();
    // With '2' all six commands of this menu show; with '3' AllEquilibria1 is the one left, so the
    // menu must stay visible for both. A command added here needs its own visibility line if it
    // does not suit both cases.
    m_menus.Analysis1->menuAction()->setVisible(c == '2' || c == '3');
    m_actions.Nullclines1->setVisible(c == '2');
    m_actions.FindEquilibrium1->setVisible(c == '2');
    m_actions.AllEquilibria1->setVisible(c == '2' || c == '3');
    for (QAction* a :
         {m_actions.Separatrices1, m_actions.PhasePortrait1, m_actions.FindLimitCycle1})
        a->setVisible(c == '2');
}

} // namespace kivo
