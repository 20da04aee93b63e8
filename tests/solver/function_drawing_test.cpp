/*
 * Exercises the drawing of the user functions Y(t) and Z(t), the list of values that goes with Y,
 * and the history of drawn formulas. EvaluateFn and DrawZPeriods draw into a RecordingView, which
 * keeps plotted points, joined points and the sequence of both, so a test can follow the pen. A
 * new Y formula passes through ApplyYFormula, EvaluateFn and RecordDrawnFunction in that order,
 * the last one moving it into FStr, where entry 1 is the newest. Math errors only leave holes in
 * the Y curve, whereas an unreadable formula ends the drawing with FormulaError.
 */
#include "solver/function_drawing.h"

#include "base/problem_state.h"
#include "problem/problem_edits.h"
#include "solver/messages.h"
#include "solver/user_functions.h"

#include "common/solver_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace kivo {
namespace {

using test::freshProblem;
using test::RecordingSink;
using test::RecordingView;

// ---------------------------------------------------------------------------------------
// The function list's lines

struct LineCase {
    // The time and value handed to FunctionLine; expected includes the leading blanks, which are
    // part of the column layout.
    double t, y;
    const char* expected;
};

class FunctionLines : public ::testing::TestWithParam<LineCase> {};

// The choice of form goes by magnitude, so -0.001 is fixed like 0.001. The upper bound is
// exclusive: 999999.99 is fixed and 1000000 is not. Zero lies below the lower bound and gets an
// exponent.
TEST_P(FunctionLines, FixedBetweenAThousandthAndAMillionElseExponent) {
    const LineCase& c = GetParam();
    EXPECT_EQ(FunctionLine(c.t, c.y), c.expected) << "y = " << c.y;
}

// The time fills ten columns with three decimals. A fixed value is right-aligned in the next
// fifteen columns, while an exponent value follows eight blanks, so a minus sign or a three-digit
// exponent makes that line longer.
INSTANTIATE_TEST_SUITE_P(
    Cases, FunctionLines,
    ::testing::Values(LineCase{1, 2.5, "     1.000         2.5000"},
                      LineCase{0, 0, "     0.000        0.000E+00"},
                      LineCase{0.1, 0.0009, "     0.100        9.000E-04"},
                      LineCase{0.1, 0.0011, "     0.100         0.0011"},
                      // The double nearest 0.001 lies above the extended-precision 0.001: fixed.
                      LineCase{2, 0.001, "     2.000         0.0010"},
                      LineCase{2, -0.001, "     2.000        -0.0010"},
                      // The double just below it is not.
                      LineCase{2, std::nextafter(0.001, 0.0), "     2.000        1.000E-03"},
                      LineCase{3, 1000000, "     3.000        1.000E+06"},
                      LineCase{3, 999999.99, "     3.000    999999.9900"},
                      LineCase{-4.5, -1234567, "    -4.500        -1.235E+06"},
                      LineCase{12345.678, 1e-300, " 12345.678        1.000E-300"}));

// ---------------------------------------------------------------------------------------
// Drawing Y(t)

/// A one-equation problem with Y set, drawing (Drawing set as the command sets it).
std::unique_ptr<ProblemState> yProblem(const char* y, double from = 0, double to = 5,
                                       double h = 0.1) {
    auto s = freshProblem('1');
    s->SFunc = y;
    s->DMinT = from;
    s->DMaxT = to;
    s->H = h;
    s->Drawing = true;
    return s;
}

/// The t of each line of the function list.
std::vector<double> listedTimes(const ProblemState& s) {
    // Reads back the ten-column time field, so the results are rounded to three decimals and can
    // differ slightly from the times actually drawn.
    std::vector<double> t;
    for (const auto& line : s.FunctionList)
        t.push_back(std::stod(line.substr(0, 10)));
    return t;
}

// Plain case over 0 to 5 with a step of 0.1: one plotted point starts the curve, every later point
// is joined to it, and each drawn point has one line in the list.
TEST(DrawY, ListsAndJoinsEveryPointToTheEndOfTheDomain) {
    auto s = yProblem("t*t");
    RecordingView view;
    EXPECT_EQ(EvaluateFn(*s, view), FunctionDrawing::Done);

    ASSERT_EQ(view.plotPoints.size(), 1u);
    EXPECT_EQ(view.plotPoints[0].x, 0);
    ASSERT_FALSE(view.sketches.empty());
    // Every line is t and t*t of a drawn point; the last one is DMaxT exactly.
    EXPECT_EQ(view.sketches.back().x, 5);
    // Exact equality matters here: adding 0.1 fifty times in doubles does not give exactly 5, so
    // the last point has to be placed at DMaxT itself.
    EXPECT_EQ(view.sketches.back().y, 25);
    EXPECT_EQ(s->FunctionList.front(), "     0.000        0.000E+00");
    EXPECT_EQ(s->FunctionList.back(), "     5.000        25.0000");
    EXPECT_EQ(s->FunctionList.size(), view.plotPoints.size() + view.sketches.size());
    // Starts at 1 because the first line was compared above. The list and the view must agree
    // entry by entry, not just in number.
    for (std::size_t i = 1; i < view.sequence.size(); ++i) {
        const auto& p = view.sequence[i];
        EXPECT_EQ(s->FunctionList[i], FunctionLine(p.x, p.x * p.x)) << "line " << i;
    }
    // Events run once before every point after the first; nothing is left flagged.
    EXPECT_EQ(view.events, static_cast<int>(view.sketches.size()) - 1);
    EXPECT_FALSE(s->FuncError);
}

TEST(DrawY, DoesNotJoinThePointsAcrossAPole) {
    auto s = yProblem("1/(t-1)", 0, 3);
    RecordingView view;
    EXPECT_EQ(EvaluateFn(*s, view), FunctionDrawing::Done);

    // Every segment joins two points on the same side of t = 1, and none runs from below
    // the window to above it.
    double penX = 0, penY = 0;
    // Counts joined segments that leap from one side of the window to the other, the stray
    // vertical line a pole would cause.
    int crossings = 0;
    for (const auto& d : view.sequence) {
        // Only a joined point draws a segment from the pen; a plotted point just moves the pen, so
        // it may land across the pole.
        if (d.kind == 's') {
            EXPECT_EQ(penX < 1, d.x < 1) << "joined " << penX << " to " << d.x;
            if ((penY < s->MinY && d.y > s->MaxY) || (penY > s->MaxY && d.y < s->MinY)) ++crossings;
        }
        // The pen moves for both kinds of point, otherwise the next segment would be measured from
        // the wrong start.
        penX = d.x;
        penY = d.y;
    }
    EXPECT_EQ(crossings, 0);
    EXPECT_EQ(view.sequence.back().x, 3);
    // Both sides are drawn.
    EXPECT_GT(view.sketches.front().x, 0);
    // The first joined point lies left of the pole and the last one right of it, so a drawing that
    // gave up at t = 1 would fail.
    EXPECT_LT(view.sketches.front().x, 1);
    EXPECT_GT(view.sketches.back().x, 1);
}

TEST(DrawY, PointsWithoutAValueAreNeitherDrawnNorListedAndTheCurveStartsAfresh) {
    // No value where |t - 2.5| < 1.
    auto s = yProblem("sqrt(abs(t-2.5)-1)");
    RecordingView view;
    EXPECT_EQ(EvaluateFn(*s, view), FunctionDrawing::Done);

    // The function has values up to 1.5 and again from 3.5. The bounds 1.55 and 3.45 leave half a
    // step of room for rounding in the times.
    for (double t : listedTimes(*s))
        EXPECT_FALSE(t > 1.55 && t < 3.45) << "listed inside the gap: " << t;
    for (const auto& d : view.sequence)
        EXPECT_FALSE(d.x > 1.55 && d.x < 3.45) << "drawn inside the gap: " << d.x;
    // The first point after the gap starts a new curve.
    std::size_t after = 0;
    // Looks for the first drawn point at or past 3, which is inside the gap; since nothing is
    // drawn there, this finds the start of the second branch.
    while (after < view.sequence.size() && view.sequence[after].x < 3)
        ++after;
    ASSERT_LT(after, view.sequence.size());
    // A joined point here would draw a line straight across the gap from the last value near 1.5.
    EXPECT_EQ(view.sequence[after].kind, 'p');
    EXPECT_NEAR(view.sequence[after].x, 3.5, 1e-9);
    EXPECT_EQ(view.sequence.back().x, 5);
    EXPECT_EQ(s->FunctionList.back().substr(0, 10), "     5.000");
}

// The exact end point is added only if the function has a value there; otherwise the curve ends at
// the last point that had one.
TEST(DrawY, EndsWhereTheFunctionStopsHavingValues) {
    struct Case {
        const char* y;
        double lastListed;
    };
    // sqrt(4.95 - t) has no value after 4.95; 1/(5 - t) has none at 5 alone: that point is
    // neither drawn nor listed either.
    for (const Case c : {Case{"sqrt(4.95-t)", 4.9}, Case{"1/(5-t)", 5.0}}) {
        auto s = yProblem(c.y);
        RecordingView view;
        EXPECT_EQ(EvaluateFn(*s, view), FunctionDrawing::Done) << c.y;
        // For 1/(5-t) the last listed time reads 5.000 although it is not 5: the summed time just
        // below 5 rounds to that in the list, while the sequence check below still finds it under
        // 5.
        EXPECT_NEAR(listedTimes(*s).back(), c.lastListed, 1e-9) << c.y;
        // A point without a value must not slip into the list as a zero; neither function is zero
        // at a time that should be listed.
        for (const auto& line : s->FunctionList)
            EXPECT_EQ(line.find("0.000E+00"), std::string::npos) << c.y << ": " << line;
        EXPECT_LT(view.sequence.back().x, 5) << c.y;
    }
}

// The argument of ln is -1 or less for every t, so each point fails. That is still Done and not
// FormulaError, because the formula itself can be read.
TEST(DrawY, AFunctionWithNoValueAnywhereDrawsNothing) {
    auto s = yProblem("ln(-1-t*t)");
    RecordingView view;
    EXPECT_EQ(EvaluateFn(*s, view), FunctionDrawing::Done);
    EXPECT_TRUE(view.sequence.empty());
    EXPECT_TRUE(s->FunctionList.empty());
}

TEST(DrawY, AnUnreadableFormulaStopsAtOnceWithFuncError) {
    auto s = yProblem("2*(t+");
    // The leftover line shows that the list is emptied even when the formula cannot be read and no
    // point is produced.
    s->FunctionList = {"an old line"};
    RecordingView view;
    EXPECT_EQ(EvaluateFn(*s, view), FunctionDrawing::FormulaError);
    EXPECT_TRUE(s->FuncError);
    EXPECT_TRUE(s->FunctionList.empty());
    EXPECT_TRUE(view.sequence.empty());
}

// The fourth event cancels. The first point needs no event and the three events before the cancel
// each let one joined point through, which gives one plotted point, three joined ones and four
// lines.
TEST(DrawY, CancelStopsBeforeTheNextPointAndSetsDrawingAgain) {
    auto s = yProblem("t");
    RecordingView view;
    view.state = s.get();
    view.cancelAtEvent = 4;
    EXPECT_EQ(EvaluateFn(*s, view), FunctionDrawing::Cancelled);
    // Cancelling leaves Drawing true, so a caller has to tell a cancelled drawing from a finished
    // one by the result.
    EXPECT_TRUE(s->Drawing);
    EXPECT_EQ(view.plotPoints.size(), 1u);
    EXPECT_EQ(view.sketches.size(), 3u);
    EXPECT_EQ(s->FunctionList.size(), 4u);
    EXPECT_LT(view.sequence.back().x, 1);
}

// Guards against a loop without end. Doubles near 1e17 are 16 apart, so adding 0.1 changes
// nothing; a step of 0 stands still, -0.1 moves away from the end, and NaN makes every comparison
// with the end false.
TEST(DrawY, AStepThatCannotMoveTimeOnEndsTheDrawing) {
    struct Case {
        double from, h;
    };
    for (const Case c : {Case{1e17, 0.1}, Case{0, 0}, Case{0, -0.1},
                         Case{0, std::numeric_limits<double>::quiet_NaN()}}) {
        auto s = yProblem("t", c.from, c.from + 5, c.h);
        RecordingView view;
        EXPECT_EQ(EvaluateFn(*s, view), FunctionDrawing::Done) << c.from << " " << c.h;
        // Leaves room for the start and the end of the domain, and nothing between them.
        EXPECT_LE(view.sequence.size(), 2u);
    }
}

// The history holds five entries, so the sixth formula pushes out the first. Entry k must be
// formulas[6 - k]: entry 1 is ln(t+1), entry 5 is t*t, and t is gone.
TEST(DrawY, SixFormulasLeaveTheLastFiveNewestFirstWithTheirColours) {
    auto s = freshProblem('2');
    const char* formulas[6] = {"t", "t*t", "sin(t)", "cos(t)", "exp(t)", "ln(t+1)"};
    const Color colours[6] = {colors::Blue, colors::Green, colors::Purple,
                              colors::Red,  colors::Lime,  colors::Navy};
    for (int i = 0; i < 6; ++i) {
        s->NewFunc = ApplyYFormula(*s, formulas[i]);
        s->DColor = colours[i];
        s->Drawing = true;
        RecordingView view;
        EvaluateFn(*s, view);
        // Recording comes after EvaluateFn because it depends on the outcome: a formula that left
        // FuncError set is not taken. It also clears NewFunc, so drawing again does not add a
        // second entry.
        RecordDrawnFunction(*s);
        EXPECT_FALSE(s->NewFunc);
    }
    for (int k = 1; k <= 5; ++k) {
        EXPECT_EQ(s->FStr[k].Formula, formulas[6 - k]) << "entry " << k;
        EXPECT_EQ(s->FStr[k].Color, colours[6 - k]) << "entry " << k;
    }
}

// Walks one problem through four drawings, each building on the history the previous one left: a
// new formula, the same one again, a new colour alone, and an unreadable formula.
TEST(DrawY, OnlyANewReadableFormulaIsRecorded) {
    auto s = freshProblem('1');
    auto draw = [&] {
        s->Drawing = true;
        RecordingView view;
        EvaluateFn(*s, view);
        RecordDrawnFunction(*s);
    };
    s->NewFunc = ApplyYFormula(*s, "t+1");
    draw();
    ASSERT_EQ(s->FStr[1].Formula, "t+1");
    // Unused entries of a fresh problem hold the formula "0", so a "0" in entry 2 means that
    // nothing was pushed down.
    ASSERT_EQ(s->FStr[2].Formula, "0");

    // Drawn again unchanged: not a second time.
    draw();
    EXPECT_EQ(s->FStr[2].Formula, "0");

    // A new colour alone recolours the newest entry.
    s->NewColor = true;
    // Only NewColor is set, not NewFunc, so entry 1 changes in place and the history does not
    // shift.
    s->DColor = colors::Red;
    draw();
    EXPECT_EQ(s->FStr[1], (FuncRec{"t+1", colors::Red}));
    EXPECT_EQ(s->FStr[2].Formula, "0");

    // An unreadable formula is not recorded.
    s->NewFunc = ApplyYFormula(*s, "t+");
    draw();
    EXPECT_TRUE(s->FuncError);
    EXPECT_EQ(s->FStr[1].Formula, "t+1");
}

// One choice from the history: the mode, the entry number placed in FBtn, and whether that entry
// should become the current function.
struct ChooseCase {
    char mode;
    int chosen;
    bool takesTheEntry;
};

class PreviousFunctionChoice : public ::testing::TestWithParam<ChooseCase> {};

// Entry 1 is already the newest, so choosing it changes nothing but NewFunc. Mode 4 leaves the
// function and the history alone whatever is chosen.
TEST_P(PreviousFunctionChoice, TakesAnOlderEntryInTheEquationModes) {
    const ChooseCase& c = GetParam();
    auto s = freshProblem(c.mode, 3);
    // Each entry gets its own formula and colour, so a shift by the wrong amount cannot go
    // unnoticed.
    const char* formulas[5] = {"e5", "e4", "e3", "e2", "e1"};
    for (int k = 1; k <= 5; ++k)
        s->FStr[k] = FuncRec{formulas[k - 1], static_cast<Color>(k)};
    s->SFunc = "now";
    s->NewFunc = true;
    s->FBtn = c.chosen;
    // A copy taken before the call, since the choice rewrites the history it is compared with.
    const FuncArray before = s->FStr;

    ChoosePreviousFunction(*s);

    EXPECT_FALSE(s->NewFunc);
    if (c.takesTheEntry) {
        EXPECT_EQ(s->SFunc, before[c.chosen].Formula);
        EXPECT_EQ(s->DColor, before[c.chosen].Color);
        EXPECT_EQ(s->FStr[1], before[c.chosen]);
        // The chosen entry is copied to the front and not removed from its old place. Choosing 3
        // from e5, e4, e3, e2, e1 gives e3, e5, e4, e3, e2: e3 is there twice and e1 drops out.
        for (int k = 2; k <= 5; ++k)
            EXPECT_EQ(s->FStr[k], before[k - 1]) << "entry " << k;
    } else {
        EXPECT_EQ(s->SFunc, "now");
        EXPECT_EQ(s->FStr, before);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PreviousFunctionChoice,
                         ::testing::Values(ChooseCase{'1', 1, false}, ChooseCase{'1', 3, true},
                                           ChooseCase{'2', 5, true}, ChooseCase{'3', 2, true},
                                           ChooseCase{'4', 2, false}));

// Without a mode the pending NewFunc is still cleared but the history stays empty. With a problem
// open, even in mode 4, the current formula becomes entry 1 above the "0" entries.
TEST(UpdateDisplay, RecordsOnlyWithAProblemOpen) {
    auto s = std::make_unique<ProblemState>(); // program start: no mode chosen
    s->SFunc = "t";
    s->NewFunc = true;
    UpdateDisplay(*s);
    EXPECT_FALSE(s->NewFunc);
    EXPECT_EQ(s->FStr[1].Formula, "");

    auto p = freshProblem('4');
    p->SFunc = "t";
    UpdateDisplay(*p);
    EXPECT_EQ(p->FStr[1].Formula, "t");
    EXPECT_EQ(p->FStr[2].Formula, "0");
}

// ---------------------------------------------------------------------------------------
// Drawing Z(t)

struct StepCase {
    double cut, period, h, step;
};

class ZStep : public ::testing::TestWithParam<StepCase> {};

// The pieces are Cut and Period - Cut long. With a cut at 5 and a period of 8 the shorter one is
// 3, and 3 / 50 = 0.06.
TEST_P(ZStep, IsAFiftiethOfTheShorterPieceAtMostTheStepSize) {
    const StepCase& c = GetParam();
    auto s = freshProblem('1');
    s->Cut = c.cut;
    s->Period = c.period;
    s->H = c.h;
    EXPECT_DOUBLE_EQ(ZDrawStep(*s), c.step);
}

// A piece of length zero does not count, or the step would be 0: cuts at 0 and at 6 in a period of
// 6 both give 6 / 50 = 0.12. The last case shows H = 0.1 capping that value.
INSTANTIATE_TEST_SUITE_P(Cases, ZStep,
                         ::testing::Values(StepCase{0.5, 6, 0.1, 0.01}, StepCase{5, 8, 1, 0.06},
                                           StepCase{3, 6, 1, 0.06}, StepCase{0, 6, 1, 0.12},
                                           StepCase{6, 6, 1, 0.12}, StepCase{0, 6, 0.1, 0.1}));

// The expected counts are one more than DMaxT divided by 6, rounded. 9 / 6 = 1.5 goes up to 2 and
// gives 3, while 15 / 6 = 2.5 goes down to 2 and also gives 3.
TEST(ZPeriods, RoundHalvesToEven) {
    struct Case {
        double to;
        long long periods;
    };
    for (const Case c : {Case{5, 2}, Case{9, 3}, Case{15, 3}, Case{21, 5}, Case{0, 1}}) {
        auto s = freshProblem('1');
        s->DMaxT = c.to;
        EXPECT_EQ(ZPeriodCount(*s), c.periods) << "0 .. " << c.to;
    }
}

/// A Z problem with its pieces, drawing.
std::unique_ptr<ProblemState> zProblem(const char* z1, const char* z2, double cut, double period,
                                       double to, double h) {
    auto s = freshProblem('1');
    s->Z1Str = z1;
    s->Z2Str = z2;
    s->Cut = cut;
    s->Period = period;
    s->DMaxT = to;
    s->H = h;
    s->Drawing = true;
    return s;
}

// The domain of 16 holds two periods of 8, and one more is drawn, so the curve runs on to 24. Each
// period has a rising piece t/2 up to 5 and a flat piece at 2.
TEST(DrawZ, DrawsEachPeriodPieceByPieceWithTheValuesOfZ) {
    auto s = zProblem("t/2", "2", 5, 8, 16, 1);
    RecordingView view;
    EXPECT_EQ(DrawZPeriods(*s, view), FunctionDrawing::Done);
    EXPECT_FALSE(s->Drawing);

    // The start, then each of the three periods begins each piece with a point.
    const double c = 0.06;
    // Each piece starts a thousandth of a step past its boundary, so its first point lies clearly
    // on its own side. Six pieces and the separate start at 0 make seven plotted points.
    const double starts[7] = {
        0, 0.001 * c, 5 + 0.001 * c, 8 + 0.001 * c, 13 + 0.001 * c, 16 + 0.001 * c, 21 + 0.001 * c};
    ASSERT_EQ(view.plotPoints.size(), 7u);
    for (int i = 0; i < 7; ++i)
        EXPECT_NEAR(view.plotPoints[i].x, starts[i], 1e-12) << "piece " << i;
    EXPECT_EQ(view.plotPoints[2].y, 2); // Z at the cut
    // The point takes the value at the very start of the period: Z at the plotted time 8.00006
    // would be 0.00003 and not 0.
    EXPECT_EQ(view.plotPoints[3].y, 0); // Z at the domain's start

    // Every joined point is Z at its time, and the pieces reach the end of each period.
    auto expected = [&](double t) { return ZN(*s, t); };
    for (const auto& p : view.sketches)
        EXPECT_DOUBLE_EQ(p.y, expected(p.x)) << "t = " << p.x;
    EXPECT_NEAR(view.sketches.back().x, 24, c);
    // The last step may fall short of the end of the third period by up to one step, but must not
    // run past it.
    EXPECT_LE(view.sketches.back().x, 24);
    // Events run once before every joined point.
    EXPECT_EQ(view.events, static_cast<int>(view.sketches.size()));
}

// With MaxY at 1 the first piece, which climbs towards 2.5, is cut off from t = 2 on. The clipping
// is one-sided, so -100 must arrive unchanged.
TEST(DrawZ, ValuesAboveTheWindowAreDrawnAtItsTopOnly) {
    auto s = zProblem("t/2", "-100", 5, 8, 5, 1);
    s->MaxY = 1;
    RecordingView view;
    DrawZPeriods(*s, view);
    bool clipped = false, below = false;
    for (const auto& p : view.sketches) {
        EXPECT_LE(p.y, 1);
        clipped = clipped || p.y == 1;
        below = below || p.y == -100;
    }
    EXPECT_TRUE(clipped);
    EXPECT_TRUE(below) << "values below MinY are drawn as they are";
}

// The first pair fails on a value, the ln of a negative number at the start. The second has a good
// first piece and an unreadable second one, yet nothing may be joined, so both pieces have to be
// checked before drawing.
TEST(DrawZ, AFailingPieceShowsTheErrorAndStops) {
    for (const auto& [z1, z2] : {std::pair{"ln(t-0.3)", "0"}, std::pair{"2", "2+"}}) {
        auto s = zProblem(z1, z2, 0.5, 6, 5, 0.1);
        RecordingSink sink;
        s->Messages = &sink;
        RecordingView view;
        EXPECT_EQ(DrawZPeriods(*s, view), FunctionDrawing::FormulaError) << z1 << " " << z2;
        // Comparing the whole vector also makes sure that the message is shown just once.
        EXPECT_EQ(sink.messages, std::vector<std::string>{kZErrorMessage});
        EXPECT_FALSE(s->Drawing);
        EXPECT_TRUE(view.sketches.empty());
    }
}

TEST(DrawZ, CancelStopsAndSetsDrawingAgain) {
    auto s = zProblem("2", "0", 0.5, 6, 5, 0.1);
    RecordingView view;
    view.state = s.get();
    view.cancelAtEvent = 10;
    EXPECT_EQ(DrawZPeriods(*s, view), FunctionDrawing::Cancelled);
    EXPECT_TRUE(s->Drawing);
    // The tenth event cancels before its point is joined, which leaves the nine that came before
    // it.
    EXPECT_EQ(view.sketches.size(), 9u);
}

// The step of 0.01 vanishes when added to 1e17. Start and end of the domain are equal, so a single
// period is drawn, and the bound leaves one joined point for each of its two pieces.
TEST(DrawZ, AStepTooSmallForTheTimeEndsEachPiece) {
    auto s = zProblem("2", "0", 0.5, 6, 1e17, 0.1);
    s->DMinT = 1e17;
    RecordingView view;
    EXPECT_EQ(DrawZPeriods(*s, view), FunctionDrawing::Done);
    EXPECT_LE(view.sketches.size(), 2u);
}

} // namespace
} // namespace kivo
