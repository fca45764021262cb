// Key states by step, including edges that arrive together between two steps.
#include <gtest/gtest.h>

#include "engine/keyboard.hpp"

using namespace engine;

// An event waits in the keyboard until update() applies it. The two JUST states last for a single
// step, and the next update turns them into PRESSED or RELEASED.
TEST(Keyboard, StatesByStep) {
    Keyboard k;
    k.pushEvent(key::X, true);
    k.update();
    EXPECT_EQ(k.state(key::X), JUST_PRESSED);
    EXPECT_TRUE(k.pressed(key::X));
    EXPECT_TRUE(k.justPressed(key::X));
    k.update();
    EXPECT_EQ(k.state(key::X), PRESSED);
    EXPECT_FALSE(k.justPressed(key::X));
    k.pushEvent(key::X, false);
    k.update();
    EXPECT_EQ(k.state(key::X), JUST_RELEASED);
    EXPECT_EQ(k.firstJustReleased(), key::X);
    k.update();
    EXPECT_EQ(k.state(key::X), RELEASED);
    // -1 means that no key was released in this step.
    EXPECT_EQ(k.firstJustReleased(), -1);
}

TEST(Keyboard, APressAndReleaseBetweenTwoStepsAreBothSeen) {
    Keyboard k;
    k.pushEvent(key::ENTER, true);
    // Both edges are queued before any update. If they were applied together, the key would end up
    // released and the tap would be lost, so the release is held back for the following step.
    k.pushEvent(key::ENTER, false);
    k.update();
    EXPECT_TRUE(k.justPressed(key::ENTER));
    k.update();
    EXPECT_TRUE(k.justReleased(key::ENTER));
    k.update();
    EXPECT_FALSE(k.pressed(key::ENTER));
}

TEST(Keyboard, RepeatsAndUnknownCodesChangeNothing) {
    Keyboard k;
    k.pushEvent(key::UP, true);
    k.update();
    k.pushEvent(key::UP, true);  // key repeat
    k.update();
    // A repeat must not bring back JUST_PRESSED, or holding a key would count as pressing it
    // again.
    EXPECT_EQ(k.state(key::UP), PRESSED);
    k.pushEvent(-1, true);
    k.pushEvent(100000, true);
    k.update();
    EXPECT_FALSE(k.pressed(-1));
    EXPECT_FALSE(k.pressed(100000));
    EXPECT_EQ(k.state(9999), RELEASED);
}

TEST(Keyboard, ResetReleasesEverythingAndDropsPendingEdges) {
    Keyboard k;
    k.pushEvent(key::C, true);
    k.update();
    k.pushEvent(key::P, true);
    // C is already down and the press of P is still queued. Clearing only the states would let P
    // appear at the next update.
    k.reset();
    k.update();
    EXPECT_FALSE(k.pressed(key::C));
    EXPECT_FALSE(k.pressed(key::P));
}

TEST(KeyNames, NamesAndCodes) {
    EXPECT_EQ(key::name(key::X), "X");
    EXPECT_EQ(key::name(key::NUMPADPLUS), "NUMPADPLUS");
    EXPECT_EQ(key::name(key::NUMPADZERO), "NUMPADZERO");
    EXPECT_EQ(key::name(key::ESCAPE), "ESCAPE");
    EXPECT_EQ(key::name(key::F12), "F12");
    // A code without a name is given as its number in decimal.
    EXPECT_EQ(key::name(250), "250");
    // The lookup accepts lower case, and a digit finds the key whose own name is spelled out.
    EXPECT_EQ(key::fromName("left"), key::LEFT);
    EXPECT_EQ(key::fromName("7"), key::SEVEN);
    EXPECT_FALSE(key::fromName("NOPE").has_value());
    for (int c = 0; c < Keyboard::MAX_CODE; ++c) EXPECT_LE(key::name(c).size(), 16u) << c;
}
