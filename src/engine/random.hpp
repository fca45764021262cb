// The one seedable random generator. The order of draws inside an operation
// is part of its behaviour, so seeded runs replay exactly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <utility>
#include <vector>

namespace engine {

class Random {
public:
    explicit Random(std::uint64_t seed = 0x5EED5EEDull) { setSeed(seed); }
    void setSeed(std::uint64_t seed);
    std::uint64_t seed() const { return seed_; }

    // Uniform in [0, 1).
    double unit();
    // Uniform in [a, b) (or [b, a) when b < a).
    double floatIn(double a, double b);
    // Uniform integer between a and b, both included, bounds in either order.
    int intIn(int a, int b);
    // Like intIn but never one of the excluded values; returns the lower bound
    // when every value is excluded. One draw, nothing allocated.
    int intIn(int a, int b, std::span<const int> exclude);
    int intIn(int a, int b, std::initializer_list<int> exclude) {
        return intIn(a, b, std::span<const int>(exclude.begin(), exclude.size()));
    }
    // True with the given chance in percent: float(0, 100) < pct.
    bool chance(double pct = 50);
    // Index picked with probability proportional to its weight; -1 when the
    // weights are empty or sum to nothing.
    int weightedPick(std::span<const double> weights);
    int weightedPick(std::initializer_list<double> weights) {
        return weightedPick(std::span<const double>(weights.begin(), weights.size()));
    }
    // -1 or 1.
    int sign(double pctPositive = 50) { return chance(pctPositive) ? 1 : -1; }
    // Shuffles in place by `swaps` swaps of two positions drawn at random
    // (either may be the same): few swaps leave most of the order as it
    // was. Nothing happens to an empty list or for swaps of 0 or less.
    template <class T>
    void shuffle(std::vector<T>& items, int swaps) {
        if (items.empty()) return;
        const int last = static_cast<int>(items.size()) - 1;
        for (int i = 0; i < swaps; ++i) {
            const int a = intIn(0, last);
            const int b = intIn(0, last);
            std::swap(items[static_cast<std::size_t>(a)], items[static_cast<std::size_t>(b)]);
        }
    }

    std::uint64_t next();

private:
    std::uint64_t seed_ = 0;
    std::uint64_t s_[2] = {0, 0};
};

}  // namespace engine
