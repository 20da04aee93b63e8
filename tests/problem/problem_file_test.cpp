/*
 * Checks that a problem written by ProblemFileText and read back by OpenProblemText stays the same
 * problem, and that text which cannot be used changes nothing. The setups start from freshProblem,
 * change it through the Apply edits or directly, and compare states through problemFields, which
 * turns a state into text. Two tables drive the parameterised tests: one of problems to save and
 * open, one of malformed texts with the message each must give. The ProblemFiles tests go through
 * OpenProblemFile and a temporary directory, since there the kind, size and name of the file
 * count. Where a formula reads a parameter, UseParameters has to come between setting the one and
 * evaluating the other.
 */
#include "common/fresh_problem.h"
#include "problem/problem_file.h"

#include "base/file_output.h"
#include "base/problem_state.h"
#include "problem/problem_edits.h"

#include <gtest/gtest.h>

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kivo {
namespace {

using kivo::test::freshProblem;

/// Every field that makes a problem and its view, as text with each double's bits, so that
/// two problems compare field by field and a difference names its field.
std::string problemFields(const ProblemState& s) {
    std::ostringstream o;
    // The bits decide the comparison; the decimal in brackets is for the reader and is rounded to
    // six digits. 0.1 + 0.2 and 0.3 both show as 0.3 there, but their bits end in 4 and 3.
    auto num = [&](const char* name, double v) {
        o << name << '=';
        // A NaN is written as one word whatever its sign and payload, so two NaNs compare equal
        // here, which == would never give.
        if (std::isnan(v))
            o << "nan\n";
        else
            o << std::hex << std::bit_cast<std::uint64_t>(v) << std::dec << " (" << v << ")\n";
    };
    o << "Choice=" << s.Choice << "\nM=" << s.M << '\n';
    o << "Method=" << static_cast<int>(s.Method) << '\n';
    num("RTol", s.RTol);
    num("ATol", s.ATol);
    // All five equations are listed whatever M is, as are the initial values below, so that
    // anything left from the problem opened over shows up as a difference.
    for (int i = 1; i <= 5; ++i)
        o << 'F' << i << "Str=" << s.EquationText(i) << '\n';
    for (int i = 1; i <= 5; ++i)
        num(("Init" + std::to_string(i)).c_str(), s.Init[i]);
    for (int i = 1; i <= 6; ++i)
        num(("Par" + std::to_string(i)).c_str(), s.Par[i]);
    // These six share one name, as the colours below do, so a difference among them is told by its
    // place in the list. They are listed besides Par, and both must survive.
    for (const double v : {s.A, s.B, s.C, s.D, s.E, s.F})
        num("A..F", v);
    num("DMinT", s.DMinT);
    num("DMaxT", s.DMaxT);
    num("Step", s.Step);
    num("H", s.H);
    num("MinX", s.MinX);
    num("MaxX", s.MaxX);
    num("MinY", s.MinY);
    num("MaxY", s.MaxY);
    num("XVert", s.XVert);
    num("PurSpeed", s.PurSpeed);
    num("Period", s.Period);
    num("Cut", s.Cut);
    o << "HorAns=" << s.HorAns << "\nVerAns=" << s.VerAns << "\nVertLine=" << s.VertLine
      << "\nBackward=" << s.Backward << "\nBlinkingOn=" << s.BlinkingOn << "\nTitle=" << s.Title
      << "\nHorStr=" << s.HorStr << "\nVertStr=" << s.VertStr << "\nSFunc=" << s.SFunc
      << "\nZ1Str=" << s.Z1Str << "\nZ2Str=" << s.Z2Str << '\n';
    for (const Color c : {s.DColor, s.ColorAxes, s.ColorTick, s.ColorFont, s.PColor, s.BColor,
                          s.ColorBack, s.ColorEquilibria})
        o << "color=" << std::hex << c << std::dec << '\n';
    o << "Initials=" << s.Initials << "\nWindow=" << s.WindowWidth << 'x' << s.WindowHeight << '\n';
    return o.str();
}

// One problem to save and open: choice and m go to freshProblem, then edit changes the result. The
// name serves both as the test's name, up to its first comma, and as the text PrintTo gives.
struct RoundTripCase {
    const char* name;
    char choice;
    int m;
    std::function<void(ProblemState&)> edit;
};

// Gives different colours to seven of the eight that problemFields lists, so that two keys
// exchanged on one side only would show. ColorBack keeps the value it has.
void setColors(ProblemState& s) {
    s.DColor = colors::Red;
    s.ColorAxes = colors::Teal;
    s.ColorTick = colors::Purple;
    s.ColorFont = colors::Maroon;
    s.PColor = colors::Cream;
    // Three different bytes: if only the writer or only the reader exchanged the outer two, 123456
    // would come back as 563412.
    s.BColor = 0x00123456;
    s.ColorEquilibria = colors::Navy;
}

const RoundTripCase kRoundTrips[] = {
    {"one equation, formulas typed in the dialogs", '1', 1,
     [](ProblemState& s) {
         s.F1Str = "a*x1*(1-x1/b)";
         ApplyParameter(s, 1, "0.7");
         ApplyParameter(s, 2, "sqrt(2)");
         UseParameters(s);
         ApplyAxes(s, "0", "4*p", "-0.5", "1.5");
         ApplyDomain(s, "0", "4*p");
         ApplyStep(s, "p/200");
         ApplyInitialValue(s, 1, "0.1");
         ApplyYFormula(s, "sin(t)^2");
         ApplyZPieces(s, "2*t", "", "2*p", "p/3");
         // The literal is split before the 2 because a hex escape takes every hex digit that
         // follows: unsplit, \x9A2 would be read as a single escape too large for a char.
         SetTitle(s, "Logistic growth \xE2\x80\x93 K = \xE2\x88\x9A"
                     "2");
         s.HorStr = "time";
         // Both kinds of quotes, a backslash, a line break, a tab and a control character
         // together: none of TOML's literal strings may hold the control character, so this text
         // can only be written with escapes.
         s.VertStr = "population \"x\"\\ \n\t\x01 '\"\"\"' end";
         ApplyVerticalLine(s, "p");
         s.VertLine = true;
         s.Backward = true;
         setColors(s);
     }},
    {"two equations, t across, numbers of every kind", '2', 2,
     [](ProblemState& s) {
         s.F1Str = "x2";
         s.F2Str = "-x1-0.1*x2";
         // 0 stands for t and a number i for xi, so x2 is drawn against t.
         s.HorAns = 0;
         s.VerAns = 2;
         // This sum is 0.30000000000000004, not 0.3: it needs 17 digits to come back the same.
         ApplyInitialValue(s, 1, FieldInput::Number(0.1 + 0.2));
         // Negative zero equals 0.0 under ==, so only the comparison of bits in problemFields can
         // tell that its sign was kept.
         ApplyInitialValue(s, 2, FieldInput::Number(-0.0));
         // Below the smallest normal double, about 2.2e-308, so the reader must accept subnormal
         // numbers as well.
         ApplyParameter(s, 3, FieldInput::Number(1e-320));
         ApplyParameter(s, 4, FieldInput::Number(std::numeric_limits<double>::max()));
         ApplyParameter(s, 5, FieldInput::Number(1.0 / 3.0));
         // Doubles of this size lie 16 apart, so the number held is 123456789012345680. It has to
         // come back as a double and not fail as an integer out of range.
         ApplyParameter(s, 6, FieldInput::Number(123456789012345678.0));
         UseParameters(s);
         ApplyAxes(s, FieldInput::Number(-1e-7), FieldInput::Number(3e-7), "-2", "2");
         ApplyDomain(s, FieldInput::Number(-2.5), FieldInput::Number(1e-6));
         ApplyStep(s, FieldInput::Number(1e-9));
         s.Title = "";
         s.Method = SolveMethod::Rosenbrock4;
         s.RTol = 1e-13;
         s.ATol = 0.01 + 0.02; // a number that needs all its digits
     }},
    {"three equations, adaptive with the default tolerances", '3', 3,
     [](ProblemState& s) {
         s.F1Str = "x2";
         s.F2Str = "x3";
         s.F3Str = "-x1";
         s.Method = SolveMethod::DormandPrince5;
     }},
    {"three to five: five equations, X4 against X2", '3', 5,
     [](ProblemState& s) {
         for (int i = 1; i <= 5; ++i)
             s.EquationText(i) = "-x" + std::to_string(i) + "+u(t-" + std::to_string(i) + ")";
         for (int i = 1; i <= 5; ++i)
             ApplyInitialValue(s, i, std::to_string(i) + "/7");
         s.HorAns = 2;
         s.VerAns = 4;
         // The order counts from here on: with a = 2 in use, "a*a" gives 4 for b, and the axis
         // "-a" to "a" runs from -2 to 2. Evaluated before UseParameters, these formulas would
         // read the former a.
         ApplyParameter(s, 1, "2");
         UseParameters(s);
         ApplyParameter(s, 2, "a*a"); // reads a, in use from the next value on
         UseParameters(s);
         ApplyAxes(s, "-a", "a", "-3", "3");
         // NaN as the place of the line; problemFields can compare it because it writes each NaN
         // as the same word.
         ApplyVerticalLine(s, FieldInput::Number(std::nan("")));
         s.VertLine = true;
     }},
    {"pursuit, ratio and marks", '4', 4,
     [](ProblemState& s) {
         s.F1Str = "cos(t)";
         s.F2Str = "sin(t)";
         // Pursuit has M = 4 and so four initial values, but only two equations; a file that gives
         // it a third is refused, as kMalformed shows.
         for (int i = 1; i <= 4; ++i)
             ApplyInitialValue(s, i, "-" + std::to_string(i));
         ApplySpeedRatio(s, "-3/2");
         s.BlinkingOn = false;
         ApplyDomain(s, "0", "20");
     }},
};

// GoogleTest finds this overload by the namespace of its argument, so it has to stand beside the
// type. Without it a failure would print the raw bytes of the struct.
void PrintTo(const RoundTripCase& c, std::ostream* os) {
    *os << c.name;
}

class RoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(RoundTrip, EveryFieldSurvivesSaveAndOpen) {
    const RoundTripCase& c = GetParam();
    auto saved = freshProblem(c.choice, c.m);
    c.edit(*saved);
    const std::string text = ProblemFileText(*saved);

    // Opened over another problem, whose values must all give way.
    auto opened = freshProblem('2');
    opened->F1Str = "x1";
    opened->A = 99;
    opened->Init[3] = 4;
    opened->Title = "another";
    ApplyDomain(*opened, "1", "2");
    // The name is used only in messages; no file is touched. The screen size decides the window
    // size, which problemFields compares, so a different screen here could make the fields differ.
    const ProblemFileOutcome outcome = OpenProblemText(*opened, text, "saved.kivo", 1920, 1080);
    ASSERT_TRUE(outcome.opened) << outcome.error << "\n" << text;
    // front() is reached only when the check fails, which means that there is a remark; GoogleTest
    // does not evaluate the streamed part otherwise.
    EXPECT_TRUE(outcome.remarks.empty()) << outcome.remarks.front() << "\n" << text;
    // problemFields does not list the formulas as typed. The comparison of the two files after
    // this covers them: a formula lost on opening would be saved as a number the second time and
    // change the text.
    EXPECT_EQ(problemFields(*opened), problemFields(*saved)) << text;

    // Saving the opened problem gives the same file.
    EXPECT_EQ(ProblemFileText(*opened), text);
}

INSTANTIATE_TEST_SUITE_P(Modes, RoundTrip, ::testing::ValuesIn(kRoundTrips),
                         [](const auto& testCase) {
                             std::string n;
                             // GoogleTest allows only letters, digits and underscores in a test
                             // name, and no name twice. Only the part before the first comma is
                             // used, so that part must differ from case to case: "one equation,
                             // formulas typed in the dialogs" becomes one_equation.
                             for (const char* p = testCase.param.name; *p && *p != ','; ++p)
                                 n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return n;
                         });

TEST(ProblemFileText, EveryCharacterOfATextSurvivesSaveAndOpen) {
    // A multi-line string drops a line break that begins it: texts are written escaped.
    std::string everyAscii;
    // c is an int because a signed char ends at 127, where c < 128 would hold for ever. Zero is
    // left out.
    for (int c = 1; c < 128; ++c)
        everyAscii += static_cast<char>(c);
    const std::string texts[] = {
        "\nafter a line break",
        "\n\n",
        "\r\nwindows",
        "before a line break\n",
        "'''three quotes'''",
        "\"\"\"three double quotes\"\"\"",
        "back\\slash \\n \\u0041",
        "\t",
        everyAscii,
        "\xC2\x85 \xC2\x9B \xE2\x80\xA8 \xE2\x80\xA9 \xEF\xBB\xBF",
        "\xC3\xA9 \xE4\xB8\xAD \xF0\x9F\x98\x80",
        " ",
    };
    for (const std::string& t : texts) {
        SCOPED_TRACE(t);
        auto saved = freshProblem('2');
        saved->HorStr = t;
        // Doubling puts the awkward ends in the middle as well: the text in three quotes then
        // holds six quotes in a row.
        saved->VertStr = t + t;
        // The title is later compared with what saved holds after this call, not with t, so the
        // test does not depend on SetTitle keeping every character.
        SetTitle(*saved, t);
        const std::string text = ProblemFileText(*saved);
        auto opened = freshProblem('2');
        const ProblemFileOutcome outcome = OpenProblemText(*opened, text, "t.kivo", 1920, 1080);
        ASSERT_TRUE(outcome.opened) << outcome.error << "\n" << text;
        EXPECT_EQ(opened->HorStr, saved->HorStr) << text;
        EXPECT_EQ(opened->VertStr, saved->VertStr) << text;
        EXPECT_EQ(opened->Title, saved->Title) << text;
        EXPECT_EQ(problemFields(*opened), problemFields(*saved));
    }
}

// A formula is saved in quotes while it still gives the number the problem holds, otherwise the
// number is saved. "sqrt(2)" is written first; once Init[1] is 0.25 the formula no longer fits and
// initial becomes [0.25].
TEST(ProblemFileText, KeepsTheFormulasTypedWhileTheyGiveTheValue) {
    auto s = freshProblem('1');
    ApplyDomain(*s, "0", "2*p");
    ApplyStep(*s, " 0.05 ");
    ApplyParameter(*s, 1, "p/4");
    ApplyInitialValue(*s, 1, "sqrt(2)");
    const std::string text = ProblemFileText(*s);
    EXPECT_NE(text.find("end = '2*p'"), std::string::npos) << text;
    EXPECT_NE(text.find("a = 'p/4'"), std::string::npos) << text;
    EXPECT_NE(text.find("initial = ['sqrt(2)']"), std::string::npos) << text;
    // The line break in the text looked for makes sure that the number ends there:
    // 0.050000000000000003 would not match.
    EXPECT_NE(text.find("step = 0.05\n"), std::string::npos) << "a typed number is a number\n"
                                                             << text;

    // The right-button drag sets the initial value without a formula: the number is saved.
    s->Init[1] = 0.25;
    // A formula that reads t gives the value only while t is what it was.
    s->T = 3;
    // At T = 3 the formula gives 3, and that number is what the file must hold, since t may differ
    // when the file is opened.
    ApplyVerticalLine(*s, "t");
    s->VertLine = true;
    const std::string after = ProblemFileText(*s);
    EXPECT_NE(after.find("initial = [0.25]"), std::string::npos) << after;
    EXPECT_NE(after.find("vertical_line = 3\n"), std::string::npos) << after;
}

// Opening evaluates a, b, c in this order, each in use for the next. "b+1" would read b before the
// file has given it, so a is saved as 6; "a*2" reads a parameter given earlier, so it stays a
// formula and gives 12 again.
TEST(ProblemFileText, AFormulaThatReadsALaterParameterIsSavedAsItsNumber) {
    auto s = freshProblem('2');
    ApplyParameter(*s, 2, "5");
    UseParameters(*s);
    ApplyParameter(*s, 1, "b+1"); // b is 5 now; a file gives a before b
    UseParameters(*s);
    ApplyParameter(*s, 3, "a*2");
    UseParameters(*s);
    const std::string text = ProblemFileText(*s);
    EXPECT_NE(text.find("a = 6,"), std::string::npos) << text;
    EXPECT_NE(text.find("c = 'a*2'"), std::string::npos) << text;
    auto opened = freshProblem('1');
    ASSERT_TRUE(OpenProblemText(*opened, text, "p.kivo", 1920, 1080).opened);
    EXPECT_EQ(opened->Par[1], 6);
    EXPECT_EQ(opened->Par[3], 12);
}

/// A problem file of the user's own hand: the values given, the rest from a fresh problem.
TEST(OpenProblemText, TakesWhatItGivesAndKeepsTheDefaultsOfTheRest) {
    auto s = freshProblem('1');
    const ProblemFileOutcome outcome = OpenProblemText(*s, R"(
mode = "two"
equations = ["x2", "-x1 - a*x2"]
initial = [1]
parameters = { a = 0.1, b = "2*a" }
end = "10*b"     # b is in use from the next value on
[view]
title = "Damped"
)",
                                                       "hand.kivo", 1440, 900);
    ASSERT_TRUE(outcome.opened) << outcome.error;
    EXPECT_EQ(s->Choice, '2');
    EXPECT_EQ(s->M, 2);
    EXPECT_EQ(s->F2Str, "-x1 - a*x2");
    EXPECT_EQ(s->Init[1], 1);
    // The file gives one initial value for two equations, which is allowed: the second keeps its
    // default. Only too many values are an error.
    EXPECT_EQ(s->Init[2], 0);
    // Equality is exact here, since doubling 0.1 only changes the exponent. The end of the domain
    // is then 10 times 0.2, which rounds to 2.
    EXPECT_EQ(s->B, 0.2);
    EXPECT_EQ(s->DMaxT, 2);
    EXPECT_EQ(s->Title, "Damped");
    EXPECT_EQ(s->HorAns, 1);
    EXPECT_EQ(s->VerAns, 2);
    EXPECT_EQ(s->H, 0.1);
    // Nine tenths of the 1440 given as the screen width.
    EXPECT_EQ(s->WindowWidth, 1296) << "laid out for the screen given";
    EXPECT_FALSE(s->VertLine);
    EXPECT_TRUE(s->BlinkingOn);
}

// The colour of the equilibrium marks came after the first files: a file without it gives
// the marks their colour at start, and a problem with that colour writes no key for it, so
// the file is one an older Kivo reads without a remark.
TEST(OpenProblemText, TheMarksColourIsOptional) {
    auto s = freshProblem('2');
    // Set to something other than the colour at start, so that finding orange afterwards proves
    // opening put it back and did not just leave it alone.
    s->ColorEquilibria = colors::Teal;
    const ProblemFileOutcome old = OpenProblemText(*s, R"(
mode = "two"
[colors]
draw = "#ff0000"
)",
                                                   "old.kivo", 1920, 1080);
    ASSERT_TRUE(old.opened) << old.error;
    EXPECT_TRUE(old.remarks.empty());
    EXPECT_EQ(s->ColorEquilibria, colors::Orange);
    EXPECT_EQ(ProblemFileText(*s).find("equilibria"), std::string::npos);

    s->ColorEquilibria = colors::Teal;
    const std::string text = ProblemFileText(*s);
    EXPECT_NE(text.find("equilibria = '#008080'"), std::string::npos) << text;
    auto opened = freshProblem('1');
    ASSERT_TRUE(OpenProblemText(*opened, text, "new.kivo", 1920, 1080).opened);
    EXPECT_EQ(opened->ColorEquilibria, colors::Teal);
}

