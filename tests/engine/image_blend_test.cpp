// Laying one image over another: blendFrom works in integers and must give
// the very bytes of the blend written in doubles (blendPixelInDoubles). Every
// source alpha over every destination alpha, with the extra alphas the game
// lays after-images with, each over a spread of channel pairs and over the
// exact halves, where the integer path has to defer to the doubles. The check
// over every channel pair of every alpha pair is bench_blend's (too long for
// a test).
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "engine/image.hpp"

using namespace engine;

namespace {

// Channel pairs per alpha pair: one pixel carries three.
constexpr int PIXELS_PER_PAIR = 8;

// Lays a 2048 x 255 picture (a row per source alpha, eight pixels per
// destination alpha) over a canvas of the same size with `alpha`, and counts
// the pixels that differ from the doubles' blend. `channels` gives a pixel's
// source and destination channel values from (source alpha, destination
// alpha, pixel, channel).
template <typename Channels>
int differences(double alpha, Channels channels, std::string& first) {
    constexpr int W = 256 * PIXELS_PER_PAIR, H = 255;
    Image src(W, H), dst(W, H);
    for (int as = 1; as <= 255; ++as)
        for (int ad = 0; ad <= 255; ++ad)
            for (int k = 0; k < PIXELS_PER_PAIR; ++k) {
                unsigned s[3], d[3];
                for (int c = 0; c < 3; ++c) channels(as, ad, k, c, s[c], d[c]);
                src.set(ad * PIXELS_PER_PAIR + k, as - 1, argb(unsigned(as), s[0], s[1], s[2]));
                dst.set(ad * PIXELS_PER_PAIR + k, as - 1, argb(unsigned(ad), d[0], d[1], d[2]));
            }
    const Image under = *dst.clone();
    dst.blendFrom(src, 0, 0, W, H, 0, 0, alpha);
    int differ = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const Color want = blendPixelInDoubles(src.get(x, y), under.get(x, y), alpha);
            if (dst.get(x, y) == want) continue;
            if (differ++ == 0) {
                char text[160];
                std::snprintf(text, sizeof text, "%08X over %08X with %g: %08X, the doubles give %08X",
                              src.get(x, y), under.get(x, y), alpha, dst.get(x, y), want);
                first = text;
            }
        }
    return differ;
}

}  // namespace

TEST(ImageBlend, TheIntegerBlendGivesTheBytesOfTheDoubles) {
    // The after-images' alphas (1 also takes the opaque pixels' copy), and
    // two more.
    const double alphas[] = {1.0, 0.8, 0.66, 0.56, 0.5, 0.33, 0.1};
    const struct {
        const char* what;
        void (*channels)(int as, int ad, int k, int c, unsigned& s, unsigned& d);
    } spreads[] = {
        {"a spread of channel pairs",
         [](int as, int ad, int k, int c, unsigned& s, unsigned& d) {
             s = unsigned(as * 7 + ad * 13 + k * 37 + c * 101) & 255u;
             d = unsigned(as * 11 + ad * 5 + k * 71 + c * 29) & 255u;
         }},
        {"the ends and their neighbours",
         [](int, int ad, int k, int c, unsigned& s, unsigned& d) {
             const unsigned ends[] = {0, 1, 254, 255};
             s = ends[(k + c) % 4];
             d = ends[(k / 2 + ad + c) % 4];
         }},
        {"pairs an odd step apart (a mean of a half where the weights are even)",
         [](int as, int ad, int k, int c, unsigned& s, unsigned& d) {
             d = unsigned(as + ad * 3 + k * 31 + c * 50) & 255u;
             s = d ^ (2 * (unsigned(k * 37 + c * 11 + as) & 127u) + 1);
         }},
    };
    for (double alpha : alphas)
        for (const auto& spread : spreads) {
            std::string first;
            EXPECT_EQ(differences(alpha, spread.channels, first), 0) << spread.what << "; first: " << first;
        }
}

TEST(ImageBlend, HalfOverOpaqueRoundsEveryTieAsTheDoubles) {
    // A half-transparent after-image over an opaque pixel gives (s + d) / 2
    // exactly: every channel pair, half of them ties.
    Image src(256, 256), dst(256, 256);
    for (int s = 0; s < 256; ++s)
        for (int d = 0; d < 256; ++d) {
            src.set(s, d, argb(255, unsigned(s), unsigned(d), unsigned(s ^ d)));
            dst.set(s, d, argb(255, unsigned(d), unsigned(s), unsigned(255 - d)));
        }
    const Image under = *dst.clone();
    dst.blendFrom(src, 0, 0, 256, 256, 0, 0, 0.5);
    int differ = 0;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) differ += dst.get(x, y) != blendPixelInDoubles(src.get(x, y), under.get(x, y), 0.5);
    EXPECT_EQ(differ, 0);
}
