/*
 * Computes a formula's value while it is being parsed, without building a tree. ParseInterpreted
 * hands the rewritten text to RunParser with an Interpreter, whose methods are called back as
 * phrases are reduced and which keeps the final value. The parse outcome and the Interpreter's own
 * fault flag are then merged into the state's flags, which tell a real 0.0 from a failure. Convert
 * relies on the same flags to decide whether a typed value is taken over.
 */
#include "expr/parser.h"

#include "base/problem_state.h"
#include "base/services.h"
#include "expr/compiled_formula.h"
#include "expr/functions.h"
#include "expr/lr_parser.h"

namespace kivo {

namespace {

// The interpreter's meaning of the phrases: each value is computed when its phrase is
// reduced, reading the variables from the state at that moment.
struct Interpreter {
    using Value = double;

    ProblemState& s;
    // Shared by the division, power and function calls of a whole parse; nothing here resets it
    // between phrases.
    bool mathError = false;
    double result = 0.0;

    double Number(double v) { return v; }
    // For a phrase such as A:B the parser passes only the name after the colon, so B is read.
    double Variable(VarId v) {
        switch (v) {
        case VarId::T:
            return s.T;
        case VarId::A:
            return s.A;
        case VarId::B:
            return s.B;
        case VarId::C:
            return s.C;
        case VarId::D:
            return s.D;
        case VarId::E:
            return s.E;
        case VarId::F:
            return s.F;
        case VarId::P:
            return expr::kPi;
        case VarId::X1:
            return s.X1;
        case VarId::X2:
            return s.X2;
        case VarId::X3:
            return s.X3;
        case VarId::X4:
            return s.X4;
        case VarId::X5:
            return s.X5;
        }
        return 0.0;
    }
    double Neg(double v) { return -v; }
    double Add(double a, double b) { return a + b; }
    double Sub(double a, double b) { return a - b; }
    double Mul(double a, double b) { return a * b; }
    double Div(double a, double b) { return expr::Divide(a, b, mathError); }
    double Pow(double a, double b) { return expr::Power(a, b, mathError); }
    double Function(FuncId f, double v) {
        return expr::ApplyFunction(f, v, s.Step, s.Y1, s.Z1, mathError);
    }
    // The parser sets the token error itself, so without a message sink the overflow is still
    // reported. The start state takes one of the 50 stack entries, so a 50th nested "(" overflows.
    void StackOverflow() {
        if (s.Messages) s.Messages->ShowMessage("Stack overflow");
    }
    void Accept(double v) { result = v; }
    void Abandon(double) {}
};

} // namespace

// The rewriting decides precedence: "-2^2" becomes "(-1)*2^2" and gives -4, whereas the grammar
// alone would negate first and give 4.
double ParseInterpreted(ProblemState& s, std::string_view text, double) {
    const std::string input = RewriteFormula(text);
    s.TokenError = false;
    s.MathError = false;
    Interpreter sem{s};
    const expr::ParseOutcome out = expr::RunParser(input, sem);
    s.TokenError = out.tokenError;
    s.MathError = out.lexMathError || sem.mathError;
    // A fault met while computing takes precedence over an invalid number text. With neither,
    // MathFaultKind keeps its earlier value, so it means something only while MathError is set.
    if (sem.mathError)
        s.MathFaultKind = static_cast<std::uint8_t>(expr::tFirstMathFault);
    else if (out.lexMathError)
        s.MathFaultKind = static_cast<std::uint8_t>(expr::MathFault::InvalidNumber);
    if (s.TokenError || s.MathError) return 0.0;
    return sem.result;
}

// A text of blanks is not empty: the parser meets the end of input in its start state, TokenError
// is set and the old value stays.
void Convert(ProblemState& s, std::string_view text, double& value) {
    if (text.empty()) return;
    s.TokenError = false;
    s.MathError = false;
    const double v = Parse(s, text, 1.0);
    if (!s.TokenError && !s.MathError) value = v;
}

namespace expr {

// None shares the general text at the end with values outside the list. The results are string
// literals, so callers must not free them.
const char* MathFaultText(MathFault kind) {
    switch (kind) {
    case MathFault::None:
        break;
    case MathFault::DivisionByZero:
        return "division by zero";
    case MathFault::ZeroPower:
        return "0 raised to a power that is not positive";
    case MathFault::NegativeBase:
        return "a negative number raised to a power that is not whole";
    case MathFault::PowerRange:
        return "overflow: a power out of range";
    case MathFault::ExpOverflow:
        return "overflow: EXP of a number past 88";
    case MathFault::LnOfNonPositive:
        return "ln of a non-positive number";
    case MathFault::LogOfNonPositive:
        return "log of a non-positive number";
    case MathFault::OutsideMinusOneOne:
        return "ACOS or ASIN of a number outside -1 .. 1";
    case MathFault::SqrtOfNegative:
        return "square root of a negative number";
    case MathFault::TooLarge:
        return "overflow: ROUND, TRUNC or SQR of a number too large";
    case MathFault::Factorial:
        return "FAC of a negative number or of one past 200";
    case MathFault::UndefinedStep:
        return "U of a value that is not a number";
    case MathFault::InvalidNumber:
        return "invalid number";
    }
    return "math error";
}

} // namespace expr

} // namespace kivo