TEST(OpenProblemText, SaysUnknownKeysAndCorrectionsAndGoesOn) {
    auto s = freshProblem('1');
    const ProblemFileOutcome outcome = OpenProblemText(*s, R"(kivo = 1
mode = "one"
step = -0.5
speed = 3
[functions]
period = 0
colour = "red"
[view]
min_x = 2
max_x = 1
)",
                                                       "p.kivo", 1920, 1080);
    ASSERT_TRUE(outcome.opened) << outcome.error;
    // Three ways to go on after a bad value: the step loses its sign, the period of 0 is refused
    // and 6 stays, and max_x, which lies below min_x = 2, is moved to 3.
    EXPECT_EQ(s->H, 0.5);
    EXPECT_EQ(s->Period, 6);
    EXPECT_EQ(s->MaxX, 3);
    // The remarks come in the order of the work, not of the lines: first the unknown keys, then
    // the axes, the step and the functions. Changing the order in which values are applied changes
    // this list.
    const std::vector<std::string> expected = {
        "p.kivo:4: unknown key speed skipped",
        "p.kivo:7: unknown key functions.colour skipped",
        "p.kivo:10: view.max_x corrected: the horizontal axis runs from 2 to 3",
        "p.kivo:3: step -0.5 corrected: the step size is 0.5",
        "p.kivo:6: functions.period 0 refused (not above 0): Period stays 6",
    };
    EXPECT_EQ(outcome.remarks, expected);
}

