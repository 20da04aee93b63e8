#pragma once

#include <memory>

namespace kivo {

struct ProblemState;
class CompiledFormula;

/// The value of the user function Y at the current time: the formula SFunc evaluated
/// with t read from s.T (callers set T to the time they mean before calling). An error
/// leaves MathError or TokenError set and gives 0.
double W(ProblemState& s, double t);

/// Y at t; the name the rest of Kivo uses. Same as W.
double Fn(ProblemState& s, double t);

/// The value of the periodic user function Z at t.
///
/// t is first reduced into the period [DMinT, DMinT + Period] (a t equal to the end of the
/// period stays there); both pieces Z1Str and Z2Str are evaluated with the formula
/// variable t standing for the reduced time (s.T is set for the evaluation and put back
/// afterwards), and combined as
///   Z = (u(DMinT + Cut) - u(DMinT)) * z1 + (u(DMinT + Period) - u(DMinT + Cut)) * z2
/// with u(x) = 1 when x > reduced t, else 0. So Z = z1 on [DMinT, DMinT + Cut),
/// Z = z2 on [DMinT + Cut, DMinT + Period) and 0 at DMinT + Period itself.
///
/// Both pieces are always evaluated; an error in either one leaves MathError or
/// TokenError set when ZZ returns.
double ZZ(ProblemState& s, double t);

/// Z at t; the name the rest of Kivo uses. Same as ZZ.
double ZN(ProblemState& s, double t);

namespace detail {

/// Y and Z over formulas compiled once, for loops that evaluate them many times.
/// Gives exactly what W and ZZ give for the texts the formulas were compiled from.
double YValue(ProblemState& s, const CompiledFormula& y);
double ZValue(ProblemState& s, double t, const CompiledFormula& z1, const CompiledFormula& z2);

/// t reduced into one period of Z anchored at DMinT, by repeated subtraction or addition
/// of the period.
double ReduceIntoPeriod(double t, double dMinT, double period);

} // namespace detail

} // namespace kivo
