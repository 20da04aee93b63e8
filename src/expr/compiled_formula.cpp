#include "expr/compiled_formula.h"

#include "app/problem_state.h"
#include "expr/functions.h"
#include "expr/lexer.h"
#include "expr/lr_parser.h"

#include <cstddef>
#include <cstring>
#include <stdexcept>

namespace kivo {

using namespace expr;

namespace {

// The variables live in ProblemState, which holds strings and vectors too; GCC supports
// offsetof on such a class and the compiled form reads the doubles at these offsets.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
Operand stateOperand(VarId v) {
    std::size_t off = 0;
    switch (v) {
    case VarId::T:
        off = offsetof(ProblemState, T);
        break;
    case VarId::A:
        off = offsetof(ProblemState, A);
        break;
    case VarId::B:
        off = offsetof(ProblemState, B);
        break;
    case VarId::C:
        off = offsetof(ProblemState, C);
        break;
    case VarId::D:
        off = offsetof(ProblemState, D);
        break;
    case VarId::E:
        off = offsetof(ProblemState, E);
        break;
    case VarId::F:
        off = offsetof(ProblemState, F);
        break;
    case VarId::P:
        break; // a constant, never read from the state
    case VarId::X1:
        off = offsetof(ProblemState, X1);
        break;
    case VarId::X2:
        off = offsetof(ProblemState, X2);
        break;
    case VarId::X3:
        off = offsetof(ProblemState, X3);
        break;
    case VarId::X4:
        off = offsetof(ProblemState, X4);
        break;
    case VarId::X5:
        off = offsetof(ProblemState, X5);
        break;
    }
    return kAreaState | static_cast<Operand>(off);
}
const Operand kY1 = kAreaState | static_cast<Operand>(offsetof(ProblemState, Y1));
const Operand kZ1 = kAreaState | static_cast<Operand>(offsetof(ProblemState, Z1));
#pragma GCC diagnostic pop

// The expression tree built while parsing.
struct Node {
    enum Kind : std::uint8_t { Const, Var, Neg, Add, Sub, Mul, Div, Pow, Func };
    Kind kind = Const;
    FuncId fn = FuncId::ABS;
    int a = -1, b = -1;
    double value = 0.0; // Const
    Operand var = 0;    // Var
};

// The parser's meaning of the phrases for the compiler: the phrase's node in the tree.
struct TreeBuilder {
    using Value = int;

    std::vector<Node> nodes;
    std::vector<int> abandoned;
    int result = -1;

    int add(const Node& n) {
        nodes.push_back(n);
        return static_cast<int>(nodes.size()) - 1;
    }
    int binary(Node::Kind k, int a, int b) {
        Node n;
        n.kind = k;
        n.a = a;
        n.b = b;
        return add(n);
    }

    int Number(double v) {
        Node n;
        n.value = v;
        return add(n);
    }
    int Variable(VarId v) {
        if (v == VarId::P) return Number(kPi);
        Node n;
        n.kind = Node::Var;
        n.var = stateOperand(v);
        return add(n);
    }
    int Neg(int x) {
        // Negating a number is exact: fold it.
        if (nodes[static_cast<std::size_t>(x)].kind == Node::Const)
            return Number(-nodes[static_cast<std::size_t>(x)].value);
        return binary(Node::Neg, x, -1);
    }
    int Add(int a, int b) { return binary(Node::Add, a, b); }
    int Sub(int a, int b) { return binary(Node::Sub, a, b); }
    int Mul(int a, int b) { return binary(Node::Mul, a, b); }
    int Div(int a, int b) { return binary(Node::Div, a, b); }
    int Pow(int a, int b) { return binary(Node::Pow, a, b); }
    int Function(FuncId f, int x) {
        Node n;
        n.kind = Node::Func;
        n.fn = f;
        n.a = x;
        return add(n);
    }
    void StackOverflow() {}
    void Accept(int v) { result = v; }
    void Abandon(int v) { abandoned.push_back(v); }
};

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

} // namespace

// Turns the tree into operations, in the order the interpreter computes the phrases.
class FormulaCompiler {
public:
    explicit FormulaCompiler(CompiledFormula& f, const std::vector<Node>& nodes)
        : m_f(f), m_nodes(nodes) {}

