// The mid-game cut-scene: its steps and their frames, the veil, the text
// fades that hold the clock, the ash with its own trails, the way out.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/trail_area.hpp"
#include "level/Ash.hpp"
#include "level/Trail.hpp"
#include "screens/HalfwayState.hpp"
#include "story_fixture.hpp"

using story_fixture::StoryTest;
using Step = HalfwayState::Step;

class Halfway : public StoryTest {
protected:
    HalfwayState* scene() { return screen<HalfwayState>(); }
};

TEST_F(Halfway, EveryStepEndsOnItsFrameAndTheMapFollowsTheLast) {
    ASSERT_TRUE(start<HalfwayState>());
    // The step frame at which each step began (the scene starts in step 0 at frame 0).
    std::vector<int> began{0};
    int frame = 0, menuFrame = -1;
    while (frame < 2000) {
        step();
        ++frame;
        if (inMenu()) {
            menuFrame = frame;
            break;
        }
        while (static_cast<int>(began.size()) <= scene()->_credit_state) began.push_back(frame);
    }
    ASSERT_EQ(began.size(), 17u);
    // A wait of w seconds ends on the first frame its counter passes w.
    struct Expect {
        Step step;
        int frames;
    };
    const Expect expects[] = {
        {Step::SINKING, 85},    {Step::CALM, 61},        {Step::ERUPTION, 61},   {Step::AFTERSHOCK, 49},
        {Step::VEIL, 31},       {Step::ASHFALL, 181},
        {Step::PRAISE_IN, 120 + 61},  // 2 s of fade in hold the clock, then 1 s
        {Step::PRAISE_OUT, 60 + 61},  // 1 s of fade out, then 1 s
        {Step::QUIET, 61},      {Step::BLAST, 31},
        {Step::ALARM_IN, 120 + 31},   // "!?" fades in 2 s, then 0.5 s
        {Step::ALARM_HOLD, 61}, {Step::LIFT_OFF, 1},     {Step::CHASE_WAIT, 121},
    };
    for (const Expect& e : expects) {
        const auto i = static_cast<size_t>(e.step);
        EXPECT_NEAR(began[i + 1] - began[i], e.frames, 1) << "step " << i;
    }
    // The climb: from y 125 at 40 px/s up to 36 (about 2.2 s); then 2 s.
    const auto climb = static_cast<size_t>(Step::CLIMB);
    EXPECT_NEAR(began[climb + 1] - began[climb], (125 - 36) / 40.0 * 60, 2);
    EXPECT_NEAR(began[climb + 2] - began[climb + 1], 121, 1);
    // The last step ends about 24 s in: 16.7 s of waits, 5 s of text fades and
    // the climb, plus the frame each strictly-greater wait adds; then the
    // 0.25 s fade, and the map on the 16th frame counting the last step's.
    EXPECT_NEAR(began.back(), 1434, 15);
    EXPECT_EQ(menuFrame - began.back() + 1, 16);
}

TEST_F(Halfway, TheVeilRisesTwoHundredthsAFrameAndEndsJustAboveAFifth) {
    ASSERT_TRUE(start<HalfwayState>());
    while (scene()->step() != Step::VEIL) step();
    std::vector<double> alphas;
    for (int i = 0; i < 20; ++i) {
        step();
        alphas.push_back(scene()->_overlay->alpha());
    }
    // Ten additions of 0.02 stay just below 0.2, so an eleventh comes.
    EXPECT_LT(alphas[9], 0.2);
    EXPECT_DOUBLE_EQ(alphas[10], 0.22);
    EXPECT_DOUBLE_EQ(alphas.back(), 0.22);
}

TEST_F(Halfway, TheTextsFadeInAndOutAndTheAlarmTurnsToResolve) {
    ASSERT_TRUE(start<HalfwayState>());
    while (scene()->step() != Step::PRAISE_IN) step();
    EXPECT_EQ(scene()->_text1->alpha(), 0);
    step(60);
    EXPECT_NEAR(scene()->_text1->alpha(), 0.5, 0.02);
    EXPECT_EQ(scene()->step(), Step::PRAISE_IN);
    while (scene()->step() != Step::QUIET) step();
    EXPECT_EQ(scene()->_text1->alpha(), 0);
    EXPECT_EQ(scene()->_text2->text(), HalfwayState::ALARM);
    while (scene()->step() != Step::CLIMB) step();
    EXPECT_EQ(scene()->_text2->text(), HalfwayState::RESOLVE);
    EXPECT_EQ(scene()->_text2->alpha(), 1);
    EXPECT_TRUE(scene()->_rocket->visible);
    while (scene()->step() == Step::CLIMB) step();
    // The agent stops exactly where its whole picture shows.
    EXPECT_DOUBLE_EQ(scene()->_rocketing_guy->y, 120 - scene()->_rocketing_guy->height);
    EXPECT_EQ(scene()->_rocketing_guy->velocity.y, 0);
}

TEST_F(Halfway, TheAshPaintsItsTrailsIntoTheScenesOwnArea) {
    ASSERT_TRUE(start<HalfwayState>());
    ASSERT_FALSE(PlayState::lyrRainbow);
    while (scene()->step() != Step::ASHFALL) step();
    EXPECT_TRUE(scene()->_ashEmitter->started);
    step(60 * 3);
    int flakes = 0;
    for (auto& m : scene()->_ashEmitter->members) {
        auto ash = std::dynamic_pointer_cast<Ash>(m);
        if (!ash || !ash->alive) continue;
        ++flakes;
        ASSERT_TRUE(ash->trail);
        EXPECT_TRUE(ash->trail->added);
    }
    EXPECT_GT(flakes, 7);
    EXPECT_GT(scene()->_ashTrails->memberCount(), 7);
    // Something was painted: the after-images are there.
    int painted = 0;
    for (auto px : scene()->_ashTrails->canvas()->pixels())
        if (px >> 24) ++painted;
    EXPECT_GT(painted, 0);
}

TEST_F(Halfway, ExplosionsShakeAndFlashAndTheLastOneFadesTheMusicOut) {
    ASSERT_TRUE(start<HalfwayState>());
    while (scene()->step() != Step::ERUPTION) step();
    // The big blast of step 1 happened in the frame that began this step.
    EXPECT_TRUE(game().camera.shaking());
    EXPECT_GT(game().camera.flashAlpha(), 0);
    EXPECT_EQ(scene()->_bg->animation.name(), "exploded");
    while (scene()->step() != Step::ALARM_IN) step();
    ASSERT_TRUE(game().sound->music());
    step(60 * 2 + 5);
    EXPECT_EQ(game().sound->music()->volume(), 0);
    EXPECT_TRUE(game().camera.shaking());  // the long rumble
}

TEST_F(Halfway, LeavesOnceAndLetsGoOfEveryPiece) {
    ASSERT_TRUE(start<HalfwayState>());
    auto pieces = std::vector<std::weak_ptr<engine::Basic>>{
        scene()->_bg, scene()->_fg, scene()->_overlay, scene()->_text1, scene()->_rocket, scene()->_sky,
        scene()->_back, scene()->_rocketing_guy, scene()->_ashEmitter};
    scene()->exitState();
    scene()->exitState();
    EXPECT_TRUE(scene()->exiting);
    // Called between steps: 0.25 s of fade, and the map in the 16th step.
    EXPECT_EQ(stepsToMenu(40), 16);
    for (auto& w : pieces) EXPECT_TRUE(w.expired());
}
