// The windows that the graph window opens: which they are, and what they must leave in sight.
#include "window/kivo_scrn1.h"

#include "appearance/color_form.h"
#include "appearance/setting1.h"
#include "dialogs/z_form.h"
#include "tables/func_list.h"
#include "tables/soln_vals.h"
#include "view3d/view3d.h"
#include "widgets/image_view.h"
#include "window/equilibrium_window.h"
#include "window/help1_dlg.h"
#include "window/owned_windows.h"
#include "window/parameter_panel.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>

namespace kivo {

namespace {

QRect onScreen(const QWidget* w) {
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

/// The graphing rectangle with its label strip.
QRect graphOnScreen(const QWidget* image1, const QWidget* image2) {
    return onScreen(image1).united(onScreen(image2));
}

} // namespace

OwnedWindows& KivoScrn1::ownedWindows() {
    // A window that finds no free place (the Z editor, of fixed size, on a screen of 1280 x
    // 720) covers part of the graph rather than a menu, the speed slider, "Cancel Draw" or
    // the status field: the graph is only looked at while it is open, the controls stay in
    // reach.
    if (!m_owned)
        m_owned = new OwnedWindows(
            this, [this] { return KeepClearRects(); },
            [this] { return graphOnScreen(m_image1, m_image2); });
    // Those known now; the equilibria's window and the parameter sliders are taken in when
    // they are made.
    const QList<QWidget*> known{m_help,
                                m_settings,
                                m_view3d,
                                m_colorForm,
                                m_dialogs.ZEditor,
                                m_dialogs.SolutionList,
                                m_dialogs.FunctionList,
                                m_equilibria,
                                m_parameterPanel};
    for (QWidget* w : known)
        m_owned->Own(w);
    return *m_owned;
}

void KivoScrn1::closeProblemWindows() {
    ownedWindows().CloseAll();
    for (ValueList* list :
         std::initializer_list<ValueList*>{m_dialogs.SolutionList, m_dialogs.FunctionList})
        if (list) list->ForgetFile();
}

QList<QRect> KivoScrn1::KeepClearRects() const {
    QList<QRect> rects;
    rects << graphOnScreen(m_image1, m_image2);
    // The menus of the menu bar (the bar beyond the last menu is free).
    QRect menus;
    for (QAction* menu : menuBar()->actions())
        if (menu->isVisible()) menus = menus.united(menuBar()->actionGeometry(menu));
    if (menuBar()->isVisible() && menus.isValid())
        rects << QRect(menuBar()->mapToGlobal(menus.topLeft()), menus.size());
    for (const QWidget* w : std::initializer_list<const QWidget*>{m_panel8, m_drawBtn, m_statusBar})
        if (w) rects << onScreen(w);
    return rects;
}

} // namespace kivo
