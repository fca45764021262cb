// The world map by save and difficulty: the path buttons, the arrow, which
// widgets show and what the cursor can reach; the map switch, the
// difficulty toggle, tooltips and the ways out.
#include <gtest/gtest.h>

#include <set>

#include "menu_fixture.hpp"
#include "screens/CharSelect.hpp"
#include "screens/ConfigState.hpp"
#include "screens/GameClearMessage.hpp"
#include "screens/MedalsState.hpp"

using namespace menu_fixture;
using Look = MenuState::PathLook;

namespace {
// Jump doubles as the confirm key on the menu screens, so tapping it presses the selected button.
const int X = Globals::DEFAULT_KEYS_JUMP, RIGHT = Globals::DEFAULT_KEYS_RIGHT;

// The names of the buttons the cursor can stop on, in its order.
std::vector<std::string> reachable(MenuState& m) {
    // Buttons are matched by pointer, and a rebuild of the map replaces the path buttons, so this
    // table is built anew on each call.
    std::vector<std::pair<std::shared_ptr<GameFontButton>, std::string>> names = {
        {m._bossRushButton, "rush"}, {m._changeMapButton, "next map"}, {m._diffButton, "difficulty"},
        {m._medalsButton, "medals"}, {m._configButton, "options"},     {m._closeButton, "close"},
        {m._charSelect->btn, "agent"}};
    // Numbered by position on the map shown, not by level: on the second map path1 is level 4.
    for (size_t i = 0; i < m.pathButtons().size(); ++i) names.push_back({m.pathButtons()[i], "path" + std::to_string(i + 1)});
    std::vector<std::string> out;
    // Walking the control list itself, rather than the table, is what gives the result the
    // cursor's order. A control that the table doesn't know adds no name.
    for (auto& ref : UIControl::controls) {
        auto b = ref.get();
        if (!b || !b->visible || !b->active || !b->alive || !b->exists) continue;
        for (auto& [button, name] : names)
            if (button == b) out.push_back(name);
    }
    return out;
}

// Sets the flags that a save with this progress has once its unlock messages were shown, so no
// message opens over the map. With HARD_MODE_DUE (4 easy, 0 hard) only hardMode becomes true: 4
// reaches 3 but not 6.
void unlocksSeen(Progress& p) {
    p.hardMode = p.easyCleared >= 3;
    p.sting = p.easyCleared >= 6;
    p.bossRush = p.hardCleared >= 6;
}
}  // namespace

class WorldMap : public MenuTest {};

