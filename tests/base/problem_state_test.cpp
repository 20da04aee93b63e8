/*
 * Checks how a ProblemState gets its starting values and which of them a newly chosen problem
 * resets. Most tests set Choice, and M where it matters, then call Chosen with a screen size; it
 * settles M, applies the defaults and tells whether the choice opens a problem. First is also
 * called directly for the window size, while Colors and SetTitle work on a state that is already
 * set up. Each test builds its own state, so their order does not matter.
 */
#include "base/problem_state.h"

#include <gtest/gtest.h>

#include <memory>

namespace kivo {
namespace {

// Fills in only the two fields that Chosen starts from; the rest stays zero until Chosen or First
// runs. The state lives on the heap, so it takes no room on the test's stack.
std::unique_ptr<ProblemState> fresh(char choice, int m = 0) {
    auto s = std::make_unique<ProblemState>();
    s->Choice = choice;
    s->M = m;
    return s;
}

TEST(ProblemState, StartsZeroFilled) {
    auto s = std::make_unique<ProblemState>();
    EXPECT_EQ(s->Choice, '\0');
    EXPECT_EQ(s->M, 0);
    EXPECT_EQ(s->Step, 0.0);
    EXPECT_FALSE(s->Initials);
    EXPECT_TRUE(s->F1Str.empty());
    // Row kRows is itself a valid index, so the table has at least kRows + 1 rows.
    EXPECT_EQ(s->X[kRows][6], 0.0);
    EXPECT_EQ(s->DrawColor[6], 0u);
}

TEST(First, SetsTheDefaultsOfAFreshProblem) {
    auto s = fresh('1');
    ASSERT_TRUE(Chosen(*s, 1920, 1080));
    EXPECT_EQ(s->M, 1);
    // The window takes 0.9 of the screen's width and 0.8 of its height: 0.9 * 1920 = 1728 and 0.8
    // * 1080 = 864.
    EXPECT_EQ(s->WindowWidth, 1728);
    EXPECT_EQ(s->WindowHeight, 864);
    EXPECT_EQ(s->DWidth, 1920);
    EXPECT_EQ(s->DHeight, 1080);
    EXPECT_EQ(s->FontSize, 18);
    EXPECT_EQ(s->TickFont, 13);
    EXPECT_EQ(s->LMapX, 130);
    EXPECT_EQ(s->LMapY, 160);
    EXPECT_EQ(s->MinX, -5.0);
    EXPECT_EQ(s->MaxY, 5.0);
    EXPECT_EQ(s->DMinT, 0.0);
    EXPECT_EQ(s->DMaxT, 5.0);
    EXPECT_EQ(s->Step, 0.1);
    EXPECT_EQ(s->H, 0.1);
    EXPECT_TRUE(s->Initials);
    EXPECT_EQ(s->DrawSpeed, 35);
    EXPECT_EQ(s->PurSpeed, 1.0);
    EXPECT_FALSE(s->Backward);
    EXPECT_TRUE(s->BlinkingOn);
    EXPECT_EQ(s->DColor, colors::Blue);
    EXPECT_EQ(s->ColorAxes, colors::Fuchsia);
    EXPECT_EQ(s->ColorBack, colors::White);
    // Equations are numbered from 1, both in EquationText and in FStr.
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(s->EquationText(i), "0");
        EXPECT_EQ(s->FStr[i].Formula, "0");
        EXPECT_EQ(s->FStr[i].Color, colors::Blue);
    }
    EXPECT_EQ(s->Z1Str, "2");
    EXPECT_EQ(s->Z2Str, "0");
    EXPECT_EQ(s->Period, 6.0);
    EXPECT_EQ(s->Cut, 0.5);
    EXPECT_EQ(s->SFunc, "0");
    EXPECT_EQ(s->FBtn, 1);
    EXPECT_EQ(s->HorAns, 0);
    EXPECT_EQ(s->VerAns, 1);
}

TEST(First, WindowSizeRoundsHalvesToEven) {
    struct Case {
        int w, h, ww, wh;
    };
    // 0.9 * 1445 = 1300.5 -> 1300; 0.8 * 1442.5 is not a screen, but 0.8 * 905 = 724
    const Case cases[] = {{1920, 1080, 1728, 864},
                          {1440, 900, 1296, 720},
                          {1445, 905, 1300, 724},
                          {1455, 1000, 1310, 800}};
    // The width 1455 is the tie that goes up: 0.9 * 1455 = 1309.5 becomes 1310. Together with
    // 1300.5 going down to 1300, it rules out both truncation and rounding halves upwards.
    for (const auto& c : cases) {
        auto s = fresh('2');
        First(*s, c.w, c.h);
        EXPECT_EQ(s->WindowWidth, c.ww) << c.w;
        EXPECT_EQ(s->WindowHeight, c.wh) << c.h;
    }
}

TEST(Chosen, ModesFixM) {
    struct Case {
        char choice;
        int mBefore;
        bool opens;
        int mAfter;
        int hor, ver;
    };
    // Choices 1, 2 and 4 set M themselves, while 3 keeps the M it was given. A refused choice
    // leaves M and both answers as they were, as with '5', where M stays 3. The answers follow M:
    // 0 and 1 for a single equation, 1 and 2 for the larger values here.
    const Case cases[] = {
        {'1', 0, true, 1, 0, 1}, {'2', 0, true, 2, 1, 2},  {'3', 4, true, 4, 1, 2},
        {'4', 0, true, 4, 1, 2}, {'5', 3, false, 3, 0, 0}, {'\0', 0, false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        auto s = fresh(c.choice, c.mBefore);
        EXPECT_EQ(Chosen(*s, 1000, 1000), c.opens) << c.choice;
        EXPECT_EQ(s->M, c.mAfter) << c.choice;
        EXPECT_EQ(s->HorAns, c.hor) << c.choice;
        EXPECT_EQ(s->VerAns, c.ver) << c.choice;
    }
}

TEST(First, ResetsThePreviousProblemButNotItsResults) {
    // One state goes through two choices, so what remains after the second Chosen is what a user
    // would carry from one problem into the next.
    auto s = fresh('2');
    Chosen(*s, 1000, 1000);
    s->F1Str = "X2";
    s->Init[1] = 3;
    s->DMaxT = 20;
    s->MinX = -1;
    s->Step = 0.5;
    s->X[2][2] = 42;
    s->Old[7][3] = 9;
    s->A = 7;
    s->Par[1] = 7;
    s->Choice = '1';
    Chosen(*s, 1000, 1000);
    EXPECT_EQ(s->F1Str, "0");
    EXPECT_EQ(s->Init[1], 0.0);
    EXPECT_EQ(s->DMaxT, 5.0);
    EXPECT_EQ(s->MinX, -5.0);
    EXPECT_EQ(s->Step, 0.1);
    EXPECT_EQ(s->Old[7][3], 0.0);
    EXPECT_EQ(s->Par[1], 0.0);
    EXPECT_EQ(s->X[2][2], 42.0); // the table of the last run stays until the next run
    EXPECT_EQ(s->A, 7.0);        // formulas read A..F, which the parameters dialog sets
}

TEST(Colors, ResetsThePaletteAndBackgrounds) {
    auto s = fresh('1');
    Chosen(*s, 1000, 1000);
    // Both colours are first moved away from white; otherwise the checks would pass even if Colors
    // left them alone.
    s->BColor = colors::Navy;
    s->PColor = colors::Red;
    Colors(*s);
    EXPECT_EQ(s->BColor, colors::White);
    EXPECT_EQ(s->PColor, colors::White);
    const Color expected[] = {colors::Blue, colors::Green, colors::Purple,
                              colors::Red,  colors::Lime,  colors::White};
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(s->DrawColor[i], expected[i - 1]) << i;
}

TEST(SetTitle, KeepsFiftyCharacters) {
    // std::string can repeat only a single byte, so letters of several bytes are joined in a loop.
    auto repeated = [](const std::string& letter, int times) {
        std::string t;
        for (int i = 0; i < times; ++i)
            t += letter;
        return t;
    };
    struct Case {
        std::string given, kept;
    };
    const Case cases[] = {
        {std::string(60, 'x'), std::string(50, 'x')},
        {std::string(50, 'x'), std::string(50, 'x')},
        // Characters, not bytes: 55 "é" keep 50, not 25.
        {repeated("\xC3\xA9", 55), repeated("\xC3\xA9", 50)},
        {repeated("\xF0\x9F\x98\x80", 51), repeated("\xF0\x9F\x98\x80", 50)},
        {std::string(49, 'x') + "\xE4\xB8\xAD\xE4\xB8\xAD", std::string(49, 'x') + "\xE4\xB8\xAD"},
        {"", ""},
    };
    for (const Case& c : cases) {
        auto s = fresh('1');
        // The cut must fall between letters: 49 x's and two three-byte letters keep 49 + 3 = 52
        // bytes, which is 50 characters.
        SetTitle(*s, c.given);
        EXPECT_EQ(s->Title, c.kept);
        EXPECT_LE(TitleLetters(s->Title), 50u);
    }
}

} // namespace
} // namespace kivo
