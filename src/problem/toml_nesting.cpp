#include "problem/toml_nesting.h"

#include <cstddef>
#include <vector>

namespace kivo {

namespace {

class Scanner {
public:
    explicit Scanner(std::string_view text) : m_t(text) {}

    bool AtEnd() const { return m_i >= m_t.size(); }
    char Peek(std::size_t ahead = 0) const {
        return m_i + ahead < m_t.size() ? m_t[m_i + ahead] : '\0';
    }
    int Line() const { return m_line; }

    void Next() {
        if (m_t[m_i] == '\n') ++m_line;
        ++m_i;
    }

    /// Passes over a string starting at its quote: basic or literal, on one line or many.
    void SkipString() {
        const char quote = Peek();
        const bool basic = quote == '"';
        if (Peek(1) == quote && Peek(2) == quote) {
            m_i += 3;
            while (!AtEnd()) {
                if (basic && Peek() == '\\') {
                    Next();
                    if (!AtEnd()) Next();
                } else if (Peek() == quote && Peek(1) == quote && Peek(2) == quote) {
                    m_i += 3;
                    while (Peek() == quote) // up to two quotes may close the content
                        ++m_i;
                    return;
                } else {
                    Next();
                }
            }
            return;
        }
        ++m_i;
        while (!AtEnd() && Peek() != '\n') {
            if (basic && Peek() == '\\') {
                ++m_i;
                if (!AtEnd() && Peek() != '\n') ++m_i;
            } else if (Peek() == quote) {
                ++m_i;
                return;
            } else {
                ++m_i;
            }
        }
    }

    void SkipComment() {
        while (!AtEnd() && Peek() != '\n')
            ++m_i;
    }

    /// Reads a key, dotted or not, up to what ends it; returns the number of its parts.
    int Key() {
        int parts = 1;
        while (!AtEnd()) {
            const char c = Peek();
            if (c == '"' || c == '\'') {
                SkipString();
            } else if (c == '.') {
                ++parts;
                ++m_i;
            } else if (c == '=' || c == '[' || c == ']' || c == '{' || c == '}' || c == ',' ||
                       c == '#' || c == '\n') {
                break;
            } else {
                ++m_i;
            }
        }
        return parts;
    }

private:
    std::string_view m_t;
    std::size_t m_i = 0;
    int m_line = 1;
};

/// An array or inline table open in a value, and the level of what it holds.
struct Open {
    char bracket;
    int depth;
};

} // namespace

int LineNestedDeeper(std::string_view text, int maxDepth) {
    Scanner s(text);
    std::vector<Open> open;
    int tableDepth = 0; // the parts of the last table header
    int valueDepth = 0; // the level of the value being read
    bool readingKey = true;
    while (!s.AtEnd()) {
        const char c = s.Peek();
        if (c == ' ' || c == '\t' || c == '\r') {
            s.Next();
            continue;
        }
        if (c == '\n') {
            s.Next();
            if (open.empty()) readingKey = true;
            continue;
        }
        if (c == '#') {
            s.SkipComment();
            continue;
        }
        if (readingKey) {
            if (open.empty() && c == '[') { // a table header, [a.b] or [[a.b]]
                s.Next();
                const bool arrayOfTables = s.Peek() == '[';
                if (arrayOfTables) s.Next();
                tableDepth = s.Key() + (arrayOfTables ? 1 : 0);
                if (tableDepth > maxDepth) return s.Line();
                while (!s.AtEnd() && s.Peek() != '\n' && s.Peek() != '#')
                    s.Next();
                continue;
            }
            if (c == '}' && !open.empty()) { // an empty inline table, or a trailing comma
                s.Next();
                open.pop_back();
                readingKey = false;
                continue;
            }
            const int depth = (open.empty() ? tableDepth : open.back().depth) + s.Key();
            if (depth > maxDepth) return s.Line();
            valueDepth = depth;
            if (s.Peek() == '=') {
                s.Next();
                readingKey = false;
            } else if (!s.AtEnd() && s.Peek() != '\n') {
                s.Next(); // not TOML: the parser says so
            }
            continue;
        }
        if (c == '"' || c == '\'') {
            s.SkipString();
        } else if (c == '{') {
            s.Next();
            open.push_back({'{', valueDepth});
            readingKey = true;
        } else if (c == '[') {
            s.Next();
            open.push_back({'[', valueDepth + 1});
            valueDepth += 1;
            if (valueDepth > maxDepth) return s.Line();
        } else if (c == ',') {
            s.Next();
            if (!open.empty() && open.back().bracket == '{')
                readingKey = true;
            else if (!open.empty())
                valueDepth = open.back().depth;
        } else if (c == ']' || c == '}') {
            s.Next();
            if (!open.empty()) open.pop_back();
            if (!open.empty() && open.back().bracket == '[') valueDepth = open.back().depth;
        } else {
            s.Next();
        }
    }
    return 0;
}

} // namespace kivo
