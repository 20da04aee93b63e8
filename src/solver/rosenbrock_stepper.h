#pragma once

// This header is also compiled as C++17 (see rosenbrock_stepper.cpp): the standard library only.

#include <functional>
#include <memory>
#include <vector>

namespace kivo {

/// Boost.Odeint's Rosenbrock 4 with its step-size controller and its dense output, over a
/// state of any size held in std::vector. The right-hand sides and their Jacobian come from
/// the caller; whatever they throw passes through a step unchanged.
class Rosenbrock4Stepper {
public:
    /// f(x, t) into f (sized as x).
    using Rhs = std::function<void(const std::vector<double>& x, std::vector<double>& f, double t)>;
    /// d f_i / d x_j into J[i * n + j] (n = x.size()) and d f / d t into dfdt, at (x, t).
    using Jacobian = std::function<void(const std::vector<double>& x, std::vector<double>& J,
                                        double t, std::vector<double>& dfdt)>;

    Rosenbrock4Stepper(double atol, double rtol, Rhs rhs, Jacobian jacobian);
    ~Rosenbrock4Stepper();
    Rosenbrock4Stepper(const Rosenbrock4Stepper&) = delete;
    Rosenbrock4Stepper& operator=(const Rosenbrock4Stepper&) = delete;

    /// Starts at (t0, x0).
    void Start(const std::vector<double>& x0, double t0);
    /// One try of a step of dt from the current point. Accepted: the point moves on and true
    /// is returned; refused: false. Either way dt becomes the controller's next step. An
    /// accepted step whose new state is not finite is refused instead, dt left as it was.
    bool TryStep(double& dt);
    double Time() const;
    const std::vector<double>& State() const;
    /// The state at t between the last two points (dense output).
    void StateAt(double t, std::vector<double>& x) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace kivo
