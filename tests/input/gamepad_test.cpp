// Pads: raw button states by step, the exact status test, the id tables,
// slots, activity and the dead zone.
#include <gtest/gtest.h>

#include <climits>

#include "engine/basic.hpp"
#include "engine/gamepad.hpp"
#include "input_fixture.hpp"

using namespace engine;

// A pushed button takes effect at the next update. It is JUST_PRESSED for one update and PRESSED
// while held, then JUST_RELEASED for one update and RELEASED after that. The raw test matches one
// state exactly, so code asking whether a raw button is down must ask for both pressed states.
TEST(Gamepad, RawStatesByStepAndTheExactStatusTest) {
    Gamepad p(0);
    p.pushButton(pad::raw::A, true);
    p.update();
    EXPECT_TRUE(p.checkStatusRaw(pad::raw::A, JUST_PRESSED));
    EXPECT_FALSE(p.checkStatusRaw(pad::raw::A, PRESSED));  // exact: not yet a held button
    EXPECT_TRUE(p.checkStatus(pad::A, PRESSED));           // by input id, just pressed counts as pressed
    p.update();
    EXPECT_TRUE(p.checkStatusRaw(pad::raw::A, PRESSED));
    EXPECT_FALSE(p.checkStatusRaw(pad::raw::A, JUST_PRESSED));
    p.pushButton(pad::raw::A, false);
    p.update();
    EXPECT_TRUE(p.checkStatusRaw(pad::raw::A, JUST_RELEASED));
    // The released button is reported only during the update of its release; one update later the
    // answer is -1.
    EXPECT_EQ(p.firstJustReleasedRawID(), pad::raw::A);
    p.update();
    EXPECT_TRUE(p.checkStatusRaw(pad::raw::A, RELEASED));
    EXPECT_EQ(p.firstJustReleasedRawID(), -1);
}

// Both events arrive before a single update, yet each gets an update of its own: the press shows
// first and the release waits for the next one. Applying only the latest state would lose a quick
// tap.
TEST(Gamepad, APressAndReleaseBetweenTwoStepsAreBothSeen) {
    Gamepad p(0);
    p.pushButton(pad::raw::START, true);
    p.pushButton(pad::raw::START, false);
    p.update();
    EXPECT_TRUE(p.checkStatusRaw(pad::raw::START, JUST_PRESSED));
    p.update();
    EXPECT_TRUE(p.checkStatusRaw(pad::raw::START, JUST_RELEASED));
}

// An id outside the layout matches no state at all, not even RELEASED, which a real idle button
// does match. The extreme integers check that the range test holds at both ends.
TEST(Gamepad, ButtonsOutsideTheLayoutNeverCount) {
    Gamepad p(0);
    for (int raw : {-1, pad::raw::COUNT, 999, INT_MIN, INT_MAX}) {
        p.pushButton(raw, true);
        p.update();
        for (KeyState s : {JUST_RELEASED, RELEASED, PRESSED, JUST_PRESSED}) EXPECT_FALSE(p.checkStatusRaw(raw, s));
        EXPECT_FALSE(p.anyInput());
    }
}

TEST(GamepadIds, NamesAndTheRawTable) {
    const struct {
        int id;
        const char* name;
    } table[] = {{pad::A, "A"},
                 {pad::B, "B"},
                 {pad::X, "X"},
                 {pad::Y, "Y"},
                 {pad::LEFT_SHOULDER, "LEFT_SHOULDER"},
                 {pad::RIGHT_SHOULDER, "RIGHT_SHOULDER"},
                 {pad::BACK, "BACK"},
                 {pad::START, "START"},
                 {pad::LEFT_STICK_CLICK, "LEFT_STICK_CLICK"},
                 {pad::RIGHT_STICK_CLICK, "RIGHT_STICK_CLICK"},
                 {pad::GUIDE, "GUIDE"},
                 {pad::DPAD_UP, "DPAD_UP"},
                 {pad::DPAD_DOWN, "DPAD_DOWN"},
                 {pad::DPAD_LEFT, "DPAD_LEFT"},
                 {pad::DPAD_RIGHT, "DPAD_RIGHT"}};
    // A default mapping, which gives each input id in the table a raw button.
    GamepadMapping m;
    for (auto& row : table) {
        EXPECT_EQ(pad::name(row.id), row.name);
        EXPECT_EQ(pad::fromName(row.name), row.id);
        // Every input id has its own raw button, and the inverse finds it again.
        const int raw = m.getRawID(row.id);
        EXPECT_GE(raw, 0);
        EXPECT_LT(raw, pad::raw::COUNT);
        EXPECT_EQ(m.getInputID(raw), row.id) << row.name;
    }
    // The round trip above would also pass if two buttons were swapped in both directions, so
    // these two pairs pin the table to the real layout.
    EXPECT_EQ(m.getRawID(pad::START), pad::raw::START);
    EXPECT_EQ(m.getRawID(pad::LEFT_SHOULDER), pad::raw::LEFT_SHOULDER);
    EXPECT_EQ(pad::name(pad::NONE), "NONE");
    // An unknown id shows its number, while NONE has a name of its own. Reading a name back
    // ignores case, and an unknown name gives an empty result instead of some default id.
    EXPECT_EQ(pad::name(42), "42");
    EXPECT_EQ(pad::fromName("dpad_left"), pad::DPAD_LEFT);
    EXPECT_FALSE(pad::fromName("TRIGGER").has_value());
    // A binding read from a damaged save may hold anything.
    for (int id : {-1, 15, 16, 1000, INT_MIN, INT_MAX}) EXPECT_EQ(m.getRawID(id), -1) << id;
    // The inverse lookup answers -1 as well for a raw button that has no input id.
    for (int raw : {-1, 15, pad::raw::COUNT, INT_MAX}) EXPECT_EQ(m.getInputID(raw), -1) << raw;
}

