// Generated and random formulas: every evaluation path must agree on every text, and no
// text may crash the lexer, the parser or the compiler.

#include "expr/compiled_formula.h"
#include "expr_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>

namespace kivo {
namespace {

using test::FormulaState;
using test::Outcome;

// Writes random formula text by recursive descent: expr calls term, term calls factor, and primary
// calls expr again for parentheses and function arguments. The depth argument keeps this finite,
// and all choices draw on the one engine, so an extra or removed pick changes every formula after
// it. A fixed seed repeats the same run with the same standard library.
class FormulaGenerator {
public:
    explicit FormulaGenerator(std::uint32_t seed) : m_rng(seed) {}

    std::string formula() {
        std::string out;
        expr(out, 0);
        return out;
    }

    // Gives 0 to n - 1, so n must be at least 1. Callers that pass a text's size must make sure
    // the text is not empty.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_rng); }
    std::mt19937& rng() { return m_rng; }

private:
    void blank(std::string& out) {
        if (pick(8) == 0) out += ' ';
    }
    void expr(std::string& out, int depth) {
        term(out, depth);
        // The number of further terms shrinks with depth: up to two at depth 0, up to one at depth
        // 1, none below. Without this the text would grow quickly with each nested argument.
        const int n = depth > 1 ? 0 : pick(3 - depth);
        for (int i = 0; i < n; ++i) {
            blank(out);
            out += pick(2) ? '+' : '-';
            blank(out);
            term(out, depth);
        }
    }
    void term(std::string& out, int depth) {
        factor(out, depth);
        const int n = depth > 1 ? 0 : pick(3 - depth);
        for (int i = 0; i < n; ++i) {
            out += pick(2) ? '*' : '/';
            factor(out, depth);
        }
    }
    // A minus right after an operator is a syntax error unless a number follows, so most
    // signed factors are put in parentheses.
    void signedPrimary(std::string& out, int depth) {
        // Of 40 draws, one writes a bare minus and goes on to the shared primary below; two write
        // a complete "(-...)" and return, as their primary is already out. The other 37 add no
        // sign, though primary may still pick the number "-2".
        switch (pick(40)) {
        case 0:
            out += '-';
            break;
        case 1:
        case 2:
            out += "(-";
            primary(out, depth);
            out += ')';
            return;
        }
        primary(out, depth);
    }
    void factor(std::string& out, int depth) {
        signedPrimary(out, depth);
        // The exponent is a signed primary, not another factor, so a chain such as 2^3^2 does not
        // arise here. It counts as one level deeper, which limits the nesting inside exponents.
        if (pick(5) == 0) {
            out += '^';
            signedPrimary(out, depth + 1);
        }
    }
    void primary(std::string& out, int depth) {
        // Besides plain values the list holds malformed numbers ("1.2.3", "1E"), one that reads as
        // infinity ("1E999") and arguments near function limits: EXP accepts 88 and fails at 89.
        // "1E" directly before a plus or minus takes that sign into the number, so neighbours can
        // change its meaning.
        static const char* const numbers[] = {
            "0",   "1",     "2",     "3",    "0.5", ".5",  "3.",  "10",   "1E5",   "1E-3",
            "2E+", "1.2.3", "1E999", "88",   "89",  "200", "14",  "13.6", "2.5",   "1E10",
            "1E",  "7",     "0.1",   "1001", "1.5", "-2",  "3E9", "171",  "00.25", "1E300"};
        // The lower-case names here and "sin" below check that case does not matter on any path.
        static const char* const vars[] = {"T", "t", "A",  "B",  "C",  "D",  "E",
                                           "F", "P", "X1", "x2", "X3", "X4", "X5"};
        static const char* const funcs[] = {"ABS",   "ATAN", "TAN",   "COS", "ACOS", "EXP",  "INT",
                                            "LN",    "LOG",  "ROUND", "SIN", "ASIN", "SQRT", "SQR",
                                            "TRUNC", "FAC",  "U",     "Y",   "Z",    "sin"};
        // From depth 3 on only numbers and variables are drawn, which ends the recursion. Above
        // that, two of the six draws make a function call, one a parenthesis and one a colon pair.
        const int k = depth > 2 ? pick(2) : pick(6);
        switch (k) {
        case 0:
            out += numbers[pick(std::size(numbers))];
            break;
        case 1:
            out += vars[pick(std::size(vars))];
            break;
        case 2:
        case 3:
            out += funcs[pick(std::size(funcs))];
            out += '(';
            expr(out, depth + 1);
            out += ')';
            break;
        case 4:
            out += '(';
            expr(out, depth + 1);
            out += ')';
            break;
        // Both sides of the colon are variables because "X1:2" is a syntax error.
        default:
            out += vars[pick(std::size(vars))];
            out += ':';
            out += vars[pick(std::size(vars))];
            break;
        }
    }

