/*
 * Classifies an equilibrium from its Jacobian and writes the outcome as text. Linearise is the
 * central step: it takes sorted raw values from Eigenvalues, rounds near-zero parts to exactly 0,
 * counts the values on each side of the imaginary axis and derives the type from the counts. The
 * text functions work on that result, and EigenvaluesText relies on the exact zeros and on the
 * sort order, so values should pass through Linearise first. Nothing is kept between calls.
 */
#include "analysis/linearisation.h"

#include <Eigen/Eigenvalues>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace kivo {

namespace {

using Complex = std::complex<double>;

/// The roots of the characteristic polynomial of [[a, b], [c, d]].
std::vector<Complex> eigenvalues2(double a, double b, double c, double d) {
    const double half = 0.5 * (a + d);
    // ((a - d) / 2)^2 + bc is the discriminant without the cancellation of half^2 - det.
    const double e = 0.5 * (a - d);
    const double disc = e * e + b * c;
    // A NaN entry makes this test false and comes out as NaN roots, which Linearise then reports
    // as degenerate.
    if (disc < 0) {
        const double im = std::sqrt(-disc);
        return {Complex(half, im), Complex(half, -im)};
    }
    // The root of larger size first, the other one from the product of the roots.
    const double big = half + std::copysign(std::sqrt(disc), half);
    // For [[-3, 0], [0, -1]], half is -2 and disc is 1, so big is -3, det is 3 and small is -1.
    // Giving the square root the sign of half means the two terms never cancel. big is 0 only when
    // both roots are, hence the guard on the division.
    const double det = a * d - b * c;
    const double small = big != 0 ? det / big : 0.0;
    return {Complex(big, 0), Complex(small, 0)};
}

double frobenius(const Jacobian& j, int m) {
    double sum = 0;
    for (int r = 0; r < m; ++r)
        for (int c = 0; c < m; ++c)
            sum += j[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] *
                   j[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
    return std::sqrt(sum);
}

} // namespace

std::vector<Complex> Eigenvalues(const Jacobian& j, int m) {
    // Jacobian holds 5 x 5 entries, so a larger m would index past its end.
    m = std::clamp(m, 1, 5);
    std::vector<Complex> values;
    if (m == 1) {
        values = {Complex(j[0][0], 0)};
    } else if (m == 2) {
        values = eigenvalues2(j[0][0], j[0][1], j[1][0], j[1][1]);
    } else {
        Eigen::MatrixXd a(m, m);
        for (int r = 0; r < m; ++r)
            for (int c = 0; c < m; ++c)
                a(r, c) = j[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
        // The false skips the eigenvectors, which are not used here.
        Eigen::EigenSolver<Eigen::MatrixXd> solver(a, false);
        if (solver.info() == Eigen::Success) {
            for (int i = 0; i < m; ++i)
                values.push_back(solver.eigenvalues()[i]);
        } else {
            // A failed solve still gives m values; being NaN, they survive the rounding in
            // Linearise and set its bad flag.
            const double nan = std::nan("");
            values.assign(static_cast<std::size_t>(m), Complex(nan, nan));
        }
    }
    std::sort(values.begin(), values.end(), [](const Complex& x, const Complex& y) {
        if (x.real() != y.real()) return x.real() < y.real();
        if (std::fabs(x.imag()) != std::fabs(y.imag()))
            return std::fabs(x.imag()) > std::fabs(y.imag());
        return x.imag() > y.imag();
    });
    return values;
}

Linearisation Linearise(const Jacobian& j, int m) {
    m = std::clamp(m, 1, 5);
    Linearisation l;
    l.eigenvalues = Eigenvalues(j, m);
    // The tolerance scales with the matrix: for diag(3, 4) the norm is 5 and tol is 5e-7. A zero
    // matrix gives tol 0, which is why the tests below use <= for zero.
    const double tol = kZeroEigenTolerance * frobenius(j, m);
    // The one rule: a real or imaginary part within tol is zero, in the type and in the
    // eigenvalues as they are shown.
    for (Complex& v : l.eigenvalues)
        v = Complex(std::fabs(v.real()) <= tol ? 0.0 : v.real(),
                    std::fabs(v.imag()) <= tol ? 0.0 : v.imag());

    int centre = 0;
    bool zero = false, bad = false, complexPair = false;
    for (const Complex& v : l.eigenvalues) {
        if (!std::isfinite(v.real()) || !std::isfinite(v.imag())) bad = true;
        if (std::abs(v) <= tol) zero = true;
        if (v.real() < -tol)
            ++l.stableDimension;
        else if (v.real() > tol)
            ++l.unstableDimension;
        else
            ++centre;
        if (std::fabs(v.imag()) > tol) complexPair = true;
    }
    // The dimensions counted so far are kept: eigenvalues -2 and 0 give a degenerate type with
    // stableDimension 1.
    if (bad || zero) {
        l.type = EquilibriumType::Degenerate;
        return l;
    }
    if (m == 2) {
        // Both values of a pair share one real part, so they land in the same count. [[0, 1], [-1,
        // 0]] gives i and -i, centre is 2 and the type is Centre.
        if (complexPair) {
            l.type = centre == 2                ? EquilibriumType::Centre
                     : l.stableDimension == 2   ? EquilibriumType::StableSpiral
                     : l.unstableDimension == 2 ? EquilibriumType::UnstableSpiral
                                                : EquilibriumType::Degenerate;
        } else {
            l.type = l.stableDimension == 2     ? EquilibriumType::StableNode
                     : l.unstableDimension == 2 ? EquilibriumType::UnstableNode
                     : l.stableDimension == 1 && l.unstableDimension == 1
                         ? EquilibriumType::Saddle
                         : EquilibriumType::Degenerate;
        }
        return l;
    }
    // Zero eigenvalues have already returned, so a count here means a purely imaginary pair.
    if (centre > 0)
        l.type = EquilibriumType::Degenerate;
    else if (l.unstableDimension == 0)
        l.type = EquilibriumType::Stable;
    else if (l.stableDimension == 0)
        l.type = EquilibriumType::Unstable;
    else
        l.type = EquilibriumType::SaddleN;
    return l;
}

std::string TypeName(const Linearisation& l, int m) {
    std::string name;
    switch (l.type) {
    case EquilibriumType::Saddle:
    case EquilibriumType::SaddleN:
        name = "saddle";
        break;
    case EquilibriumType::StableNode:
        name = "stable node";
        break;
    case EquilibriumType::UnstableNode:
        name = "unstable node";
        break;
    case EquilibriumType::StableSpiral:
        name = "stable spiral";
        break;
    case EquilibriumType::UnstableSpiral:
        name = "unstable spiral";
        break;
    case EquilibriumType::Centre:
        name = "centre";
        break;
    case EquilibriumType::Stable:
        name = "stable";
        break;
    case EquilibriumType::Unstable:
        name = "unstable";
        break;
    case EquilibriumType::Degenerate:
        name = "degenerate";
        break;
    }
    // The two numbers need not add up to m, because values on the imaginary axis are in neither.
    if (m >= 3)
        name += " (stable " + std::to_string(l.stableDimension) + ", unstable " +
                std::to_string(l.unstableDimension) + ")";
    return name;
}

std::string ShortestText(double v) {
    // Returning early keeps the sign of a NaN out of the text.
    if (std::isnan(v)) return "nan";
    if (v == 0) v = 0; // no "-0"
    char buf[64];
    // to_chars writes no terminating null, so the string is built from the end pointer it returns.
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string SignificantText(double v, int significant) {
    if (std::isnan(v)) return "nan";
    if (v == 0) v = 0;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*g", std::clamp(significant, 1, 17), v);
    return buf;
}

std::string EigenvaluesText(const std::vector<Complex>& eigenvalues, int significant) {
    auto number = [significant](double v) {
        return significant > 0 ? SignificantText(v, significant) : ShortestText(v);
    };
    std::string text;
    auto add = [&text](const std::string& part) {
        if (!text.empty()) text += ' ';
        text += part;
    };
    for (std::size_t i = 0; i < eigenvalues.size(); ++i) {
        const Complex& v = eigenvalues[i];
        // An exact test, enough because Linearise has stored negligible imaginary parts as 0.
        if (v.imag() == 0) {
            add(number(v.real()));
            continue;
        }
        const std::string re = number(v.real());
        // A pair is recognised only with its positive part first and its exact conjugate next, as
        // the sort leaves it: (-1, 2), (-1, -2) becomes "-1±2i". The extra ++i then passes over
        // the conjugate.
        if (v.imag() > 0 && i + 1 < eigenvalues.size() && eigenvalues[i + 1] == std::conj(v)) {
            add(re + "\u00b1" + number(v.imag()) + "i");
            ++i;
            continue;
        }
        add(re + (v.imag() > 0 ? "+" : "-") + number(std::fabs(v.imag())) + "i");
    }
    return text;
}

} // namespace kivo
