/*
 * Expands one 64-bit seed into two state words and turns the stream they yield into fractions,
 * integers, percentages and weighted choices. The derived draws all reduce to unit(), which
 * consumes one next(). Every draw advances the shared state, so an added or skipped one shifts all
 * later results.
 */
#include "engine/random.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
std::uint64_t splitmix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
}  // namespace

void Random::setSeed(std::uint64_t seed) {
    seed_ = seed;
    std::uint64_t x = seed;
    s_[0] = splitmix(x);
    s_[1] = splitmix(x);
    // An all-zero state would stay zero forever, since next() only shifts, rotates and XORs it.
    if (s_[0] == 0 && s_[1] == 0) s_[1] = 1;
}

// xoroshiro128+
std::uint64_t Random::next() {
    const std::uint64_t s0 = s_[0];
    std::uint64_t s1 = s_[1];
    const std::uint64_t result = s0 + s1;
    s1 ^= s0;
    s_[0] = ((s0 << 24) | (s0 >> 40)) ^ s1 ^ (s1 << 16);
    s_[1] = (s1 << 37) | (s1 >> 27);
    return result;
}

// Keeps the top 53 bits, as many as a double holds exactly, and scales by 2^-53, so 1.0 is never
// reached.
double Random::unit() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }

double Random::floatIn(double a, double b) { return a + (b - a) * unit(); }

int Random::intIn(int a, int b) {
    const long long lo = std::min(a, b), hi = std::max(a, b);
    // In 64 bits, because the full int range has 2^32 values.
    const long long span = hi - lo + 1;
    long long v = lo + static_cast<long long>(std::floor(unit() * static_cast<double>(span)));
    return static_cast<int>(std::min(v, hi));
}

int Random::intIn(int a, int b, std::span<const int> exclude) {
    const long long lo = std::min(a, b), hi = std::max(a, b);
    // Distinct excluded values in [lo, v].
    auto excludedUpTo = [&](long long v) {
        long long n = 0;
        for (size_t i = 0; i < exclude.size(); ++i) {
            if (exclude[i] < lo || exclude[i] > v) continue;
            if (std::find(exclude.begin(), exclude.begin() + static_cast<std::ptrdiff_t>(i), exclude[i]) ==
                exclude.begin() + static_cast<std::ptrdiff_t>(i))
                ++n;
        }
        return n;
    };
    // The allowed values in order, as many as a list of a million would hold.
    const long long allowed = std::min<long long>(hi - lo + 1 - excludedUpTo(hi), 1000000);
    // Returns before drawing, so the generator's state stays unchanged.
    if (allowed <= 0) return static_cast<int>(lo);
    const long long k = intIn(0, static_cast<int>(allowed - 1));
    // The k-th allowed value (from 0): the smallest v with lo + k + excludedUpTo(v) == v.
    long long v = lo + k;
    // For 1 to 5 without 2 and 3, k = 1 moves v from 2 to 3 to 4, where it settles.
    for (long long next = lo + k + excludedUpTo(v); next != v; next = lo + k + excludedUpTo(v)) v = next;
    return static_cast<int>(v);
}

bool Random::chance(double pct) { return floatIn(0, 100) < pct; }

int Random::weightedPick(std::span<const double> weights) {
    double total = 0;
    for (double w : weights)
        if (w > 0) total += w;
    if (total <= 0) return -1;
    // With weights 1, 0, 3, r = 2.5 passes the first sum, 1, and picks index 2 at sum 4.
    double r = floatIn(0, total);
    double acc = 0;
    for (size_t i = 0; i < weights.size(); ++i) {
        if (weights[i] <= 0) continue;
        acc += weights[i];
        if (r < acc) return static_cast<int>(i);
    }
    for (size_t i = weights.size(); i-- > 0;)
        if (weights[i] > 0) return static_cast<int>(i);
    return -1;
}

}  // namespace engine
