#pragma once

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

/// Operations of the compiled form. Each writes one register from up to three operands.
enum class Op : std::uint8_t {
    Add,    ///< a + b
    Sub,    ///< a - b
    Mul,    ///< a * b
    Div,    ///< a / b, math error when b = 0
    Pow,    ///< a ^ b
    PowN,   ///< a ^ n for a constant integral n (held in c)
    Neg,    ///< -a
    AddMul, ///< a + b * c
    SubMul, ///< a - b * c
    MulAdd, ///< a * b + c
    MulSub, ///< a * b - c
    // One function of the formula language each, applied to a:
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

/// An operand: where a double is read. The top two bits choose the area (the problem
/// state, the formula's constants, the registers), the rest is a byte offset into it.
using Operand = std::uint32_t;
inline constexpr Operand kAreaState = 0u << 30;
inline constexpr Operand kAreaConst = 1u << 30;
inline constexpr Operand kAreaReg = 2u << 30;
inline constexpr Operand kOffsetMask = (1u << 30) - 1;

struct Instr {
    Op op;
    std::uint16_t dst; ///< byte offset of the register written
    Operand a = 0, b = 0, c = 0;
};

/// Registers an evaluation may use: more than a formula of 254 characters can need.
inline constexpr int kMaxRegisters = 256;

} // namespace expr

/// A formula text compiled once: its operations with the variables resolved to their places
/// in ProblemState, its constants, and what its parse found (syntax error, stack overflow,
/// invalid number). Evaluate gives exactly what Parse of the text gives.
class CompiledFormula {
public:
    /// Compiles `text` (any bytes, any length).
    static std::shared_ptr<const CompiledFormula> FromText(std::string_view text);

    /// Runs the operations in `s` and returns the value, setting `err` on a math error.
    double Run(const ProblemState& s, bool& err) const;

    bool HasTokenError() const { return m_tokenError; }
    bool HasLexMathError() const { return m_lexMathError; }
    bool OverflowsStack() const { return m_overflow; }
    /// Number of operations (0 for a single number or variable).
    std::size_t Size() const { return m_code.size(); }

private:
    friend class FormulaCompiler;

    std::vector<expr::Instr> m_code;
    std::vector<double> m_consts;
    expr::Operand m_result = expr::kAreaConst; // constant 0 until set
    bool m_tokenError = false;
    bool m_lexMathError = false;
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
