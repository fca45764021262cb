// The medals list: what each row shows, switching powers and costumes, the
// scroll limits, and Back, the only way the switches reach the disk.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/log.hpp"
#include "options_fixture.hpp"
#include "soak.hpp"

using namespace options_fixture;

namespace {
Value idList(const std::set<int>& ids) {
    Value::List l;
    for (int id : ids) l.push_back(Value(id));
    return Value::list(l);
}
Value enabledList(const std::set<int>& ids) {
    Value::List l;
    for (int id = 0; id < Globals::MEDAL_COUNT; ++id) l.push_back(Value(ids.count(id) > 0));
    return Value::list(l);
}
std::set<int> enabledNow() {
    std::set<int> out;
    for (int id = 0; id < Globals::MEDAL_COUNT; ++id)
        if (Globals::powerEnabled(id)) out.insert(id);
    return out;
}
}  // namespace

class Medals : public OptionsTest {
protected:
    MedalsState& openWith(const std::set<int>& earned, const std::set<int>& enabled) {
        return openMedals(menu_fixture::ALL_UNLOCKED, [&] {
            Globals::saveData().set("MedalsEarned", idList(earned));
            Globals::saveData().set("enabledPowers", enabledList(enabled));
            Globals::flushSave();
        });
    }
    // Chooses a row with the keyboard cursor: on, down to the row, confirm.
    void chooseRow(int id) {
        tap(Globals::DEFAULT_KEYS_JUMP);
        for (int i = 0; i < id; ++i) tap(Globals::DEFAULT_KEYS_DOWN);
        ASSERT_EQ(UIControl::currentControl, id);
        key(Globals::DEFAULT_KEYS_JUMP, true);
        step();
        key(Globals::DEFAULT_KEYS_JUMP, false);
        step();
    }
};