TEST(OpenProblemText, TheMethodIsTheFixedStepUnlessTheFileNamesAnother) {
    auto s = freshProblem('1');
    // Neither this method nor this tolerance is the default, so the checks below show that a file
    // without a method section resets both.
    s->Method = SolveMethod::Rosenbrock4;
    s->RTol = 1e-3;
    // A file of a problem that never chose a method: the fixed step and its tolerances.
    ASSERT_TRUE(OpenProblemText(*s, "mode = \"one\"\n", "p.kivo", 1920, 1080).opened);
    EXPECT_EQ(s->Method, SolveMethod::RungeKutta4);
    EXPECT_EQ(s->RTol, kDefaultRTol);
    EXPECT_EQ(ProblemFileText(*s).find("[method]"), std::string::npos);

    const ProblemFileOutcome outcome = OpenProblemText(*s, R"(mode = "one"
[method]
name = "ROSENBROCK4"
rtol = 1
atol = "1E-3/4"
)",
                                                       "p.kivo", 1920, 1080);
    ASSERT_TRUE(outcome.opened) << outcome.error;
    // The name is accepted in capitals. An rtol of 1 is cut to the top of its range, 0.1, with a
    // remark, while atol is a formula that gives 0.00025 and needs none.
    EXPECT_EQ(s->Method, SolveMethod::Rosenbrock4);
    EXPECT_EQ(s->RTol, 0.1);
    EXPECT_EQ(s->ATol, 1e-3 / 4);
    const std::vector<std::string> expected = {
        "p.kivo:4: method.rtol 1 corrected: 0.1 (1e-13 to 0.1)"};
    EXPECT_EQ(outcome.remarks, expected);
}

