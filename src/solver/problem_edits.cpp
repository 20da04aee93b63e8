/*
 * Turns entered texts into fields of ProblemState, then brings related fields back into range.
 * Convert writes each number straight into its field, so a rule that can refuse a value has to
 * save the old one first. Parameters take two stages: entries land in Par, and UseParameters
 * copies that table to A..F. ChoosePreviousFunction goes through UpdateDisplay, which pushes SFunc
 * and DColor onto the FStr history.
 */
#include "solver/problem_edits.h"

#include "app/problem_state.h"
#include "expr/parser.h"

#include <cmath>

namespace kivo {

namespace {

// An index outside 1..5 yields F, so the caller has to keep to 1..6 itself.
double& parameterValue(ProblemState& s, int index) {
    switch (index) {
    case 1:
        return s.A;
    case 2:
        return s.B;
    case 3:
        return s.C;
    case 4:
        return s.D;
    case 5:
        return s.E;
    default:
        return s.F;
    }
}

} // namespace

void ApplyDomain(ProblemState& s, std::optional<std::string_view> startText,
                 std::optional<std::string_view> endText) {
    if (startText) Convert(s, *startText, s.DMinT);
    if (endText) Convert(s, *endText, s.DMaxT);
    // With Step 0.01 and a start of 0, an end of 150 would mean 15000 steps, so it becomes 100 + 0
    // - 10 = 90.
    if ((s.DMaxT - s.DMinT) / s.Step > 10000) s.DMaxT = 10000 * s.Step + s.DMinT - 10;
}

void ApplyStep(ProblemState& s, std::optional<std::string_view> stepText) {
    if (stepText) Convert(s, *stepText, s.H);
    if (s.H == 0) s.H = 0.1;
    s.H = std::fabs(s.H);
    if ((s.DMaxT - s.DMinT) / s.Step > 10000) s.DMaxT = 80000 * s.Step + s.DMinT - 10;
}

void ApplyZPieces(ProblemState& s, std::optional<std::string_view> z1Text,
                  std::optional<std::string_view> z2Text,
                  std::optional<std::string_view> periodText,
                  std::optional<std::string_view> cutText) {
    if (z1Text) s.Z1Str = std::string(*z1Text);
    if (z2Text) s.Z2Str = std::string(*z2Text);
    // Period is settled before Cut, because Cut is checked against the period that was kept.
    if (periodText) {
        const double old = s.Period;
        Convert(s, *periodText, s.Period);
        // Written so that a period that is not a number is refused too.
        if (!(s.Period > 0)) s.Period = old;
    }
    if (cutText) {
        const double old = s.Cut;
        Convert(s, *cutText, s.Cut);
        if (!(s.Cut >= 0 && s.Cut <= s.Period)) s.Cut = old;
    }
}

bool ApplyAxes(ProblemState& s, std::optional<std::string_view> minXText,
               std::optional<std::string_view> maxXText, std::optional<std::string_view> minYText,
               std::optional<std::string_view> maxYText) {
    s.AxesChanged = false;
    const std::optional<std::string_view> texts[4] = {minXText, maxXText, minYText, maxYText};
    double* const fields[4] = {&s.MinX, &s.MaxX, &s.MinY, &s.MaxY};
    for (int i = 0; i < 4; ++i) {
        if (!texts[i]) continue;
        const double old = *fields[i];
        Convert(s, *texts[i], *fields[i]);
        if (!(*fields[i] == old)) s.AxesChanged = true;
    }
    // Done before Step is derived, so that equal limits do not give a zero step: 5 and 5 become 5
    // and 6, hence Step 0.01.
    if (s.MinX >= s.MaxX) s.MaxX = s.MinX + 1;
    if (s.MinY >= s.MaxY) s.MaxY = s.MinY + 1;
    if (s.AxesChanged) s.Step = (s.MaxX - s.MinX) / 100;
    if (s.Step > 0.125) s.Step = 0.125;
    if (s.Choice == '1') s.DMaxT = s.MaxX;
    return s.AxesChanged;
}

void ApplySpeedRatio(ProblemState& s, std::optional<std::string_view> ratioText) {
    if (ratioText) Convert(s, *ratioText, s.PurSpeed);
    s.PurSpeed = std::fabs(s.PurSpeed);
}

bool ApplyYFormula(ProblemState& s, std::string_view text) {
    // The empty text is replaced before the comparison, so clearing a formula that is already "0"
    // reports no change.
    const std::string next = text.empty() ? std::string("0") : std::string(text);
    const bool changed = next != s.SFunc;
    s.SFunc = next;
    return changed;
}

void UpdateDisplay(ProblemState& s) {
    if (s.Choice >= '1' && s.Choice <= '4') {
        // Runs from the oldest slot down so that each entry is copied before it is overwritten;
        // counting up would spread entry 1 over slots 2 to 5.
        for (int i = 5; i >= 2; --i)
            s.FStr[i] = s.FStr[i - 1];
        s.FStr[1] = FuncRec{s.SFunc, s.DColor};
    }
    s.NewFunc = false;
}

void ChoosePreviousFunction(ProblemState& s) {
    const bool equationMode = s.Choice >= '1' && s.Choice <= '3';
    if (s.FBtn >= 2 && s.FBtn <= 5 && equationMode) {
        const FuncRec chosen = s.FStr[s.FBtn];
        s.SFunc = chosen.Formula;
        s.DColor = chosen.Color;
        UpdateDisplay(s);
    }
    s.NewFunc = false;
}

void ApplyParameter(ProblemState& s, int index, std::string_view text) {
    if (index < 1 || index > 6) return;
    Convert(s, text, s.Par[index]);
}

void UseParameters(ProblemState& s) {
    for (int i = 1; i <= 6; ++i)
        parameterValue(s, i) = s.Par[i];
}

} // namespace kivo
