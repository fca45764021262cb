// The options: the volume buttons, sliders and keys; full screen on and off;
// clearing the saved data; the binding lists opened over the screen; Back.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/gamepad.hpp"
#include "engine/keyboard.hpp"
#include "engine/log.hpp"
#include "options_fixture.hpp"
#include "screens/BtnConfig.hpp"
#include "screens/ConfirmScreen.hpp"
#include "screens/KeyConfig.hpp"
#include "screens/SplashState.hpp"
#include "soak.hpp"

using namespace options_fixture;

namespace {
// The options' buttons in navigation order.
enum Button { FX_DOWN, FX_UP, MUSIC_DOWN, MUSIC_UP, FULLSCREEN, PAD_LIST, KEY_LIST, CLEAR, BACK };

// Collects the names of the states the game switches to.
struct StateSwitches {
    std::vector<std::string> names;
    StateSwitches() {
        engine::EventLog::setSink([this](const std::string& line) {
            const std::string key = "\"type\":\"state\",\"name\":\"";
            const auto at = line.find(key);
            if (at != std::string::npos) names.push_back(line.substr(at + key.size(), line.find('"', at + key.size()) - at - key.size()));
        });
    }
    ~StateSwitches() { engine::EventLog::setSink(nullptr); }
};
}  // namespace

using Options = OptionsTest;

TEST_F(Options, VolumeButtonsSlidersAndKeys) {
    enum Kind { PRESS, DRAG_FX, KEY };
    struct Op {
        Kind kind;
        int arg;  // the button, the view x the pointer drags to, or the key
        int times = 1;
    };
    struct Case {
        const char* name;
        double fxStart, musicStart;
        std::vector<Op> ops;
        double fx, music;
    };
    const Case cases[] = {
        {"eleven effects minus from full", 1, 1, {{PRESS, FX_DOWN, 11}}, 0, 1},
        {"eleven music minus from full", 1, 1, {{PRESS, MUSIC_DOWN, 11}}, 1, 0},
        {"one plus from nothing", 0, 0, {{PRESS, FX_UP}, {PRESS, MUSIC_UP}}, 0.1, 0.1},
        {"plus at full stays full", 1, 1, {{PRESS, FX_UP, 2}}, 1, 1},
        // The slider runs from x 60, 70 long, and the pointer holds its
        // 3-pixel handle by the middle: pixel 98 is the one nearest 0.55
        // (37 of the 67 pixels the handle can travel).
        {"slider dragged to 0.55, then plus", 1, 1, {{DRAG_FX, 98}, {PRESS, FX_UP}}, 37.0 / 67 + 0.1, 1},
        {"slider dragged to its last pixel", 0.5, 1, {{DRAG_FX, 129}}, 1, 1},
        {"slider dragged to its first pixel", 0.5, 1, {{DRAG_FX, 60}}, 0, 1},
        {"the volume down key moves both", 1, 0.5, {{KEY, Globals::DEFAULT_KEYS_VOL_DOWN}}, 0.9, 0.4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConfigState& options = openOptions();
        Globals::set_volumeFX(c.fxStart);
        Globals::set_volumeMusic(c.musicStart);
        for (const Op& op : c.ops) {
            for (int i = 0; i < op.times; ++i) {
                if (op.kind == PRESS) clickOn(*options.buttons()[static_cast<size_t>(op.arg)]);
                if (op.kind == KEY) tap(op.arg);
                if (op.kind == DRAG_FX) {
                    const engine::Slider& bar = *options.fxSlider();
                    pointAt(bar.x + 10, bar.y + 4);
                    step();
                    game().handleEvent({engine::InputEvent::MOUSE_DOWN, 0, 0, bar.x + 10.5, bar.y + 4.5});
                    step();
                    pointAt(op.arg, bar.y + 4);  // held down while it moves
                    step();
                    game().handleEvent({engine::InputEvent::MOUSE_UP, 0, 0, op.arg + 0.5, bar.y + 4.5});
                    step();
                }
            }
        }
        step();
        EXPECT_NEAR(Globals::volumeFX, c.fx, 1e-9);
        EXPECT_NEAR(Globals::volumeMusic, c.music, 1e-9);
        // Stored for the next start (written to disk by Back).
        EXPECT_NEAR(Globals::saveData().get("volFX").asNumber(), c.fx, 1e-9);
        EXPECT_NEAR(Globals::saveData().get("volMusic").asNumber(), c.music, 1e-9);
        // The sliders show the volumes: the 3-pixel handle runs over 67 pixels.
        EXPECT_NEAR(options.fxSlider()->handlePosition(), 60 + c.fx * 67, 1e-9);
        EXPECT_NEAR(options.musicSlider()->handlePosition(), 60 + c.music * 67, 1e-9);
        TearDown();
        SetUp();
    }
}

TEST_F(Options, TheLayoutLinesUpTheVolumeRows) {
    ConfigState& options = openOptions();
    const auto& b = options.buttons();
    struct Expect {
        Button button;
        double x, y, w, h;
    };
    // "Effects" ends at x 40: the "-" buttons at 42, the sliders at 60.
    const Expect expected[] = {
        {FX_DOWN, 42, 12, 12, 12},     {FX_UP, 140, 12, 12, 12},     {MUSIC_DOWN, 42, 24, 12, 12},
        {MUSIC_UP, 140, 24, 12, 12},   {FULLSCREEN, 20, 39, 120, 14}, {PAD_LIST, 20, 55, 120, 14},
        {KEY_LIST, 20, 71, 120, 14},   {CLEAR, 20, 89, 120, 14},      {BACK, 78, 104, 80, 14},
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.button);
        const GameFontButton& button = *b[static_cast<size_t>(e.button)];
        EXPECT_EQ(button.x, e.x);
        EXPECT_EQ(button.y, e.y);
        EXPECT_EQ(button.width, e.w);
        EXPECT_EQ(button.height, e.h);
    }
    EXPECT_EQ(options.fxSlider()->x, 60);
    EXPECT_EQ(options.fxSlider()->y, 14);
    EXPECT_EQ(options.musicSlider()->y, 26);
    EXPECT_EQ(options.fxSlider()->width, 70);
    EXPECT_EQ(options.fxSlider()->height, 8);
}