// Builds the deeply nested texts of kMalformed: "a." three times is "a.a.a.", and zero times gives
// an empty string.
std::string repeated(const std::string& part, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += part;
    return out;
}

struct MalformedCase {
    const char* name;
    // A std::string because the binary case holds zero bytes, at which a const char* would end.
    // That case passes its length, 16, for the same reason and must be kept in step with its
    // literal.
    std::string text;
    const char* message; ///< the whole message, or its start when it ends in "..."
};

// A message gives the file, the line where there is one to point to, the key and the reason.
// Messages of the TOML reader also have a column, and only their start is compared. A missing M is
// reported at the line of mode, which calls for it. The large file has 10485760 + 13 bytes, the 13
// being its first line. The deeply nested texts stay far below the limit of 1048576 bytes, 320000
// and a little for the inline tables, so it is the depth that refuses them and not the size.
const MalformedCase kMalformed[] = {
    {"not TOML", "mode = \"two\"\nend = = 3\n", "m.kivo:2:7: not a problem file (TOML): ..."},
    {"bytes that are not UTF-8", "mode = \"one\"\n[view]\ntitle = \"caf\xE9\"\n",
     "m.kivo:3:13: not a problem file (TOML): ..."},
    {"a binary file", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16),
     "m.kivo:1:1: not a problem file (TOML): ..."},
    {"no mode", "equations = [\"x1\"]\n",
     "m.kivo: mode: missing: a problem file names its mode (\"one\", \"two\", \"three to five\" "
     "or \"pursuit\")"},
    {"unknown mode", "mode = \"six\"\n",
     "m.kivo:1: mode: unknown mode \"six\" (one of \"one\", \"two\", \"three to five\", "
     "\"pursuit\")"},
    {"mode of the wrong type", "mode = 2\n",
     "m.kivo:1: mode: a text in quotes is expected, not an integer"},
    {"M out of range", "mode = \"three to five\"\nM = 6\n",
     "m.kivo:2: M: 6 is out of range: the three-to-five mode has M = 3, 4 or 5"},
    {"M missing for three to five", "mode = \"three to five\"\n",
     "m.kivo:1: M: missing: the three-to-five mode needs M = 3, 4 or 5"},
    {"M against the mode", "mode = \"two\"\nM = 3\n",
     "m.kivo:2: M: 3 is out of range: the two-equation mode has M = 2"},
    {"more equations than the mode has", "mode = \"pursuit\"\nequations = [\"1\", \"2\", \"3\"]\n",
     "m.kivo:2: equations: 3 given, but the pursuit mode has 2 equations"},
    {"more initial values than the mode has", "mode = \"one\"\ninitial = [1, 2]\n",
     "m.kivo:2: initial: 2 given, but the one-equation mode has 1 initial value"},
    {"a number of the wrong type", "mode = \"one\"\n\nend = true\n",
     "m.kivo:3: end: a number or a formula in quotes is expected, not true or false"},
    {"an initial value of the wrong type", "mode = \"two\"\ninitial = [1, [2]]\n",
     "m.kivo:2: initial[2]: a number or a formula in quotes is expected, not an array"},
    {"a text of the wrong type", "mode = \"one\"\n[view]\ntitle = 1979-05-27\n",
     "m.kivo:3: view.title: a text in quotes is expected, not a date"},
    {"a section that is not a table", "mode = \"one\"\nview = 3\n",
     "m.kivo:2: view: a table is expected, not an integer"},
    {"a parameter of the wrong type", "mode = \"one\"\nparameters = { a = false }\n",
     "m.kivo:2: parameters.a: a number or a formula in quotes is expected, not true or false"},
    {"a formula that cannot be evaluated", "mode = \"one\"\n[pursuit]\nratio = \"2*\"\n",
     "m.kivo:3: pursuit.ratio: the formula \"2*\" cannot be evaluated"},
    {"an empty formula", "mode = \"one\"\nstart = \"\"\n",
     "m.kivo:2: start: an empty formula gives no value"},
    {"a formula with a math error", "mode = \"one\"\ninitial = [\"sqrt(-1)\"]\n",
     "m.kivo:2: initial[1]: the formula \"sqrt(-1)\" cannot be evaluated"},
    {"a colour that is not one", "mode = \"one\"\n[colors]\naxes = \"pink\"\n",
     "m.kivo:3: colors.axes: a colour \"#rrggbb\" is expected (\"#ff0000\" is red), not "
     "\"pink\""},
    {"a variable the mode does not have", "mode = \"two\"\n[view]\nhorizontal = \"x3\"\n",
     "m.kivo:3: view.horizontal: t or x1..x2 is expected, not \"x3\""},
    {"another plot for one equation", "mode = \"one\"\n[view]\nvertical = \"x2\"\n",
     "m.kivo:3: view.vertical: x1 in the one-equation mode is expected, not \"x2\""},
    {"a method Kivo does not have", "mode = \"one\"\n[method]\nname = \"euler\"\n",
     "m.kivo:3: method.name: rk4, dopri5 or rosenbrock4 is expected, not \"euler\""},
    {"a later format", "kivo = 2\nmode = \"one\"\n",
     "m.kivo:1: kivo: this Kivo reads format 1, not format 2"},
    {"a 10 MB file", "mode = \"one\"\n" + std::string(10 * 1024 * 1024, '#'),
     "m.kivo: 10485773 bytes is too large for a problem file (at most 1048576)"},
    // Nesting thousands of levels deep would overflow the stack of the TOML reader.
    {"dotted keys nested thousands deep", "mode = \"one\"\n" + repeated("a.", 40000) + "b = 1\n",
     "m.kivo:2: not a problem file: keys, tables or values nested more than 8 levels deep"},
    {"a table header nested thousands deep",
     "mode = \"one\"\n\n[" + repeated("a.", 40000) + "b]\nc = 1\n",
     "m.kivo:3: not a problem file: keys, tables or values nested more than 8 levels deep"},
    {"inline tables nested thousands deep",
     "mode = \"one\"\nx = " + repeated("{ a = ", 40000) + "1" + repeated(" }", 40000) + "\n",
     "m.kivo:2: not a problem file: keys, tables or values nested more than 8 levels deep"},
    {"arrays nested thousands deep",
     "mode = \"one\"\ninitial = " + repeated("[", 40000) + repeated("]", 40000) + "\n",
     "m.kivo:2: not a problem file: keys, tables or values nested more than 8 levels deep"},
    {"nine levels", "mode = \"one\"\n[view.a]\nb.c = { d = [[{ e.f = 1 }]] }\n",
     "m.kivo:3: not a problem file: keys, tables or values nested more than 8 levels deep"},
    // What the file holds reaches a terminal or a message box only escaped.
    {"control characters in a text", "mode = \"\\u001b]0;pwned\\u0007\\u001b[2J\\n\"\n",
     "m.kivo:1: mode: unknown mode \"\\x1b]0;pwned\\x07\\x1b[2J\\n\" (one of \"one\", \"two\", "
     "\"three to five\", \"pursuit\")"},
    {"a C1 control character in a text", "mode = \"one\"\n[colors]\naxes = \"\\u009b2J\"\n",
     "m.kivo:3: colors.axes: a colour \"#rrggbb\" is expected (\"#ff0000\" is red), not "
     "\"\\u009b2J\""},
};