    Operand gen(int i, int d) {
        if (d + 3 > kMaxRegisters) throw std::logic_error("formula needs too many registers");
        const Node& n = node(i);
        switch (n.kind) {
        case Node::Const:
            return constant(n.value);
        case Node::Var:
            return n.var;
        case Node::Neg:
            return emit(Op::Neg, d, gen(n.a, d));
        case Node::Add:
        case Node::Sub: {
            const bool add = n.kind == Node::Add;
            if (node(n.b).kind == Node::Mul) {
                const Operand x = gen(n.a, d);
                const Operand y = gen(node(n.b).a, d + 1);
                const Operand z = gen(node(n.b).b, d + 2);
                return emit(add ? Op::AddMul : Op::SubMul, d, x, y, z);
            }
            if (node(n.a).kind == Node::Mul) {
                const Operand x = gen(node(n.a).a, d);
                const Operand y = gen(node(n.a).b, d + 1);
                const Operand z = gen(n.b, d + 2);
                return emit(add ? Op::MulAdd : Op::MulSub, d, x, y, z);
            }
            const Operand x = gen(n.a, d);
            return emit(add ? Op::Add : Op::Sub, d, x, gen(n.b, d + 1));
        }
        case Node::Mul: {
            const Operand x = gen(n.a, d);
            return emit(Op::Mul, d, x, gen(n.b, d + 1));
        }
        case Node::Div: {
            const Operand x = gen(n.a, d);
            return emit(Op::Div, d, x, gen(n.b, d + 1));
        }
        case Node::Pow: {
            const Operand x = gen(n.a, d);
            std::int64_t count = 0;
            if (node(n.b).kind == Node::Const && countedExponent(node(n.b).value, count))
                return emit(Op::PowN, d, x, 0,
                            static_cast<Operand>(static_cast<std::int32_t>(count)));
            return emit(Op::Pow, d, x, gen(n.b, d + 1));
        }
        case Node::Func:
            if (n.fn == FuncId::Y || n.fn == FuncId::Z) {
                // The hooks' values do not depend on the argument; only its errors count.
                if (mayFail(n.a)) gen(n.a, d);
                return n.fn == FuncId::Y ? kY1 : kZ1;
            }
            return emit(functionOp(n.fn), d, gen(n.a, d));
        }
        throw std::logic_error("unknown node");
    }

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

    Operand constant(double v) {
        for (std::size_t k = 0; k < m_f.m_consts.size(); ++k)
            if (std::memcmp(&m_f.m_consts[k], &v, sizeof v) == 0)
                return kAreaConst | static_cast<Operand>(k * sizeof(double));
        m_f.m_consts.push_back(v);
        return kAreaConst | static_cast<Operand>((m_f.m_consts.size() - 1) * sizeof(double));
    }

    Operand emit(Op op, int d, Operand a, Operand b = 0, Operand c = 0) {
        Instr in;
        in.op = op;
        in.dst = static_cast<std::uint16_t>(d * sizeof(double));
        in.a = a;
        in.b = b;
        in.c = c;
        m_f.m_code.push_back(in);
        return kAreaReg | in.dst;
    }

