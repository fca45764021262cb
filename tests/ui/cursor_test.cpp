// The mouseless menu cursor: switching the mode on, placement, hold
// timings, wrap-around past hidden buttons, the start block, pressing and
// firing, the scrolling group, and menus that go away.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core.hpp"
#include "ui_fixture.hpp"

using ui_fixture::UiGame;
using B = GameFontButton;
using engine::STEP;
namespace key = engine::key;

namespace {
// A column of 80x14 buttons 16 pixels apart, attached to the cursor.
std::vector<std::shared_ptr<B>> menu(UiGame& g, int n, std::vector<int>* clicks = nullptr) {
    std::vector<std::shared_ptr<B>> buttons;
    for (int i = 0; i < n; ++i)
        buttons.push_back(g.button(40, 4 + 16 * i, "ab", [clicks, i] {
            if (clicks) clicks->push_back(i);
        }));
    UIControl::init(buttons);
    return buttons;
}

std::shared_ptr<engine::Sprite> cursor() { return UIControl::finger.get(); }
}  // namespace

TEST(Cursor, AFirstTapInMouseModeOnlySwitchesTheCursorOn) {
    UiGame g;
    auto buttons = menu(g, 3);
    EXPECT_FALSE(UIControl::mouseless);
    ASSERT_NE(cursor(), nullptr);
    EXPECT_FALSE(cursor()->visible);
    g.key(key::DOWN, true);
    g.step();
    g.key(key::DOWN, false);
    g.step(40);
    EXPECT_TRUE(UIControl::mouseless);
    EXPECT_EQ(UIControl::currentControl, 0);
    EXPECT_EQ(buttons[0]->status(), B::HIGHLIGHT);
    EXPECT_EQ(buttons[1]->status(), B::NORMAL);
    EXPECT_TRUE(cursor()->visible);
    EXPECT_TRUE(buttons[2]->locked);
    EXPECT_FALSE(g.game().mouse.visible());
}

TEST(Cursor, StandsBesideTheButtonAndFacesItFromTheRightAtTheLeftEdge) {
    const struct {
        double bx, by;
        int style;
        bool mirrored;
        int cx, cy;
    } rows[] = {
        {8, 50, B::STYLE_SMALL_RED, true, 8 + 56 + 1, 53},  // 50 + 7 - 3.5, truncated
        {10, 50, B::STYLE_SMALL_RED, false, 10 - 5 - 1, 53},
        {30.7, 20.5, B::STYLE_TINY_BLUE, false, 24, 23},   // 30.7 - 6 and 20.5 + 6 - 3.5, truncated
        {9.9, 0, B::STYLE_TINY_BLUE, true, 22, 2},
    };
    for (auto& r : rows) {
        UiGame g;
        auto b = g.button(r.bx, r.by, "a", nullptr, r.style);
        UIControl::mouseless = true;
        UIControl::init({b});
        ASSERT_EQ(UIControl::currentControl, 0);
        EXPECT_EQ(cursor()->flipX, r.mirrored) << r.bx;
        EXPECT_EQ(cursor()->x, r.cx) << r.bx;
        EXPECT_EQ(cursor()->y, r.cy) << r.bx;
        EXPECT_EQ(cursor()->width, 5);
        EXPECT_EQ(cursor()->height, 7);
    }
}

TEST(Cursor, AHeldDirectionMovesOnceWaitsHalfASecondThenRepeats) {
    UiGame g;
    UIControl::mouseless = true;
    auto buttons = menu(g, 30);
    ASSERT_EQ(UIControl::currentControl, 0);
    std::vector<int> movedAt;
    int last = 0;
    g.key(key::DOWN, true);
    for (int step = 1; step <= 60; ++step) {
        g.step();
        if (UIControl::currentControl != last) movedAt.push_back(step);
        last = UIControl::currentControl;
    }
    ASSERT_GE(movedAt.size(), 3u);
    EXPECT_EQ(movedAt[0], 1);
    // 0.5 s is 30 steps, 0.05 s three; a timer that lands a hair above zero waits one more step.
    EXPECT_TRUE(movedAt[1] - movedAt[0] == 30 || movedAt[1] - movedAt[0] == 31) << movedAt[1];
    for (size_t i = 2; i < movedAt.size(); ++i)
        EXPECT_TRUE(movedAt[i] - movedAt[i - 1] == 3 || movedAt[i] - movedAt[i - 1] == 4) << movedAt[i];
    EXPECT_GE(movedAt.size(), 8u);
    // Up goes back through the list.
    g.key(key::DOWN, false);
    g.step();
    const int at = UIControl::currentControl;
    g.key(key::UP, true);
    g.step();
    EXPECT_EQ(UIControl::currentControl, at - 1);
}

