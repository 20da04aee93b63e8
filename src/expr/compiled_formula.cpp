/*
 * Turns formula text into a small program for an accumulator machine and runs it against a
 * ProblemState. CompiledFormula::FromText rewrites the text and lets the parser build a tree
 * through TreeBuilder, which computes constant phrases on the way; FormulaCompiler then flattens
 * the tree into instructions. EvaluateIn executes them with run and turns the outcome into the
 * TokenError and MathError flags. Parse and Compile find programs in the FormulaCache kept by the
 * ProblemState, so a repeated text is normally not compiled again. A formula nested too deeply for
 * the machine's stack keeps its text and is interpreted instead.
 */
#include "expr/compiled_formula.h"

#include "base/problem_state.h"
#include "base/services.h"
#include "expr/functions.h"
#include "expr/lexer.h"
#include "expr/long_work.h"
#include "expr/lr_parser.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <optional>
#include <stdexcept>

namespace kivo {

using namespace expr;

namespace {

// The members a formula's variables read, with their names for listings.
struct NamedVar {
    VarId id;
    StateVar member;
    const char* name;
};
constexpr NamedVar kNamedVars[] = {
    {VarId::T, &ProblemState::T, "T"},    {VarId::X1, &ProblemState::X1, "X1"},
    {VarId::X2, &ProblemState::X2, "X2"}, {VarId::X3, &ProblemState::X3, "X3"},
    {VarId::X4, &ProblemState::X4, "X4"}, {VarId::X5, &ProblemState::X5, "X5"},
    {VarId::A, &ProblemState::A, "A"},    {VarId::B, &ProblemState::B, "B"},
    {VarId::C, &ProblemState::C, "C"},    {VarId::D, &ProblemState::D, "D"},
    {VarId::E, &ProblemState::E, "E"},    {VarId::F, &ProblemState::F, "F"},
};
// The values the hooks Y(..) and Z(..) return.
constexpr StateVar kY1 = &ProblemState::Y1;
// Y1 and Z1 are not in kNamedVars because no VarId leads to them: only the calls Y(..) and Z(..)
// do, and StateVarName names them separately.
constexpr StateVar kZ1 = &ProblemState::Z1;

StateVar stateVar(VarId v) {
    for (const NamedVar& n : kNamedVars)
        if (n.id == v) return n.member;
    throw std::logic_error("a variable without a place in the state"); // P is a number
}

// The expression tree built while parsing.
struct Node {
    enum Kind : std::uint8_t { Const, Var, Neg, Add, Sub, Mul, Div, Pow, Func };
    Kind kind = Const;
    FuncId fn = FuncId::ABS;
    // Indices into TreeBuilder::nodes, -1 where there is no operand. Indices stay valid when the
    // vector grows, which pointers would not.
    int a = -1, b = -1;
    double value = 0.0;     // Const
    StateVar var = nullptr; // Var
};

// Functions whose value depends on their argument alone; U, Y and Z read the state.
bool isPure(FuncId f) {
    return f != FuncId::U && f != FuncId::Y && f != FuncId::Z;
}

// The parser's meaning of the phrases for the compiler: the phrase's node in the tree.
// A phrase of constants (no variable, no U, Y or Z) is computed as its node is made, with
// the very operations an evaluation would use, so it has the same bits; a math error among
// such phrases holds for every evaluation, since math errors only accumulate.
struct TreeBuilder {
    using Value = int;

    // Operands are stored before the phrase that uses them. Operands of a folded phrase stay
    // behind unreferenced, which does no harm because compilation walks down from a root.
    std::vector<Node> nodes;
    // Roots of phrases the parser handed back through Abandon; FromText uses them only after a
    // syntax error.
    std::vector<int> abandoned;
    int result = -1;
    // Shared by all folds of one formula: it is set by the math helpers and never cleared here, so
    // one failing constant phrase marks the whole formula.
    bool constMathError = false;

