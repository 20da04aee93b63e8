#include "expr/lexer.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace kivo {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
char upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

struct FuncEntry {
    std::string_view name;
    FuncId id;
};

// The order in which names are tried matters: matching is by prefix, so SQRT must come
// before SQR.
constexpr FuncEntry kFunctions[] = {
    {"ABS", FuncId::ABS},     {"ATAN", FuncId::ATAN}, {"TAN", FuncId::TAN},
    {"COS", FuncId::COS},     {"ACOS", FuncId::ACOS}, {"EXP", FuncId::EXP},
    {"INT", FuncId::INT},     {"LN", FuncId::LN},     {"LOG", FuncId::LOG},
    {"ROUND", FuncId::ROUND}, {"SIN", FuncId::SIN},   {"ASIN", FuncId::ASIN},
    {"SQRT", FuncId::SQRT},   {"SQR", FuncId::SQR},   {"TRUNC", FuncId::TRUNC},
    {"FAC", FuncId::FAC},     {"U", FuncId::U},       {"Y", FuncId::Y},
    {"Z", FuncId::Z},
};

// Number texts are read in the C locale whatever locale the desktop program runs in.
locale_t cLocale() {
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

} // namespace

std::string UpperCase(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = upper(c);
    return out;
}

std::string RewriteFormula(std::string_view text) {
    return RewriteFormula(text, nullptr);
}

std::string RewriteFormula(std::string_view text, std::size_t* read) {
    // Only the first characters of the result survive the cut to kInputCapacity, and the
    // result grows at least as fast as the text is read, so only that much of the text is
    // looked at. The bound of the minus rewriting is the whole length, taken once.
    const bool leadingMinus = !text.empty() && text[0] == '-';
    const long long n = static_cast<long long>(text.size()) + (leadingMinus ? 4 : 0);

    std::string t;
    t.reserve(kInputCapacity + 8);
    if (leadingMinus) {
        t = "(-1)*";
        text.remove_prefix(1);
    }
    for (std::size_t i = 0; i < text.size() && t.size() < kInputCapacity + 2; ++i)
        t.push_back(upper(text[i]));

    std::string out;
    out.reserve(kInputCapacity + 8);
    std::size_t taken = 0; // characters of t that reached the result
    for (std::size_t j = 0; j < t.size() && out.size() < kInputCapacity; ++j) {
        taken = j + 1;
        const long long pos = static_cast<long long>(out.size()) + 1; // 1-based, in the grown text
        const char c = t[j];
        if (c == '-' && pos >= 3 && pos <= n - 1 && j + 1 < t.size() && !isDigit(t[j + 1]) &&
            t[j + 1] != '.') {
            out += out.back() == '(' ? "(-1)*" : "+(-1)*";
        } else {
            out.push_back(c);
        }
    }
    if (out.size() > kInputCapacity) out.resize(kInputCapacity);
    if (read) {
        // t spells a leading minus as five characters.
        const std::size_t extra = leadingMinus ? 4 : 0;
        *read = taken > extra ? taken - extra : (taken > 0 ? 1 : 0);
    }
    return out;
}

bool ReadNumber(std::string_view text, double& value) {
    std::size_t i = 0;
    const std::size_t len = text.size();
    bool valid = len > 0 && isDigit(text[0]);
    while (i < len && isDigit(text[i]))
        ++i;
    if (i < len && text[i] == '.') {
        ++i;
        while (i < len && isDigit(text[i]))
            ++i;
    }
    if (i < len && text[i] == 'E') {
        ++i;
        if (i == len)
            valid = false; // "E" with nothing after it
        else if (text[i] == '+' || text[i] == '-')
            ++i;
        while (i < len && isDigit(text[i]))
            ++i;
    }
    if (i != len) valid = false;

    char buf[kNumberCapacity + 1];
    const std::size_t n = len < kNumberCapacity ? len : kNumberCapacity;
    std::memcpy(buf, text.data(), n);
    buf[n] = '\0';
    // strtold reads the longest valid prefix, so "2E+" reads as 2, as the rules say.
    const long double v = strtold_l(buf, nullptr, cLocale());
    value = static_cast<double>(v);
    return valid;
}