void PrintTo(const MalformedCase& c, std::ostream* os) {
    *os << c.name;
}

class Malformed : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(Malformed, GivesItsMessageAndLeavesTheProblemUntouched) {
    const MalformedCase& c = GetParam();
    // The open problem differs from a fresh one in its equation, a parameter, the domain and the
    // title, so a reset to the defaults would be noticed as well as a half-applied file.
    auto s = freshProblem('2');
    s->F1Str = "x2";
    ApplyParameter(*s, 1, "3");
    UseParameters(*s);
    ApplyDomain(*s, "0", "2*p");
    s->Title = "open problem";
    const std::string before = problemFields(*s);
    // Copied separately because problemFields leaves the typed formulas out.
    const TypedFormulas typedBefore = s->Typed;

    const ProblemFileOutcome outcome = OpenProblemText(*s, c.text, "m.kivo", 1920, 1080);
    EXPECT_FALSE(outcome.opened);
    const std::string message = c.message;
    // A message ending in three dots is compared only up to them; the rest is the wording of the
    // TOML library.
    if (message.ends_with("..."))
        EXPECT_TRUE(outcome.error.starts_with(message.substr(0, message.size() - 3)))
            << outcome.error;
    else
        EXPECT_EQ(outcome.error, message);
    // Many texts have a valid mode before the fault. If values were applied while reading, the
    // case with the ratio "2*" would already have turned this two-equation problem into a
    // one-equation one.
    EXPECT_EQ(problemFields(*s), before);
    EXPECT_EQ(s->Typed, typedBefore);
}