TEST_F(Options, FullScreenToggledTwiceIsAsItWasAndReachesTheDiskOnlyThroughBack) {
    for (bool initially : {false, true}) {
        SCOPED_TRACE(initially);
        ConfigState& options = openOptions();
        game().setFullscreen(initially);
        const Value storedBefore = onDisk().get("startFullscreen");
        clickOn(*options.buttons()[FULLSCREEN]);
        EXPECT_EQ(game().isFullscreen(), !initially);
        EXPECT_EQ(Globals::startFullscreen(), !initially);
        clickOn(*options.buttons()[FULLSCREEN]);
        EXPECT_EQ(game().isFullscreen(), initially);
        EXPECT_EQ(Globals::startFullscreen(), initially);
        EXPECT_EQ(onDisk().get("startFullscreen"), storedBefore);
        clickOn(*options.buttons()[BACK]);
        EXPECT_EQ(onDisk().get("startFullscreen"), Value(initially));
        TearDown();
        SetUp();
    }
}

TEST_F(Options, ClearingSavedDataAsksFirst) {
    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        ConfigState& options = openOptions(menu_fixture::ALL_UNLOCKED);
        ASSERT_TRUE(fileExists());
        clickOn(*options.buttons()[CLEAR]);
        step();
        auto* question = overlay<ConfirmResetSaves>();
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(std::string(ConfirmResetSaves::QUESTION),
                  "Are you sure you want to\nReset all Saved Data?\n(This will reset your game)");
        step(SETTLE);
        // No at (24, 65), Yes at (80, 65), both 56 wide.
        click(yes ? 100 : 40, 70);
        step(2);
        if (!yes) {
            ASSERT_EQ(game().state(), &options);
            EXPECT_EQ(game().state()->subState(), nullptr);
            EXPECT_TRUE(Globals::levelCleared(0, 5));
            EXPECT_TRUE(onDisk().get("levels").isList());
            // The cursor is back on the nine buttons of the options.
            EXPECT_TRUE(UIControl::initialized);
            EXPECT_EQ(UIControl::controls.size(), 9u);
        } else {
            // The game starts over at the splash with an empty slot, and
            // nothing of the old screens is left: no cursor, no tween.
            EXPECT_NE(dynamic_cast<SplashState*>(game().state()), nullptr);
            EXPECT_EQ(game().state()->subState(), nullptr);
            EXPECT_FALSE(fileExists());
            EXPECT_FALSE(Globals::levelCleared(0, 0));
            EXPECT_FALSE(Globals::JustCleared);
            EXPECT_FALSE(UIControl::initialized);
            // The only tweens are the splash's own: the logo's rise and the
            // disc's opening and closing.
            EXPECT_EQ(game().tweens.activeCount(), 3);
            // The splash runs its course and hands over to the title card.
            step(600);
            ASSERT_NE(menu(), nullptr);
            EXPECT_EQ(menu()->phase(), MenuState::Phase::TITLE);
        }
        TearDown();
        SetUp();
    }
}

