// Laying one image over another in integers against the blend written in
// doubles, over every input that matters: each extra alpha the game lays
// after-images with, every source alpha over every destination alpha, every
// pair of channel values. Counter "mismatches" must be 0 (the tests check a
// spread of these; all 2^32 per alpha take about a minute).
#include <benchmark/benchmark.h>

#include "engine/image.hpp"

namespace {

using engine::Color;
using engine::Image;

void BM_BlendEveryInput(benchmark::State& state) {
    const double alphas[] = {1.0, 0.8, 0.66, 0.56, 0.5};
    const double alpha = alphas[state.range(0)];
    // Pixel (x, y): source channels x, 255 - x, x ^ 0x5A over destination
    // channels y, y ^ 0xA5, 255 - y: each channel meets every pair.
    Image src(256, 256), dst(256, 256);
    long mismatches = 0, pixels = 0;
    for (auto _ : state) {
        for (unsigned as = 1; as <= 255; ++as)
            for (unsigned ad = 0; ad <= 255; ++ad) {
                for (unsigned y = 0; y < 256; ++y)
                    for (unsigned x = 0; x < 256; ++x) {
                        src.set(int(x), int(y), engine::argb(as, x, 255 - x, x ^ 0x5A));
                        dst.set(int(x), int(y), engine::argb(ad, y, y ^ 0xA5, 255 - y));
                    }
                dst.blendFrom(src, 0, 0, 256, 256, 0, 0, alpha);
                for (unsigned y = 0; y < 256; ++y)
                    for (unsigned x = 0; x < 256; ++x) {
                        const Color under = engine::argb(ad, y, y ^ 0xA5, 255 - y);
                        mismatches += dst.get(int(x), int(y)) !=
                                      engine::blendPixelInDoubles(src.get(int(x), int(y)), under, alpha);
                    }
                pixels += 256 * 256;
            }
    }
    state.counters["alpha"] = alpha;
    state.counters["pixels"] = double(pixels);
    state.counters["mismatches"] = double(mismatches);
}

}  // namespace

BENCHMARK(BM_BlendEveryInput)->DenseRange(0, 4)->Iterations(1)->Unit(benchmark::kSecond);
