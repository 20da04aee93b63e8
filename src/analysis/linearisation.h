#pragma once

#include <array>
#include <complex>
#include <string>
#include <vector>

/// The linear part of a system at an equilibrium: its Jacobian, the eigenvalues and what they
/// say about the motion nearby.
namespace kivo {

/// An M x M matrix (M <= 5), row i the partial derivatives of Xi' (indices from 0).
using Jacobian = std::array<std::array<double, 5>, 5>;

enum class EquilibriumType {
    // Two equations
    Saddle,
    StableNode,
    UnstableNode,
    StableSpiral,
    UnstableSpiral,
    Centre,
    // Any number of equations: every eigenvalue off the imaginary axis, all on one side
    // (one, or three to five equations) ...
    Stable,
    Unstable,
    // ... or on both sides (three to five equations; with two it is Saddle).
    SaddleN,
    // An eigenvalue on the imaginary axis that makes no centre: zero, or (with three to five
    // equations) any purely imaginary one.
    Degenerate,
};

/// Eigenvalues and type of a Jacobian.
struct Linearisation {
    /// Sorted by real part, smallest (the most stable) first; eigenvalues of the same real
    /// part by the size of their imaginary part, largest first, and of the same size the
    /// positive one first, so that a complex pair sits together with its positive imaginary
    /// part first. The order is that of the values Eigenvalues gives, before the parts within
    /// the tolerance are set to 0.
    std::vector<std::complex<double>> eigenvalues;
    EquilibriumType type = EquilibriumType::Degenerate;
    /// Dimensions of the stable and the unstable subspace (eigenvalues left and right of the
    /// imaginary axis, counted with their multiplicity).
    int stableDimension = 0;
    int unstableDimension = 0;
};

/// The eigenvalues of the leading m x m block of `j`: in closed form for m <= 2 (the roots of
/// the characteristic polynomial, computed without cancellation), by the QR algorithm
/// (Eigen) for m >= 3. In the order of Linearisation::eigenvalues: by real part, smallest
/// first.
std::vector<std::complex<double>> Eigenvalues(const Jacobian& j, int m);

/// A real or an imaginary part of an eigenvalue within this fraction of the Jacobian's size
/// (its Frobenius norm) is zero: about what the Jacobian by differences can tell from zero.
inline constexpr double kZeroEigenTolerance = 1e-7;

/// The eigenvalues of the leading m x m block and the equilibrium's type, by one rule: a real
/// or imaginary part within kZeroEigenTolerance of the Jacobian's size is zero, and is stored
/// (and so shown) as 0. A pair whose real parts are zero lies on the imaginary axis (a centre
/// with two equations), an eigenvalue whose parts are both zero is zero (degenerate, in every
/// dimension), and imaginary parts that are zero make real eigenvalues (a node, not a spiral).
Linearisation Linearise(const Jacobian& j, int m);

/// The type as Kivo names it: "saddle", "stable node", "unstable node", "stable spiral",
/// "unstable spiral", "centre", "stable", "unstable", "degenerate"; with three to five
/// equations the dimensions follow in parentheses, as "saddle (stable 2, unstable 1)".
std::string TypeName(const Linearisation& l, int m);

/// The eigenvalues as text: each real one as a number, each complex pair once as "re±imi"
/// (a lone complex one as "re+imi" or "re-imi"), separated by a space. Numbers are written
/// with the fewest digits that read back as the same double, or with `significant` digits
/// ("%.*g") when it is given.
std::string EigenvaluesText(const std::vector<std::complex<double>>& eigenvalues,
                            int significant = 0);

/// A double with the fewest digits that read back as the same value ("0.1", "-2.5e-07",
/// "inf", "nan"); never "-0".
std::string ShortestText(double v);

/// A double with `significant` digits as "%.*g" writes it; never "-0" or "-nan".
std::string SignificantText(double v, int significant);

} // namespace kivo