TEST(Gamepads, ARemovedPadLeavesItsSlotEmptyAndReadsAsGone) {
    Gamepads pads;
    pads.deviceAdded(100);
    pads.deviceAdded(200);
    ASSERT_EQ(pads.numSlots(), 2);
    // The first pad is held weakly and the second strongly. The weak reference can only read as
    // gone if nothing else still owns the removed pad.
    WeakRef<Gamepad> first = pads.get(0);
    std::shared_ptr<Gamepad> second = pads.get(1);
    pads.deviceRemoved(100);
    EXPECT_EQ(pads.get(0), nullptr);
    EXPECT_FALSE(first);  // a reference kept elsewhere reads as gone
    // Slots do not close up: the second pad keeps slot 1 and id 1, so whoever remembers a pad by
    // its id still finds the same one.
    EXPECT_EQ(pads.get(1), second);
    EXPECT_EQ(second->id, 1);
    // Events of the removed device go nowhere; a new pad takes the empty slot.
    pads.button(100, pad::raw::A, true);
    pads.deviceAdded(300);
    ASSERT_NE(pads.get(0), nullptr);
    EXPECT_EQ(pads.get(0)->id, 0);
    // The press sent for device 100 must not wait in slot 0 and show up on the pad that has just
    // taken it over.
    pads.update();
    EXPECT_FALSE(pads.get(0)->anyInput());
    // Removing twice or an unknown device changes nothing.
    pads.deviceRemoved(100);
    pads.deviceRemoved(7);
    EXPECT_EQ(pads.numSlots(), 2);
}

// The dead zone is 0.15 by magnitude: 0.149 and -0.1 are inside it, while -0.15 already counts. A
// value inside reads as exactly 0, and one outside is passed on unchanged instead of being
// rescaled from the edge.
TEST(Gamepads, ActivePadsHaveAButtonDownOrAStickOutsideTheDeadZone) {
    Gamepads pads;
    pads.deviceAdded(1);
    pads.deviceAdded(2);
    // Resting noise inside the dead zone is no input.
    pads.axis(1, pad::axis::LEFT_X, 0.149);
    pads.axis(2, pad::axis::RIGHT_Y, -0.1);
    pads.update();
    EXPECT_TRUE(pads.getActiveGamepads().empty());
    EXPECT_EQ(pads.get(0)->getAnalogXAxisValue(), 0.0);

    pads.axis(2, pad::axis::LEFT_Y, -0.15);  // the bound itself is outside
    pads.update();
    ASSERT_EQ(pads.getActiveGamepads().size(), 1u);
    EXPECT_EQ(pads.getFirstActiveGamepad(), pads.get(1));
    EXPECT_DOUBLE_EQ(pads.get(1)->getAnalogYAxisValue(), -0.15);

    // Centring the stick makes the second pad idle, so the first active pad changes to the one in
    // slot 0, whose button is down.
    pads.axis(2, pad::axis::LEFT_Y, 0);
    pads.button(1, pad::raw::B, true);
    pads.update();
    EXPECT_EQ(pads.getFirstActiveGamepad(), pads.get(0));
    pads.button(1, pad::raw::B, false);
    pads.update();  // a button going up is no input
    EXPECT_TRUE(pads.getActiveGamepads().empty());
}

// Values are limited to the range as they arrive: 7.0 becomes 1. NaN needs a case of its own,
// since every ordered comparison with it is false and a plain clamp could let it through; it
// becomes 0. An unknown axis is ignored when written and reads as 0. No update is needed before
// reading, unlike for buttons.
TEST(Gamepads, AxisValuesAreKeptInRange) {
    Gamepads pads;
    pads.deviceAdded(1);
    pads.axis(1, pad::axis::LEFT_X, 7.0);
    pads.axis(1, pad::axis::LEFT_Y, std::numeric_limits<double>::quiet_NaN());
    pads.axis(1, 99, 1.0);
    EXPECT_EQ(pads.get(0)->getAnalogXAxisValue(), 1.0);
    EXPECT_EQ(pads.get(0)->getAnalogYAxisValue(), 0.0);
    EXPECT_EQ(pads.get(0)->axisRaw(99), 0.0);
}

TEST(GamepadsInGame, EventsReachThePadsAndASubStateReleasesTheirButtons) {
    input_fixture::InputGame g;
    const int dev = g.plugPad();
    g.padButton(dev, pad::A, true);
    g.step();
    auto p = g.game().gamepads.get(0);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->checkStatus(pad::A, JUST_PRESSED));
    // The device still holds the button down here. Opening the substate is what clears it, so a
    // held press does not carry over into the new screen.
    g.game().state()->openSubState(std::make_shared<SubState>());
    g.step();
    EXPECT_FALSE(p->checkStatus(pad::A, PRESSED));
    g.unplugPad(dev);
    g.step();
    EXPECT_EQ(g.game().gamepads.get(0), nullptr);
}
