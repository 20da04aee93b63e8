#pragma once

#include "expr/functions.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace kivo {

/// Token kinds of the formula language. The numeric codes are those the parser tables use.
enum class TokenKind : std::uint8_t {
    Plus,
    Minus,
    Times,
    Divide,
    Expo,
    Colon,
    OParen,
    CParen,
    Num,
    Var,
    Func,
    Eol,
    Bad
};
inline constexpr int kTokenKindCount = 13;

/// The variables of the formula language.
enum class VarId : std::uint8_t { T, A, B, C, D, E, F, P, X1, X2, X3, X4, X5 };

using expr::FuncId;

/// Capacity of the formula input: a longer formula is cut to its first 254 characters.
inline constexpr int kInputCapacity = 254;
/// Capacity of a number's text: characters past it are dropped.
inline constexpr int kNumberCapacity = 80;

/// The data of one token, and one entry of the parser stack.
struct TokenRec {
    std::uint8_t State = 0;
    VarId Name = VarId::T;         ///< variable tokens
    double Value = 0.0;            ///< number tokens
    FuncId FuncName = FuncId::ABS; ///< function tokens
};

/// Each character 'a'..'z' replaced by 'A'..'Z'; every other byte unchanged.
std::string UpperCase(std::string_view text);

/// The text the lexer reads for a formula: upper-cased, a leading "-" replaced by "(-1)*",
/// the inner minus signs rewritten (see Parse) and the result cut to kInputCapacity.
std::string RewriteFormula(std::string_view text);
/// The same, and in `*read` how many characters of `text` reached the result (all of them
/// unless the rewritten text passed kInputCapacity).
std::string RewriteFormula(std::string_view text, std::size_t* read);

/// Cuts the rewritten formula text into tokens, one per NextToken call, removing each from
/// the front of the input.
class Lexer {
public:
    /// `input` is a rewritten formula (RewriteFormula); only its first 254 characters count.
    explicit Lexer(std::string_view input);

    /// Recognises the next token, stores its data in `cur` and returns its kind.
    /// A number whose text is not a valid number sets MathError and is still a number.
    TokenKind NextToken(TokenRec& cur);

    /// What is left of the input.
    std::string_view Input() const {
        return {m_buf + m_pos, static_cast<std::size_t>(m_end - m_pos)};
    }

    /// Set when a number's text was not a valid number.
    bool MathError = false;

private:
    bool startsWith(std::string_view name) const;

    // One spare character in front for the "0" put before a leading point.
    char m_buf[kInputCapacity + 2];
    int m_pos = 1;
    int m_end = 1;
};

/// Reads a number text of the lexer: digits, at most one point with digits, then optionally
/// "E", an optional sign and digits. Returns false when the text is not valid; `value` is the
/// decimal value read through an 80-bit intermediate (infinite beyond the double range).
bool ReadNumber(std::string_view text, double& value);

} // namespace kivo
