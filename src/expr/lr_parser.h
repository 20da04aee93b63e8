#pragma once

// The shift-reduce parser of the formula language, written once for its two users: the
// interpreter computes each phrase's value as it reduces it, the compiler builds the
// expression tree of the compiled form. The tables below are the grammar:
//
//    1 E -> E + T     5 T -> T / F     9 K -> - V        13 W -> Var
//    2 E -> E - T     6 T -> F        10 K -> V          14 W -> ( E )
//    3 E -> T         7 F -> K ^ F    11 V -> Var : Var  15 W -> Num
//    4 T -> T * F     8 F -> K        12 V -> W          16 W -> Func ( E )

#include "expr/lexer.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace kivo::expr {

inline constexpr int kStackSize = 50;

enum class ActionKind : std::uint8_t { Error, Shift, Reduce, Accept };

struct Action {
    ActionKind kind = ActionKind::Error;
    std::uint8_t target = 0; // state to shift to, or production to reduce by
};

inline constexpr int kStateCount = 30;

using ActionTable = std::array<std::array<Action, kTokenKindCount>, kStateCount>;

constexpr ActionTable makeActionTable() {
    ActionTable t{};
    auto on = [&](int state, TokenKind tok, ActionKind k, int target) {
        t[state][static_cast<int>(tok)] = Action{k, static_cast<std::uint8_t>(target)};
    };
    auto shift = [&](int state, TokenKind tok, int to) { on(state, tok, ActionKind::Shift, to); };
    auto otherwise = [&](int state, int production) {
        for (int k = 0; k < kTokenKindCount; ++k)
            if (t[state][k].kind == ActionKind::Error)
                t[state][k] = Action{ActionKind::Reduce, static_cast<std::uint8_t>(production)};
    };
    for (int s : {0, 9, 12, 13, 14, 15, 16, 20}) {
        shift(s, TokenKind::Num, 10);
        shift(s, TokenKind::Var, 7);
        shift(s, TokenKind::Func, 11);
        shift(s, TokenKind::Minus, 5);
        shift(s, TokenKind::OParen, 9);
    }
    on(1, TokenKind::Eol, ActionKind::Accept, 0);
    shift(1, TokenKind::Plus, 12);
    shift(1, TokenKind::Minus, 13);
    shift(2, TokenKind::Times, 14);
    shift(2, TokenKind::Divide, 15);
    otherwise(2, 3);
    otherwise(3, 6);
    shift(4, TokenKind::Expo, 16);
    otherwise(4, 8);
    shift(5, TokenKind::Num, 10);
    shift(5, TokenKind::Var, 7);
    shift(5, TokenKind::Func, 11);
    shift(5, TokenKind::OParen, 9);
    otherwise(6, 10);
    shift(7, TokenKind::Colon, 18);
    otherwise(7, 13);
    otherwise(8, 12);
    otherwise(10, 15);
    shift(11, TokenKind::OParen, 20);
    otherwise(17, 9);
    shift(18, TokenKind::Var, 26);
    shift(19, TokenKind::Plus, 12);
    shift(19, TokenKind::Minus, 13);
    shift(19, TokenKind::CParen, 27);
    shift(21, TokenKind::Times, 14);
    shift(21, TokenKind::Divide, 15);
    otherwise(21, 1);
    shift(22, TokenKind::Times, 14);
    shift(22, TokenKind::Divide, 15);
    otherwise(22, 2);
    otherwise(23, 4);
    otherwise(24, 5);
    otherwise(25, 7);
    otherwise(26, 11);
    otherwise(27, 14);
    shift(28, TokenKind::Plus, 12);
    shift(28, TokenKind::Minus, 13);
    shift(28, TokenKind::CParen, 29);
    otherwise(29, 16);
    return t;
}

inline constexpr ActionTable kActions = makeActionTable();

/// Number of stack entries each production's right-hand side takes (index = production).
inline constexpr std::uint8_t kRhsLength[17] = {0, 3, 3, 1, 3, 3, 1, 3, 1, 2, 1, 3, 1, 1, 3, 1, 4};