INSTANTIATE_TEST_SUITE_P(Files, Malformed, ::testing::ValuesIn(kMalformed),
                         [](const auto& testCase) {
                             std::string n;
                             // The whole name is used here, with no cut at a comma, so "a 10 MB
                             // file" becomes a_10_MB_file. The cast is needed because isalnum is
                             // undefined for a negative char.
                             for (const char* p = testCase.param.name; *p; ++p)
                                 n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return n;
                         });

// Gives each test a new directory of its own, so that tests running at the same time cannot meet
// each other's files.
class ProblemFiles : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = ::testing::TempDir() + "kivo-problem-XXXXXX";
        // mkdtemp replaces the six X in place, so it needs the writable buffer of tmpl, and dir is
        // taken from it only afterwards. A failure here keeps the test body from running.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr) << std::strerror(errno);
        dir = tmpl;
    }
    void TearDown() override {
        // Each name is tried both as a file and as a directory, and calls that fail are ignored,
        // as no test creates all four. The last rmdir needs an empty directory: a test that
        // creates a file under another name must remove it itself.
        for (const char* name : {"big.kivo", "p.kivo", "folder.kivo", "fifo.kivo"}) {
            unlink((dir + "/" + name).c_str());
            rmdir((dir + "/" + name).c_str());
        }
        rmdir(dir.c_str());
    }
    std::string dir;
};

