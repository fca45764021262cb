// The real-time loop on a platform whose clock the test holds: however the
// platform's presents behave, the game shows no more frames than the display
// rate and runs one fixed step per frame on average.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/game.hpp"
#include "engine/platform/headless/headless_platform.hpp"
#include "engine/state.hpp"

namespace {

// Time passes only when the loop sleeps or presents; the run ends with a
// window close after a given number of presents.
class ClockedPlatform : public engine::HeadlessPlatform {
public:
    ClockedPlatform(bool claimsVsync, double presentTakes, int frames)
        : claimsVsync_(claimsVsync), presentTakes_(presentTakes), frames_(frames) {}

    double seconds() const override { return now_; }
    void sleep(double s) override {
        if (s <= 0) return;
        now_ += s;
        slept_ += s;
    }
    void present() override {
        ++presents_;
        now_ += presentTakes_;
    }
    bool vsync() const override { return claimsVsync_; }
    void pollEvents(std::vector<engine::InputEvent>& out) override {
        HeadlessPlatform::pollEvents(out);
        if (presents_ >= frames_) out.push_back({engine::InputEvent::QUIT});
    }

    int presents() const { return presents_; }
    double now() const { return now_; }
    double slept() const { return slept_; }

private:
    bool claimsVsync_;
    double presentTakes_;
    int frames_;
    int presents_ = 0;
    double now_ = 1000;
    double slept_ = 0;
};

struct PacingCase {
    const char* name;
    bool claimsVsync;
    double presentTakes;  // seconds
    bool sleeps;          // the loop must sleep to keep the rate
};

}  // namespace

TEST(RealtimeLoop, ShowsNoMoreFramesThanTheDisplayRateWhateverThePresentsDo) {
    const PacingCase cases[] = {
        // A software renderer that reports vsync and returns at once.
        {"claims vsync, does not wait", true, 0.0001, true},
        {"no vsync", false, 0.0001, true},
        // A present that waits for a 60 Hz display has used the frame up.
        {"waits for a 60 Hz display", true, 1.0 / 60.0, false},
    };
    constexpr int FRAMES = 120;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClockedPlatform platform(c.claimsVsync, c.presentTakes, FRAMES);
        platform.createWindow(engine::WindowSpec{});
        engine::Game game(platform, engine::GameConfig{}, [] { return std::make_shared<engine::State>(); });
        const double start = platform.now();
        game.runRealtime();
        ASSERT_EQ(platform.presents(), FRAMES);
        const double fps = FRAMES / (platform.now() - start);
        EXPECT_LE(fps, 61.5);
        EXPECT_GE(fps, 58.0);
        if (c.sleeps)
            EXPECT_GT(platform.slept(), 0.9 * (platform.now() - start));
        else
            EXPECT_EQ(platform.slept(), 0.0);
        // One fixed step per frame, give or take the first.
        EXPECT_NEAR(static_cast<double>(game.stepCount()), FRAMES, 3.0);
    }
}
