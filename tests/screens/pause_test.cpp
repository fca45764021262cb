// The pause overlay over a running level: it opens on the release of the
// pause control only while nothing is frozen, stops the level under it,
// ignores the pause control, and its two buttons, picked with the menu
// cursor or the mouse, resume the level or quit it for the menu one frame
// after the click.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/game.hpp"
#include "level/Player.hpp"
#include "level_fixture.hpp"
#include "screens/MenuState.hpp"
#include "screens/PauseSubState.hpp"
#include "shell/Globals.hpp"
#include "shell/UIControl.hpp"

using level_fixture::LevelTest;
using level_fixture::RoomDraw;
using level_fixture::UpdateProbe;

namespace {

RoomDraw hall() {
    RoomDraw d;
    d.rows = {
        "....................",
        "....................",
        ".S..................",
        "####################",
    };
    return d;
}

class PauseTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        enter(hall());
        steps(2);
        // A room switch freezes the level for its flash; wait it out.
        for (int i = 0; i < 120 && (Globals::Freeze || Globals::PFreeze); ++i) steps(1);
        ASSERT_FALSE(Globals::Freeze || Globals::PFreeze);
    }
    // Releases the pause control and waits for the overlay to open.
    std::shared_ptr<PauseSubState> openPause() {
        tap(Globals::KEY_PAUSE);
        steps(1);
        return std::dynamic_pointer_cast<PauseSubState>(state->subState());
    }
    // The telemetry count of quits to the menu so far.
    static int quits() {
        if (!Globals::Events) return 0;
        auto it = Globals::Events->find("quit_to_menu");
        return it == Globals::Events->end() ? 0 : it->second;
    }
    // The centre of a button, in view pixels.
    static engine::Point centre(double y) {
        return {80, y + PauseSubState::BUTTON_HEIGHT / 2.0};
    }
};

}  // namespace

TEST_F(PauseTest, HoldingPauseDoesNothingAndItsReleaseOpensTheOverlayOverAStoppedLevel) {
    auto probe = std::make_shared<UpdateProbe>();
    PlayState::lyrHUD->add(probe);
    const int pause = Globals::keyBind(Globals::KEY_PAUSE);
    key(pause, true);
    steps(3);
    EXPECT_FALSE(state->subState());
    EXPECT_FALSE(Globals::Freeze);
    const int before = probe->updates;
    const double timer = state->_playTimer;
    key(pause, false);
    steps(1);
    // The release freezes the level and ends that frame's update.
    EXPECT_TRUE(Globals::Freeze);
    EXPECT_TRUE(Globals::PFreeze);
    EXPECT_EQ(probe->updates, before);
    EXPECT_DOUBLE_EQ(state->_playTimer, timer);
    steps(1);
    auto overlay = std::dynamic_pointer_cast<PauseSubState>(state->subState());
    ASSERT_TRUE(overlay);
    steps(5);
    EXPECT_EQ(probe->updates, before);

    // Neither pressing nor releasing pause closes it again.
    for (int i = 0; i < 3; ++i) tap(Globals::KEY_PAUSE);
    EXPECT_EQ(state->subState(), overlay);
    EXPECT_EQ(probe->updates, before);
}

TEST_F(PauseTest, TheOverlayShowsItsCaptionAboveResumeAboveQuitAndTheCursorWalksThemInThatOrder) {
    UIControl::mouseless = true;
    auto overlay = openPause();
    ASSERT_TRUE(overlay);
    std::vector<GameFontButton*> buttons;
    const GameFont* caption = nullptr;
    for (auto& m : overlay->members)
        if (auto b = dynamic_cast<GameFontButton*>(m.get()))
            buttons.push_back(b);
        else if (auto t = dynamic_cast<GameFont*>(m.get()))
            caption = t;
    ASSERT_EQ(buttons.size(), 2u);
    ASSERT_TRUE(caption);
    EXPECT_EQ(caption->text(), "* * PAUSED * * ");
    EXPECT_DOUBLE_EQ(caption->y, 20);
    EXPECT_NEAR(caption->x + caption->width / 2, 80, 0.5);
    for (GameFontButton* b : buttons) {
        EXPECT_DOUBLE_EQ(b->width, 31);
        EXPECT_DOUBLE_EQ(b->height, 14);
        EXPECT_DOUBLE_EQ(b->x, 64.5);
    }
    EXPECT_DOUBLE_EQ(buttons[0]->y, 40);
    EXPECT_DOUBLE_EQ(buttons[1]->y, 60);
    EXPECT_EQ(UIControl::getCurrentControl().get(), buttons[0]);
    tap(Globals::KEY_DOWN);
    EXPECT_EQ(UIControl::getCurrentControl().get(), buttons[1]);
    tap(Globals::KEY_DOWN);
    EXPECT_EQ(UIControl::getCurrentControl().get(), buttons[0]);
}

