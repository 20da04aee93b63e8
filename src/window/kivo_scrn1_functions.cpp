// The graph window's commands of the value lists and of the user functions Y(t) and Z(t):
// the drawing itself is the graph layer's, the window adds its buttons, lists and dialogs.
#include "window/kivo_scrn1.h"

#include "base/problem_state.h"
#include "dialogs/func_dlg.h"
#include "dialogs/problem_dialogs.h"
#include "dialogs/z_form.h"
#include "graph/function_commands.h"
#include "graph/graph_commands.h"
#include "graph/graph_run_view.h"
#include "solver/run_control.h"
#include "tables/func_list.h"
#include "tables/soln_vals.h"

namespace kivo {

void KivoScrn1::ListSolutionvalues1Click() {
    ComposeGraph(m_screen);
    if (m_dialogs.SolutionList) m_dialogs.SolutionList->ShowList();
}

void KivoScrn1::ListFunctionValues1Click() {
    ComposeGraph(m_screen);
    if (m_dialogs.FunctionList) m_dialogs.FunctionList->ShowList();
}

void KivoScrn1::DrawYClick() {
    if (RunGoing(m_s)) return;
    // Refused with its message before the window changes for a drawing.
    if (!CheckHorizontalAxisIsT(m_s)) return;
    setDrawingUi(true);
    FunctionDrawing outcome;
    {
        GraphRunView view(m_screen);
        outcome = DrawY(m_screen, view);
    }
    endFunctionDrawing();
    // Only a Y that this drawing could not read reopens its editor.
    if (outcome == FunctionDrawing::FormulaError && m_dialogs.Change1 && isVisible()) {
        std::string note;
        FixTheFunction(m_s, *m_dialogs.Change1, &note);
        showNote(note);
    }
}

void KivoScrn1::DrawZClick() {
    if (RunGoing(m_s)) return;
    if (!CheckHorizontalAxisIsT(m_s)) return;
    setDrawingUi(true);
    {
        GraphRunView view(m_screen);
        DrawZ(m_screen, view);
    }
    endFunctionDrawing();
}

void KivoScrn1::endFunctionDrawing() {
    setDrawingUi(false);
    if (m_dialogs.FunctionList) m_dialogs.FunctionList->SetLines(m_s.FunctionList);
    repaintAll();
    if (m_closeAfterRun) {
        m_closeAfterRun = false;
        Exit1Click();
    }
}

void KivoScrn1::Func1Click() {
    std::string note;
    if (m_dialogs.Change1) ChangeFunc(m_s, *m_dialogs.Change1, &note);
    showNote(note);
}

void KivoScrn1::PreviousFunctions1Click() {
    ComposeGraph(m_screen);
    m_s.FBtn = 1;
    if (m_dialogs.Functions) DisplayFuncs(m_s, *m_dialogs.Functions);
}

void KivoScrn1::EditZClick() {
    ComposeGraph(m_screen);
    if (m_dialogs.ZEditor) m_dialogs.ZEditor->ChangeZ();
}

} // namespace kivo