TEST(Cursor, StepsSkipHiddenButtonsAndWrapAround) {
    UiGame g;
    UIControl::mouseless = true;
    auto buttons = menu(g, 5);
    buttons[1]->visible = false;
    buttons[2]->active = false;
    ASSERT_EQ(UIControl::currentControl, 0);
    UIControl::nextControl();
    EXPECT_EQ(UIControl::currentControl, 3);
    EXPECT_EQ(buttons[0]->status(), B::NORMAL);
    UIControl::nextControl();
    UIControl::nextControl();
    EXPECT_EQ(UIControl::currentControl, 0);
    UIControl::previousControl();
    EXPECT_EQ(UIControl::currentControl, 4);
    buttons[0]->kill();
    UIControl::nextControl();
    EXPECT_EQ(UIControl::currentControl, 3);
    // With no other button eligible the step comes back to the selected one.
    buttons[4]->exists = false;
    UIControl::nextControl();
    EXPECT_EQ(UIControl::currentControl, 3);
    // Nothing selected and nothing eligible: one pass, nothing selected.
    buttons[3]->visible = false;
    UIControl::clearControl();
    UIControl::nextControl();
    EXPECT_EQ(UIControl::currentControl, -1);
    UIControl::previousControl();
    EXPECT_EQ(UIControl::currentControl, -1);
    EXPECT_FALSE(cursor()->visible);
}

TEST(Cursor, PreviousFromNoSelectionStartsAtTheLastButton) {
    UiGame g;
    auto buttons = menu(g, 4);
    UIControl::previousControl();
    EXPECT_EQ(UIControl::currentControl, 3);
}

TEST(Cursor, NothingIsPressedInTheFirstSecondsAfterStartUp) {
    UiGame g;
    std::vector<int> clicks;
    auto buttons = menu(g, 2, &clicks);
    g.key(key::X, true);  // jump
    g.step();
    EXPECT_TRUE(UIControl::mouseless);
    EXPECT_EQ(buttons[0]->status(), B::HIGHLIGHT);
    // 0.66 s run down in the cursor's own steps, counted from start-up.
    int pressedAt = 0;
    for (int step = 2; step <= 60 && !pressedAt; ++step) {
        g.step();
        if (buttons[0]->status() == B::PRESSED) pressedAt = step;
    }
    EXPECT_EQ(pressedAt, 40);  // 0.66 s is 39.6 steps
    g.step(5);
    EXPECT_EQ(buttons[0]->status(), B::PRESSED);  // held, held
    EXPECT_TRUE(clicks.empty());
    g.key(key::X, false);
    g.step();
    EXPECT_EQ(clicks, std::vector<int>{0});
    EXPECT_EQ(buttons[0]->status(), B::HIGHLIGHT);
}

TEST(Cursor, AReleaseFiresOnceAndBlocksTheNextForAMoment) {
    UiGame g;
    std::vector<int> clicks;
    UIControl::mouseless = true;
    UIControl::triggered = 0;
    auto buttons = menu(g, 2, &clicks);
    g.key(key::C, true);  // shoot
    g.step(3);
    EXPECT_EQ(buttons[0]->status(), B::PRESSED);
    g.key(key::C, false);
    g.step();
    g.key(key::C, true);
    g.step();
    g.key(key::C, false);
    g.step();
    EXPECT_EQ(clicks, std::vector<int>{0});
    // Once the block has run out, the next press and release fire again.
    g.step(3);
    g.key(key::X, true);
    g.step();
    g.key(key::X, false);
    g.step();
    EXPECT_EQ(clicks, (std::vector<int>{0, 0}));
}

TEST(Cursor, APressedButtonLeftBehindReturnsToNormal) {
    UiGame g;
    UIControl::mouseless = true;
    UIControl::triggered = 0;
    auto buttons = menu(g, 3);
    g.key(key::X, true);
    g.step(2);
    ASSERT_EQ(buttons[0]->status(), B::PRESSED);
    buttons[2]->setStatus(B::PRESSED);
    g.key(key::X, false);
    g.step();
    g.step();
    EXPECT_EQ(buttons[0]->status(), B::HIGHLIGHT);
    EXPECT_EQ(buttons[2]->status(), B::NORMAL);
}

TEST(Cursor, MovingTheMouseEndsTheMode) {
    UiGame g;
    UIControl::mouseless = true;
    auto buttons = menu(g, 3);
    ASSERT_FALSE(g.headless().platform().mouseVisible());
    g.step(2);
    EXPECT_TRUE(UIControl::mouseless);
    g.mouseMove(1, 0);
    g.step();
    EXPECT_FALSE(UIControl::mouseless);
    EXPECT_TRUE(g.headless().platform().mouseVisible());
    EXPECT_EQ(UIControl::currentControl, -1);
    EXPECT_FALSE(cursor()->visible);
    for (auto& b : buttons) {
        EXPECT_FALSE(b->locked);
        EXPECT_EQ(b->status(), B::NORMAL);
    }
}

TEST(Cursor, OppositeDirectionsTogetherMoveNothing) {
    UiGame g;
    UIControl::mouseless = true;
    auto buttons = menu(g, 3);
    UIControl::nextControl();
    g.key(key::LEFT, true);
    g.key(key::RIGHT, true);
    g.step(40);
    EXPECT_EQ(UIControl::currentControl, 1);
}

