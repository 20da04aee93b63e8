// The yardstick for `kivo solve` end to end: the same five-equation run (fourth-order
// Runge-Kutta, 9999 steps of 0.1, the time advanced by two half steps, the change test)
// written by hand in C++, printing the same lines. Compare, from a release build:
//
//   hyperfine -N --warmup 3 ./bench_solve_baseline "./kivo solve --eq X2
//     --eq -X1+0.5*(X3-X1)-0.1*X2 --eq X4 --eq -X3+0.5*(X1-X3)+COS(T)*0.2 --eq -X5+X1*X3
//     --init 1 --end 999.9 --step 0.1"   (the kivo command on one line)
#include <cmath>
#include <cstdio>
#include <string>

namespace {

void rhs(double t, const double x[5], double f[5]) {
    f[0] = x[1];
    f[1] = -x[0] + 0.5 * (x[2] - x[0]) - 0.1 * x[1];
    f[2] = x[3];
    f[3] = -x[2] + 0.5 * (x[0] - x[2]) + std::cos(t) * 0.2;
    f[4] = -x[4] + x[0] * x[2];
}

void line(std::string& out, double t, const double x[5]) {
    char buf[128];
    const int n = std::snprintf(buf, sizeof buf, "%8.3f%10.4f%10.4f%10.4f%10.4f%10.4f\n", t, x[0],
                                x[1], x[2], x[3], x[4]);
    out.append(buf, static_cast<std::size_t>(n));
}

} // namespace

int main() {
    const double h = 0.1;
    const int steps = static_cast<int>(std::nearbyint(999.9 / h));
    double t = 0, x[5] = {1, 0, 0, 0, 0};
    std::string out;
    out.reserve(static_cast<std::size_t>(steps + 1) * 59);
    line(out, t, x);
    for (int k = 1; k <= steps; ++k) {
        double k1[5], k2[5], k3[5], k4[5], f[5], y[5];
        rhs(t, x, f);
        for (int i = 0; i < 5; ++i) {
            k1[i] = h * f[i];
            y[i] = x[i] + 0.5 * k1[i];
        }
        const double mid = t + 0.5 * h;
        rhs(mid, y, f);
        for (int i = 0; i < 5; ++i) {
            k2[i] = h * f[i];
            y[i] = x[i] + 0.5 * k2[i];
        }
        rhs(mid, y, f);
        for (int i = 0; i < 5; ++i) {
            k3[i] = h * f[i];
            y[i] = x[i] + k3[i];
        }
        t = mid + 0.5 * h;
        rhs(t, y, f);
        double change = 0;
        for (int i = 0; i < 5; ++i) {
            k4[i] = h * f[i];
            const double next = x[i] + (((2 * k2[i] + k1[i]) + 2 * k3[i]) + k4[i]) / 6;
            change = std::fmax(change, std::fabs(next - x[i]));
            x[i] = next;
        }
        if (!(change < 100)) break;
        line(out, t, x);
    }
    return std::fwrite(out.data(), 1, out.size(), stdout) == out.size() ? 0 : 1;
}