    int add(const Node& n) {
        nodes.push_back(n);
        return static_cast<int>(nodes.size()) - 1;
    }
    // The reference lasts only until the next add, which may move the vector; callers copy the
    // values out first.
    const Node& at(int i) const { return nodes[static_cast<std::size_t>(i)]; }
    // Folds only when both sides are constants: 2*3 becomes the number 6, while T+2 gets a node of
    // its own. Operands are not regrouped to find more constants, since that could change the
    // rounding.
    int binary(Node::Kind k, int a, int b) {
        if (at(a).kind == Node::Const && at(b).kind == Node::Const)
            return Number(fold(k, at(a).value, at(b).value));
        Node n;
        n.kind = k;
        n.a = a;
        n.b = b;
        return add(n);
    }
    // Divide and Power are the functions run calls too; here they report into constMathError
    // instead of the error flag of an evaluation.
    double fold(Node::Kind k, double a, double b) {
        switch (k) {
        case Node::Add:
            return a + b;
        case Node::Sub:
            return a - b;
        case Node::Mul:
            return a * b;
        case Node::Div:
            return Divide(a, b, constMathError);
        case Node::Pow:
            return Power(a, b, constMathError);
        default:
            throw std::logic_error("not a binary operation");
        }
    }
    int Number(double v) {
        Node n;
        n.value = v;
        return add(n);
    }
    int Variable(VarId v) {
        // As a plain constant P takes part in folding, so P/2 costs nothing at evaluation, and
        // stateVar is never asked for it.
        if (v == VarId::P) return Number(kPi);
        Node n;
        n.kind = Node::Var;
        n.var = stateVar(v);
        return add(n);
    }
    int Neg(int x) {
        if (at(x).kind == Node::Const) return Number(-at(x).value);
        Node n;
        n.kind = Node::Neg;
        n.a = x;
        return add(n);
    }
    int Add(int a, int b) { return binary(Node::Add, a, b); }
    int Sub(int a, int b) { return binary(Node::Sub, a, b); }
    int Mul(int a, int b) { return binary(Node::Mul, a, b); }
    int Div(int a, int b) { return binary(Node::Div, a, b); }
    int Pow(int a, int b) { return binary(Node::Pow, a, b); }
    int Function(FuncId f, int x) {
        if (at(x).kind == Node::Const && isPure(f))
            return Number(ApplyFunction(f, at(x).value, 0.0, 0.0, 0.0, constMathError));
        Node n;
        n.kind = Node::Func;
        n.fn = f;
        n.a = x;
        return add(n);
    }
    // Nothing to note here: FromText takes the overflow from the parser's outcome.
    void StackOverflow() {}
    void Accept(int v) { result = v; }
    void Abandon(int v) { abandoned.push_back(v); }
};

// The functions answered with false are those that run computes without handing over its error
// flag. The two must be kept in step: a wrong true only costs some extra instructions, but a wrong
// false lets the compiler drop an argument whose math error should be reported.
bool functionMayFail(FuncId f) {
    switch (f) {
    case FuncId::ABS:
    case FuncId::ATAN:
    case FuncId::TAN:
    case FuncId::COS:
    case FuncId::INT:
    case FuncId::SIN:
    case FuncId::Y:
    case FuncId::Z:
        return false;
    default:
        return true;
    }
}

// Y and Z have no operation because gen loads Y1 or Z1 in their place; asking for one ends in the
// exception.
Op functionOp(FuncId f) {
    switch (f) {
    case FuncId::ABS:
        return Op::Abs;
    case FuncId::ATAN:
        return Op::Atan;
    case FuncId::TAN:
        return Op::Tan;
    case FuncId::COS:
        return Op::Cos;
    case FuncId::ACOS:
        return Op::Acos;
    case FuncId::EXP:
        return Op::Exp;
    case FuncId::INT:
        return Op::Int;
    case FuncId::LN:
        return Op::Ln;
    case FuncId::LOG:
        return Op::Log;
    case FuncId::ROUND:
        return Op::Round;
    case FuncId::SIN:
        return Op::Sin;
    case FuncId::ASIN:
        return Op::Asin;
    case FuncId::SQRT:
        return Op::Sqrt;
    case FuncId::SQR:
        return Op::Sqr;
    case FuncId::TRUNC:
        return Op::Trunc;
    case FuncId::FAC:
        return Op::Fac;
    case FuncId::U:
        return Op::U;
    case FuncId::Y:
    case FuncId::Z:
        break;
    }
    throw std::logic_error("no operation for this function");
}

// A constant integral exponent that counts multiplications.
bool countedExponent(double x, std::int64_t& n) {
    n = TruncInt64(x);
    return static_cast<double>(n) == x && n >= -kMaxPowerCount && n <= kMaxPowerCount;
}

// An operand that needs no operation of its own.
struct Shape {
    // K is a number, V a variable, KV, VV and VK are products and VN is a variable raised to the
    // count n. KV and VK are kept apart so that the factors stay in the order they were written.
    enum Kind : std::uint8_t { K, V, KV, VV, VK, VN }; // the order of KIVO_OPERAND_SHAPES
    Kind kind = K;
    double k = 0.0;
    StateVar var = nullptr, var2 = nullptr;
    std::int32_t n = 0;
};

// What an operation does with its operand; the order of the ops of each shape.
enum ShapeUse : int { Ld, PushLd, AddL, SubL, MulL, DivL, PowL, AddR, SubR, MulR, DivR, PowR };
constexpr int kShapeUses = 12;

// Thrown from deep inside the recursion of gen and caught in FromText, which then gives up
// compiling this formula.
struct TooDeep {};

} // namespace

// Turns the tree into a program for the accumulator machine. Subtrees are independent (a
// phrase's value depends only on its parts, and math errors only accumulate), so the order
// in which they are computed is free; each operation keeps its operands' order.
class FormulaCompiler {
public:
    // Instructions are appended straight to the formula's own code, so several calls of gen on one
    // compiler line up one after the other.
    FormulaCompiler(CompiledFormula& f, const std::vector<Node>& nodes)
        : m_code(f.m_code), m_nodes(nodes) {}