TEST(Cursor, AScrollingListSlidesTheSelectedButtonIntoView) {
    UiGame g;
    auto group = std::make_shared<engine::SpriteGroup>();
    g.state().add(group);
    std::vector<std::shared_ptr<B>> buttons;
    for (double y : {20.0, 110.0}) {
        auto b = std::make_shared<B>(40, y, "ab", nullptr, B::STYLE_MED_GREEN);
        group->add(b);
        buttons.push_back(b);
    }
    UIControl::mouseless = true;
    UIControl::init(buttons, nullptr, group);
    UIControl::nextControl();
    ASSERT_EQ(UIControl::currentControl, 1);
    const double cursorY = cursor()->y;
    std::vector<double> ys;
    for (int i = 0; i < 12; ++i) {
        g.step();
        ys.push_back(buttons[1]->y);
    }
    // Two pixels a frame while y + 14 >= 108, then it stays.
    EXPECT_EQ(ys[0], 108);
    EXPECT_EQ(ys[8], 92);
    EXPECT_EQ(ys[11], 92);
    EXPECT_EQ(group->y, -18);
    EXPECT_EQ(cursor()->y, cursorY - 18);  // the cursor is in the group
    // Near the top it slides the other way.
    UIControl::previousControl();
    g.step(5);
    EXPECT_EQ(buttons[0]->y, 12);
    EXPECT_EQ(group->y, -8);
}

TEST(Cursor, NothingIsHeldOnceAMenuGoesAway) {
    UiGame g;
    std::vector<int> clicks;
    UIControl::mouseless = true;
    auto buttons = menu(g, 2, &clicks);
    EXPECT_NE(UIControl::getCurrentControl(), nullptr);
    UIControl::unload();
    EXPECT_EQ(UIControl::getCurrentControl(), nullptr);
    EXPECT_FALSE(UIControl::finger);
    UIControl::checkControls(STEP);  // detached: nothing
    // A destroyed button reads as gone everywhere.
    buttons = menu(g, 2, &clicks);
    UIControl::triggered = 0;
    buttons[0]->setStatus(B::PRESSED);
    buttons[0]->destroy();
    EXPECT_EQ(UIControl::getCurrentControl(), nullptr);
    UIControl::triggerControl();
    UIControl::pressButton();
    UIControl::scroll();
    UIControl::fixButtonStates();
    EXPECT_TRUE(clicks.empty());
    UIControl::nextControl();
    EXPECT_EQ(UIControl::currentControl, 1);
    // A state switched away without unload detaches the menu with it.
    g.game().switchState(std::make_shared<ui_fixture::MenuState>());
    g.step();
    EXPECT_FALSE(UIControl::initialized);
    EXPECT_FALSE(UIControl::finger);
    EXPECT_TRUE(UIControl::controls.empty());
    g.step(2);
}

TEST(Cursor, ASubStateMenuIsDetachedWhenItClosesAndItsParentMenuStays) {
    UiGame g;
    auto parentButtons = menu(g, 2);
    // The parent's menu hands over to the sub-state's and takes over again when it closes.
    UIControl::unload();
    auto subState = std::make_shared<engine::SubState>();
    g.state().openSubState(subState);
    g.step();
    auto b = std::make_shared<B>(10, 10, "a");
    subState->add(b);
    UIControl::init({b}, subState.get());
    EXPECT_TRUE(subState->contains(cursor().get()));
    subState->closeCallback = [&] { UIControl::init(parentButtons); };
    // The sub-state forgot to unload: its close re-attaches nothing until it is gone.
    subState->close();
    g.step();
    EXPECT_FALSE(UIControl::initialized);  // detached when the sub-state was destroyed
    UIControl::init(parentButtons);
    EXPECT_TRUE(UIControl::initialized);
    // A sub-state that unloads and lets its parent re-attach in the close callback.
    auto second = std::make_shared<engine::SubState>();
    g.state().openSubState(second);
    g.step();
    UIControl::unload();
    UIControl::init({b}, second.get());
    second->closeCallback = [&] {
        UIControl::unload();
        UIControl::init(parentButtons);
    };
    second->close();
    g.step();
    EXPECT_TRUE(UIControl::initialized);
    EXPECT_EQ(UIControl::controls.size(), 2u);
    EXPECT_TRUE(g.state().contains(cursor().get()));
}

TEST(Cursor, AClickFiredByTheCursorMaySwitchTheState) {
    UiGame g;
    UIControl::mouseless = true;
    UIControl::triggered = 0;
    std::weak_ptr<B> weak;
    {
        auto b = g.button(40, 40, "ab", [&] {
            UIControl::unload();
            if (auto self = weak.lock()) {
                g.state().remove(self.get(), true);
                self->destroy();
            }
            g.game().switchState(std::make_shared<ui_fixture::MenuState>());
        });
        weak = b;
        UIControl::init({b});
    }
    g.key(key::X, true);
    g.step();
    g.key(key::X, false);
    g.step(3);
    EXPECT_TRUE(weak.expired());
    EXPECT_FALSE(UIControl::initialized);
    EXPECT_TRUE(UIControl::mouseless);  // the mode outlives the menu
}