    CompiledFormula& m_f;
    const std::vector<Node>& m_nodes;
};

std::shared_ptr<const CompiledFormula> CompiledFormula::FromText(std::string_view text) {
    const std::string input = RewriteFormula(text);
    TreeBuilder tree;
    const ParseOutcome out = RunParser(input, tree);

    auto f = std::make_shared<CompiledFormula>();
    f->m_tokenError = out.tokenError;
    f->m_overflow = out.stackOverflow;
    f->m_lexMathError = out.lexMathError;
    f->m_consts.push_back(0.0);
    FormulaCompiler gen(*f, tree.nodes);
    if (out.tokenError) {
        // The phrases computed before the syntax error still decide MathError.
        if (!out.lexMathError)
            for (int root : tree.abandoned)
                if (gen.mayFail(root)) gen.gen(root, 0);
    } else if (!out.lexMathError) {
        f->m_result = gen.gen(tree.result, 0);
    }
    f->m_code.shrink_to_fit();
    f->m_consts.shrink_to_fit();
    return f;
}

double CompiledFormula::Run(const ProblemState& s, bool& err) const {
    double regs[kMaxRegisters];
    const char* const area[3] = {reinterpret_cast<const char*>(&s),
                                 reinterpret_cast<const char*>(m_consts.data()),
                                 reinterpret_cast<const char*>(regs)};
    char* const rb = reinterpret_cast<char*>(regs);
    auto ld = [&area](Operand o) {
        return *reinterpret_cast<const double*>(area[o >> 30] + (o & kOffsetMask));
    };
    bool e = false;
    for (const Instr& in : m_code) {
        double& r = *reinterpret_cast<double*>(rb + in.dst);
        switch (in.op) {
        case Op::Add:
            r = ld(in.a) + ld(in.b);
            break;
        case Op::Sub:
            r = ld(in.a) - ld(in.b);
            break;
        case Op::Mul:
            r = ld(in.a) * ld(in.b);
            break;
        case Op::Div:
            r = Divide(ld(in.a), ld(in.b), e);
            break;
        case Op::Pow:
            r = Power(ld(in.a), ld(in.b), e);
            break;
        case Op::PowN:
            r = PowerCount(ld(in.a), static_cast<std::int32_t>(in.c), e);
            break;
        case Op::Neg:
            r = -ld(in.a);
            break;
        case Op::AddMul: {
            const double x = ld(in.a);
            const double p = ld(in.b) * ld(in.c);
            r = x + p;
            break;
        }
        case Op::SubMul: {
            const double x = ld(in.a);
            const double p = ld(in.b) * ld(in.c);
            r = x - p;
            break;
        }
        case Op::MulAdd: {
            const double p = ld(in.a) * ld(in.b);
            r = p + ld(in.c);
            break;
        }
        case Op::MulSub: {
            const double p = ld(in.a) * ld(in.b);
            r = p - ld(in.c);
            break;
        }
        case Op::Abs:
            r = std::fabs(ld(in.a));
            break;
        case Op::Atan:
            r = std::atan(ld(in.a));
            break;
        case Op::Tan:
            r = FnTan(ld(in.a));
            break;
        case Op::Cos:
            r = std::cos(ld(in.a));
            break;
        case Op::Acos:
            r = FnAcos(ld(in.a), e);
            break;
        case Op::Exp:
            r = FnExp(ld(in.a), e);
            break;
        case Op::Int:
            r = std::trunc(ld(in.a));
            break;
        case Op::Ln:
            r = FnLn(ld(in.a), e);
            break;
        case Op::Log:
            r = FnLog(ld(in.a), e);
            break;
        case Op::Round:
            r = FnRound(ld(in.a), e);
            break;
        case Op::Sin:
            r = std::sin(ld(in.a));
            break;
        case Op::Asin:
            r = FnAsin(ld(in.a), e);
            break;
        case Op::Sqrt:
            r = FnSqrt(ld(in.a), e);
            break;
        case Op::Sqr:
            r = FnSqr(ld(in.a), e);
            break;
        case Op::Trunc:
            r = FnTrunc(ld(in.a), e);
            break;
        case Op::Fac:
            r = FnFac(ld(in.a), e);
            break;
        case Op::U:
            r = FnU(ld(in.a), s.Step, e);
            break;
        }
    }
    err = e;
    return ld(m_result);
}

const CompiledFormula* FormulaCache::Find(std::string_view text) {
    const Recent& last = m_recent[m_last];
    if (last.key && last.key->size() == text.size() &&
        std::memcmp(last.key->data(), text.data(), text.size()) == 0)
        return last.formula;
    for (unsigned i = 0; i < m_recent.size(); ++i) {
        const Recent& r = m_recent[i];
        if (r.key && r.key->size() == text.size() &&
            std::memcmp(r.key->data(), text.data(), text.size()) == 0) {
            m_last = i;
            return r.formula;
        }
    }
    const auto it = m_map.find(text);
    if (it == m_map.end()) return nullptr;
    remember(*it);
    return it->second.get();
}

std::shared_ptr<const CompiledFormula> FormulaCache::Get(std::string_view text) {
    if (const auto it = m_map.find(text); it != m_map.end()) return it->second;
    auto f = CompiledFormula::FromText(text);
    if (text.size() > kMaxKeptText) return f;
    if (m_map.size() >= kMaxKeptFormulas) {
        m_map.clear();
        m_recent = {};
    }
    const auto [it, inserted] = m_map.emplace(std::string(text), f);
    remember(*it);
    return f;
}

void FormulaCache::remember(const Map::value_type& entry) {
    m_last = m_next;
    m_recent[m_next] = Recent{&entry.first, entry.second.get()};
    m_next = (m_next + 1) % m_recent.size();
}

} // namespace kivo