    // Appends code that leaves the value of node i in the accumulator and everything already on
    // the stack as it was. The recursion and the operations that follow it rely on both.
    void gen(int i) {
        if (const auto sh = simple(i)) {
            emit(*sh, Ld);
            return;
        }
        const Node& n = node(i);
        switch (n.kind) {
        case Node::Const:
        case Node::Var:
            break; // simple
        case Node::Neg:
            gen(n.a);
            emit(Op::Neg);
            return;
        case Node::Func:
            gen(n.a);
            // Reached only when the argument may fail, because leaf takes the other hooks.
            // Y(LN(T)) becomes LdV T, Ln, LdV Y1: the logarithm is computed for its error flag and
            // then overwritten.
            if (n.fn == FuncId::Y || n.fn == FuncId::Z) {
                // The hooks' values do not depend on the argument; only its errors count.
                Shape v;
                v.kind = Shape::V;
                v.var = n.fn == FuncId::Y ? kY1 : kZ1;
                emit(v, Ld);
            } else {
                emit(functionOp(n.fn));
            }
            return;
        case Node::Pow: {
            std::int64_t count = 0;
            // A whole-number exponent needs no load of its own: (T+1)^3 becomes LdV T, AddK 1,
            // PowN 3. Counts of 0 and below also come here, whereas a plain variable with a count
            // of 1 or more was already taken by simple.
            if (node(n.b).kind == Node::Const && countedExponent(node(n.b).value, count)) {
                gen(n.a);
                Instr in;
                in.op = Op::PowN;
                in.n = static_cast<std::int32_t>(count);
                m_code.push_back(in);
                return;
            }
            binary(n, PowL, PowR, Op::PowS);
            return;
        }
        case Node::Add:
            binary(n, AddL, AddR, Op::AddS);
            return;
        case Node::Sub:
            binary(n, SubL, SubR, Op::SubS);
            return;
        case Node::Mul:
            binary(n, MulL, MulR, Op::MulS);
            return;
        case Node::Div:
            binary(n, DivL, DivR, Op::DivS);
            return;
        }
        throw std::logic_error("unknown node");
    }

    // Tells whether computing node i could raise the error flag. It errs towards true, as for a
    // division by any constant, because a false allows the node to be left out of the program
    // altogether.
    bool mayFail(int i) const {
        const Node& n = node(i);
        switch (n.kind) {
        case Node::Const:
        case Node::Var:
            return false;
        case Node::Div:
            return true;
        case Node::Pow: {
            std::int64_t count = 0;
            // For these counts only the base is examined, which relies on PowerCount raising no
            // error of its own when the count is 1 or more.
            if (node(n.b).kind == Node::Const && countedExponent(node(n.b).value, count) &&
                count >= 1)
                return mayFail(n.a);
            return true;
        }
        case Node::Func:
            if (functionMayFail(n.fn)) return true;
            return mayFail(n.a);
        case Node::Neg:
            return mayFail(n.a);
        default:
            return mayFail(n.a) || mayFail(n.b);
        }
    }

private:
    const Node& node(int i) const { return m_nodes[static_cast<std::size_t>(i)]; }

    // A number, a variable, or a hook whose argument cannot fail.
    std::optional<Shape> leaf(int i) const {
        const Node& n = node(i);
        Shape sh;
        if (n.kind == Node::Const) {
            sh.kind = Shape::K;
            sh.k = n.value;
            return sh;
        }
        if (n.kind == Node::Var) {
            sh.kind = Shape::V;
            sh.var = n.var;
            return sh;
        }
        // The argument is dropped here, so Y(T) is just a load of Y1. If it may fail it has to be
        // computed, and the hook is then no leaf.
        if (n.kind == Node::Func && (n.fn == FuncId::Y || n.fn == FuncId::Z) && !mayFail(n.a)) {
            sh.kind = Shape::V;
            sh.var = n.fn == FuncId::Y ? kY1 : kZ1;
            return sh;
        }
        return std::nullopt;
    }

