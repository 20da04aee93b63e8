#pragma once

#include "base/problem_state.h"
#include "expr/functions.h"
#include "expr/parser.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kivo {

namespace expr {

// The compiled form is a short program for an accumulator machine: each operation combines
// the accumulator with an operand taken straight from the state or from the operation
// itself, so most formulas run without touching a stack. Operands come in a few shapes:
//   K  a constant            V  a variable of the state
//   KV constant * variable   VV variable * variable   VK variable * constant
//   VN variable ^ n (n >= 1, counted multiplications)
#define KIVO_OPERAND_SHAPES(X) X(K) X(V) X(KV) X(VV) X(VK) X(VN)

enum class Op : std::uint8_t {
#define KIVO_SHAPE_OPS(S)                                                                          \
    Ld##S,                                           /* acc = S */                                 \
        PushLd##S,                                   /* push acc; acc = S */                       \
        Add##S, Sub##S, Mul##S, Div##S, Pow##S,      /* acc = acc op S */                          \
        RAdd##S, RSub##S, RMul##S, RDiv##S, RPow##S, /* acc = S op acc */
    KIVO_OPERAND_SHAPES(KIVO_SHAPE_OPS)
#undef KIVO_SHAPE_OPS
        Push, ///< push acc
    AddS,     ///< acc = pop + acc (the popped value is the left operand)
    SubS,
    MulS,
    DivS,
    PowS,
    PowN, ///< acc = acc ^ n
    Neg,  ///< acc = -acc
    // The functions of the formula language, applied to acc:
    Abs,
    Atan,
    Tan,
    Cos,
    Acos,
    Exp,
    Int,
    Ln,
    Log,
    Round,
    Sin,
    Asin,
    Sqrt,
    Sqr,
    Trunc,
    Fac,
    U,
};

/// A variable of the state that a formula reads.
using StateVar = double ProblemState::*;

/// One operation; 24 bytes, as the machine reads them in a row.
struct Instr {
    Op op = Op::Push;
    std::int32_t n = 0;     ///< exponent of VN and PowN
    StateVar var = nullptr; ///< the (first) variable of V, KV, VV, VK and VN
    union {
        double k = 0.0; ///< the constant of K, KV and VK
        StateVar var2;  ///< the second variable of VV
    };
};
static_assert(sizeof(Instr) == 24);

/// The name of an operation ("LdV", "RAddKV", "PowN", "Sin").
const char* OpName(Op op);
/// The name of a variable a formula reads ("T", "X1", "A", "Y1", "Z1"), or "?".
const char* StateVarName(StateVar v);

/// Values a formula may hold on its stack: more than a formula that fits the parser's
/// stack can need.
inline constexpr int kMaxStack = 64;

} // namespace expr

/// A formula text compiled once: its operations with the variables resolved to their members
/// of ProblemState, and what its parse found (syntax error, stack overflow, invalid number).
/// A phrase without variables and without U, Y or Z is computed once, when the text is
/// compiled; a math error in it is kept and reported at every evaluation. EvaluateIn gives
/// exactly what Parse of the text gives.
class CompiledFormula {
public:
    /// Compiles `text` (any bytes, any length).
    static std::shared_ptr<const CompiledFormula> FromText(std::string_view text);

    /// Evaluates in `s` as Parse would: flags, message and result.
    double EvaluateIn(ProblemState& s) const;

    bool HasTokenError() const { return m_tokenError; }
    bool HasLexMathError() const { return m_lexMathError; }
    /// A phrase computed when compiling was a math error (1/0, SQRT(-1)).
    bool HasConstantMathError() const { return m_constMathError; }
    bool OverflowsStack() const { return m_overflow; }
    /// The text of the formula up to where the reading stopped, for a formula with a
    /// syntax error; computed anew at each call (a cold path).
    std::string SyntaxErrorPrefix() const;
    /// True when an evaluation may read the variable (Y(t) and Z(t) read Y1 and Z1).
    bool Reads(expr::StateVar v) const;
    /// Number of operations (1 for a single number or variable).
    std::size_t Size() const { return m_code.size(); }

    /// A readable listing for tests and debugging: one operation a line, its name followed
    /// by its operands (a constant in its shortest exact decimal form, a variable by its
    /// name), e.g. "LdV X1", "MulK 2", "RAddVK X1 0.5", "PowN 3"; then one line for each
    /// finding of the parse that every evaluation reports: "syntax error", "stack overflow",
    /// "invalid number", "math error" (a phrase computed when compiling), and
    /// "interpreted: TEXT" for a formula too deep for the machine.
    std::string Dump() const;

private:
    friend class FormulaCompiler;

    double run(const ProblemState& s, bool& err) const;

    std::vector<expr::Instr> m_code;
    // A formula the machine cannot hold (never met in practice) is interpreted instead.
    bool m_interpret = false;
    std::string m_text; // the text, kept for an interpreted formula or a syntax error
    bool m_tokenError = false;
    bool m_lexMathError = false;
    bool m_constMathError = false;
    expr::MathFault m_constFault = expr::MathFault::None;
    bool m_overflow = false;
};

/// The compiled formulas of a state, keyed by their text.
struct FormulaCache {
    /// The kept compiled form of `text`, or null when it has not been compiled yet.
    const CompiledFormula* Find(std::string_view text);
    /// The compiled form of `text`: the kept one, or compiled now and kept.
    std::shared_ptr<const CompiledFormula> Get(std::string_view text);

    /// Texts longer than this are compiled at each use instead of being kept.
    static constexpr std::size_t kMaxKeptText = 1024;
    /// When this many texts are kept, the cache starts afresh.
    static constexpr std::size_t kMaxKeptFormulas = 4096;

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view v) const {
            return std::hash<std::string_view>{}(v);
        }
    };
    struct Recent {
        const std::string* key = nullptr;
        const CompiledFormula* formula = nullptr;
    };
    using Map = std::unordered_map<std::string, std::shared_ptr<const CompiledFormula>, Hash,
                                   std::equal_to<>>;

    void remember(const Map::value_type& entry);

    Map m_map;
    // The integrator evaluates a handful of texts in turn: those are found here without
    // hashing.
    std::array<Recent, 8> m_recent{};
    unsigned m_last = 0;
    unsigned m_next = 0;
};

} // namespace kivo