Lexer::Lexer(std::string_view input) {
    const std::size_t n = input.size() < kInputCapacity ? input.size() : kInputCapacity;
    std::memcpy(m_buf + 1, input.data(), n);
    m_pos = 1;
    m_end = 1 + static_cast<int>(n);
}

bool Lexer::startsWith(std::string_view name) const {
    return static_cast<std::size_t>(m_end - m_pos) >= name.size() &&
           std::memcmp(m_buf + m_pos, name.data(), name.size()) == 0;
}

TokenKind Lexer::NextToken(TokenRec& cur) {
    if (m_pos == m_end) return TokenKind::Eol;
    while (m_pos < m_end && m_buf[m_pos] == ' ')
        ++m_pos;
    if (m_pos == m_end) return TokenKind::Eol;

    const char c = m_buf[m_pos];
    if (isDigit(c) || c == '.') {
        if (c == '.') {
            // The input is a short string: a "0" put in front pushes its last character out
            // when it is full.
            m_buf[--m_pos] = '0';
            if (m_end - m_pos > kInputCapacity) m_end = m_pos + kInputCapacity;
        }
        // The end of the whole remaining formula, not of the number, is looked at here.
        if (m_buf[m_end - 1] == '.' && m_end - m_pos < kInputCapacity) m_buf[m_end++] = '0';

        char num[kNumberCapacity];
        int numLen = 0;
        auto add = [&](char ch) {
            if (numLen < kNumberCapacity) num[numLen++] = ch;
        };
        int i = m_pos;
        while (i < m_end && (isDigit(m_buf[i]) || m_buf[i] == '.'))
            add(m_buf[i++]);
        if (i < m_end && m_buf[i] == 'E') {
            add('E');
            ++i;
            if (i < m_end && (m_buf[i] == '+' || m_buf[i] == '-')) add(m_buf[i++]);
            for (int k = 0; k < 3 && i < m_end && isDigit(m_buf[i]); ++k)
                add(m_buf[i++]);
        }
        if (!ReadNumber(std::string_view(num, static_cast<std::size_t>(numLen)), cur.Value))
            MathError = true;
        m_pos += numLen;
        return TokenKind::Num;
    }

    if (isLetter(c)) {
        for (const FuncEntry& f : kFunctions) {
            if (startsWith(f.name)) {
                cur.FuncName = f.id;
                m_pos += static_cast<int>(f.name.size());
                return TokenKind::Func;
            }
        }
        switch (c) {
        case 'A':
            cur.Name = VarId::A;
            break;
        case 'B':
            cur.Name = VarId::B;
            break;
        case 'C':
            cur.Name = VarId::C;
            break;
        case 'D':
            cur.Name = VarId::D;
            break;
        case 'E':
            cur.Name = VarId::E;
            break;
        case 'F':
            cur.Name = VarId::F;
            break;
        case 'P':
            cur.Name = VarId::P;
            break;
        case 'T':
            cur.Name = VarId::T;
            break;
        default:
            if (c == 'X' && m_end - m_pos >= 2 && m_buf[m_pos + 1] >= '1' &&
                m_buf[m_pos + 1] <= '5') {
                cur.Name =
                    static_cast<VarId>(static_cast<int>(VarId::X1) + (m_buf[m_pos + 1] - '1'));
                m_pos += 2;
                return TokenKind::Var;
            }
            return TokenKind::Bad;
        }
        ++m_pos;
        return TokenKind::Var;
    }

    ++m_pos;
    switch (c) {
    case '+':
        return TokenKind::Plus;
    case '-':
        return TokenKind::Minus;
    case '*':
        return TokenKind::Times;
    case '/':
        return TokenKind::Divide;
    case '^':
        return TokenKind::Expo;
    case ':':
        return TokenKind::Colon;
    case '(':
        return TokenKind::OParen;
    case ')':
        return TokenKind::CParen;
    default:
        return TokenKind::Bad;
    }
}

} // namespace kivo
