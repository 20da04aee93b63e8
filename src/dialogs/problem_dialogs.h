#pragma once

// The commands that edit the problem through Kivo's modal dialogs. Each fills its dialog
// from the ProblemState, shows it modally, reads it back unless it was cancelled and applies
// the corrections of its field. None of them knows the graph window: what the window must
// do afterwards (equation lines, parameter labels, a new layout) is returned to it.

#include "dialogs/label_texts.h"

#include <array>
#include <string>

namespace kivo {

struct ProblemState;
class AxesDlg;
class Change1Dlg;
class DomainDlg;
class EqnDlg;
class FuncDlg;
class InitDlg;
class NumDlg;
class ParamDlg;

/// What the equation dialog leaves for the graph window.
struct EquationsResult {
    bool accepted = false;
    /// The window writes `lines` into its equation labels (Label1, and Label3 when
    /// lines.showLabel3).
    bool rewriteLines = false;
    EquationLines lines;
    /// What the graph window's status field says about the formulas (one longer than what is
    /// read); empty when there is nothing to say.
    std::string note;
};

/// "Enter Equations": the equation dialog with the header "Enter your Equations", sized for
/// the mode. On OK each row in use stores its text as typed ("0" when empty) in F1Str ..
/// F5Str. The equation lines are to be rewritten whether or not it was confirmed.
EquationsResult ChangeEqns(ProblemState& s, EqnDlg& dlg);

/// After a run whose formula failed: the equation dialog with the header "ERROR...Check
/// your Equations", in the size the last ChangeEqns left. The equation lines are to be
/// rewritten only when it was confirmed.
EquationsResult FixTheEquations(ProblemState& s, EqnDlg& dlg);

/// Rows of the equation dialog in use: 1 in the one-equation mode, 2 in the two-equation
/// and the pursuit modes, M in the three-to-five mode (3 when M is not 3..5).
int EquationRowsInUse(const ProblemState& s);

/// What the number dialog leaves for the main menu.
struct NumberResult {
    bool accepted = false;
    /// "4" or "5" was the number confirmed: the graph window hides "Draw in 3D".
    bool hideView3D = false;
};

/// The number dialog of the three-to-five mode. On OK, M becomes the last number pressed;
/// OK can only be pressed once a number was chosen unless M already is 3, 4 or 5 (then it
/// stays). Cancel leaves M unchanged.
NumberResult AskNumberOfEquations(ProblemState& s, NumDlg& dlg);

/// "Initial Conditions": one row per dependent variable of the mode, each showing Init[i]
/// as 8.5. OK refuses a row that cannot be read (the dialog stays open, the row marked and
/// named); on OK every row is read on its own with Convert, an empty row keeping its value.
/// Initials is false while the dialog is open and true afterwards in every case. Returns whether it
/// was confirmed.
bool InitConds(ProblemState& s, InitDlg& dlg);

/// "Domain": DMinT and DMaxT (8.5). Afterwards, confirmed or not, a domain longer than
/// 10000 steps of Step is cut. Returns whether it was confirmed.
/// OK refuses a field that cannot be read and an end before the start (the dialog stays
/// open); `note`, when given, receives the cut for the status field.
bool ChangeDomain(ProblemState& s, DomainDlg& dlg, std::string* note = nullptr);

/// "Stepsize": H (6.5). Afterwards, confirmed or not, a zero H becomes 0.1, H becomes its
/// absolute value, and a domain longer than 10000 steps of Step is cut to 80000 steps.
/// OK refuses a field that cannot be read; `note` receives the corrections made.
bool ChangeStep(ProblemState& s, Change1Dlg& dlg, std::string* note = nullptr);

/// What the axes dialog leaves for the graph window.
struct AxesResult {
    bool accepted = false;
    /// A range was changed (also in s.AxesChanged): the window lays the graph out again,
    /// which clears it, before drawing the axes.
    bool axesChanged = false;
    /// The ranges opened by the +1 rule, for the status field; empty when none was.
    std::string note;
};

/// "Change Axes": MinX, MaxX, MinY, MaxY (8.5) with labels for the plotted variables.
/// Afterwards, confirmed or not: inverted ranges are repaired by +1, Step follows a changed
/// horizontal range (at most 0.125), and in the one-equation mode DMaxT becomes MaxX.
AxesResult ChangeAxes(ProblemState& s, AxesDlg& dlg);

/// A parameter label of the graph window to rewrite (labels 1..6 are a..f, the window's
/// Label12 .. Label17).
struct ParameterLabel {
    bool rewrite = false;
    std::string text;
};

/// What the parameters dialog leaves for the graph window.
struct ParametersResult {
    bool accepted = false;
    std::array<ParameterLabel, 6> labels{};
    /// The formulas now read the new values: the window repaints (always true).
    bool invalidate = true;
};

/// "Parameters": Par a..f (8.5). On OK each is read with Convert; the label of a is
/// rewritten when it changed or is 0, the others when they changed. Afterwards, confirmed
/// or not, A .. F become Par a .. f.
ParametersResult ChangeParameters(ProblemState& s, ParamDlg& dlg);

/// "Graph Title": on OK Title becomes the text, cut to its first 50 characters. The window
/// then composes the graph and shows Title in its title panel.
bool ChangeTitle(ProblemState& s, Change1Dlg& dlg, std::string* note = nullptr);

/// The axis-label dialog: on OK HorStr and VertStr become the two texts as typed; the
/// window then redraws its vertical-label strip and its horizontal-label panel.
bool LabelTheAxes(ProblemState& s, DomainDlg& dlg);

/// The question of "Vertical Line": XVert (6.2), read with Convert on OK. The window draws
/// the line at XVert afterwards whether or not it was confirmed.
bool AskVerticalLine(ProblemState& s, Change1Dlg& dlg);

/// "Speed Ratio" of the pursuit mode: PurSpeed (5.2), read with Convert on OK; afterwards,
/// confirmed or not, PurSpeed becomes its absolute value.
bool AskSpeedRatio(ProblemState& s, Change1Dlg& dlg, std::string* note = nullptr);

/// "&Edit" of the Y(t) menu: the one-value dialog as "Function Editor" with "Y=" beside the
/// field and the prompt "Edit your function of t". NewFunc is cleared when it opens; on OK
/// Y takes the text ("0" when empty) and NewFunc is set when it differs from the old one.
bool ChangeFunc(ProblemState& s, Change1Dlg& dlg, std::string* note = nullptr);

/// The Y editor after a Y that could not be read: as ChangeFunc with the prompt
/// "ERROR...Check your Function", on the dialog made 321 wide with a field 273 wide (a size
/// that stays for later uses) and placed at (74, 321).
bool FixTheFunction(ProblemState& s, Change1Dlg& dlg, std::string* note = nullptr);

/// The previous-functions dialog ("&Previous Functions" sets FBtn to 1 first): the first row
/// checked, the five entries shown in the modes of one, two and three to five equations.
/// FBtn becomes the row chosen; OK takes an older entry as Y (ChoosePreviousFunction).
/// NewFunc is cleared in every case. Nothing is drawn.
bool DisplayFuncs(ProblemState& s, FuncDlg& dlg);

} // namespace kivo