TEST_F(Options, OneBindingListOpensAtATime) {
    ConfigState& options = openOptions();
    // Both lists asked for in one frame: the first wins.
    options.startBtnConfig();
    options.startKeyConfig();
    step();
    ASSERT_NE(overlay<BtnConfig>(), nullptr);
    EXPECT_TRUE(options.listOpen());
    EXPECT_FALSE(UIControl::controls.empty());
    // Its Back brings the options' cursor back.
    overlay<BtnConfig>()->goBack();
    step();
    EXPECT_EQ(game().state()->subState(), nullptr);
    EXPECT_FALSE(options.listOpen());
    EXPECT_EQ(UIControl::controls.size(), 9u);
    // The key list twice in one frame opens once, over the options.
    options.startKeyConfig();
    options.startKeyConfig();
    step();
    ASSERT_NE(overlay<KeyConfig>(), nullptr);
    EXPECT_EQ(overlay<KeyConfig>()->subState(), nullptr);
}

TEST_F(Options, BackSavesAndReturnsToTheMapOnce) {
    ConfigState& options = openOptions();
    Globals::set_volumeMusic(0.3);
    StateSwitches switches;
    // Twice during the fade: one flush, one fade, one new menu.
    clickOn(*options.buttons()[BACK]);
    clickOn(*options.buttons()[BACK]);
    EXPECT_NEAR(onDisk().get("volMusic").asNumber(), 0.3, 1e-9);
    step(20);
    ASSERT_NE(menu(), nullptr);
    EXPECT_EQ(menu()->phase(), MenuState::Phase::MAP);
    EXPECT_EQ(switches.names, std::vector<std::string>{"MenuState"});
}

namespace {
// Bindings the lists accept (they check nothing) that leave the options'
// cursor no key to move it: up and down on one key, so it moves both ways
// at once, and right on the shoot key and left on the jump key, which
// confirm instead. A soak's random rebinding once made these.
void strandTheKeyboardCursor(bool leftStillMoves) {
    Globals::KEY_BINDS[Globals::KEY_UP] = engine::key::RIGHT;
    Globals::KEY_BINDS[Globals::KEY_DOWN] = engine::key::RIGHT;
    if (leftStillMoves) return;
    Globals::KEY_BINDS[Globals::KEY_RIGHT] = engine::key::C;
    Globals::KEY_BINDS[Globals::KEY_SHOOT] = engine::key::C;
    Globals::KEY_BINDS[Globals::KEY_JUMP] = engine::key::LEFT;
}
}  // namespace

TEST_F(Options, BindingsThatStrandTheKeyboardCursorStillLeaveByBack) {
    struct Case {
        const char* name;
        bool leftStillMoves;
        // What the player does on the options screen.
        std::function<void(ConfigState&)> leave;
    };
    const Case cases[] = {
        {"the mouse on Back", false, [this](ConfigState& o) { clickOn(*o.buttons()[BACK]); }},
        {"the pad: back from the first button to Back, then A", false,
         [this](ConfigState&) {
             const int pad = platform().connectPad();
             for (int raw : {engine::pad::raw::DPAD_LEFT, engine::pad::raw::DPAD_LEFT, engine::pad::raw::A}) {
                 platform().padButton(pad, raw, true);
                 step(2);
                 platform().padButton(pad, raw, false);
                 step(2);
             }
         }},
        {"the keyboard, while left still moves the cursor", true,
         [this](ConfigState&) {
             for (int key : {engine::key::LEFT, engine::key::LEFT, engine::key::X}) tap(key);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConfigState& options = openOptions();
        strandTheKeyboardCursor(c.leftStillMoves);
        c.leave(options);
        step(20);
        ASSERT_NE(menu(), nullptr);
        EXPECT_EQ(menu()->phase(), MenuState::Phase::MAP);
        TearDown();
        SetUp();
    }
}

// The soak's end probe on such bindings: none of the keys it taps moves the
// cursor, so it clicks the screen's buttons, Back first, as a player would.
TEST_F(Options, TheSoaksEndProbeLeavesWithTheMouseWhenNoKeyCan) {
    openOptions();
    strandTheKeyboardCursor(false);
    EXPECT_EQ(soak::probe(game(), [&] {
        step();
        return true;
    }),
              soak::Answer::MOUSE);
    step(20);
    ASSERT_NE(menu(), nullptr);
    EXPECT_EQ(menu()->phase(), MenuState::Phase::MAP);
}
