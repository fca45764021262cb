// The real window draws exactly what the simulator draws: the review sheet's
// screens and rooms (review_runs.hpp: every screen and overlay, a room of every
// level mid-fight) taken by the simulator headless and in a real SDL window on
// an Xvfb this test starts, with SDL's software renderer and with its OpenGL
// renderer (Mesa's), and compared pixel for pixel: each window pixel against
// the view pixel it enlarges. A screen that differs fails with its name and a
// picture of the difference (headless, window, and the pixels that differ).
//
// The software renderer must match to the last bit. OpenGL blends translucent
// colours in its own arithmetic (it rounds where SDL's software blitter
// truncates): there a colour may be a few levels off. And within an image
// drawn rotated or scaled each renderer picks its own source pixels, so the
// places the simulator reports for those (FILE.resampled beside each shot)
// are left out. Everything else must land on the same pixels: a picture
// placed a pixel off, or a column of a letter lost, differs by far more.
//
// No window manager: the pictures are the renderer's alone, and without one
// the window is the 640x480 the game asks for (4x), undecorated, and never
// moved, resized or made full screen (tests/window/window_test.cpp covers
// what a window manager does to the window).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/image.hpp"
#include "review_runs.hpp"
#include "test_support.hpp"
#include "xvfb.hpp"

namespace fs = std::filesystem;

namespace {

std::shared_ptr<engine::Image> readPng(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty()) return nullptr;
    return engine::decodeImage(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), path);
}

std::string hex(engine::Color c) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%06X", c & 0xFFFFFFu);
    return buf;
}

struct Difference {
    int pixels = 0;              // window pixels that differ
    int firstX = 0, firstY = 0;  // the first of them, in window pixels
    int most = 0;                // the largest difference of one colour channel
};

int channelDifference(engine::Color a, engine::Color b) {
    return std::max({std::abs(int(engine::redOf(a)) - int(engine::redOf(b))),
                     std::abs(int(engine::greenOf(a)) - int(engine::greenOf(b))),
                     std::abs(int(engine::blueOf(a)) - int(engine::blueOf(b)))});
}

// Each pixel of the window's view against the view pixel it shows enlarged,
// but for the view pixels left out; a colour off by up to `levels` is the same.
Difference compare(const engine::Image& view, const engine::Image& window, int zoom, int levels,
                   const std::vector<bool>& leftOut) {
    Difference d;
    for (int y = 0; y < window.height(); ++y)
        for (int x = 0; x < window.width(); ++x) {
            if (leftOut[static_cast<size_t>((y / zoom) * 160 + x / zoom)]) continue;
            const int by = channelDifference(window.get(x, y), view.get(x / zoom, y / zoom));
            if (by <= levels) continue;
            d.most = std::max(d.most, by);
            if (d.pixels++ == 0) {
                d.firstX = x;
                d.firstY = y;
            }
        }
    return d;
}

// Three panels at the window's size: what the view should show, what the
// window showed, and the difference (the pixels that differ in magenta, the
// places left out in dark blue, over the expected picture dimmed to a quarter).
engine::Image differencePicture(const engine::Image& view, const engine::Image& window, int zoom, int levels,
                                const std::vector<bool>& leftOut) {
    const int w = window.width(), h = window.height();
    engine::Image out(3 * w, h, 0xFF000000u);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const engine::Color want = view.get(x / zoom, y / zoom) | 0xFF000000u;
            const engine::Color got = window.get(x, y) | 0xFF000000u;
            out.set(x, y, want);
            out.set(w + x, y, got);
            const engine::Color dim = engine::argb(255, engine::redOf(want) / 4, engine::greenOf(want) / 4,
                                                   engine::blueOf(want) / 4);
            const bool skipped = leftOut[static_cast<size_t>((y / zoom) * 160 + x / zoom)];
            out.set(2 * w + x, y, skipped ? (dim | 0xFF000060u) : channelDifference(want, got) <= levels ? dim : 0xFFFF00FFu);
        }
    return out;
}

struct RendererCase {
    const char* name;
    int levels;            // how far a colour channel may be off
    bool leaveResampled;  // whether rotated and scaled images are left out
};

void PrintTo(const RendererCase& c, std::ostream* os) { *os << c.name; }

