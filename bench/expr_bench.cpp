// Formula evaluation speed: EvaluateFormula (a held compiled formula), Parse (the text looked up
// in the formula cache), ParseInterpreted (lexing and parsing at every call), and the
// same formula written in C++ as the baseline. Every iteration changes t and X1..X3, so
// no result can be computed once and reused.
#include "base/problem_state.h"
#include "expr/parser.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

using kivo::ProblemState;

struct Formula {
    const char* text;
    double (*native)(const ProblemState&);
};

const Formula kFormulas[] = {
    {"-X1+SIN(T)*A", [](const ProblemState& s) { return -s.X1 + std::sin(s.T) * s.A; }},
    {"X2", [](const ProblemState& s) { return s.X2; }},
    {"X1*(28-X3)-X2", [](const ProblemState& s) { return s.X1 * (28 - s.X3) - s.X2; }},
    {"-X1-0.1*X2+COS(T)", [](const ProblemState& s) { return -s.X1 - 0.1 * s.X2 + std::cos(s.T); }},
    {"10*(X2-X1)", [](const ProblemState& s) { return 10 * (s.X2 - s.X1); }},
    {"EXP(-T)*SQRT(X1^2+X2^2)",
     [](const ProblemState& s) { return std::exp(-s.T) * std::sqrt(s.X1 * s.X1 + s.X2 * s.X2); }},
};

std::unique_ptr<ProblemState> freshState() {
    auto s = std::make_unique<ProblemState>();
    s->Choice = '1';
    kivo::First(*s, 1920, 1080);
    s->A = 0.75;
    return s;
}

// Moves the state on a little, as an integration step would.
inline void advance(ProblemState& s, double& t) {
    t += 1e-7;
    s.T = t;
    s.X1 = 0.5 - t;
    s.X2 = 1.0 + t;
    s.X3 = 2.0 * t;
}

void checkResult(benchmark::State& state, const ProblemState& s) {
    if (s.MathError || s.TokenError) state.SkipWithError("the formula failed");
}

void BM_Native(benchmark::State& state, int i) {
    auto s = freshState();
    double t = 0.1;
    const auto native = kFormulas[i].native;
    for (auto _ : state) {
        advance(*s, t);
        benchmark::DoNotOptimize(s.get());
        double v = native(*s);
        benchmark::DoNotOptimize(v);
    }
}

void BM_EvaluateFormula(benchmark::State& state, int i) {
    auto s = freshState();
    double t = 0.1;
    const auto f = kivo::Compile(*s, kFormulas[i].text);
    for (auto _ : state) {
        advance(*s, t);
        double v = kivo::EvaluateFormula(*s, *f);
        benchmark::DoNotOptimize(v);
    }
    checkResult(state, *s);
}

void BM_Parse(benchmark::State& state, int i) {
    auto s = freshState();
    double t = 0.1;
    const char* text = kFormulas[i].text;
    for (auto _ : state) {
        advance(*s, t);
        double v = kivo::Parse(*s, text);
        benchmark::DoNotOptimize(v);
    }
    checkResult(state, *s);
}

// Five equations evaluated in turn, as the integrator does: the text look-up must find
// each one without hashing.
void BM_ParseFiveInTurn(benchmark::State& state) {
    auto s = freshState();
    double t = 0.1;
    for (auto _ : state) {
        advance(*s, t);
        for (int i = 0; i < 5; ++i) {
            double v = kivo::Parse(*s, kFormulas[i].text);
            benchmark::DoNotOptimize(v);
        }
    }
    checkResult(state, *s);
    state.SetItemsProcessed(state.iterations() * 5);
}

void BM_Interpreted(benchmark::State& state, int i) {
    auto s = freshState();
    double t = 0.1;
    const char* text = kFormulas[i].text;
    for (auto _ : state) {
        advance(*s, t);
        double v = kivo::ParseInterpreted(*s, text);
        benchmark::DoNotOptimize(v);
    }
    checkResult(state, *s);
}

// Powers with huge integral exponents count their multiplications one rounded product at a
// time. A product that settles (a base below 1 stuck at the smallest subnormal or at 0) ends
// early; one that never settles costs the whole count.
enum class PowerPath { Compiled, Interpreted };

void BM_HugePower(benchmark::State& state, const char* text, PowerPath path, double x1) {
    auto s = freshState();
    double t = 0.1;
    const auto f = kivo::Compile(*s, text);
    for (auto _ : state) {
        advance(*s, t);
        if (x1 != 0.0) s->X1 = x1; // a base that stays put instead of the moving one
        double v = path == PowerPath::Compiled ? kivo::EvaluateFormula(*s, *f)
                                               : kivo::ParseInterpreted(*s, text);
        benchmark::DoNotOptimize(v);
    }
    checkResult(state, *s);
}

// .9 settles on the smallest subnormal after some 7000 factors; X1 (about 0.4 here) settles
// on 0; 1.0000001 never settles before the count is done, about 2e9 products.
BENCHMARK_CAPTURE(BM_HugePower, point9_pow_2147483647_compiled, ".9^2147483647",
                  PowerPath::Compiled, 0.0)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_HugePower, point9_pow_2147483647_interpreted, ".9^2147483647",
                  PowerPath::Interpreted, 0.0)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_HugePower, x1_pow_2000000000_settling, "X1^2000000000", PowerPath::Compiled,
                  0.0)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_HugePower, x1_pow_2000000000_unsettled, "X1^2000000000", PowerPath::Compiled,
                  1.0000001)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

#define KIVO_FORMULA_BENCHMARKS(i, name)                                                           \
    BENCHMARK_CAPTURE(BM_Native, name, i);                                                         \
    BENCHMARK_CAPTURE(BM_EvaluateFormula, name, i);                                                \
    BENCHMARK_CAPTURE(BM_Parse, name, i);                                                          \
    BENCHMARK_CAPTURE(BM_Interpreted, name, i)

KIVO_FORMULA_BENCHMARKS(0, neg_x1_plus_sin_t_times_a);
KIVO_FORMULA_BENCHMARKS(1, x2);
KIVO_FORMULA_BENCHMARKS(2, lorenz_x1_28_minus_x3_minus_x2);
KIVO_FORMULA_BENCHMARKS(3, neg_x1_minus_tenth_x2_plus_cos_t);
KIVO_FORMULA_BENCHMARKS(4, ten_times_x2_minus_x1);
KIVO_FORMULA_BENCHMARKS(5, exp_neg_t_times_sqrt_sum_of_squares);
BENCHMARK(BM_ParseFiveInTurn);

} // namespace