    std::mt19937 m_rng;
};

// Values that reach every branch of the functions and powers. Integral exponents count
// multiplications, so the numbers above keep them small enough for a quick test.
void randomState(FormulaGenerator& g, ProblemState& s) {
    static const double values[] = {0.0,
                                    -0.0,
                                    1.0,
                                    -1.0,
                                    0.5,
                                    2.0,
                                    -3.0,
                                    1e300,
                                    -1e300,
                                    std::numeric_limits<double>::infinity(),
                                    std::numeric_limits<double>::quiet_NaN(),
                                    0.01,
                                    100.0,
                                    1e-9};
    // Every listed variable is overwritten, so nothing carries over from the previous formula. A
    // variable added to the generator's names belongs here too.
    for (double* v : {&s.T, &s.X1, &s.X2, &s.X3, &s.X4, &s.X5, &s.A, &s.B, &s.C, &s.D, &s.E, &s.F,
                      &s.Y1, &s.Z1})
        *v = values[g.pick(std::size(values))];
    // U switches at a tenth of Step, so its threshold is about 0.01 or 0.05.
    s.Step = g.pick(2) ? 0.1 : 0.5;
}

TEST(FormulaFuzz, GeneratedFormulasAgree) {
    FormulaState st;
    FormulaGenerator g(20240601);
    int accepted = 0;
    for (int i = 0; i < 4000; ++i) {
        randomState(g, *st.s);
        const Outcome o = st.eval(g.formula());
        // The outcome is the interpreter's; eval has already compared the other paths with it. A
        // well-formed formula that meets a math error is not counted.
        if (!o.tokenError && !o.mathError) ++accepted;
    }
    // The generator must produce mostly well-formed formulas, or it tests little.
    EXPECT_GT(accepted, 1000);
}

TEST(FormulaFuzz, MutatedFormulasAgree) {
    FormulaState st;
    FormulaGenerator g(77);
    static const char alphabet[] = "0123456789.E+-*/^:() XTAPSQRU,\t";
    for (int i = 0; i < 3000; ++i) {
        randomState(g, *st.s);
        std::string text = g.formula();
        const int edits = 1 + g.pick(4);
        // Erasing can empty the text, and pick(0) would have no valid range, so the loop stops
        // there.
        for (int e = 0; e < edits && !text.empty(); ++e) {
            const std::size_t at = static_cast<std::size_t>(g.pick(static_cast<int>(text.size())));
            // The size less one leaves out the terminating NUL of the literal. The comma and the
            // tab are in the alphabet because neither is a token or a blank.
            const char c = alphabet[g.pick(sizeof alphabet - 1)];
            switch (g.pick(3)) {
            case 0:
                text.insert(at, 1, c);
                break;
            case 1:
                text.erase(at, 1);
                break;
            default:
                text[at] = c;
                break;
            }
        }
        st.eval(text);
    }
}

TEST(FormulaFuzz, RandomBytesNeverCrash) {
    FormulaState st;
    FormulaGenerator g(4242);
    for (int i = 0; i < 1500; ++i) {
        randomState(g, *st.s);
        // A quarter of the texts have 200 to 599 bytes and so reach past the 254 characters that
        // are read; the rest have 0 to 39, the empty text included.
        const int len = g.pick(4) == 0 ? 200 + g.pick(400) : g.pick(40);
        std::string text;
        for (int k = 0; k < len; ++k)
            text.push_back(static_cast<char>(g.pick(256)));
        const Outcome o = st.eval(text);
        if (!o.tokenError && !o.mathError) continue;
        // Whenever either flag is set the result must be 0, never a partial value.
        EXPECT_EQ(o.value, 0.0);
    }
}

TEST(FormulaFuzz, LongFormulasAgree) {
    FormulaState st;
    FormulaGenerator g(9);
    for (int i = 0; i < 400; ++i) {
        randomState(g, *st.s);
        std::string text = g.formula();
        // Whole formulas are joined until the text has at least 240 characters, so its end falls
        // near or beyond the cut at 254. The cut may then split a number, a name or a parenthesis.
        while (text.size() < 240)
            text += (g.pick(2) ? "+" : "-") + g.formula();
        if (g.pick(3) == 0) text += std::string(static_cast<std::size_t>(g.pick(30)), ' ');
        // These parentheses have no partners and also shift the rest towards the cut.
        if (g.pick(4) == 0) text.insert(0, static_cast<std::size_t>(g.pick(5)), '(');
        // The NUL goes into a std::string with its length kept, so a path that stopped at it like
        // a C string would disagree with the others.
        if (g.pick(4) == 0)
            text.insert(static_cast<std::size_t>(g.pick(static_cast<int>(text.size()))), 1, '\0');
        st.eval(text);
    }
}

TEST(FormulaFuzz, DeepNestingAgrees) {
    FormulaState st;
    FormulaGenerator g(5);
    // Each opener leaves exactly one parenthesis open, so depth is also the number of closing ones
    // needed. Operands waiting before a parenthesis take stack entries too, so overflow can come
    // with fewer levels than plain parentheses need.
    static const char* const openers[] = {"(", "-(", "SIN(", "2^(", "1+(", "X1*(", "Y(", "2/("};
    for (int i = 0; i < 400; ++i) {
        randomState(g, *st.s);
        const int depth = g.pick(40);
        std::string text;
        for (int k = 0; k < depth; ++k)
            text += openers[g.pick(std::size(openers))];
        text += g.formula();
        // About half the texts lack one closing parenthesis. The max matters at depth 0, where -1
        // would become a huge size.
        text += std::string(static_cast<std::size_t>(std::max(0, depth - g.pick(2))), ')');
        st.eval(text);
    }
}

// Every operand shape the compiled form knows, on either side of every operator, and both
// operands computed: each must agree with the interpreter, errors included.
TEST(FormulaFuzz, EveryOperandShapeAndOperatorAgrees) {
    FormulaState st;
    const char* const operands[] = {"2",    "0",     "X1",   "Y(T)",   "2*X1", "X1*X2",
                                    "X1*2", "X1^3",  "X2^2", "-X1",    "P",    "Z(1/X2)",
                                    "0.5",  "X1^-2", "(X3)", "Y(1)*X1"};
    const char* const others[] = {"SIN(X3)", "(X3+1)", "COS(X3)*X1", "X1"};
    const char* const ops[] = {"+", "-", "*", "/", "^"};
    // Zero brings divisions by zero, as in Z(1/X2), and -1.5 brings a negative base under a
    // fractional exponent, as in X1^0.5.
    const double values[] = {0.0, 2.0, -1.5, 0.5};
    for (double x : values) {
        st.s->X1 = x;
        st.s->X2 = -x;
        st.s->X3 = x + 0.25;
        st.s->Y1 = x * 3;
        for (const char* a : operands)
            for (const char* b : others)
                for (const char* op : ops) {
                    st.eval(std::string(a) + op + b);
                    // With "-X1" on the right, a text such as "X1*-X1" is a syntax error, and the
                    // paths must agree on that as well.
                    st.eval(std::string(b) + op + a);
                    // For "2", "SIN(X3)" and "-" this gives "(SIN(X3))-(2+SIN(X3))". The sum on
                    // the right has to be computed while the left value waits.
                    st.eval(std::string("(") + b + ")" + op + "(" + a + "+" + b + ")");
                }
    }
}

// Phrases of constants are computed when a formula is compiled: their values and math
// errors must be those the interpreter meets, alone, inside a formula, under U, Y and Z,
// and before a syntax error.
TEST(FormulaFuzz, ConstantPhrasesAgree) {
    FormulaState st;
    // 89 and 201 lie just past what EXP and FAC accept, and the last entry is not a number.
    const char* const constants[] = {"0",   "-1",    "0.5",    "2", "-2.5",         "89",
                                     "201", "1E999", "1E-999", "P", "(1E999-1E999)"};
    const char* const funcs[] = {"ABS",   "ATAN", "TAN",   "COS", "ACOS", "EXP",  "INT",
                                 "LN",    "LOG",  "ROUND", "SIN", "ASIN", "SQRT", "SQR",
                                 "TRUNC", "FAC",  "U",     "Y",   "Z"};
    // Each % stands for the phrase. With LN and 0, "X1/(%)+)" becomes "X1/(LN(0))+)", a math error
    // followed by a syntax error.
    const char* const shapes[] = {"%",     "%+X1",     "X1*%",    "(%)^3",   "3^(%)",
                                  "1/(%)", "(%)^-1",   "(%)^0.5", "Y(%)*X1", "U(%)",
                                  "% 2",   "X1/(%)+)", "(%)*(%)", "-(%)^2",  "X1^(%)"};
    st.s->X1 = 1.5;
    st.s->Y1 = 2;
    st.s->Z1 = -3;
    for (const char* c : constants)
        for (const char* f : funcs)
            for (const char* shape : shapes) {
                const std::string phrase = std::string(f) + "(" + c + ")";
                std::string text;
                for (const char* p = shape; *p; ++p)
                    text += *p == '%' ? phrase : std::string(1, *p);
                st.eval(text);
            }
}

TEST(FormulaCacheTest, HeldFormulasOutliveTheCache) {
    FormulaState st;
    const auto held = Compile(*st.s, "X1+1");
    // More texts than the cache keeps: it starts afresh on the way.
    for (std::size_t i = 0; i < FormulaCache::kMaxKeptFormulas + 10; ++i)
        EXPECT_EQ(Parse(*st.s, std::to_string(i)), static_cast<double>(i));
    // X1 is set only after compiling, so the 3 also shows that the held form reads variables when
    // evaluated.
    st.s->X1 = 2;
    EXPECT_EQ(EvaluateFormula(*st.s, *held), 3.0);
    EXPECT_EQ(Parse(*st.s, "X1+1"), 3.0);
    // Long texts are compiled at each use and still agree.
    const std::string longText = "1+" + std::string(2000, ' ');
    // The plus has no right operand, hence the expected syntax error.
    EXPECT_TRUE(st.eval(longText).tokenError);
}

TEST(FormulaCacheTest, AlternatingTextsFindTheirOwnForms) {
    FormulaState st;
    st.s->X1 = 2;
    st.s->X2 = 3;
    const char* const texts[] = {"X1",    "X2",    "X1*X2", "X1+X2", "X1-X2", "X1/X2",
                                 "X1^X2", "X2^X1", "X1:X2", "-X1",   "1/0",   "(("};
    for (int round = 0; round < 3; ++round) {
        for (const char* t : texts) {
            // Uses run rather than eval, which would call Parse twice in a row with one text. Here
            // other texts come between two uses of the same one, so a lookup returning the
            // previous form would show.
            const Outcome expected = st.run(&ParseInterpreted, t);
            const Outcome got = st.run(&Parse, t);
            EXPECT_EQ(test::Bits(got.value), test::Bits(expected.value)) << t;
            EXPECT_EQ(got.tokenError, expected.tokenError) << t;
            EXPECT_EQ(got.mathError, expected.mathError) << t;
        }
    }
}

} // namespace
} // namespace kivo
