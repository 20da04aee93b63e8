// The compiled form as a listing: which operations a formula becomes, with its operands and
// the findings its parse keeps. Every formula is also checked against the interpreter.
#include "expr/compiled_formula.h"
#include "expr_test_util.h"

#include <gtest/gtest.h>

#include <string>

namespace kivo {
namespace {

using test::FormulaState;

struct DumpCase {
    const char* text;
    const char* dump;
};

void checkDumps(std::initializer_list<DumpCase> cases) {
    FormulaState st;
    st.s->X1 = 0.5;
    st.s->X2 = 2;
    for (const DumpCase& c : cases) {
        EXPECT_EQ(CompiledFormula::FromText(c.text)->Dump(), c.dump) << c.text;
        st.eval(c.text);
    }
}

TEST(CompiledFormulaDump, ListsOperationsWithTheirOperands) {
    checkDumps({
        {"X1", "LdV X1\n"},
        {"2.5", "LdK 2.5\n"},
        {"0.1*X1", "LdKV 0.1 X1\n"},
        {"-X1", "LdKV -1 X1\n"}, // a leading minus is a factor -1
        {"X1*X2", "LdVV X1 X2\n"},
        {"X2*3-T", "LdVK X2 3\nAddKV -1 T\n"}, // X1-T reads X1+(-1)*T
        {"X1^3", "LdVN X1 3\n"},
        {"(X1+1)^3", "LdV X1\nAddK 1\nPowN 3\n"},
        {"(X1+1)^X2", "LdV X1\nAddK 1\nPowV X2\n"},
        {"2^X1", "LdK 2\nPowV X1\n"},
        {"X1^(X2+1)", "LdV X2\nAddK 1\nRPowV X1\n"},
        {"(X2+1)-X1*X2", "LdV X2\nAddK 1\nPushLdKV -1 X1\nMulV X2\nAddS\n"},
        {"SIN(T)*A", "LdV T\nSin\nMulV A\n"},
        {"1/(X1+X2)", "LdV X1\nAddV X2\nRDivK 1\n"},
        {"SIN(X1)*COS(X2)", "LdV X1\nSin\nPushLdV X2\nCos\nMulS\n"},
        {"(X1+1)/(X2+1)", "LdV X1\nAddK 1\nPushLdV X2\nAddK 1\nDivS\n"},
        {"X1:X2", "LdV X2\n"},
        {"Y(T)+Z(1/X1)", "LdK 1\nDivV X1\nLdV Z1\nRAddV Y1\n"},
        {"U(X1)", "LdV X1\nU\n"},
    });
}

TEST(CompiledFormulaDump, NamesEveryVariable) {
    checkDumps({
        {"T+X1+X2+X3+X4+X5", "LdV T\nAddV X1\nAddV X2\nAddV X3\nAddV X4\nAddV X5\n"},
        {"A+B+C+D+E+F", "LdV A\nAddV B\nAddV C\nAddV D\nAddV E\nAddV F\n"},
        {"Y(0)*Z(0)", "LdVV Y1 Z1\n"},
        {"P*X1", "LdKV 3.141592653589793 X1\n"},
    });
}

TEST(CompiledFormulaDump, ConstantPhrasesAreComputedWhenCompiled) {
    checkDumps({
        {"2*3*X1", "LdKV 6 X1\n"},
        {"X1*(2+3)", "LdVK X1 5\n"},
        {"-(2+3)*X1", "LdKV -5 X1\n"},
        {"2^10*X1", "LdKV 1024 X1\n"},
        {"SIN(P/2)+X1", "LdK 1\nAddV X1\n"},
        {"FAC(171)*X1", "LdKV inf X1\n"},
        {"(1+2)^X1", "LdK 3\nPowV X1\n"},
        {"X1^(1+2)", "LdVN X1 3\n"},
        // U, Y and Z read the state: never computed ahead.
        {"U(1)+Y(2)+Z(3)", "LdK 1\nU\nAddV Y1\nAddV Z1\n"},
        // A math error among the constants holds for every evaluation: nothing is left to
        // compute.
        {"1/0+X1", "math error\n"},
        {"EXP(89)*X1+SIN(X2)", "math error\n"},
        {"X1+SQRT(-1) 2", "syntax error\nmath error\n"},
        {"Y(LN(0))", "math error\n"},
    });
}

TEST(CompiledFormulaDump, ListsTheFindingsOfTheParse) {
    const std::string deep = std::string(48, '(') + "1" + std::string(48, ')');
    checkDumps({
        {"1 2", "syntax error\n"},
        {"", "syntax error\n"},
        // The phrases computed before a syntax error still count for MathError.
        {"1/X1 2", "LdK 1\nDivV X1\nsyntax error\n"},
        {"1.2.3", "invalid number\n"},
        {"1.2.3+)", "syntax error\ninvalid number\n"},
        {deep.c_str(), "syntax error\nstack overflow\n"},
    });
}

} // namespace
} // namespace kivo