TEST_F(ProblemFiles, FilesThatCannotBeReadLeaveTheProblemUntouched) {
    auto s = freshProblem('1');
    s->F1Str = "t";
    const std::string before = problemFields(*s);

    ProblemFileOutcome missing = OpenProblemFile(*s, dir + "/none.kivo", 1920, 1080);
    EXPECT_FALSE(missing.opened);
    EXPECT_TRUE(missing.unreadable);
    EXPECT_EQ(missing.error, dir + "/none.kivo: No such file or directory");

    ASSERT_EQ(mkdir((dir + "/folder.kivo").c_str(), 0755), 0);
    ProblemFileOutcome folder = OpenProblemFile(*s, dir + "/folder.kivo", 1920, 1080);
    EXPECT_TRUE(folder.unreadable);
    EXPECT_EQ(folder.error, dir + "/folder.kivo: Is a directory");

    // Only a little more than the most a problem file holds is read of a large file.
    ASSERT_EQ(WriteWholeFile(dir + "/big.kivo", "mode = \"one\"\n" + std::string(10 << 20, ' ')),
              0);
    ProblemFileOutcome big = OpenProblemFile(*s, dir + "/big.kivo", 1920, 1080);
    // The file could be read and was refused for its size, so unreadable stays false. As reading
    // stops early, the message can only say "more than", where OpenProblemText, given the whole
    // text, states the exact size.
    EXPECT_FALSE(big.unreadable);
    EXPECT_EQ(big.error, dir + "/big.kivo: too large for a problem file (more than 1048576 bytes)");
    EXPECT_EQ(problemFields(*s), before);
}

