#pragma once

#include <array>
#include <cassert>
#include <cstddef>

namespace kivo {

/// Fixed-size array indexed from 1, as Kivo's tables are numbered (rows 1..10000,
/// columns 1..6, parameters 1..6). Index 0 and indices past N are out of range.
template <typename T, std::size_t N> struct Array1 {
    std::array<T, N> items{};

    T& operator[](int i) {
        assert(i >= 1 && static_cast<std::size_t>(i) <= N);
        return items[static_cast<std::size_t>(i - 1)];
    }
    const T& operator[](int i) const {
        assert(i >= 1 && static_cast<std::size_t>(i) <= N);
        return items[static_cast<std::size_t>(i - 1)];
    }
    static constexpr int size() { return static_cast<int>(N); }
    void fill(const T& v) { items.fill(v); }
    bool operator==(const Array1&) const = default;
};

} // namespace kivo
