#include "expr/compiled_formula.h"

#include "app/problem_state.h"
#include "app/services.h"
#include "expr/functions.h"
#include "expr/lexer.h"
#include "expr/lr_parser.h"

#include <cstddef>
#include <cstring>
#include <optional>
#include <stdexcept>

namespace kivo {

using namespace expr;

namespace {

// The variables live in ProblemState, which holds strings and vectors too; GCC supports
// offsetof on such a class and the compiled form reads the doubles at these offsets.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
std::uint32_t stateOffset(VarId v) {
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
    return static_cast<std::uint32_t>(off);
}
const std::uint32_t kY1 = static_cast<std::uint32_t>(offsetof(ProblemState, Y1));
const std::uint32_t kZ1 = static_cast<std::uint32_t>(offsetof(ProblemState, Z1));
#pragma GCC diagnostic pop

// The expression tree built while parsing.
struct Node {
    enum Kind : std::uint8_t { Const, Var, Neg, Add, Sub, Mul, Div, Pow, Func };
    Kind kind = Const;
    FuncId fn = FuncId::ABS;
    int a = -1, b = -1;
    double value = 0.0;    // Const
    std::uint32_t var = 0; // Var: byte offset in ProblemState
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
        n.var = stateOffset(v);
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

// An operand that needs no operation of its own.
struct Shape {
    enum Kind : std::uint8_t { K, V, KV, VV, VK, VN }; // the order of KIVO_OPERAND_SHAPES
    Kind kind = K;
    double k = 0.0;
    std::uint32_t off = 0, off2 = 0;
    std::int32_t n = 0;
};

// What an operation does with its operand; the order of the ops of each shape.
enum ShapeUse : int { Ld, PushLd, AddL, SubL, MulL, DivL, PowL, AddR, SubR, MulR, DivR, PowR };
constexpr int kShapeUses = 12;

struct TooDeep {};

} // namespace

// Turns the tree into a program for the accumulator machine. Subtrees are independent (a
// phrase's value depends only on its parts, and math errors only accumulate), so the order
// in which they are computed is free; each operation keeps its operands' order.
class FormulaCompiler {
public:
    FormulaCompiler(CompiledFormula& f, const std::vector<Node>& nodes)
        : m_code(f.m_code), m_nodes(nodes) {}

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
            if (n.fn == FuncId::Y || n.fn == FuncId::Z) {
                // The hooks' values do not depend on the argument; only its errors count.
                Shape v;
                v.kind = Shape::V;
                v.off = n.fn == FuncId::Y ? kY1 : kZ1;
                emit(v, Ld);
            } else {
                emit(functionOp(n.fn));
            }
            return;
        case Node::Pow: {
            std::int64_t count = 0;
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
            sh.off = n.var;
            return sh;
        }
        if (n.kind == Node::Func && (n.fn == FuncId::Y || n.fn == FuncId::Z) && !mayFail(n.a)) {
            sh.kind = Shape::V;
            sh.off = n.fn == FuncId::Y ? kY1 : kZ1;
            return sh;
        }
        return std::nullopt;
    }