/// The state reached after reducing `production` with `state` on top; 255 where the
/// grammar has no entry (never reached).
constexpr std::uint8_t GotoState(int production, int state) {
    if (production <= 3) { // E
        switch (state) {
        case 0:
            return 1;
        case 9:
            return 19;
        case 20:
            return 28;
        }
    } else if (production <= 6) { // T
        switch (state) {
        case 0:
        case 9:
        case 20:
            return 2;
        case 12:
            return 21;
        case 13:
            return 22;
        }
    } else if (production <= 8) { // F
        switch (state) {
        case 0:
        case 9:
        case 12:
        case 13:
        case 20:
            return 3;
        case 14:
            return 23;
        case 15:
            return 24;
        case 16:
            return 25;
        }
    } else if (production <= 10) { // K
        switch (state) {
        case 0:
        case 9:
        case 12:
        case 13:
        case 14:
        case 15:
        case 16:
        case 20:
            return 4;
        }
    } else if (production <= 12) { // V
        switch (state) {
        case 0:
        case 9:
        case 12:
        case 13:
        case 14:
        case 15:
        case 16:
        case 20:
            return 6;
        case 5:
            return 17;
        }
    } else { // W
        switch (state) {
        case 0:
        case 5:
        case 9:
        case 12:
        case 13:
        case 14:
        case 15:
        case 16:
        case 20:
            return 8;
        }
    }
    return 255;
}

/// How a parse ended.
struct ParseOutcome {
    bool accepted = false;
    bool tokenError = false;
    bool stackOverflow = false;
    bool lexMathError = false; ///< a number's text was invalid
    /// On a syntax error: how many characters of the input were read, the token that could
    /// not be taken included.
    std::size_t readLength = 0;
};

/// Runs the parser over a rewritten formula text. `Sem` gives the meaning of the phrases:
///   using Value;
///   Value Number(double), Variable(VarId), Neg(Value), Add/Sub/Mul/Div/Pow(Value, Value),
///   Function(FuncId, Value); void StackOverflow(); void Accept(Value);
///   void Abandon(Value) — called on a syntax error for each computed phrase left on the stack.
template <class Sem> ParseOutcome RunParser(std::string_view input, Sem& sem) {
    using Value = typename Sem::Value;
    struct Entry {
        TokenRec tok;
        Value value{};
        bool computed = false; // value holds a reduced phrase
    };

    ParseOutcome out;
    Lexer lex(input);
    TokenRec cur;
    Entry stack[kStackSize];
    int top = 0;

    auto push = [&](const Entry& e) {
        if (top == kStackSize) {
            out.tokenError = true;
            out.stackOverflow = true;
            sem.StackOverflow();
            return;
        }
        stack[top++] = e;
    };

    push(Entry{});
    TokenKind lookahead = lex.NextToken(cur);

    while (!out.tokenError) {
        const Action a = kActions[stack[top - 1].tok.State][static_cast<int>(lookahead)];
        switch (a.kind) {
        case ActionKind::Error:
            out.tokenError = true;
            out.readLength = input.size() - std::min(input.size(), lex.Input().size());
            break;
        case ActionKind::Accept:
            out.accepted = true;
            out.lexMathError = lex.MathError;
            sem.Accept(stack[top - 1].value);
            return out;
        case ActionKind::Shift: {
            Entry e;
            e.tok = cur;
            e.tok.State = a.target;
            push(e);
            lookahead = lex.NextToken(cur);
            break;
        }
        case ActionKind::Reduce: {
            const int p = a.target;
            top -= kRhsLength[p];
            const Entry* rhs = stack + top;
            Value v{};
            switch (p) {
            case 1:
                v = sem.Add(rhs[0].value, rhs[2].value);
                break;
            case 2:
                v = sem.Sub(rhs[0].value, rhs[2].value);
                break;
            case 4:
                v = sem.Mul(rhs[0].value, rhs[2].value);
                break;
            case 5:
                v = sem.Div(rhs[0].value, rhs[2].value);
                break;
            case 7:
                v = sem.Pow(rhs[0].value, rhs[2].value);
                break;
            case 9:
                v = sem.Neg(rhs[1].value);
                break;
            case 11:
                v = sem.Variable(rhs[2].tok.Name);
                break;
            case 13:
                v = sem.Variable(rhs[0].tok.Name);
                break;
            case 14:
                v = rhs[1].value;
                break;
            case 15:
                v = sem.Number(rhs[0].tok.Value);
                break;
            case 16:
                v = sem.Function(rhs[0].tok.FuncName, rhs[2].value);
                break;
            default:
                v = rhs[0].value;
                break; // 3, 6, 8, 10, 12
            }
            Entry e;
            e.tok = cur;
            e.tok.State = GotoState(p, stack[top - 1].tok.State);
            if (e.tok.State == 255) { // not in the tables; the grammar never gets here
                out.tokenError = true;
                break;
            }
            e.value = v;
            e.computed = true;
            push(e); // cannot overflow: at least one entry was popped
            break;
        }
        }
    }
    out.lexMathError = lex.MathError;
    for (int i = 0; i < top; ++i)
        if (stack[i].computed) sem.Abandon(stack[i].value);
    return out;
}

} // namespace kivo::expr
