/*
 * Sets a ProblemState up for a new problem and gives indexed access to its numbered members.
 * Chosen is the entry for a mode: it derives M from Choice and then calls First, which fills in
 * the defaults and reads Choice again for the axes. Colors resets the palette separately, and
 * First does not call it. SetTitle and TitleLetters count letters by the same UTF-8 rule, so their
 * limits agree.
 */
#include "base/problem_state.h"

#include "base/number_format.h"

#include <algorithm>

namespace kivo {

std::string& ProblemState::EquationText(int i) {
    switch (i) {
    case 1:
        return F1Str;
    case 2:
        return F2Str;
    case 3:
        return F3Str;
    case 4:
        return F4Str;
    default:
        // An index outside 1..5 is not reported: it lands on the fifth equation, as it does on X5
        // in XVar.
        return F5Str;
    }
}

const std::string& ProblemState::EquationText(int i) const {
    // The cast lets both forms share one switch; the function called only selects a member and
    // writes nothing.
    return const_cast<ProblemState*>(this)->EquationText(i);
}

double& ProblemState::XVar(int i) {
    switch (i) {
    case 1:
        return X1;
    case 2:
        return X2;
    case 3:
        return X3;
    case 4:
        return X4;
    default:
        return X5;
    }
}

double ProblemState::XVar(int i) const {
    return const_cast<ProblemState*>(this)->XVar(i);
}

void First(ProblemState& s, int screenWidth, int screenHeight) {
    s.FontSize = 18;
    s.TickFont = 13;
    s.LMapX = 130;
    s.LMapY = 160;
    s.Drawing = false;
    s.DrawMouse = false;

    s.DHeight = screenHeight;
    s.DWidth = screenWidth;
    // Nine tenths of the screen's width and eight tenths of its height: 1920 by 1080 gives 1728 by
    // 864.
    s.WindowWidth = RoundEven32(s.DWidth * 0.9);
    s.WindowHeight = RoundEven32(s.DHeight * 0.8);

    s.MinX = -5;
    s.MaxX = 5;
    s.MinY = -5;
    s.MaxY = 5;
    s.DMinT = 0;
    s.DMaxT = 5;
    s.Step = 0.1;
    s.H = 0.1;
    s.Method = SolveMethod::RungeKutta4;
    s.RTol = kDefaultRTol;
    s.ATol = kDefaultATol;
    s.LastRunStats = {};
    s.XVert = 0;
    s.VertLine = false;
    s.Typed = {};
    s.Title.clear();
    s.Initials = true;

    s.Backward = false;
    s.SpeedUp = false;
    s.DrawSpeed = 35;
    s.FunctionCalled = false;
    s.NewFunc = false;
    s.NewColor = false;
    s.BlinkingOn = true;
    s.PurSpeed = 1.0;

    s.DColor = colors::Blue;
    s.PColor = colors::White;
    s.ColorAxes = colors::Fuchsia;
    s.ColorTick = colors::Blue;
    s.ColorFont = colors::Blue;
    s.BColor = colors::White;
    // Copies BColor, so it has to come after the line that sets it.
    s.ColorBack = s.BColor;
    s.ColorEquilibria = colors::Orange;

    s.X1 = s.X2 = s.X3 = s.X4 = s.X5 = 0;
    for (int i = 1; i <= 5; ++i)
        s.EquationText(i) = "0";
    s.Z1Str = "2";
    s.Z2Str = "0";
    s.Period = 6;
    s.Cut = 0.5;
    s.SFunc = "0";
    s.Par.fill(0);
    s.Init.fill(0);
    for (int r = 1; r <= kRows; ++r)
        s.Old[r].fill(0);

    // Choice must be set before First is called; anything but '1' gets the axes 1 and 2.
    if (s.Choice == '1') {
        s.HorAns = 0;
        s.VerAns = 1;
    } else {
        s.HorAns = 1;
        s.VerAns = 2;
    }

    // Each function starts with the drawing colour, so DColor must already hold its default here.
    for (int i = 1; i <= 5; ++i)
        s.FStr[i] = FuncRec{"0", s.DColor};

    s.FBtn = 1;
    s.VertStr.clear();
    s.HorStr.clear();
}

void Colors(ProblemState& s) {
    s.PColor = colors::White;
    s.BColor = colors::White;
    s.DrawColor[1] = colors::Blue;
    s.DrawColor[2] = colors::Green;
    s.DrawColor[3] = colors::Purple;
    s.DrawColor[4] = colors::Red;
    s.DrawColor[5] = colors::Lime;
    s.DrawColor[6] = s.BColor;
}

bool Chosen(ProblemState& s, int screenWidth, int screenHeight) {
    switch (s.Choice) {
    case '1':
        s.M = 1;
        break;
    case '2':
        s.M = 2;
        break;
    case '3':
        break; // the number dialog has set M
    case '4':
        s.M = 4;
        break;
    default:
        // An unknown choice leaves before First, so the current problem stays as it was.
        return false;
    }
    First(s, screenWidth, screenHeight);
    return true;
}

void SetTitle(ProblemState& s, const std::string& title) {
    // Characters are counted as UTF-8 letters: a byte that is not a continuation byte
    // 10xxxxxx starts one.
    std::size_t n = 0;
    int letters = 0;
    // Stops at the first byte of letter 51, which makes n the byte length of the first 50 letters
    // with their continuation bytes. For 55 two-byte letters n ends at 100 of 110; a shorter title
    // runs to its end and is kept whole.
    for (; n < title.size(); ++n)
        if ((static_cast<unsigned char>(title[n]) & 0xC0) != 0x80 && ++letters > kTitleCapacity)
            break;
    s.Title = title.substr(0, n);
}

std::size_t TitleLetters(const std::string& text) {
    std::size_t letters = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++letters;
    return letters;
}

} // namespace kivo