// The rounding of the few translucent layers a screen stacks (a fog, a fade,
// the pause's dimming): the most seen is 5 levels of 255.
constexpr int GL_BLEND_LEVELS = 8;

// The view rectangles (x y w h a line) of a window shot's resampled images,
// as a mask of view pixels.
std::vector<bool> resampledMask(const std::string& shot) {
    std::vector<bool> mask(160 * 120, false);
    std::ifstream in(fs::path(shot).replace_extension(".resampled"));
    for (int x, y, w, h; in >> x >> y >> w >> h;)
        for (int j = std::max(0, y); j < std::min(120, y + h); ++j)
            for (int i = std::max(0, x); i < std::min(160, x + w); ++i) mask[static_cast<size_t>(j * 160 + i)] = true;
    return mask;
}

class WindowPixels : public ::testing::TestWithParam<RendererCase> {};

TEST_P(WindowPixels, EveryReviewScreenLooksInTheWindowAsTheSimulatorDrawsIt) {
    const RendererCase& c = GetParam();
    const std::string renderer = c.name;
    xvfb::Child server;
    std::string error;
    const std::string display = xvfb::start(server, error);
    ASSERT_FALSE(display.empty()) << error;

    const std::string work = testing_support::makeTempDir();
    const std::vector<review::SheetRun> runs = review::sheetRuns(work);
    const fs::path out = fs::path(KORVENAL_BINARY_DIR) / "review" / "window" / renderer;
    fs::remove_all(out);
    const fs::path differences = out / "differences";
    fs::create_directories(differences);
    // The window's run draws through X on the display; the sound stays off
    // as in every simulator run.
    const std::string windowEnv = "DISPLAY='" + display + "' SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy";
    std::vector<std::vector<std::string>> pictures;
    const std::vector<review::RunResult> results =
        review::runSets(runs, work,
                        {{(out / "headless").string(), "", ""},
                         {(out / "window").string(), windowEnv, "--window " + renderer}},
                        pictures);
    for (const review::RunResult& r : results) EXPECT_EQ(r.exitCode, 0) << r.name << ": " << r.output;
    ASSERT_EQ(pictures.size(), 2u);
    ASSERT_EQ(pictures[0].size(), pictures[1].size());

    for (std::size_t i = 0; i < pictures[0].size(); ++i) {
        const std::string name = fs::path(pictures[0][i]).stem().string();
        const auto view = readPng(pictures[0][i]);
        const auto window = readPng(pictures[1][i]);
        if (!view || !window) {
            ADD_FAILURE() << name << ": no picture from the " << (view ? "window" : "headless") << " run";
            continue;
        }
        const int zoom = window->width() / 160;
        if (view->width() != 160 || view->height() != 120 || zoom < 1 || window->width() != 160 * zoom ||
            window->height() != 120 * zoom) {
            ADD_FAILURE() << name << ": the headless view is " << view->width() << "x" << view->height()
                          << ", the window's " << window->width() << "x" << window->height();
            continue;
        }
        const std::vector<bool> leftOut =
            c.leaveResampled ? resampledMask(pictures[1][i]) : std::vector<bool>(160 * 120, false);
        const Difference d = compare(*view, *window, zoom, c.levels, leftOut);
        if (d.pixels == 0) continue;
        const std::string picture = (differences / (name + ".png")).string();
        engine::writePngFile(differencePicture(*view, *window, zoom, c.levels, leftOut), picture);
        ADD_FAILURE() << name << ": " << d.pixels << " window pixels differ from the simulator's view with the "
                      << renderer << " renderer, the first at view (" << d.firstX / zoom << ", " << d.firstY / zoom
                      << "): " << hex(window->get(d.firstX, d.firstY)) << " where the simulator draws "
                      << hex(view->get(d.firstX / zoom, d.firstY / zoom)) << ", up to " << d.most
                      << " levels of a colour (" << c.levels << " allowed); the difference: " << picture;
    }
    fs::remove_all(work);
}

INSTANTIATE_TEST_SUITE_P(Xvfb, WindowPixels,
                         ::testing::Values(RendererCase{"software", 0, false},
                                           RendererCase{"opengl", GL_BLEND_LEVELS, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
