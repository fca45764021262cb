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

double Random::unit() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }

double Random::floatIn(double a, double b) { return a + (b - a) * unit(); }

int Random::intIn(int a, int b) {
    const long long lo = std::min(a, b), hi = std::max(a, b);
    const long long span = hi - lo + 1;
    long long v = lo + static_cast<long long>(std::floor(unit() * static_cast<double>(span)));
    return static_cast<int>(std::min(v, hi));
}

int Random::intIn(int a, int b, const std::vector<int>& exclude) {
    const long long lo = std::min(a, b), hi = std::max(a, b);
    std::vector<int> allowed;
    for (long long v = lo; v <= hi && allowed.size() < 1000000; ++v)
        if (std::find(exclude.begin(), exclude.end(), static_cast<int>(v)) == exclude.end())
            allowed.push_back(static_cast<int>(v));
    if (allowed.empty()) return static_cast<int>(lo);
    return allowed[static_cast<size_t>(intIn(0, static_cast<int>(allowed.size()) - 1))];
}

bool Random::chance(double pct) { return floatIn(0, 100) < pct; }

int Random::weightedPick(const std::vector<double>& weights) {
    double total = 0;
    for (double w : weights)
        if (w > 0) total += w;
    if (total <= 0) return -1;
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
