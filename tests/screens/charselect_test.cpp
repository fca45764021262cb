// The agent selector: one switch per flash, no sound for the current agent,
// its members moving together, and hiding it out of the cursor's reach.
#include <gtest/gtest.h>

#include "menu_fixture.hpp"
#include "screens/CharSelect.hpp"

using namespace menu_fixture;

namespace {
int powerSounds() {
    int n = 0;
    for (auto& s : engine::G::sound().list())
        if (s && s->exists && s->id() == "assets/sounds/power_up.wav") ++n;
    return n;
}
}  // namespace

class AgentSelector : public MenuTest {
protected:
    std::shared_ptr<CharSelect> make() {
        start(ALL_UNLOCKED, false);
        auto sel = std::make_shared<CharSelect>();
        game().state()->add(sel);
        step(3);  // its first picture has been shown
        return sel;
    }
};

TEST_F(AgentSelector, ClicksDuringTheFlashAreRefused) {
    auto sel = make();
    struct Case {
        int stepsBefore;  // since the previous click
        int expected;
    };
    // The flash lasts 11 frames at 30 fps: 22 steps.
    const Case cases[] = {{0, 1}, {5, 1}, {16, 1}, {2, 0}, {10, 0}, {23, 1}};
    for (const Case& c : cases) {
        step(c.stepsBefore);
        sel->changeSelected();
        EXPECT_EQ(sel->selected(), c.expected) << "after " << c.stepsBefore;
    }
    // setSelected refuses while flashing too.
    EXPECT_EQ(sel->setSelected(0), 1);
}

TEST_F(AgentSelector, OnlyAChangePlaysTheSound) {
    auto sel = make();
    const int before = powerSounds();
    EXPECT_EQ(sel->setSelected(0), 0);
    EXPECT_EQ(powerSounds(), before);
    EXPECT_EQ(sel->setSelected(1), 1);
    EXPECT_EQ(powerSounds(), before + 1);
    EXPECT_EQ(sel->port->animation.name(), "sting-flash");
    step(23);
    EXPECT_EQ(sel->port->frame(), 3);  // the flash ends on the agent's portrait
}

TEST_F(AgentSelector, MovesAsOneAndHidesItsButtonFromTheCursor) {
    auto sel = make();
    sel->setX(10);
    sel->setY(59);
    EXPECT_EQ(std::make_pair(sel->port->x, sel->port->y), std::make_pair(12.0, 61.0));
    EXPECT_EQ(std::make_pair(sel->frame->x, sel->frame->y), std::make_pair(10.0, 59.0));
    EXPECT_EQ(std::make_pair(sel->btn->x, sel->btn->y), std::make_pair(10.0, 59.0));
    sel->setExists(false);
    UIControl::mouseless = true;
    UIControl::init({sel->btn});
    EXPECT_EQ(UIControl::getCurrentControl(), nullptr);
}

TEST_F(AgentSelector, TheMapStartsOnTheAgentLastPlayedWithoutAFlash) {
    Globals::playingAs = Globals::PLAYER_STING;
    start(ALL_UNLOCKED, true);
    EXPECT_EQ(menu()->_charSelect->selected(), Globals::PLAYER_STING);
    EXPECT_EQ(menu()->_charSelect->port->animation.name(), "sting-sel");
    EXPECT_EQ(powerSounds(), 0);
}
