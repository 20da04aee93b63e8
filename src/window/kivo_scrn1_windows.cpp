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

} // namespace

OwnedWindows& KivoScrn1::ownedWindows() {
    if (!m_owned) m_owned = new OwnedWindows(this, [this] { return KeepClearRects(); });
    // Those known now; the equilibria's window is taken in when it is made.
    const QList<QWidget*> known{m_help,
                                m_settings,
                                m_view3d,
                                m_colorForm,
                                m_dialogs.ZEditor,
                                m_dialogs.SolutionList,
                                m_dialogs.FunctionList,
                                m_equilibria};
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
    rects << onScreen(m_image1).united(onScreen(m_image2));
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
