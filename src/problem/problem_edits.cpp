/*
 * Applies typed or stored values to the problem state, with the corrections each command makes. A
 * value passes through FieldInput::Read, which also records the formula that gave it; a correction
 * then clears that formula or restores the old one, so the text in Typed does not contradict its
 * value. Limits are checked even when no text was given. The parameter table reaches the working
 * values through UseParameters, not when a parameter is read.
 */
#include "problem/problem_edits.h"

#include "base/problem_state.h"
#include "expr/parser.h"

#include <cmath>

namespace kivo {

namespace {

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

bool FieldInput::Read(ProblemState& s, double& value, std::string& typed) const {
    if (m_number) {
        value = *m_number;
        typed.clear();
        return true;
    }
    // An empty text returns before the error flags are touched, so they say nothing about this
    // field afterwards.
    if (m_text.empty()) return false;
    s.MathError = false;
    s.TokenError = false;
    Convert(s, m_text, value);
    if (s.MathError || s.TokenError) return false;
    // The input only views its text, so a copy is kept in the state.
    typed = std::string(m_text);
    return true;
}

void ApplyDomain(ProblemState& s, std::optional<FieldInput> startText,
                 std::optional<FieldInput> endText) {
    if (startText) startText->Read(s, s.DMinT, s.Typed.DMinT);
    if (endText) endText->Read(s, s.DMaxT, s.Typed.DMaxT);
    // With Step 0.1, a domain 0 to 5000 is 50000 steps, so the end becomes 10000 * 0.1 + 0 - 10 =
    // 990.
    if ((s.DMaxT - s.DMinT) / s.Step > 10000) {
        s.DMaxT = 10000 * s.Step + s.DMinT - 10;
        s.Typed.DMaxT.clear();
    }
}

void ApplyStep(ProblemState& s, std::optional<FieldInput> stepText) {
    if (stepText) stepText->Read(s, s.H, s.Typed.H);
    // A corrected value is no longer what its formula gives.
    if (s.H == 0 || std::signbit(s.H)) s.Typed.H.clear();
    // Zero is replaced before the sign is dropped; -0.0 equals 0 and becomes 0.1 too.
    if (s.H == 0) s.H = 0.1;
    s.H = std::fabs(s.H);
    if ((s.DMaxT - s.DMinT) / s.Step > 10000) {
        s.DMaxT = 80000 * s.Step + s.DMinT - 10;
        s.Typed.DMaxT.clear();
    }
}

void ApplyZPieces(ProblemState& s, std::optional<std::string_view> z1Text,
                  std::optional<std::string_view> z2Text, std::optional<FieldInput> periodText,
                  std::optional<FieldInput> cutText) {
    if (z1Text) s.Z1Str = std::string(*z1Text);
    if (z2Text) s.Z2Str = std::string(*z2Text);
    if (periodText) {
        // Read overwrites both value and text, so both are saved and go back together on a
        // refusal.
        const double old = s.Period;
        const std::string oldTyped = s.Typed.Period;
        periodText->Read(s, s.Period, s.Typed.Period);
        // Written so that a period that is not a number is refused too.
        if (!(s.Period > 0)) {
            s.Period = old;
            s.Typed.Period = oldTyped;
        }
    }
    if (cutText) {
        const double old = s.Cut;
        const std::string oldTyped = s.Typed.Cut;
        cutText->Read(s, s.Cut, s.Typed.Cut);
        // The period is settled by now: with Period 2 a cut of 3 is refused. A NaN fails the
        // comparisons and is refused as well.
        if (!(s.Cut >= 0 && s.Cut <= s.Period)) {
            s.Cut = old;
            s.Typed.Cut = oldTyped;
        }
    }
}

bool ApplyAxes(ProblemState& s, std::optional<FieldInput> minXText,
               std::optional<FieldInput> maxXText, std::optional<FieldInput> minYText,
               std::optional<FieldInput> maxYText) {
    s.AxesChanged = false;
    // The three tables share one order, MinX, MaxX, MinY, MaxY; a change to one must be made in
    // all.
    const std::optional<FieldInput>* const texts[4] = {&minXText, &maxXText, &minYText, &maxYText};
    double* const fields[4] = {&s.MinX, &s.MaxX, &s.MinY, &s.MaxY};
    std::string* const typed[4] = {&s.Typed.MinX, &s.Typed.MaxX, &s.Typed.MinY, &s.Typed.MaxY};
    for (int i = 0; i < 4; ++i) {
        if (!*texts[i]) continue;
        const double old = *fields[i];
        (*texts[i])->Read(s, *fields[i], *typed[i]);
        if (!(*fields[i] == old)) s.AxesChanged = true;
    }
    if (s.MinX >= s.MaxX) {
        s.MaxX = s.MinX + 1;
        s.Typed.MaxX.clear();
    }
    if (s.MinY >= s.MaxY) {
        s.MaxY = s.MinY + 1;
        s.Typed.MaxY.clear();
    }
    // Runs after the range is repaired, so the width is not negative: 5 to 2 became 5 to 6 and
    // gives 0.01. A window 0 to 20 gives 0.2, which the next line caps at 0.125.
    if (s.AxesChanged) s.Step = (s.MaxX - s.MinX) / 100;
    if (s.Step > 0.125) s.Step = 0.125;
    if (s.Choice == '1') {
        s.DMaxT = s.MaxX;
        s.Typed.DMaxT = s.Typed.MaxX;
    }
    return s.AxesChanged;
}

void ApplySpeedRatio(ProblemState& s, std::optional<FieldInput> ratioText) {
    if (ratioText) ratioText->Read(s, s.PurSpeed, s.Typed.PurSpeed);
    if (std::signbit(s.PurSpeed)) s.Typed.PurSpeed.clear();
    s.PurSpeed = std::fabs(s.PurSpeed);
}

bool ApplyYFormula(ProblemState& s, std::string_view text) {
    const std::string next = text.empty() ? std::string("0") : std::string(text);
    const bool changed = next != s.SFunc;
    s.SFunc = next;
    return changed;
}

void UpdateDisplay(ProblemState& s) {
    if (s.Choice >= '1' && s.Choice <= '4') {
        // Goes from the oldest down, so an entry is copied before it is overwritten.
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
        // Formula and colour are set first because UpdateDisplay records them from the state.
        s.SFunc = chosen.Formula;
        s.DColor = chosen.Color;
        UpdateDisplay(s);
    }
    s.NewFunc = false;
}

void ApplyParameter(ProblemState& s, int index, FieldInput text) {
    // The tables are indexed from 1; other indexes are ignored.
    if (index < 1 || index > 6) return;
    text.Read(s, s.Par[index], s.Typed.Par[index]);
}

void ApplyInitialValue(ProblemState& s, int index, FieldInput text) {
    if (index < 1 || index > 5) return;
    text.Read(s, s.Init[index], s.Typed.Init[index]);
}

void ApplyVerticalLine(ProblemState& s, FieldInput text) {
    text.Read(s, s.XVert, s.Typed.XVert);
}

void UseParameters(ProblemState& s) {
    for (int i = 1; i <= 6; ++i)
        parameterValue(s, i) = s.Par[i];
}

} // namespace kivo
