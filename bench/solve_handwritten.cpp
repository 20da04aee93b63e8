// The yardstick for `kivo solve` end to end: each problem of the batch benchmark
// (batch_peers.cpp) solved by a program written by hand in C++ for that one problem, with
// the same arithmetic as Kivo (fourth-order Runge-Kutta at a fixed step, the time advanced
// by two half steps, the change test) and writing the same bytes: the solution list, or the
// comma-separated values at full precision.
//
//   bench_solve_handwritten lorenz|damped|one|five list|csv FILE
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// One system of up to five equations. The run starts at t = 0 with the first m values of init; rhs
// must fill f[0] to f[m-1] and may leave the rest unset.
struct Problem {
    const char* name;
    int m;
    double h, end;
    double init[5];
    void (*rhs)(double t, const double* x, double* f);
};

const Problem kProblems[] = {
    {"lorenz",
     3,
     0.01,
     99.99,
     {1, 1, 1, 0, 0},
     [](double, const double* x, double* f) {
         f[0] = 10 * (x[1] - x[0]);
         f[1] = 28 * x[0] - x[1] - x[0] * x[2];
         // The 8.0 keeps the division in floating point; 8 / 3 in integers would give 2.
         f[2] = x[0] * x[1] - 8.0 / 3 * x[2];
     }},
    {"damped",
     2,
     0.1,
     999.9,
     {1, 0, 0, 0, 0},
     [](double, const double* x, double* f) {
         f[0] = x[1];
         f[1] = -x[0] - 0.2 * x[1];
     }},
    {"one",
     1,
     0.1,
     999.9,
     {1, 0, 0, 0, 0},
     [](double t, const double* x, double* f) { f[0] = -x[0] + std::sin(t); }},
    {"five",
     5,
     0.1,
     999.9,
     {1, 0, 0, 0, 0},
     [](double t, const double* x, double* f) {
         f[0] = x[1];
         f[1] = -x[0] + 0.5 * (x[2] - x[0]) - 0.1 * x[1];
         f[2] = x[3];
         f[3] = -x[2] + 0.5 * (x[0] - x[2]) + std::cos(t) * 0.2;
         f[4] = -x[4] + x[0] * x[2];
     }},
};

// Pads on the left to the width but never cuts: a longer number pushes the columns after it to the
// right. The buffer has room for the 309 integer digits of the largest double plus sign, point and
// decimals.
void fixed(std::string& out, double v, int width, int decimals) {
    char buf[330];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    const auto n = static_cast<int>(r.ptr - buf);
    if (n < width) out.append(static_cast<std::size_t>(width - n), ' ');
    out.append(buf, r.ptr);
}

void line(std::string& out, const Problem& p, bool csv, double t, const double* x) {
    char buf[32];
    if (csv) {
        // Without a precision, to_chars writes the shortest text that reads back as the same
        // double.
        out.append(buf, std::to_chars(buf, buf + sizeof buf, t).ptr);
        for (int i = 0; i < p.m; ++i) {
            out += ',';
            out.append(buf, std::to_chars(buf, buf + sizeof buf, x[i]).ptr);
        }
    } else {
        fixed(out, t, 8, 3);
        if (p.m == 1) out += ' ';
        for (int i = 0; i < p.m; ++i)
            fixed(out, x[i], 10, 4);
    }
    out += '\n';
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) return 64;
    const Problem* p = nullptr;
    for (const Problem& candidate : kProblems)
        if (std::strcmp(candidate.name, argv[1]) == 0) p = &candidate;
    if (!p) return 64;
    const bool csv = std::string_view(argv[2]) == "csv";

    const double h = p->h;
    // The quotient can fall just beside a whole number, as 99.99 / 0.01 may beside 9999, and a
    // plain cast could then lose the last step.
    const int steps = static_cast<int>(std::nearbyint(p->end / h));
    double t = 0, x[5];
    std::memcpy(x, p->init, sizeof x);
    std::string out;
    // A list row takes 8 + 10 * m + 1 bytes, and one more when m is 1: 20 for one equation, 59 of
    // the 60 reserved for five. Longer csv rows just make the string grow.
    out.reserve(static_cast<std::size_t>(steps + 1) * static_cast<std::size_t>(10 * p->m + 10));
    if (csv) {
        out += "t";
        for (int i = 1; i <= p->m; ++i)
            out += ",X" + std::to_string(i);
        out += '\n';
    }
    line(out, *p, csv, t, x);
    for (int k = 1; k <= steps; ++k) {
        double k1[5], k2[5], k3[5], k4[5], f[5], y[5];
        p->rhs(t, x, f);
        for (int i = 0; i < p->m; ++i) {
            k1[i] = h * f[i];
            y[i] = x[i] + 0.5 * k1[i];
        }
        // Two half steps can round differently from one addition of h, and csv shows t to its last
        // digit.
        const double mid = t + 0.5 * h;
        p->rhs(mid, y, f);
        for (int i = 0; i < p->m; ++i) {
            k2[i] = h * f[i];
            y[i] = x[i] + 0.5 * k2[i];
        }
        p->rhs(mid, y, f);
        for (int i = 0; i < p->m; ++i) {
            k3[i] = h * f[i];
            y[i] = x[i] + k3[i];
        }
        t = mid + 0.5 * h;
        p->rhs(t, y, f);
        double change = 0;
        for (int i = 0; i < p->m; ++i) {
            k4[i] = h * f[i];
            // The brackets fix the order of the additions, on which the last bits depend.
            const double next = x[i] + (((2 * k2[i] + k1[i]) + 2 * k3[i]) + k4[i]) / 6;
            change = std::fmax(change, std::fabs(next - x[i]));
            x[i] = next;
        }
        // A step that moves some value by 100 or more ends the run without its row; the rows
        // before it are still written.
        if (!(change < 100)) break;
        line(out, *p, csv, t, x);
    }
    // Binary mode keeps each line end a single byte on every platform.
    std::FILE* file = std::fopen(argv[3], "wb");
    if (!file) return 73;
    const bool written = std::fwrite(out.data(), 1, out.size(), file) == out.size();
    // Closing comes first in the condition so that it happens even after a short write; buffered
    // bytes may fail only here.
    return std::fclose(file) == 0 && written ? 0 : 74;
}
