// The title card: the start lock, the way to the map, the idle time to the
// story intro, the input sequence, the explosions and the backdrop.
#include <gtest/gtest.h>

#include "engine/emitter.hpp"
#include "menu_fixture.hpp"
#include "screens/SecretIntroState.hpp"

using namespace menu_fixture;

namespace {
const int X = Globals::DEFAULT_KEYS_JUMP;
const int LEFT = Globals::DEFAULT_KEYS_LEFT, RIGHT = Globals::DEFAULT_KEYS_RIGHT, UP = Globals::DEFAULT_KEYS_UP,
          DOWN = Globals::DEFAULT_KEYS_DOWN;

int keyOf(char letter) {
    switch (letter) {
        case 'l': return LEFT;
        case 'r': return RIGHT;
        case 'u': return UP;
        default: return DOWN;
    }
}
}  // namespace

class TitleCard : public MenuTest {};

TEST_F(TitleCard, AStartReleasedDuringTheFirstHalfSecondIsIgnored) {
    struct Case {
        int releaseStep;
        bool starts;
    };
    // The release lands in the step after the press (the menu was made in step 0).
    for (const Case c : {Case{20, false}, Case{32, true}}) {
        SCOPED_TRACE(c.releaseStep);
        start(FRESH, false);
        step(c.releaseStep - 2);
        key(X, true);
        step();
        key(X, false);
        step();
        EXPECT_EQ(game().camera.flashAlpha() > 0, c.starts);
        step(40);  // the flash has ended: the map is built
        EXPECT_EQ(menu()->phase(), c.starts ? MenuState::Phase::MAP : MenuState::Phase::TITLE);
        EXPECT_EQ(Globals::JustCleared, c.starts);
        // The way of leaving chooses the map's cursor mode.
        if (c.starts) {
            EXPECT_TRUE(UIControl::mouseless);
        }
        TearDown();
        SetUp();
    }
}

TEST_F(TitleCard, AClickLeavesTheCardInMouseMode) {
    start(FRESH, false);
    step(40);
    click(80, 60);
    step(40);
    ASSERT_EQ(menu()->phase(), MenuState::Phase::MAP);
    EXPECT_FALSE(UIControl::mouseless);
    // The logo and its gleam are gone; the version stays under the map.
    EXPECT_FALSE(menu()->_TitleCard->visible);
    EXPECT_FALSE(menu()->_TitleShine->visible);
}

TEST_F(TitleCard, ANewMenuWithTheFlagSetOpensOnTheMapInItsFirstUpdate) {
    start(FRESH, true);
    EXPECT_EQ(menu()->phase(), MenuState::Phase::MAP);
    EXPECT_FALSE(menu()->_TitleCard->visible);
    // No explosion was ever made.
    EXPECT_EQ(menu()->_expls->length(), 0);
}

TEST_F(TitleCard, TheIdleTimeEndsInTheStoryIntroWhateverKeysOtherThanStartArePressed) {
    start(FRESH, false);
    // 86 s of card and 0.33 s of fade: the intro is current from step 5,180 on.
    for (bool arrow = true; game().stepCount() < 5000; arrow = !arrow) {
        step(197);
        tap(arrow ? LEFT : Globals::DEFAULT_KEYS_VOL_MUTE);
    }
    step(5172 - static_cast<int>(game().stepCount()));
    EXPECT_NE(menu(), nullptr) << "left the title before its time";
    step(10);
    EXPECT_NE(dynamic_cast<SecretIntroState*>(game().state()), nullptr);
}

TEST_F(TitleCard, TwoArrowsInOneStepRecordNothingAndOtherKeysDoNotBreakASequence) {
    start(FRESH, false);
    key(LEFT, true);
    key(RIGHT, true);
    step();
    key(LEFT, false);
    key(RIGHT, false);
    step();
    EXPECT_EQ(menu()->keystrokeLetters(), "");
    tap(UP);
    tap(Globals::DEFAULT_KEYS_VOL_MUTE);  // not one of the seven
    tap(DOWN);
    EXPECT_EQ(menu()->keystrokeLetters(), "ud");
}

TEST_F(TitleCard, TheSequenceUnlocksEverythingOnlyWithinThreeSeconds) {
    struct Case {
        int spanSteps;  // from the first press to the last
        bool unlocks;
    };
    const std::string code = MenuState::CODE;
    for (const Case c : {Case{174, true}, Case{186, false}}) {
        SCOPED_TRACE(c.spanSteps);
        start(FRESH, false);
        const int first = static_cast<int>(game().stepCount());
        for (size_t i = 0; i < code.size(); ++i) {
            const int at = first + static_cast<int>((c.spanSteps * i + 6) / (code.size() - 1));
            step(at - static_cast<int>(game().stepCount()));
            key(keyOf(code[i]), true);
            step();
            key(keyOf(code[i]), false);
        }
        step();
        EXPECT_EQ(Globals::levelCleared(1, 5), c.unlocks);
        EXPECT_EQ(Globals::hasMedal(Globals::MEDAL_RAINBOW), c.unlocks);
        // The flags stay for the map's messages.
        EXPECT_FALSE(Globals::unlockedHardMode());
        TearDown();
        SetUp();
    }
}

TEST_F(TitleCard, ExplosionsKeepComingAtMostFiveAtOnce) {
    start(FRESH, false);
    int most = 0, made = 0;
    for (int s = 0; s < 600; ++s) {
        step();
        int living = 0;
        for (auto& m : menu()->_expls->members) {
            auto e = std::dynamic_pointer_cast<engine::Emitter>(m);
            if (e && e->alive && e->exists) ++living;
        }
        most = std::max(most, living);
        made = std::max(made, menu()->_expls->length());
    }
    EXPECT_LE(most, MenuState::MAX_EXPLOSIONS);
    EXPECT_GE(most, 1);
    // A spent explosion is reused: ten seconds never need more than five emitters,
    // and one is alive near the end.
    EXPECT_LE(made, MenuState::MAX_EXPLOSIONS);
    int living = 0;
    for (auto& m : menu()->_expls->members)
        if (m && m->alive && m->exists) ++living;
    EXPECT_GE(living, 1);
}

TEST_F(TitleCard, TheBackdropFillsTheViewAtEveryStep) {
    start(FRESH, false);
    game().camera.bgColor = 0xFFFF00FF;
    // Once a lap (6.4 s) the two blocks alone would leave the top right open
    // for about a second: steps 330-384 of the first lap are the worst.
    for (int s = 1; s < 420; ++s) {
        drawnSteps(1);
        if (s < 300) continue;
        auto view = platform().renderer().readView();
        int holes = 0;
        for (auto c : view->pixels()) holes += c == 0xFFFF00FF;
        ASSERT_EQ(holes, 0) << "step " << s;
    }
}