    std::optional<Shape> simple(int i) const {
        if (auto sh = leaf(i)) return sh;
        const Node& n = node(i);
        if (n.kind == Node::Mul) {
            const auto a = leaf(n.a);
            const auto b = leaf(n.b);
            if (!a || !b || (a->kind == Shape::K && b->kind == Shape::K)) return std::nullopt;
            Shape sh;
            if (a->kind == Shape::K) {
                sh.kind = Shape::KV;
                sh.k = a->k;
                sh.off = b->off;
            } else if (b->kind == Shape::K) {
                sh.kind = Shape::VK;
                sh.off = a->off;
                sh.k = b->k;
            } else {
                sh.kind = Shape::VV;
                sh.off = a->off;
                sh.off2 = b->off;
            }
            return sh;
        }
        if (n.kind == Node::Pow) {
            const auto a = leaf(n.a);
            std::int64_t count = 0;
            if (a && a->kind == Shape::V && node(n.b).kind == Node::Const &&
                countedExponent(node(n.b).value, count) && count >= 1) {
                Shape sh;
                sh.kind = Shape::VN;
                sh.off = a->off;
                sh.n = static_cast<std::int32_t>(count);
                return sh;
            }
        }
        return std::nullopt;
    }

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
            if (++m_depth > kMaxStack) throw TooDeep{};
            gen(n.b);
            --m_depth;
            // The right operand starts by loading: push and load in one operation.
            const int first = static_cast<int>(m_code[push + 1].op);
            if (first < 6 * kShapeUses && first % kShapeUses == Ld) {
                m_code[push] = m_code[push + 1];
                m_code[push].op = static_cast<Op>(first + (PushLd - Ld));
                m_code.erase(m_code.begin() + static_cast<std::ptrdiff_t>(push) + 1);
            }
            emit(stacked);
        }
    }

    void emit(const Shape& sh, ShapeUse use) {
        Instr in;
        in.op = static_cast<Op>(static_cast<int>(sh.kind) * kShapeUses + use);
        in.k = sh.k;
        in.off = sh.off;
        in.off2 = sh.off2;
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

static_assert(static_cast<int>(Op::LdV) == 1 * kShapeUses + Ld);
static_assert(static_cast<int>(Op::RPowVN) == 6 * kShapeUses - 1);
static_assert(static_cast<int>(Op::PushLdKV) == 2 * kShapeUses + PushLd);
static_assert(static_cast<int>(Op::SubVV) == 3 * kShapeUses + SubL);
static_assert(static_cast<int>(Op::RDivVK) == 4 * kShapeUses + DivR);

std::shared_ptr<const CompiledFormula> CompiledFormula::FromText(std::string_view text) {
    const std::string input = RewriteFormula(text);
    TreeBuilder tree;
    const ParseOutcome out = RunParser(input, tree);

    auto f = std::make_shared<CompiledFormula>();
    f->m_tokenError = out.tokenError;
    f->m_overflow = out.stackOverflow;
    f->m_lexMathError = out.lexMathError;
    FormulaCompiler gen(*f, tree.nodes);
    try {
        if (out.tokenError) {
            // The phrases computed before the syntax error still decide MathError.
            if (!out.lexMathError)
                for (int root : tree.abandoned)
                    if (gen.mayFail(root)) gen.gen(root);
        } else if (!out.lexMathError) {
            gen.gen(tree.result);
        }
    } catch (const TooDeep&) {
        f->m_code.clear();
        f->m_interpret = true;
        f->m_text = std::string(text);
    }
    f->m_code.shrink_to_fit();
    return f;
}

double CompiledFormula::run(const ProblemState& s, bool& err) const {
    const char* const sb = reinterpret_cast<const char*>(&s);
    auto var = [sb](std::uint32_t off) { return *reinterpret_cast<const double*>(sb + off); };
    double stack[kMaxStack];
    int sp = 0;
    double acc = 0.0;
    bool e = false;
    for (const Instr *p = m_code.data(), *end = p + m_code.size(); p != end; ++p) {
        switch (p->op) {
#define KIVO_VALUE_K (p->k)
#define KIVO_VALUE_V (var(p->off))
#define KIVO_VALUE_KV (p->k * var(p->off))
#define KIVO_VALUE_VV (var(p->off) * var(p->off2))
#define KIVO_VALUE_VK (var(p->off) * p->k)
#define KIVO_VALUE_VN (PowerCount(var(p->off), p->n, e))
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
        case Op::U:
            acc = FnU(acc, s.Step, e);
            break;
        }
    }
    err = e;
    return acc;
}

double CompiledFormula::Evaluate(ProblemState& s) const {
    if (m_interpret) return ParseInterpreted(s, m_text);
    s.TokenError = false;
    s.MathError = false;
    bool err = false;
    const double v = run(s, err);
    if (m_tokenError) {
        s.TokenError = true;
        s.MathError = err || m_lexMathError;
        if (m_overflow && s.Messages) s.Messages->ShowMessage("Stack overflow");
        return 0.0;
    }
    if (err || m_lexMathError) {
        s.MathError = true;
        return 0.0;
    }
    return v;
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

namespace {

FormulaCache& cacheOf(ProblemState& s) {
    if (!s.Formulas) s.Formulas = std::make_shared<FormulaCache>();
    return *s.Formulas;
}

} // namespace

double Parse(ProblemState& s, std::string_view text, double) {
    FormulaCache& cache = cacheOf(s);
    if (const CompiledFormula* f = cache.Find(text)) return f->Evaluate(s);
    return cache.Get(text)->Evaluate(s);
}

std::shared_ptr<const CompiledFormula> Compile(ProblemState& s, std::string_view text) {
    return cacheOf(s).Get(text);
}

double Evaluate(ProblemState& s, const CompiledFormula& f) {
    return f.Evaluate(s);
}

} // namespace kivo
