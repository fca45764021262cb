// Fog: the band's one-pixel steps between y 20 and 80, and the sparks that
// flash at most once a second.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "effects_fixture.hpp"
#include "level/FogEmitter.hpp"

namespace {

using Fog = EffectsFixture;

TEST_F(Fog, TheBandStepsOnePixelEverySixthStepBetween20And80) {
    auto emitter = state().add(std::make_shared<FogEmitter>());
    auto fog = emitter->_fog.get();
    ASSERT_TRUE(fog);
    EXPECT_TRUE(PlayState::lyrEffectsFront->contains(fog.get()));
    EXPECT_EQ(fog->y, 80);
    EXPECT_EQ(fog->scrollFactor.x, 0);
    EXPECT_EQ(fog->scrollFactor.y, 0);
    double previous = fog->y;
    std::vector<double> turns;
    // The band starts at its lower limit and moves up, so the first move must not be noted as a
    // turn.
    int direction = -1;
    // 780 steps make 130 moves: two runs of 60 and 10 more, so that the turn at 80 is seen as
    // well.
    for (int step = 1; step <= 6 * 130; ++step) {
        steps(1);
        const double y = fog->y;
        if (step % 6 == 0) {
            ASSERT_EQ(std::fabs(y - previous), 1) << "step " << step;
            const int d = y > previous ? 1 : -1;
            // The turning point is the y before the reversed move: going 21, 20, 21 notes 20.
            if (d != direction) turns.push_back(previous);
            direction = d;
        } else {
            ASSERT_EQ(y, previous) << "step " << step;
        }
        ASSERT_GE(y, 20);
        ASSERT_LE(y, 80);
        previous = y;
    }
    // Up 60 steps to 20, down 60 to 80, up again.
    EXPECT_EQ(turns, (std::vector<double>{20, 80}));
}

TEST_F(Fog, AtMostOneSparkASecondAndReusedOnesNeverAboveY7) {
    auto emitter = state().add(std::make_shared<FogEmitter>());
    std::vector<bool> shown;
    // A last show far in the past lets the first spark come at any step without failing the
    // 60-step gap.
    int lastShow = -1000, shows = 0;
    for (int step = 1; step <= 60 * 30; ++step) {
        const size_t before = emitter->_sparks.size();
        shown.clear();
        // Reusing a hidden spark leaves the list's size alone, so visibility is noted before the
        // step. A show is then either a longer list or a spark that went from hidden to visible.
        for (auto& ref : emitter->_sparks) shown.push_back(ref.get()->visible);
        steps(1);
        bool showed = emitter->_sparks.size() > before;
        // Only sparks that were there before the step are held to y 7 or more; a newly made one
        // may start as high as -7.
        for (size_t i = 0; i < before; ++i) {
            auto s = emitter->_sparks[i].get();
            if (!shown[i] && s->visible) {
                showed = true;
                EXPECT_GE(s->y, 7);
                EXPECT_LE(s->y, 127);
                EXPECT_EQ(s->animation.curFrame(), 0);
            }
        }
        if (showed) {
            ++shows;
            EXPECT_GE(step - lastShow, 60);
            lastShow = step;
        }
        // The sizes are unsigned, so a list that shrank would wrap to a huge difference and fail
        // here too.
        ASSERT_LE(emitter->_sparks.size() - before, 1u);
    }
    // 30 rolls at 80 %.
    EXPECT_GT(shows, 15);
    // Sparks are hidden, never killed, and only made when none is hidden.
    EXPECT_LE(emitter->_sparks.size(), 5u);
    for (auto& ref : emitter->_sparks) EXPECT_TRUE(ref.get()->alive);
}

TEST_F(Fog, WithNoSparkYetTheFirstSuccessfulRollMakesOne) {
    auto emitter = state().add(std::make_shared<FogEmitter>());
    // The emitter drops destroyed sparks from its list in its next update, which leaves no hidden
    // one to reuse.
    for (auto& ref : emitter->_sparks) ref.get()->destroy();
    steps(1);
    ASSERT_TRUE(emitter->_sparks.empty());
    // Twenty seconds give about twenty rolls; at 80 % each, all of them failing has a chance of
    // about 1 in 10^14.
    for (int step = 0; step < 60 * 20 && emitter->_sparks.empty(); ++step) steps(1);
    ASSERT_EQ(emitter->_sparks.size(), 1u);
    auto spark = emitter->_sparks[0].get();
    EXPECT_TRUE(PlayState::lyrEffectsFront->contains(spark.get()));
    EXPECT_GE(spark->y, -7);
    EXPECT_EQ(spark->scrollFactor.x, 0);
    EXPECT_EQ(spark->animation.name(), "idle");
}

TEST_F(Fog, ClearingTheLayerAndDestroyingTheEmitterInEitherOrder) {
    for (bool layerFirst : {false, true}) {
        auto emitter = state().add(std::make_shared<FogEmitter>());
        steps(200);
        std::vector<std::shared_ptr<engine::Sprite>> owned{emitter->_fog.get()};
        for (auto& ref : emitter->_sparks) owned.push_back(ref.get());
        auto clearLayer = [] {
            for (auto& m : PlayState::lyrEffectsFront->members)
                if (m) m->destroy();
            PlayState::lyrEffectsFront->clear();
        };
        // The kill comes first in both rounds; only the clearing and destroy() change places, so
        // each must accept sprites the other has already destroyed.
        emitter->kill();
        if (layerFirst) clearLayer();
        emitter->destroy();
        if (!layerFirst) clearLayer();
        for (auto& s : owned) EXPECT_TRUE(s->destroyed());
        state().remove(emitter.get());
        steps(1);
        // A count of 1 is the copy in owned: neither the layer nor the emitter still holds the
        // sprite.
        for (auto& s : owned) EXPECT_EQ(s.use_count(), 1);
    }
}

}  // namespace