TEST_F(Medals, EachRowShowsItsMedal) {
    MedalsState& medals = openWith({0, 8}, {0});
    struct Case {
        int id;
        int frame;
        const char* text;
        double alpha;
        bool checked;
    };
    const Case cases[] = {
        {0, 12, "Ionic Dash", 1.0, true},
        {8, 20, "Bearded Brother (Costume)", 1.0, false},
        {1, 1, "Lvl 2 - Easy: 90%", 0.6, false},
        {6, 6, "Lvl 1 - Hard: 100%", 0.6, false},
        {11, 11, "Lvl 6 - Hard: 100%", 0.6, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const auto i = static_cast<size_t>(c.id);
        const double y = 20 + 18 * c.id;
        EXPECT_EQ(medals.badges()[i]->frame(), c.frame);
        EXPECT_EQ(medals.names()[i]->text(), c.text);
        EXPECT_DOUBLE_EQ(medals.names()[i]->alpha(), c.alpha);
        EXPECT_EQ(medals.checks()[i]->visible, c.checked);
        // The badge at the row's left, the text beside it, the whole row clickable.
        EXPECT_EQ(medals.badges()[i]->x, 7);
        EXPECT_EQ(medals.badges()[i]->y, y);
        EXPECT_EQ(medals.names()[i]->x, 22);
        const GameFontButton& row = *medals.arrBtns()[i];
        EXPECT_EQ(row.x, 10);
        EXPECT_EQ(row.y, y);
        EXPECT_EQ(row.width, 135);
        EXPECT_EQ(row.height, 16);
    }
}

TEST_F(Medals, ARowSwitchesItsPowerOrCostume) {
    const std::set<int> all = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    struct Case {
        const char* name;
        std::set<int> earned, enabled;
        int row;
        std::set<int> after;
    };
    const Case cases[] = {
        {"a medal not earned does nothing", {0}, {0}, 3, {0}},
        {"a costume turns the other costumes off", all, {0, 6}, 8, {0, 8}},
        {"a costume turned off again", all, {8}, 8, {}},
        {"a power on leaves the others", all, {0, 6}, 1, {0, 1, 6}},
        {"a power off leaves the others", all, {0, 1, 6}, 0, {1, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MedalsState& medals = openWith(c.earned, c.enabled);
        chooseRow(c.row);
        // The check marks follow in the same click.
        EXPECT_EQ(enabledNow(), c.after);
        for (int id = 0; id < Globals::MEDAL_COUNT; ++id)
            EXPECT_EQ(medals.checks()[static_cast<size_t>(id)]->visible, c.after.count(id) > 0) << id;
        TearDown();
        SetUp();
    }
}

TEST_F(Medals, TheSwitchesReachTheDiskThroughBackOnly) {
    MedalsState& medals = openWith({0, 1, 2}, {});
    // Row 2 with the mouse.
    clickOn(*medals.arrBtns()[2]);
    EXPECT_TRUE(Globals::powerEnabled(2));
    EXPECT_EQ(onDisk().get("enabledPowers").at(2), Value(false));

    std::vector<int> menus;
    engine::EventLog::setSink([&](const std::string& line) {
        if (line.find("\"name\":\"MenuState\"") != std::string::npos) menus.push_back(1);
    });
    // Back with the cursor (up from the first row wraps to it), then again.
    tap(Globals::DEFAULT_KEYS_JUMP);
    tap(Globals::DEFAULT_KEYS_UP);
    tap(Globals::DEFAULT_KEYS_JUMP);
    medals.goBack();
    EXPECT_EQ(onDisk().get("enabledPowers").at(2), Value(true));
    step(20);
    engine::EventLog::setSink(nullptr);
    ASSERT_NE(menu(), nullptr);
    EXPECT_EQ(menu()->phase(), MenuState::Phase::MAP);
    EXPECT_EQ(menus.size(), 1u);
}

TEST_F(Medals, TheListScrollsWithinItsLimits) {
    MedalsState& medals = openWith({}, {});
    const engine::SpriteGroup& group = *medals.list().group;
    const engine::Slider& bar = *medals.list().scrollBar();
    EXPECT_EQ(medals.yPos(), 262);
    EXPECT_EQ(medals.list().bottomLimit(), -142);
    EXPECT_EQ(bar.handleLength(), 54);

    // With the mouse the bar moves the list, to its bottom and back to its top.
    pointAt(155, 100);
    step();
    game().handleEvent({engine::InputEvent::MOUSE_DOWN, 0, 0, 155.5, 100.5});
    step();
    pointAt(155, 119);
    step(2);
    EXPECT_EQ(group.y, -142);
    pointAt(155, 0);
    step(2);
    EXPECT_EQ(group.y, 0);
    game().handleEvent({engine::InputEvent::MOUSE_UP, 0, 0, 155.5, 0.5});
    step();

    for (double y : {30.0, -400.0}) {
        medals.list().group->setY(y);
        step();
        EXPECT_EQ(group.y, y > 0 ? 0 : -142);
    }

    // With the keys the navigation scrolls to the selected row: the last
    // medal comes into view, then the first again.
    medals.list().group->setY(0);
    chooseRow(11);
    step(120);
    const GameFontButton& last = *medals.arrBtns()[11];
    EXPECT_LE(last.y + last.height, 120);
    EXPECT_GE(group.y, -142);
    for (int i = 0; i < 11; ++i) tap(Globals::DEFAULT_KEYS_UP);
    step(120);
    const GameFontButton& first = *medals.arrBtns()[0];
    EXPECT_GE(first.y, 0);
    EXPECT_LE(first.y + first.height, 120);
}

// The soak's end probe must find Back wherever random input left the cursor:
// from the last row, only up, twelve times, reaches it (the other keys the
// probe taps switch the row or do nothing).
TEST_F(Medals, TheSoaksEndProbeLeavesFromTheLastRow) {
    openWith({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {});
    tap(Globals::DEFAULT_KEYS_JUMP);
    for (int i = 0; i < Globals::MEDAL_COUNT - 1; ++i) tap(Globals::DEFAULT_KEYS_DOWN);
    ASSERT_EQ(UIControl::currentControl, Globals::MEDAL_COUNT - 1);
    EXPECT_EQ(soak::probe(game(), [&] {
        step();
        return true;
    }),
              soak::Answer::KEYS);
    step(30);
    EXPECT_NE(menu(), nullptr);
}