TEST_F(WorldMap, ButtonsArrowWidgetsAndCursorBySaveAndDifficulty) {
    struct Case {
        Progress save;
        // 0 is easy, 1 is hard.
        int difficulty;
        // 0 is the map of levels 1 to 3, 1 the map of levels 4 to 6.
        int map;
        // In button order: GREEN is cleared, RED can be played but isn't cleared, GREY can't be
        // started and is left out of the cursor's list.
        std::vector<Look> looks;
        bool arrow;
        // Compared only when the arrow is expected to show; the rows without an arrow hold zeros
        // here.
        double arrowX, arrowY;
        // The map switch, the boss rush button, the agent choice, and the shield over the
        // difficulty toggle. The difficulty display is expected to show exactly when the shield
        // doesn't.
        bool nextMap, rush, agent, cover;
        std::vector<std::string> cursor;
    };
    const Progress TWO_CLEARED{"two cleared", 2, 0};
    const std::vector<std::string> BASICS = {"medals", "options"};
    // Puts the second list before the first and the basics after both. For example, with({"path1",
    // "rush"}, {"agent"}) gives agent, path1, rush, medals, options, because the agent button
    // comes first in the cursor's list.
    auto with = [&](std::vector<std::string> front, std::vector<std::string> back = {}) {
        front.insert(front.end(), BASICS.begin(), BASICS.end());
        front.insert(front.end(), back.begin(), back.end());
        return front;
    };
    // Four easy levels cleared fill the first map and one spot of the second, hence GREEN, RED,
    // GREY there on easy. Two cleared stay on the first map, and being under three they leave the
    // toggle covered.
    const Case cases[] = {
        {FRESH, 0, 0, {Look::RED, Look::GREY, Look::GREY}, true, 25, 21, false, false, false, true, with({"path1"})},
        {FRESH, 1, 0, {Look::RED, Look::GREY, Look::GREY}, true, 25, 21, false, false, false, true, with({"path1"})},
        {TWO_CLEARED, 0, 0, {Look::GREEN, Look::GREEN, Look::RED}, true, 64, 60, false, false, false, true,
         with({"path1", "path2", "path3"})},
        // The map opens on the easy progress; on hard the second map's first level is next.
        // The due unlock's message has come and gone: the toggle is uncovered.
        {HARD_MODE_DUE, 0, 1, {Look::GREEN, Look::RED, Look::GREY}, true, 70, 24, true, false, false, false,
         with({"path1", "path2", "next map", "difficulty"})},
        {HARD_MODE_DUE, 1, 1, {Look::RED, Look::GREY, Look::GREY}, true, 33, 33, false, false, false, false,
         with({"path1", "difficulty"})},
        {BOSS_RUSH_DUE, 0, 1, {Look::GREEN, Look::GREEN, Look::GREEN}, false, 0, 0, true, true, true, false,
         with({"path1", "path2", "path3", "rush", "next map", "difficulty"}, {"agent"})},
        {BOSS_RUSH_DUE, 1, 1, {Look::GREEN, Look::GREEN, Look::GREEN}, false, 0, 0, true, true, true, false,
         with({"path1", "path2", "path3", "rush", "next map", "difficulty"}, {"agent"})},
        {ALL_UNLOCKED, 0, 1, {Look::GREEN, Look::GREEN, Look::GREEN}, false, 0, 0, true, true, true, false,
         with({"path1", "path2", "path3", "rush", "next map", "difficulty"}, {"agent"})},
        {ALL_UNLOCKED, 1, 1, {Look::GREEN, Look::GREEN, Look::GREEN}, false, 0, 0, true, true, true, false,
         with({"path1", "path2", "path3", "rush", "next map", "difficulty"}, {"agent"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.save.name) + (c.difficulty ? ", hard" : ", easy"));
        // Set again in each round and before the menu is built, since the fixture runs
        // UIControl::staticInit between the cases.
        UIControl::mouseless = true;
        start(c.save, true, c.difficulty);
        const std::vector<int> seen = closeMessages();
        // No case here has more than one unlock due: HARD_MODE_DUE has 4 easy levels and no flag,
        // BOSS_RUSH_DUE has 6 hard levels and lacks only the boss rush flag. The other saves open
        // no message.
        EXPECT_EQ(seen.size(), c.save.easyCleared >= 3 && !c.save.hardMode ? 1u
                               : c.save.hardCleared == 6 && !c.save.bossRush ? 1u
                                                                               : 0u);
        MenuState& m = *menu();
        EXPECT_EQ(m.mapShown(), c.map);
        EXPECT_EQ(m.selectedMode(), c.difficulty);
        EXPECT_EQ(m.pathLooks(), c.looks);
        EXPECT_EQ(m._arrow->visible, c.arrow);
        if (c.arrow) {
            EXPECT_EQ(std::make_pair(m._arrow->x, m._arrow->y), std::make_pair(c.arrowX, c.arrowY));
        }
        EXPECT_EQ(m._changeMapButton->visible, c.nextMap);
        EXPECT_EQ(m._bossRushButton->visible, c.rush);
        EXPECT_EQ(m._charSelect->visible && m._charSelect->exists, c.agent);
        EXPECT_EQ(m._diffShield->visible, c.cover);
        EXPECT_EQ(m._diffDisplay->visible, !c.cover);
        // The animation follows the difficulty even while the display is hidden: the fresh save on
        // hard expects "hard" under the shield.
        EXPECT_EQ(m._diffDisplay->animation.name(), c.difficulty ? "hard" : "easy");
        EXPECT_EQ(reachable(m), c.cursor);
        // The path buttons sit where the map shows their levels.
        for (int i = 0; i < 3; ++i) {
            const auto& spot = MenuState::PATH_SPOTS[static_cast<size_t>(c.map)][static_cast<size_t>(i)];
            EXPECT_EQ(m.pathButtons()[static_cast<size_t>(i)]->x, spot.x);
            EXPECT_EQ(m.pathButtons()[static_cast<size_t>(i)]->y, spot.y);
        }
        // Each case needs its own game and fresh statics. TearDown destroys the menu that m refers
        // to, so m must not be used below this; SetUp leaves the fixture ready for the next case
        // and for the test's own final TearDown.
        TearDown();
        SetUp();
    }
}

TEST_F(WorldMap, SwitchingMapsAndDifficultiesFollowsTheProgressOfTheDifficultyShown) {
    Progress p = HARD_MODE_DUE;
    // Without the flags the hard mode message would open over the map and still be there during
    // the calls below.
    unlocksSeen(p);
    start(p, true, 0);
    MenuState& m = *menu();
    // Four easy levels cleared open the second map, so the first switch leads back to the first.
    m.changeMap();
    EXPECT_EQ(m.mapShown(), 0);
    EXPECT_EQ(m.pathLooks(), (std::vector<Look>{Look::GREEN, Look::GREEN, Look::GREEN}));
    // The next easy level, number 5, is on the other map, so there is nothing here for the arrow
    // to point at.
    EXPECT_FALSE(m._arrow->visible);
    EXPECT_EQ(m._changeMapButton->facing(), engine::side::RIGHT);
    // Hard shows the hard progress on the same map; the difficulty never changes the map.
    m.toggleDiff();
    EXPECT_EQ(Globals::CurrentDifficulty, 1);
    EXPECT_EQ(m.mapShown(), 0);
    EXPECT_EQ(m.pathLooks(), (std::vector<Look>{Look::RED, Look::GREY, Look::GREY}));
    // With no hard level cleared there is no second map to go to on hard; going back to easy
    // brings the switch back.
    EXPECT_FALSE(m._changeMapButton->visible);
    m.toggleDiff();
    EXPECT_TRUE(m._changeMapButton->visible);
    m.changeMap();
    EXPECT_EQ(m._changeMapButton->facing(), engine::side::LEFT);
    EXPECT_EQ(m._MapBack->animation.name(), "space");
    EXPECT_EQ(m._MapPath->animation.name(), "four");
}

TEST_F(WorldMap, AGreyButtonDoesNothingAndTheCursorNeverStopsOnIt) {
    UIControl::mouseless = true;
    start(FRESH, true);
    MenuState& m = *menu();
    step(60);  // the cursor's start-up block runs out
    // Walking the whole list once returns to the first button without meeting a grey one.
    std::set<std::shared_ptr<GameFontButton>> visited;
    // A fresh save offers three stops (path1, medals, options), so six taps go round more than
    // once and a grey button in the list would be met.
    for (int i = 0; i < 6; ++i) {
        tap(RIGHT);
        visited.insert(UIControl::getCurrentControl());
    }
    // Starts at 1 because the first path button is red and may be visited.
    for (size_t i = 1; i < 3; ++i) EXPECT_EQ(visited.count(m.pathButtons()[i]), 0u);
    // A click on a grey button starts nothing.
    UIControl::mouseless = false;
    // The keyboard cursor has to be given up before the click, so that the mouse is what acts on
    // the button.
    UIControl::stopMouselessControls();
    click(m.pathButtons()[1]->x + 2, m.pathButtons()[1]->y + 2);
    EXPECT_FALSE(m.changingScreen());
}

TEST_F(WorldMap, ALevelStartsOnceWithTheChosenAgentAndDifficulty) {
    Progress p = ALL_UNLOCKED;
    start(p, true, 1);
    MenuState& m = *menu();
    step(30);
    // The choice made here must survive the change of screen: it is read back as playingAs once
    // the level runs.
    m._charSelect->changeSelected();
    click(m.pathButtons()[1]->x + 1, m.pathButtons()[1]->y + 1);  // level 5 on the second map
    EXPECT_TRUE(m.changingScreen());
    // Nothing else is taken any more; the map switch still answers.
    m.pathClick(0);
    m.toggleDiff();
    m.clickMedals();
    // StartLevel counts from 0 while the event names count from 1, so level 5 is 4 here and
    // start_level_5 below. Had the later pathClick(0) been taken, it would have replaced the 4.
    EXPECT_EQ(Globals::StartLevel, 4);
    EXPECT_EQ(Globals::CurrentDifficulty, 1);
    m.changeMap();
    EXPECT_EQ(m.mapShown(), 0);
    EXPECT_EQ(Globals::Events->at("start_level_5"), 1);
    EXPECT_EQ(Globals::Events->count("start_level_1"), 0u);
    // The level replaces the menu during these steps, so m is not used after them.
    step(70);
    ASSERT_NE(dynamic_cast<PlayState*>(game().state()), nullptr);
    EXPECT_EQ(Globals::playingAs, Globals::PLAYER_STING);
    EXPECT_EQ(Globals::StartLevel, 4);
}

TEST_F(WorldMap, TheBossRushCountsItsStartOnlyOnHard) {
    for (int difficulty : {0, 1}) {
        SCOPED_TRACE(difficulty);
        start(ALL_UNLOCKED, true, difficulty);
        menu()->bossRush();
        // The six levels are 0 to 5; the boss rush takes the number after them.
        EXPECT_EQ(Globals::StartLevel, 6);
        // The expected count equals the difficulty: 0 on easy, 1 on hard. The entry has to exist
        // on easy too, since at() throws on a missing key.
        EXPECT_EQ(Globals::Events->at("start_boss_rush"), difficulty);
        TearDown();
        SetUp();
    }
}

TEST_F(WorldMap, AClickRightAfterTheMapOpensStillLeaves) {
    // The map's own fade-in is still running when the click comes.
    start(ALL_UNLOCKED, true, 0);
    menu()->clickConfig();
    step(20);
    EXPECT_NE(dynamic_cast<ConfigState*>(game().state()), nullptr);
}

TEST_F(WorldMap, TheMedalsListGoesBackToTheMapByKeys) {
    start(ALL_UNLOCKED, true, 0);
    menu()->clickMedals();
    step(20);
    ASSERT_NE(dynamic_cast<MedalsState*>(game().state()), nullptr);
    step(45);
    tap(X);                              // the cursor comes on, on the first medal
    tap(Globals::DEFAULT_KEYS_UP);       // and wraps round to Back
    tap(X);                              // which it presses
    step(15);
    // menu() gives nullptr while another state is running, so this has to hold before the phase
    // can be read.
    ASSERT_NE(menu(), nullptr);
    EXPECT_EQ(menu()->phase(), MenuState::Phase::MAP);
}

TEST_F(WorldMap, TooltipsInMouseModeWithTheirMarks) {
    Progress p = ALL_UNLOCKED;
    Globals::saveData();
    start(p, true, 0);
    // Level 4 cleared but its medal (id 3) taken away; level 5 with medal 4.
    Value::List medals;
    for (int id = 0; id < Globals::MEDAL_COUNT; ++id)
        if (id != 3) medals.push_back(Value(id));
    // Done after start(), which writes the whole save anew and would undo it. The open map reads
    // the list when it shows a tooltip, so the change counts at once.
    Globals::saveData().set("MedalsEarned", Value::list(medals));
    MenuState& m = *menu();
    struct Case {
        double x, y;
        std::array<std::string, 3> lines;
        bool silver, gold;
    };
    // Silver goes with a cleared level, gold with its medal. On easy the medal id is the level
    // number less one, so without id 3 level 4 keeps silver alone while level 5 has both. One menu
    // serves all rows, so the last, over empty map, also shows that earlier text is cleared.
    const Case cases[] = {
        {46, 36, {"Level 4", "Escape", "Rocket"}, true, false},
        {89, 33, {"Level 5", "Lunar", "Surface"}, true, true},  // the bottom-right corner counts
        {12, 12, {"Boss Rush", "Challenge", ""}, false, false},
        {15, 70, {"", "Switch Agent", ""}, false, false},
        {100, 10, {"", "", ""}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines[0] + c.lines[1]);
        pointAt(c.x, c.y);
        step();
        EXPECT_EQ(m.tooltip(), c.lines);
        EXPECT_EQ(m.silverMarkShown(), c.silver);
        EXPECT_EQ(m.goldMarkShown(), c.gold);
    }
}

TEST_F(WorldMap, NoTooltipWhereAHiddenButtonWouldBe) {
    start(FRESH, true, 0);
    // The spot where the boss rush button answers once it is unlocked.
    pointAt(12, 12);
    step();
    EXPECT_EQ(menu()->tooltip(), (std::array<std::string, 3>{}));
}

TEST_F(WorldMap, TooltipsFollowTheCursor) {
    UIControl::mouseless = true;
    start(ALL_UNLOCKED, true, 1);
    step(45);
    EXPECT_EQ(menu()->tooltip()[0], "Level 4");
    // The hard medals follow the six easy ones: 6 + 3 = 9 for level 4.
    EXPECT_TRUE(menu()->goldMarkShown());  // level 4's hard medal, id 9
    tap(RIGHT);
    EXPECT_EQ(menu()->tooltip()[0], "Level 5");
    // From level 5 the first tap reaches level 6, the second the boss rush.
    for (int i = 0; i < 2; ++i) tap(RIGHT);
    EXPECT_EQ(menu()->tooltip()[0], "Boss Rush");
    tap(RIGHT);  // the map switch: no tooltip
    EXPECT_EQ(menu()->tooltip()[1], "");
}

TEST_F(WorldMap, TheCloseButtonShowsInFullScreenOnlyAndQuits) {
    start(ALL_UNLOCKED, true, 0);
    EXPECT_FALSE(menu()->_closeButton->visible);
    game().setFullscreen(true);
    // The menu takes up the window's new mode in its update, so the button appears only after a
    // step.
    step();
    EXPECT_TRUE(menu()->_closeButton->visible);
    click(menu()->_closeButton->x + 3, menu()->_closeButton->y + 3);
    EXPECT_TRUE(game().quitRequested());
}

TEST_F(WorldMap, AFirstRunWritesEachMissingKeyAndKeepsWhatIsStored) {
    // A partial save from an earlier build: levels known, no medals list, no percentages.
    Globals::saveData() = Value::object();
    Globals::saveData().set("levels", Value::list({levelsRow(1), levelsRow(0)}));
    Globals::CurrentDifficulty = 0;
    Globals::JustCleared = true;
    // Built by hand because start() would overwrite the partial save. The menu fills in the
    // missing keys during start-up, within the single step below.
    auto g = std::make_unique<testing_support::HeadlessGame>([] { return std::make_shared<MenuState>(); });
    g->steps(1);
    Value& d = Globals::saveData();
    EXPECT_TRUE(Globals::levelCleared(0, 0));
    for (const char* key : {"MedalsEarned", "saved", "Powerups", "levelsP", "enabledPowers"})
        EXPECT_TRUE(d.has(key)) << key;
    // The last hard level and the last medal: reading the far end of the new lists must give plain
    // defaults.
    EXPECT_EQ(Globals::levelPercent(1, 5), 0);
    EXPECT_FALSE(Globals::powerEnabled(11));
    g.reset();
}

TEST_F(WorldMap, AfterARebuildOnlyTheSelectedButtonIsLit) {
    UIControl::mouseless = true;
    start(ALL_UNLOCKED, true, 0);
    step(45);
    // The cursor starts on path1, so five taps pass path2, path3, the boss rush and the map switch
    // and end on the difficulty toggle.
    for (int i = 0; i < 5; ++i) tap(RIGHT);
    ASSERT_EQ(UIControl::getCurrentControl(), menu()->_diffButton);
    key(X, true);
    step(2);
    key(X, false);
    step();
    EXPECT_EQ(Globals::CurrentDifficulty, 1);
    MenuState& m = *menu();
    // Counts the buttons that aren't in their normal look. The count of one and the highlight on
    // the current control together prove that no other counted button stayed lit when the toggle
    // rebuilt the map.
    int lit = 0;
    for (auto& b : {m._bossRushButton, m._changeMapButton, m._diffButton, m._medalsButton, m._configButton})
        lit += b->status() != GameFontButton::NORMAL;
    for (auto& b : m.pathButtons()) lit += b->status() != GameFontButton::NORMAL;
    EXPECT_EQ(lit, 1);
    EXPECT_EQ(UIControl::getCurrentControl()->status(), GameFontButton::HIGHLIGHT);
}

TEST_F(WorldMap, AClickOnTheMapSwitchRebuildsThePathButtonsUnderTheMouse) {
    // The switch's click destroys the path buttons while the mouse's release
    // is still being handed to every button.
    start(ALL_UNLOCKED, true, 0);
    // A copy, not a reference: its shared pointers keep the replaced buttons alive, so that their
    // exists flag can still be read at the end.
    const auto old = menu()->pathButtons();
    // This save opens on the second map, so the first click shows map 0 and the next returns to
    // map 1.
    for (int expected : {0, 1}) {
        click(menu()->_changeMapButton->x + 8, menu()->_changeMapButton->y + 8);
        EXPECT_EQ(menu()->mapShown(), expected);
    }
    for (auto& b : old) EXPECT_FALSE(b->exists);
    // The release must not count as a click on a path button, old or new, which would start a
    // level.
    EXPECT_FALSE(menu()->changingScreen());
}
