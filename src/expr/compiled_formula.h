#pragma once

#include "expr/parser.h"

#include <string>

namespace kivo {

class CompiledFormula {
public:
    explicit CompiledFormula(std::string text) : m_text(std::move(text)) {}
    const std::string& Text() const { return m_text; }

private:
    std::string m_text;
};

} // namespace kivo
