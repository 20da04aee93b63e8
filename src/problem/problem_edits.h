#pragma once

#include <optional>
#include <string>
#include <string_view>

/// The corrections that the problem-editing commands apply to the values they read, kept in
/// the core so the dialogs and the batch commands apply the same rules. Each takes the
/// texts of its fields, or nothing for a field that was not given (a cancelled dialog
/// passes nothing for every field); numbers are read with Convert, so an empty or
/// unreadable text keeps the previous value.
namespace kivo {

struct ProblemState;

/// What a number field is given: a text, typed in a dialog or on the command line, read with
/// Convert as a formula (an empty or unreadable text keeps the previous value); or a number
/// as such, taken exactly (a problem file holds numbers with every bit). A text that gives
/// the field its value is remembered in ProblemState::Typed, so that a saved problem keeps
/// the formula.
class FieldInput {
public:
    FieldInput(std::string_view text) : m_text(text) {}
    FieldInput(const std::string& text) : m_text(text) {}
    FieldInput(const char* text) : m_text(text) {}
    static FieldInput Number(double value) {
        FieldInput in{std::string_view()};
        in.m_number = value;
        return in;
    }

    bool IsNumber() const { return m_number.has_value(); }
    std::string_view Text() const { return m_text; }

    /// Gives `value` what the input holds and `typed` the text that gave it (emptied for a
    /// number). Returns false when the value was kept (an empty or unreadable text).
    bool Read(ProblemState& s, double& value, std::string& typed) const;

private:
    std::string_view m_text;
    std::optional<double> m_number;
};

/// The domain command. DMinT, then DMaxT, from their texts; then, whatever was read, a
/// domain longer than 10000 plotting steps (DMaxT - DMinT) / Step > 10000 is cut to
/// DMaxT := 10000 * Step + DMinT - 10. An end before the start is accepted.
void ApplyDomain(ProblemState& s, std::optional<FieldInput> startText,
                 std::optional<FieldInput> endText);

/// The step-size command. H from its text; then, whatever was read, a zero H becomes 0.1
/// and H its absolute value, and a domain longer than 10000 plotting steps gets
/// DMaxT := 80000 * Step + DMinT - 10. Step (the plotting step of the axes) is unchanged.
void ApplyStep(ProblemState& s, std::optional<FieldInput> stepText);

/// The OK button of the Z editor. Z1Str and Z2Str take their texts as typed; Period is read
/// and refused (the old value kept) unless it is greater than 0; Cut is then read and
/// refused unless 0 <= Cut <= Period (the new period).
void ApplyZPieces(ProblemState& s, std::optional<std::string_view> z1Text,
                  std::optional<std::string_view> z2Text, std::optional<FieldInput> periodText,
                  std::optional<FieldInput> cutText);

/// The axes command. MinX, MaxX, MinY, MaxY from their texts in that order; AxesChanged is
/// cleared first and set when a value read differs from the one before (a NaN counts as a
/// change). Then, whatever was read: an empty or inverted range gets Max := Min + 1, a
/// changed window sets Step := (MaxX - MinX) / 100, Step is capped at 0.125, and in the
/// one-equation mode DMaxT := MaxX. Returns AxesChanged.
bool ApplyAxes(ProblemState& s, std::optional<FieldInput> minXText,
               std::optional<FieldInput> maxXText, std::optional<FieldInput> minYText,
               std::optional<FieldInput> maxYText);

/// The speed-ratio command of the pursuit mode. PurSpeed from its text; then, whatever was
/// read, PurSpeed := |PurSpeed|.
void ApplySpeedRatio(ProblemState& s, std::optional<FieldInput> ratioText);

/// The Y editor. SFunc takes the text, or "0" when it is empty; returns true when the text
/// differs from the previous formula (the editor then marks NewFunc).
bool ApplyYFormula(ProblemState& s, std::string_view text);

/// Records the formula of Y with the drawing colour as the newest of the five previous
/// functions (the oldest is dropped), in the modes that have a problem open ('1' to '4');
/// in every case NewFunc is cleared.
void UpdateDisplay(ProblemState& s);

/// OK in the previous-functions dialog: when an entry other than the first is chosen (FBtn)
/// in the modes of one, two and three to five equations, Y takes its formula and DColor its
/// colour, and UpdateDisplay records it as the newest entry (the old copy stays further
/// down). NewFunc is cleared in every case.
void ChoosePreviousFunction(ProblemState& s);

/// One parameter (index 1..6 for a..f): Par[index] from its text. The working values A..F
/// that formulas read are left alone, so a text naming a parameter reads the value from
/// before (the parameters dialog reads all six fields first); UseParameters hands the table
/// over to the formulas.
void ApplyParameter(ProblemState& s, int index, FieldInput text);

/// One row of the initial-conditions dialog (index 1..5 for X1..X5): Init[index] from its
/// text; an empty or unreadable text keeps the value.
void ApplyInitialValue(ProblemState& s, int index, FieldInput text);

/// The question of "Vertical Line": XVert from its text; an empty or unreadable text keeps
/// the value.
void ApplyVerticalLine(ProblemState& s, FieldInput text);

/// The working values A..F take the parameter table Par (a..f).
void UseParameters(ProblemState& s);

} // namespace kivo