TEST_F(ProblemFiles, OnlyARegularFileIsRead) {
    // A FIFO nobody writes to would keep the reader waiting for ever.
    ASSERT_EQ(mkfifo((dir + "/fifo.kivo").c_str(), 0644), 0);
    auto s = freshProblem('1');
    const std::string before = problemFields(*s);
    const ProblemFileOutcome fifo = OpenProblemFile(*s, dir + "/fifo.kivo", 1920, 1080);
    EXPECT_FALSE(fifo.opened);
    EXPECT_TRUE(fifo.unreadable);
    EXPECT_EQ(fifo.error, dir + "/fifo.kivo: not a file but a pipe, a socket or a device");
    // A device that can be read without end, so it has to be refused by its kind.
    const ProblemFileOutcome device = OpenProblemFile(*s, "/dev/zero", 1920, 1080);
    EXPECT_TRUE(device.unreadable);
    EXPECT_EQ(device.error, "/dev/zero: not a file but a pipe, a socket or a device");
    EXPECT_EQ(problemFields(*s), before);
}

TEST_F(ProblemFiles, ControlCharactersOfTheNameAndTheKeysAreShownEscaped) {
    // The name holds an escape sequence that clears a terminal, and a line break. The messages
    // must show both as visible characters, a backslash followed by x1b or n.
    const std::string name = dir + "/\x1b[2J\n.kivo";
    ASSERT_EQ(WriteWholeFile(name, "mode = \"one\"\n\"k\\u0007\" = 1\nend = true\n"), 0);
    auto s = freshProblem('1');
    const ProblemFileOutcome outcome = OpenProblemFile(*s, name, 1920, 1080);
    EXPECT_EQ(outcome.error, dir + "/\\x1b[2J\\n.kivo:3: end: a number or a formula in quotes is "
                                   "expected, not true or false");
    EXPECT_EQ(OpenProblemFile(*s, dir + "/missing\r.kivo", 1920, 1080).error,
              dir + "/missing\\r.kivo: No such file or directory");
    // Without the faulty third line the same file opens, and the unknown key, which the error
    // before did not mention, becomes the only remark.
    ASSERT_EQ(WriteWholeFile(name, "mode = \"one\"\n\"k\\u0007\" = 1\n"), 0);
    const ProblemFileOutcome opened = OpenProblemFile(*s, name, 1920, 1080);
    ASSERT_TRUE(opened.opened) << opened.error;
    ASSERT_EQ(opened.remarks.size(), 1u);
    EXPECT_EQ(opened.remarks[0], dir + "/\\x1b[2J\\n.kivo:2: unknown key k\\x07 skipped");
    // TearDown does not know this name and could not remove the directory with the file still in
    // it.
    unlink(name.c_str());
}

TEST_F(ProblemFiles, ASavedFileOpens) {
    auto s = freshProblem('2');
    s->F1Str = "x2";
    s->F2Str = "-x1";
    ApplyInitialValue(*s, 1, "1");
    // Adds the way over the disk to what RoundTrip checks in memory: the bytes written have to be
    // the bytes read.
    ASSERT_EQ(WriteWholeFile(dir + "/p.kivo", ProblemFileText(*s)), 0);
    auto opened = freshProblem('1');
    const ProblemFileOutcome outcome = OpenProblemFile(*opened, dir + "/p.kivo", 1920, 1080);
    ASSERT_TRUE(outcome.opened) << outcome.error;
    EXPECT_EQ(problemFields(*opened), problemFields(*s));
}

} // namespace
} // namespace kivo