TEST_F(PauseTest, EachWayOfPickingAButtonResumesOrQuitsOneFrameAfterTheClick) {
    struct Case {
        const char* how;
        bool mouseless;
        std::vector<int> taps;
        std::optional<double> clickY;
        bool quits;
    };
    const Case cases[] = {
        {"cursor: jump on the first button", true, {Globals::KEY_JUMP}, std::nullopt, false},
        {"cursor: down, then shoot", true, {Globals::KEY_DOWN, Globals::KEY_SHOOT}, std::nullopt, true},
        {"cursor: up wraps round to quit", true, {Globals::KEY_UP, Globals::KEY_JUMP}, std::nullopt, true},
        {"mouse mode: the first jump only shows the cursor", false, {Globals::KEY_JUMP, Globals::KEY_JUMP},
         std::nullopt, false},
        {"mouse: a click on resume", false, {}, PauseSubState::RESUME_Y, false},
        {"mouse: a click on quit", false, {}, PauseSubState::QUIT_Y, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        UIControl::mouseless = c.mouseless;
        auto overlay = openPause();
        ASSERT_TRUE(overlay);
        steps(45);  // menus take no press in their first moments
        for (std::size_t i = 0; i + 1 < c.taps.size(); ++i) tap(c.taps[i]);
        // The last action clicks; the callback waits for the next frame.
        if (c.clickY) {
            const engine::Point p = centre(*c.clickY);
            click(p.x, p.y);
        } else {
            tap(c.taps.back());
        }
        EXPECT_TRUE(Globals::Freeze);
        EXPECT_TRUE(Globals::PFreeze);
        EXPECT_EQ(quits(), 0);
        steps(1);
        EXPECT_FALSE(state->subState());
        EXPECT_FALSE(UIControl::initialized);  // no cursor left behind
        if (c.quits) {
            EXPECT_EQ(quits(), 1);
            EXPECT_TRUE(Globals::Freeze);
            steps(60);
            EXPECT_TRUE(dynamic_cast<MenuState*>(game().state()));
            EXPECT_FALSE(Globals::Freeze);
            EXPECT_EQ(Globals::MaxHealth, 5);
        } else {
            EXPECT_FALSE(Globals::Freeze);
            EXPECT_FALSE(Globals::PFreeze);
            EXPECT_FALSE(game().mouse.visible());
            EXPECT_EQ(game().state(), state.get());
            steps(1);
            EXPECT_FALSE(state->subState());
        }
        TearDown();
        SetUp();
    }
}

TEST_F(PauseTest, TwoClicksInOneFrameRunOnlyTheFirstCallback) {
    auto overlay = openPause();
    ASSERT_TRUE(overlay);
    overlay->clickContinue();
    overlay->clickMenu();
    steps(1);
    EXPECT_FALSE(Globals::Freeze);
    EXPECT_EQ(quits(), 0);
    steps(60);
    EXPECT_EQ(game().state(), state.get());
}

TEST_F(PauseTest, ReleasingPauseWhileTheLevelIsFrozenOpensNothing) {
    for (bool* flag : {&Globals::Freeze, &Globals::PFreeze}) {
        *flag = true;
        tap(Globals::KEY_PAUSE);
        steps(1);
        EXPECT_FALSE(state->subState());
        *flag = false;
    }
    ASSERT_TRUE(openPause());
}

TEST_F(PauseTest, TheVolumeKeysWorkWhileTheOverlayIsOpen) {
    ASSERT_TRUE(openPause());
    const double volume = Globals::volumeFX;
    tap(Globals::KEY_VOL_DOWN);
    EXPECT_LT(Globals::volumeFX, volume);
}