    // Finds out whether node i fits in the operand of a single instruction: a leaf, a product of
    // two leaves or a variable to a positive count. In T+(2*X1) the product is such an operand,
    // giving LdV T, AddKV 2 X1 without using the stack.
    std::optional<Shape> simple(int i) const {
        if (auto sh = leaf(i)) return sh;
        const Node& n = node(i);
        if (n.kind == Node::Mul) {
            const auto a = leaf(n.a);
            const auto b = leaf(n.b);
            // There is no shape for two numbers; TreeBuilder folds such products before they get
            // here.
            if (!a || !b || (a->kind == Shape::K && b->kind == Shape::K)) return std::nullopt;
            Shape sh;
            if (a->kind == Shape::K) {
                sh.kind = Shape::KV;
                sh.k = a->k;
                sh.var = b->var;
            } else if (b->kind == Shape::K) {
                sh.kind = Shape::VK;
                sh.var = a->var;
                sh.k = b->k;
            } else {
                sh.kind = Shape::VV;
                sh.var = a->var;
                sh.var2 = b->var;
            }
            return sh;
        }
        if (n.kind == Node::Pow) {
            const auto a = leaf(n.a);
            std::int64_t count = 0;
            // Powers with a count below 1 are left to PowN in gen.
            if (a && a->kind == Shape::V && node(n.b).kind == Node::Const &&
                countedExponent(node(n.b).value, count) && count >= 1) {
                Shape sh;
                sh.kind = Shape::VN;
                sh.var = a->var;
                sh.n = static_cast<std::int32_t>(count);
                return sh;
            }
        }
        return std::nullopt;
    }

    // Prefers the forms without a stack. A simple right operand is applied to the computed left
    // one; failing that, a simple left operand is applied with the reversed use, so T-(X1+1)
    // becomes LdV X1, AddK 1, RSubV T. Only when both sides need code is the left value pushed:
    // (T+1)*(X1-2) becomes LdV T, AddK 1, PushLdV X1, SubK 2, MulS.
    void binary(const Node& n, ShapeUse left, ShapeUse right, Op stacked) {
        if (const auto r = simple(n.b)) {
            gen(n.a);
            emit(*r, left);
        } else if (const auto l = simple(n.a)) {
            gen(n.b);
            emit(*l, right);
        } else {
            gen(n.a);
            const std::size_t push = m_code.size();
            emit(Op::Push);
            // m_depth counts the values waiting on the stack while the right operand is computed.
            // run indexes its array of kMaxStack without a check, so this is the only guard
            // against running past its end.
            if (++m_depth > kMaxStack) throw TooDeep{};
            gen(n.b);
            --m_depth;
            // The right operand starts by loading: push and load in one operation.
            const int first = static_cast<int>(m_code[push + 1].op);
            // Removing an instruction moves the later ones forward, which is harmless: the program
            // has no jumps, and the push positions remembered by enclosing calls lie before this
            // one.
            if (first < 6 * kShapeUses && first % kShapeUses == Ld) {
                m_code[push] = m_code[push + 1];
                m_code[push].op = static_cast<Op>(first + (PushLd - Ld));
                m_code.erase(m_code.begin() + static_cast<std::ptrdiff_t>(push) + 1);
            }
            emit(stacked);
        }
    }

    // The op is calculated, not looked up, so it depends on the orders of Shape::Kind, ShapeUse
    // and Op agreeing. var2 is filled only for VV and k only for the other shapes; whoever reads
    // an Instr must make the same distinction.
    void emit(const Shape& sh, ShapeUse use) {
        Instr in;
        in.op = static_cast<Op>(static_cast<int>(sh.kind) * kShapeUses + use);
        in.var = sh.var;
        if (sh.kind == Shape::VV)
            in.var2 = sh.var2;
        else
            in.k = sh.k;
        in.n = sh.n;
        m_code.push_back(in);
    }
    void emit(Op op) {
        Instr in;
        in.op = op;
        m_code.push_back(in);
    }

