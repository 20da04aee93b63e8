#pragma once

#include <optional>
#include <string_view>

/// The corrections that the problem-editing commands apply to the values they read, kept in
/// the core so the dialogs and the batch commands apply the same rules. Each takes the
/// texts of its fields, or nothing for a field that was not given (a cancelled dialog
/// passes nothing for every field); numbers are read with Convert, so an empty or
/// unreadable text keeps the previous value.
namespace kivo {

struct ProblemState;

/// The domain command. DMinT, then DMaxT, from their texts; then, whatever was read, a
/// domain longer than 10000 plotting steps (DMaxT - DMinT) / Step > 10000 is cut to
/// DMaxT := 10000 * Step + DMinT - 10. An end before the start is accepted.
void ApplyDomain(ProblemState& s, std::optional<std::string_view> startText,
                 std::optional<std::string_view> endText);

/// The step-size command. H from its text; then, whatever was read, a zero H becomes 0.1
/// and H its absolute value, and a domain longer than 10000 plotting steps gets
/// DMaxT := 80000 * Step + DMinT - 10. Step (the plotting step of the axes) is unchanged.
void ApplyStep(ProblemState& s, std::optional<std::string_view> stepText);

/// The OK button of the Z editor. Z1Str and Z2Str take their texts as typed; Period is read
/// and refused (the old value kept) unless it is greater than 0; Cut is then read and
/// refused unless 0 <= Cut <= Period (the new period).
void ApplyZPieces(ProblemState& s, std::optional<std::string_view> z1Text,
                  std::optional<std::string_view> z2Text,
                  std::optional<std::string_view> periodText,
                  std::optional<std::string_view> cutText);

/// The axes command. MinX, MaxX, MinY, MaxY from their texts in that order; AxesChanged is
/// cleared first and set when a value read differs from the one before (a NaN counts as a
/// change). Then, whatever was read: an empty or inverted range gets Max := Min + 1, a
/// changed window sets Step := (MaxX - MinX) / 100, Step is capped at 0.125, and in the
/// one-equation mode DMaxT := MaxX. Returns AxesChanged.
bool ApplyAxes(ProblemState& s, std::optional<std::string_view> minXText,
               std::optional<std::string_view> maxXText, std::optional<std::string_view> minYText,
               std::optional<std::string_view> maxYText);

/// The speed-ratio command of the pursuit mode. PurSpeed from its text; then, whatever was
/// read, PurSpeed := |PurSpeed|.
void ApplySpeedRatio(ProblemState& s, std::optional<std::string_view> ratioText);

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
void ApplyParameter(ProblemState& s, int index, std::string_view text);

/// The working values A..F take the parameter table Par (a..f).
void UseParameters(ProblemState& s);

} // namespace kivo
