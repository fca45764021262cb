// The maker splash: its fixed length whatever is pressed, the one-time
// set-up, the discs and the bubble burst; the volume keys, which neither the
// splash nor the story intro reads.
#include <gtest/gtest.h>

#include "screens/SecretIntroState.hpp"
#include "screens/SplashState.hpp"
#include "story_fixture.hpp"

using story_fixture::StoryTest;

namespace {
int aliveParticles(const engine::Emitter& e) {
    int n = 0;
    for (auto& m : e.members)
        if (m && m->alive && m->exists) ++n;
    return n;
}
int indexOf(const engine::Group& g, const engine::Basic* b) {
    for (size_t i = 0; i < g.members.size(); ++i)
        if (g.members[i].get() == b) return static_cast<int>(i);
    return -1;
}
}  // namespace

class Splash : public StoryTest {};

TEST_F(Splash, RunsItsFullLengthWhateverIsPressed) {
    start<SplashState>();
    // Keys, pad-less controls and clicks mashed all along.
    const int keys[] = {Globals::DEFAULT_KEYS_JUMP, Globals::DEFAULT_KEYS_SHOOT, Globals::DEFAULT_KEYS_PAUSE, 13, 27, 32,
                        Globals::DEFAULT_KEYS_LEFT};
    int n = 1;
    for (int i = 0; !inMenu() && n < 700; ++i) {
        key(keys[i % 7], i % 2 == 0);
        if (i % 5 == 0) click(80, 60), n += 3;
        step();
        ++n;
    }
    // Tween C ends at 9 s, the fade takes 0.2 s more; the switch lands in the next step.
    EXPECT_NEAR(n, 553, 3);
}

TEST_F(Splash, SetsUpTheBindingsAndSoundsOnlyOnce) {
    ASSERT_FALSE(Globals::initialized);
    start<SplashState>();
    EXPECT_TRUE(Globals::initialized);
    EXPECT_EQ(Globals::KEY_BINDS.size(), static_cast<size_t>(Globals::CONTROL_COUNT));
    EXPECT_FALSE(Globals::sounds.empty());
    EXPECT_FALSE(game().autoPause);
    // Entered again with a binding changed meanwhile: nothing is set up anew.
    Globals::KEY_BINDS[Globals::KEY_JUMP] = 65;
    game().switchState(std::make_shared<SplashState>());
    step(2);
    ASSERT_TRUE(screen<SplashState>());
    EXPECT_EQ(Globals::KEY_BINDS[Globals::KEY_JUMP], 65);
}

TEST_F(Splash, TheMascotRisesInABubbleBurstThenTheDiscsGrowInTurn) {
    SplashState* s = start<SplashState>();
    ASSERT_TRUE(s);
    EXPECT_DOUBLE_EQ(s->_vemo->y, 120);
    EXPECT_FALSE(s->c2->visible);
    EXPECT_FALSE(game().mouse.visible());
    // The black disc covers everything: it is the last member.
    EXPECT_EQ(indexOf(*s, s->c2.get()), s->length() - 1);
    EXPECT_LT(indexOf(*s, s->_vemo.get()), indexOf(*s, s->c2.get()));
    EXPECT_LT(indexOf(*s, s->_bubbles.get()), indexOf(*s, s->c2.get()));
    // The logo and the address form one block centred in the view.
    const double block = s->_logo->height + s->_address->height + SplashState::LOGO_GAP;
    EXPECT_DOUBLE_EQ(s->_logo->y, 60 - block / 2);
    EXPECT_DOUBLE_EQ(s->_address->y, s->_logo->y + s->_logo->height + SplashState::LOGO_GAP);
    EXPECT_TRUE(s->_address->usesFont());

    int burstStep = -1, bubbleSounds = 0;
    for (int i = 1; i <= 60 * 9; ++i) {
        step();
        bubbleSounds += started(Globals::SOUND_BUBBLES);
        if (burstStep < 0 && aliveParticles(*s->_bubbles) > 0) burstStep = i;
        if (i == 60 * 2) {  // before the white disc
            EXPECT_EQ(s->c->alpha(), 0);
            EXPECT_LT(s->_vemo->y, 120);
        }
        if (i == 60 * 3) {  // the white disc is growing, already opaque
            EXPECT_EQ(s->c->alpha(), 1);
            EXPECT_GT(s->c->scale.x, 0.2);
            EXPECT_LT(s->c->scale.x, 1);
            // Scaled about its centre, the disc stays in the middle of the view.
            EXPECT_DOUBLE_EQ(s->c->x + s->c->width / 2, 80);
            EXPECT_DOUBLE_EQ(s->c->y + s->c->height / 2, 60);
        }
        if (i == 60 * 6) {  // the mascot has left the view
            EXPECT_DOUBLE_EQ(s->_vemo->y, SplashState::RISE_TO);
            EXPECT_DOUBLE_EQ(s->c->scale.x, 1);
            EXPECT_FALSE(s->c2->visible);
        }
        if (i == 60 * 8) {
            EXPECT_TRUE(s->c2->visible);
            EXPECT_GT(s->c2->scale.x, 0.2);
        }
    }
    // The burst and its sound come together when the mascot starts rising,
    // 0.66 s in (the 40th step counting the first).
    EXPECT_NEAR(burstStep + 1, 40, 1);
    EXPECT_EQ(bubbleSounds, 1);
}

TEST_F(Splash, TheSplashAndTheStoryIntroLeaveTheVolumesAndTheMuteAlone) {
    for (bool intro : {false, true}) {
        SCOPED_TRACE(intro ? "intro" : "splash");
        ASSERT_TRUE(intro ? start<SecretIntroState>() != nullptr : start<SplashState>() != nullptr);
        Globals::set_volumeFX(0.5);
        Globals::set_volumeMusic(0.5);
        // Tapped, then held long enough to repeat, each key in turn.
        for (int code : {Globals::DEFAULT_KEYS_VOL_DOWN, Globals::DEFAULT_KEYS_VOL_UP, Globals::DEFAULT_KEYS_VOL_MUTE}) {
            tap(code);
            key(code, true);
            step(60);
            key(code, false);
            step();
        }
        EXPECT_DOUBLE_EQ(Globals::volumeFX, 0.5);
        EXPECT_DOUBLE_EQ(Globals::volumeMusic, 0.5);
        EXPECT_FALSE(game().sound->muted());
        EXPECT_FALSE(inMenu());
        // The menu that follows (the intro skipped) hears them.
        tap(Globals::DEFAULT_KEYS_JUMP);
        ASSERT_GT(stepsToMenu(600), 0);
        step();
        tap(Globals::DEFAULT_KEYS_VOL_DOWN);
        EXPECT_NEAR(Globals::volumeFX, 0.4, 1e-9);
        TearDown();
        SetUp();
    }
}