    std::vector<Instr>& m_code;
    const std::vector<Node>& m_nodes;
    int m_depth = 0;
};

// Spot checks that the Op enumeration matches the arithmetic in emit, with LdV at 12 and RPowVN at
// 71. A shape or use inserted in one place only would otherwise select a different operation
// without any message.
static_assert(static_cast<int>(Op::LdV) == 1 * kShapeUses + Ld);
static_assert(static_cast<int>(Op::RPowVN) == 6 * kShapeUses - 1);
static_assert(static_cast<int>(Op::PushLdKV) == 2 * kShapeUses + PushLd);
static_assert(static_cast<int>(Op::SubVV) == 3 * kShapeUses + SubL);
static_assert(static_cast<int>(Op::RDivVK) == 4 * kShapeUses + DivR);

namespace {

// Indexed by the value of Op, so the names stand in the order of that enumeration: first twelve
// for each shape, then the operations without an operand shape.
constexpr const char* kOpNames[] = {
#define KIVO_SHAPE_NAMES(S)                                                                        \
    "Ld" #S, "PushLd" #S, "Add" #S, "Sub" #S, "Mul" #S, "Div" #S, "Pow" #S, "RAdd" #S, "RSub" #S,  \
        "RMul" #S, "RDiv" #S, "RPow" #S,
    KIVO_OPERAND_SHAPES(KIVO_SHAPE_NAMES)
#undef KIVO_SHAPE_NAMES
        "Push",
    "AddS",
    "SubS",
    "MulS",
    "DivS",
    "PowS",
    "PowN",
    "Neg",
    "Abs",
    "Atan",
    "Tan",
    "Cos",
    "Acos",
    "Exp",
    "Int",
    "Ln",
    "Log",
    "Round",
    "Sin",
    "Asin",
    "Sqrt",
    "Sqr",
    "Trunc",
    "Fac",
    "U"};
// Only the number of names is checked, not their order: a new Op needs its name at the same
// position.
static_assert(std::size(kOpNames) == static_cast<std::size_t>(Op::U) + 1);

// Without a format to_chars writes the shortest text that reads back as the same double, at most
// 24 characters, so the buffer suffices.
void appendNumber(std::string& out, double v) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

} // namespace

const char* expr::OpName(Op op) {
    const auto i = static_cast<std::size_t>(op);
    return i < std::size(kOpNames) ? kOpNames[i] : "?";
}

const char* expr::StateVarName(StateVar v) {
    for (const NamedVar& n : kNamedVars)
        if (n.member == v) return n.name;
    if (v == kY1) return "Y1";
    if (v == kZ1) return "Z1";
    return "?";
}

// Answers from the finished program, so a variable the compiler dropped does not count: Y(T) reads
// Y1 but not T.
bool CompiledFormula::Reads(StateVar v) const {
    if (m_interpret) return true; // not looked into: it may read anything
    return std::any_of(m_code.begin(), m_code.end(), [v](const Instr& in) {
        // var2 has a meaning only in the twelve VV operations, which are contiguous; for other
        // shapes it must not be looked at.
        const bool twoVariables = in.op >= Op::LdVV && in.op <= Op::RPowVV;
        return in.var == v || (twoVariables && in.var2 == v);
    });
}

// Writes one instruction per line and then a line for each condition that is set. T+(2*X1) gives
// "LdV T" and "AddKV 2 X1".
std::string CompiledFormula::Dump() const {
    std::string out;
    for (const Instr& in : m_code) {
        out += OpName(in.op);
        const int op = static_cast<int>(in.op);
        // The first 72 ops carry a shape. The others get -1 and end in the default branch, where
        // only PowN has something to print.
        const int shape = op < 6 * kShapeUses ? op / kShapeUses : -1;
        auto number = [&](double v) {
            out += ' ';
            appendNumber(out, v);
        };
        auto variable = [&](StateVar v) {
            out += ' ';
            out += StateVarName(v);
        };
        switch (shape) {
        case Shape::K:
            number(in.k);
            break;
        case Shape::V:
            variable(in.var);
            break;
        case Shape::KV:
            number(in.k);
            variable(in.var);
            break;
        case Shape::VV:
            variable(in.var);
            variable(in.var2);
            break;
        case Shape::VK:
            variable(in.var);
            number(in.k);
            break;
        case Shape::VN:
            variable(in.var);
            out += ' ' + std::to_string(in.n);
            break;
        default:
            if (in.op == Op::PowN) out += ' ' + std::to_string(in.n);
            break;
        }
        out += '\n';
    }
    if (m_tokenError) out += "syntax error\n";
    if (m_overflow) out += "stack overflow\n";
    if (m_lexMathError) out += "invalid number\n";
    if (m_constMathError) out += "math error\n";
    if (m_interpret) out += "interpreted: " + m_text + '\n';
    return out;
}

// Syntax and math errors in the text do not throw: they become flags of the returned formula, so a
// faulty text can be cached like any other and reports the same error at each evaluation.
std::shared_ptr<const CompiledFormula> CompiledFormula::FromText(std::string_view text) {
    // The constants computed here are kept with the formula: a cancel must not cut them short.
    const LongWorkUnwatched whole;
    // Only the parser sees the rewritten text; where m_text is kept, it holds the text as passed
    // in.
    const std::string input = RewriteFormula(text);
    TreeBuilder tree;
    const ParseOutcome out = RunParser(input, tree);

    auto f = std::make_shared<CompiledFormula>();
    f->m_tokenError = out.tokenError;
    f->m_overflow = out.stackOverflow;
    f->m_lexMathError = out.lexMathError;
    f->m_constMathError = tree.constMathError;
    // tFirstMathFault is also what recordFault reads after an evaluation, so the kind found while
    // folding is copied into the formula now. An invalid number takes precedence over it.
    if (tree.constMathError) f->m_constFault = tFirstMathFault;
    if (out.lexMathError) f->m_constFault = MathFault::InvalidNumber;
    if (out.tokenError) f->m_text = std::string(text);
    // With a math error that every evaluation has, the result is 0 and the flags are known:
    // nothing is left to compute.
    const bool alwaysMathError = out.lexMathError || tree.constMathError;
    FormulaCompiler gen(*f, tree.nodes);
    try {
        if (out.tokenError) {
            // The phrases computed before the syntax error still decide MathError.
            if (!alwaysMathError)
                for (int root : tree.abandoned)
                    if (gen.mayFail(root)) gen.gen(root);
        } else if (!alwaysMathError) {
            gen.gen(tree.result);
        }
    } catch (const TooDeep&) {
        // The half-made program is discarded. From now on EvaluateIn passes the kept text to
        // ParseInterpreted, and Reads answers true for every variable.
        f->m_code.clear();
        f->m_interpret = true;
        f->m_constMathError = false;
        f->m_text = std::string(text);
    }
    f->m_code.shrink_to_fit();
    return f;
}

// Executes the program without changing the ProblemState. An empty program yields 0 and no error.
// The error flag is only ever set on the way, so a failure in an early phrase survives whatever
// follows; errors found at compile time are not included and are added by EvaluateIn.
double CompiledFormula::run(const ProblemState& s, bool& err) const {
    double stack[kMaxStack];
    int sp = 0;
    double acc = 0.0;
    bool e = false;
    for (const Instr *p = m_code.data(), *end = p + m_code.size(); p != end; ++p) {
        switch (p->op) {
// The operand of each shape as an expression. The parentheses keep a product whole, so that RSubKV
// computes (k * var) - acc.
#define KIVO_VALUE_K (p->k)
#define KIVO_VALUE_V (s.*(p->var))
#define KIVO_VALUE_KV (p->k * s.*(p->var))
#define KIVO_VALUE_VV (s.*(p->var) * s.*(p->var2))
#define KIVO_VALUE_VK (s.*(p->var) * p->k)
#define KIVO_VALUE_VN (PowerCount(s.*(p->var), p->n, e))
#define KIVO_SHAPE_CASES(S)                                                                        \
    case Op::Ld##S:                                                                                \
        acc = KIVO_VALUE_##S;                                                                      \
        break;                                                                                     \
    case Op::PushLd##S:                                                                            \
        stack[sp++] = acc;                                                                         \
        acc = KIVO_VALUE_##S;                                                                      \
        break;                                                                                     \
    case Op::Add##S:                                                                               \
        acc = acc + KIVO_VALUE_##S;                                                                \
        break;                                                                                     \
    case Op::Sub##S:                                                                               \
        acc = acc - KIVO_VALUE_##S;                                                                \
        break;                                                                                     \
    case Op::Mul##S:                                                                               \
        acc = acc * KIVO_VALUE_##S;                                                                \
        break;                                                                                     \
    case Op::Div##S:                                                                               \
        acc = Divide(acc, KIVO_VALUE_##S, e);                                                      \
        break;                                                                                     \
    case Op::Pow##S:                                                                               \
        acc = Power(acc, KIVO_VALUE_##S, e);                                                       \
        break;                                                                                     \
    case Op::RAdd##S:                                                                              \
        acc = KIVO_VALUE_##S + acc;                                                                \
        break;                                                                                     \
    case Op::RSub##S:                                                                              \
        acc = KIVO_VALUE_##S - acc;                                                                \
        break;                                                                                     \
    case Op::RMul##S:                                                                              \
        acc = KIVO_VALUE_##S * acc;                                                                \
        break;                                                                                     \
    case Op::RDiv##S: {                                                                            \
        const double l = KIVO_VALUE_##S;                                                           \
        acc = Divide(l, acc, e);                                                                   \
        break;                                                                                     \
    }                                                                                              \
    case Op::RPow##S: {                                                                            \
        const double l = KIVO_VALUE_##S;                                                           \
        acc = Power(l, acc, e);                                                                    \
        break;                                                                                     \
    }
            // Expands to 72 cases, twelve for each of the six shapes.
            KIVO_OPERAND_SHAPES(KIVO_SHAPE_CASES)
#undef KIVO_SHAPE_CASES
#undef KIVO_VALUE_K
#undef KIVO_VALUE_V
#undef KIVO_VALUE_KV
#undef KIVO_VALUE_VV
#undef KIVO_VALUE_VK
#undef KIVO_VALUE_VN
        case Op::Push:
            stack[sp++] = acc;
            break;
        case Op::AddS:
            acc = stack[--sp] + acc;
            break;
        // The popped value is the left operand: with 7 on the stack and 2 in the accumulator the
        // result is 5. The same order matters for DivS and PowS.
        case Op::SubS:
            acc = stack[--sp] - acc;
            break;
        case Op::MulS:
            acc = stack[--sp] * acc;
            break;
        case Op::DivS:
            acc = Divide(stack[--sp], acc, e);
            break;
        case Op::PowS:
            acc = Power(stack[--sp], acc, e);
            break;
        case Op::PowN:
            acc = PowerCount(acc, p->n, e);
            break;
        case Op::Neg:
            acc = -acc;
            break;
        case Op::Abs:
            acc = std::fabs(acc);
            break;
        case Op::Atan:
            acc = std::atan(acc);
            break;
        case Op::Tan:
            acc = FnTan(acc);
            break;
        case Op::Cos:
            acc = std::cos(acc);
            break;
        case Op::Acos:
            acc = FnAcos(acc, e);
            break;
        case Op::Exp:
            acc = FnExp(acc, e);
            break;
        // Cuts towards zero and stays a double, so -2.7 gives -2 and no size of argument is an
        // error; Trunc goes through FnTrunc, which can report one.
        case Op::Int:
            acc = std::trunc(acc);
            break;
        case Op::Ln:
            acc = FnLn(acc, e);
            break;
        case Op::Log:
            acc = FnLog(acc, e);
            break;
        case Op::Round:
            acc = FnRound(acc, e);
            break;
        case Op::Sin:
            acc = std::sin(acc);
            break;
        case Op::Asin:
            acc = FnAsin(acc, e);
            break;
        case Op::Sqrt:
            acc = FnSqrt(acc, e);
            break;
        case Op::Sqr:
            acc = FnSqr(acc, e);
            break;
        case Op::Trunc:
            acc = FnTrunc(acc, e);
            break;
        case Op::Fac:
            acc = FnFac(acc, e);
            break;
        // Step is read at each evaluation, which is why U is never folded, even for a constant
        // argument.
        case Op::U:
            acc = FnU(acc, s.Step, e);
            break;
        }
    }
    err = e;
    return acc;
}

namespace {

// The parser's meaning of the phrases when only where it stops matters.
struct NoMeaning {
    using Value = int;
    // The zeros are placeholders that nothing looks at: SyntaxErrorPrefix uses only the parser's
    // readLength.
    int Number(double) { return 0; }
    int Variable(VarId) { return 0; }
    int Neg(int) { return 0; }
    int Add(int, int) { return 0; }
    int Sub(int, int) { return 0; }
    int Mul(int, int) { return 0; }
    int Div(int, int) { return 0; }
    int Pow(int, int) { return 0; }
    int Function(FuncId, int) { return 0; }
    void StackOverflow() {}
    void Accept(int) {}
    void Abandon(int) {}
};

} // namespace

// Gives the beginning of the original text up to the place where the parser stopped, or an empty
// string when there was no syntax error. If the parser read 3 characters of "T+*2" and rewriting
// leaves its length alone, the result is "T+*".
std::string CompiledFormula::SyntaxErrorPrefix() const {
    if (!m_tokenError) return {};
    // The parser reads the rewritten text (upper case, minus signs spelt out): its stop is
    // mapped back to the shortest beginning of the text whose rewriting reaches as far.
    NoMeaning none;
    const std::string_view text = m_text;
    const std::size_t read = RunParser(RewriteFormula(text), none).readLength;
    // Each beginning is rewritten afresh because rewriting can change the length, so a position in
    // one text is no position in the other. Counting starts at 1, so at least one character of a
    // non-empty text is returned.
    for (std::size_t n = 1; n < text.size(); ++n)
        if (RewriteFormula(text.substr(0, n)).size() >= read) return std::string(text.substr(0, n));
    return std::string(text);
}

// tFirstMathFault belongs to this evaluation only when err was set by run; otherwise the error
// came from compiling and the kind stored with the formula applies.
[[gnu::cold]] static void recordFault(ProblemState& s, bool err, MathFault constant) {
    s.MathFaultKind = static_cast<std::uint8_t>(err ? tFirstMathFault : constant);
}

// Both flags are reset at the start, so they describe this evaluation alone, and any error makes
// the value 0. MathFaultKind is not reset, so it means something only while MathError is true. A
// formula can report a syntax and a math error together.
double CompiledFormula::EvaluateIn(ProblemState& s) const {
    if (m_interpret) return ParseInterpreted(s, m_text);
    s.TokenError = false;
    s.MathError = false;
    bool err = false;
    const double v = run(s, err);
    if (m_tokenError) {
        s.TokenError = true;
        s.MathError = err || m_lexMathError || m_constMathError;
        if (s.MathError) recordFault(s, err, m_constFault);
        // Messages may be null; then the flags alone carry the news. The message appears at every
        // evaluation of such a formula, not just the first.
        if (m_overflow && s.Messages) s.Messages->ShowMessage("Stack overflow");
        return 0.0;
    }
    if (err || m_lexMathError || m_constMathError) {
        s.MathError = true;
        recordFault(s, err, m_constFault);
        return 0.0;
    }
    return v;
}

// Looks in three places, cheapest first: the last formula found, the few recent ones, then the
// map. It compares contents, so the caller's buffer may differ from call to call. Returns null for
// a text that is not cached. The pointer is borrowed and valid only until Get clears the map.
const CompiledFormula* FormulaCache::Find(std::string_view text) {
    const Recent& last = m_recent[m_last];
    // The sizes are compared first, so memcmp stays within both texts.
    if (last.key && last.key->size() == text.size() &&
        std::memcmp(last.key->data(), text.data(), text.size()) == 0)
        return last.formula;
    for (unsigned i = 0; i < m_recent.size(); ++i) {
        const Recent& r = m_recent[i];
        if (r.key && r.key->size() == text.size() &&
            std::memcmp(r.key->data(), text.data(), text.size()) == 0) {
            // Moving m_last makes the first comparison succeed when the same text is asked for
            // again.
            m_last = i;
            return r.formula;
        }
    }
    const auto it = m_map.find(text);
    if (it == m_map.end()) return nullptr;
    remember(*it);
    return it->second.get();
}

// Compiles on a miss. The caller shares ownership, so its formula survives a later clearing of the
// cache.
std::shared_ptr<const CompiledFormula> FormulaCache::Get(std::string_view text) {
    if (const auto it = m_map.find(text); it != m_map.end()) return it->second;
    auto f = CompiledFormula::FromText(text);
    // A longer text is handed out without being kept, so it is compiled again at each call.
    if (text.size() > kMaxKeptText) return f;
    // At the limit everything is dropped rather than a single entry. The recent list must be
    // emptied with the map, because it holds plain pointers to the map's keys and formulas.
    if (m_map.size() >= kMaxKeptFormulas) {
        m_map.clear();
        m_recent = {};
    }
    const auto [it, inserted] = m_map.emplace(std::string(text), f);
    remember(*it);
    return f;
}

// Overwrites the slots in turn, so the oldest entry goes first. The slot points into the map entry
// itself, which requires a Map whose entries stay in place when others are added.
void FormulaCache::remember(const Map::value_type& entry) {
    m_last = m_next;
    m_recent[m_next] = Recent{&entry.first, entry.second.get()};
    m_next = (m_next + 1) % m_recent.size();
}

namespace {

// The cache is created at first use, so a ProblemState that never evaluates a formula has none.
FormulaCache& cacheOf(ProblemState& s) {
    if (!s.Formulas) s.Formulas = std::make_shared<FormulaCache>();
    return *s.Formulas;
}

} // namespace

// The third argument is ignored. On a miss the temporary shared pointer from Get lives until the
// evaluation ends, which keeps even a formula too long for the cache alive for the call.
double Parse(ProblemState& s, std::string_view text, double) {
    FormulaCache& cache = cacheOf(s);
    if (const CompiledFormula* f = cache.Find(text)) return f->EvaluateIn(s);
    return cache.Get(text)->EvaluateIn(s);
}

// Only compiles: the error flags of the state stay as they are until the formula is evaluated.
std::shared_ptr<const CompiledFormula> Compile(ProblemState& s, std::string_view text) {
    return cacheOf(s).Get(text);
}

// Sets the same flags as Parse but skips the lookup by text.
double EvaluateFormula(ProblemState& s, const CompiledFormula& f) {
    return f.EvaluateIn(s);
}

} // namespace kivo
