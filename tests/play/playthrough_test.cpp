// Every level played through on easy by each agent, with the real enemies and
// hazards: from the level's first room through its doors to its bosses, then
// the result screen is closed and the game goes on to what follows the level
// (the map, the cut-scene after level 3, the credits after level 6). The
// scripts are in tests/fixtures/play, each with its route in its header.
//
// Every boss falls to the agent's own shots or strikes, within the time a
// player sits through a fight (playthrough::maxFightSteps), each row's fight
// length in its comment. Rows still played with the simulator's help (the
// later levels' --hit-boss, rooms where the agent could not be hurt,
// --god-rooms) are listed in STILL_HELPED and say why; boss rooms are never
// guarded.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "playthrough.hpp"

namespace {

using playthrough::Playthrough;

// Level 1: the snowy slope, the climb, the ice cave, the ridge and the beast.
const std::vector<playthrough::Entry> LEVEL1_ROOMS = {{0, -1}, {1, 0}, {2, 0}, {4, 0}, {5, -1}};
const std::vector<playthrough::Boss> LEVEL1_BOSSES = {{5, "EnemyBoss1", &playthrough::BEAST_STATES}};

// Level 2: the jungle well, the root gallery, the root maze, the temple
// approach and the snake's lair. Room 8 is a side cave off the gallery, where
// the gun agent fetches the explosive gun.
const std::vector<playthrough::Entry> LEVEL2_ROOMS = {{6, -1}, {7, 0}, {9, 0}, {10, 0}, {11, -1}};
const std::vector<playthrough::Entry> LEVEL2_ROOMS_SIDE_CAVE = {{6, -1}, {7, 0}, {8, 0},  {7, 2},
                                                                {9, 0},  {10, 0}, {11, -1}};
const std::vector<playthrough::Boss> LEVEL2_BOSSES = {{11, "EnemyBoss2", &playthrough::SNAKE_STATES}};

// Level 3: the lava cave, the long gallery, the shaft of ledges, the lava
// pits, the black hand and the mech below it. Room 14 is a dead end off 13.
const std::vector<playthrough::Entry> LEVEL3_ROOMS = {{12, -1}, {13, 0}, {15, 0}, {16, 0}, {17, -1}, {18, -1}};
const std::vector<playthrough::Boss> LEVEL3_BOSSES = {{17, "EnemyBlackHand", &playthrough::BLACK_HAND_STATES},
                                                       {18, "EnemyBoss3", &playthrough::MECH_STATES}};

// Level 4: the rocket's climb, its inside going down and the eye's chamber.
const std::vector<playthrough::Entry> LEVEL4_ROOMS = {{19, -1}, {20, 0}, {21, -1}};
const std::vector<playthrough::Boss> LEVEL4_BOSSES = {{21, "EnemyBoss4", &playthrough::EYE_STATES}};

// Level 5: the moon walk, the conduits, the opening, the aqueduct and the shark.
const std::vector<playthrough::Entry> LEVEL5_ROOMS = {{22, -1}, {23, 0}, {24, 0}, {25, 0}, {26, -1}};
const std::vector<playthrough::Boss> LEVEL5_BOSSES = {{26, "EnemyBoss5", &playthrough::SHARK_STATES}};

// Level 6: the shaft, the factory floor, the labyrinth, the gauntlet and the
// final boss's hall. Room 32, the vault, is a dead end.
const std::vector<playthrough::Entry> LEVEL6_ROOMS = {{27, -1}, {28, 0}, {29, 0}, {30, 0},
                                                      {31, 0},  {33, 0}, {34, -1}};
const std::vector<playthrough::Boss> LEVEL6_BOSSES = {{34, "EnemyBoss6", &playthrough::FINAL_STATES}};

// The rows still played with the simulator's help while their plain runs are
// written. A row off this list is refused when it asks for any help, and a
// row on it that no longer asks for any must come off. Once it is empty the
// list and its branch below go, and every row is held to plain play.
const std::set<std::string> STILL_HELPED = {"Level6Gun"};

class Playthroughs : public ::testing::TestWithParam<Playthrough> {};

}  // namespace

TEST_P(Playthroughs, TheAgentPlaysTheLevelThroughAndBeatsItsBosses) {
    const Playthrough& p = GetParam();
    if (STILL_HELPED.count(p.name)) {
        EXPECT_FALSE(playthrough::plain(playthrough::arguments(p))) << p.name << " is plain: take it off STILL_HELPED";
    } else {
        ASSERT_TRUE(playthrough::plain(playthrough::arguments(p)));
    }
    playthrough::expectPlayedThrough(playthrough::play(p), p);
}

// Frames are the script's length; the runs take 5-9 s each under the
// sanitizers of build-test/.
INSTANTIATE_TEST_SUITE_P(
    Levels, Playthroughs,
    ::testing::Values(
        // Unguarded: the agent crosses the ice cave by the shelf under the
        // gallery's mouth and the bridge, is hit once on the way and once by
        // the beast, a fight of 5,136 steps (86 s).
        Playthrough{"Level1Gun", 0, 0, "play_level1_gun.txt", 9500, LEVEL1_ROOMS, {}, LEVEL1_BOSSES},
        // Unguarded and never hit: the agent strikes the beast down close
        // in, a fight of 1,029 steps (17 s).
        Playthrough{"Level1Melee", 0, 1, "play_level1_melee.txt", 4180, LEVEL1_ROOMS, {}, LEVEL1_BOSSES},
        // Unguarded: the well's assassins and the root gallery's flamer and
        // assassin hit the agent on the way; it fetches the spread gun and the
        // explosive gun and beats the snake on its coils, bitten 46 times and
        // healed by the baby snakes' hearts, a fight of 8,901 steps (148 s).
        Playthrough{"Level2Gun", 1, 0, "play_level2_gun.txt", 14000, LEVEL2_ROOMS_SIDE_CAVE, {}, LEVEL2_BOSSES},
        // Unguarded: the well's assassin, drone and soldier and the root
        // gallery's far soldier hit the agent four times; it meets the snake
        // with two hearts and strikes it down unhit in its first run under the
        // floor, a fight of 1,509 steps (25 s).
        Playthrough{"Level2Melee", 1, 1, "play_level2_melee.txt", 3900, LEVEL2_ROOMS, {},
                    {{11, "EnemyBoss2", &playthrough::SNAKE_FIRST_DIVE_STATES}}},
        // Plain play with the plain gun: the agent is hit three times on the
        // way, once by the black hand and once by the mech's head; the hand
        // falls in 8,756 steps (146 s), the mech in 7,631 (127 s).
        Playthrough{"Level3Gun", 2, 0, "play_level3_gun.txt", 21150, LEVEL3_ROOMS, {}, LEVEL3_BOSSES, "", {},
                    "HalfwayState"},
        // Plain play: the agent is hit twice on the way and twice by the
        // mech's head; the black hand falls in 937 steps (16 s), the mech in
        // 2,889 (48 s).
        Playthrough{"Level3Melee", 2, 1, "play_level3_melee.txt", 6560, LEVEL3_ROOMS, {}, LEVEL3_BOSSES, "", {},
                    "HalfwayState"},
        // Plain play: the agent is hit three times on the way, takes the
        // explosive gun in the bottom hall and is never hit by the eye, which
        // falls in 9,149 steps (152 s).
        Playthrough{"Level4Gun", 3, 0, "play_level4_gun.txt", 16400, LEVEL4_ROOMS, {}, LEVEL4_BOSSES},
        // Plain play: the agent is hit once on the way and eight times by the
        // eye, whose mini eyes' hearts make up for it; the eye falls in 4,366
        // steps (73 s).
        Playthrough{"Level4Melee", 3, 1, "play_level4_melee.txt", 9900, LEVEL4_ROOMS, {}, LEVEL4_BOSSES},
        // Plain play: the agent takes the explosive gun in room 22's cave,
        // the three explosive upgrades in its airlock and the three range
        // upgrades in room 23, is hit eight times on the way and meets the
        // shark with 5 of its 6 hearts; hit 14 times in the pool (the fish
        // it shoots down leave hearts), it brings the shark down with its
        // own shots in 9,940 steps (166 s). 19,350 steps, about 6 s under the
        // sanitizers.
        Playthrough{"Level5Gun", 4, 0, "play_level5_gun.txt", 19350, LEVEL5_ROOMS, {}, LEVEL5_BOSSES},
        // No guard and no help: hit once on the way (a turret's shot in
        // room 22) and three times in the grotto, the shark falls to the
        // agent's strikes in 3,322 steps (55 s). 8,720 steps, about 9 s
        // under the sanitizers.
        Playthrough{"Level5Melee", 4, 1, "play_level5_melee.txt", 8720, LEVEL5_ROOMS, {}, LEVEL5_BOSSES},
        // God in 27, 29, 31 and 33: the shaft's bomber and flamers, the
        // factory floor's fish and molten vat, the labyrinth's lava channel
        // and the gauntlet's robot and assassins keep knocking the agent about
        // more than its five hearts last.
        Playthrough{"Level6Gun", 5, 0, "play_level6_gun.txt", 7900, LEVEL6_ROOMS, {27, 29, 31, 33}, LEVEL6_BOSSES,
                    "--hit-boss 20:18", {}, "CreditState"},
        // No guard and no help: never hit on the way, and the final boss
        // falls to the agent's strikes in 3,020 steps (50 s) with all its
        // hearts kept. 7,200 steps, about 8 s under the sanitizers.
        Playthrough{"Level6Melee", 5, 1, "play_level6_melee.txt", 7200, LEVEL6_ROOMS, {}, LEVEL6_BOSSES, "", {},
                    "CreditState"}),
    [](const ::testing::TestParamInfo<Playthrough>& info) { return std::string(info.param.name); });

// The refusal finds every help by its own word, wherever it stands, and
// nothing in a plain run's arguments.
TEST(PlainPlay, EveryHelpAmongARunsArgumentsIsFound) {
    struct Case {
        const char* args;
        std::vector<std::string> helps;
    };
    const Case cases[] = {
        {"--start level:0 --character 0 --difficulty 0", {}},
        {"--start level:0 --room 5 --character 1 --difficulty 1", {}},
        {"--start level:0 --god-rooms 2", {"--god-rooms"}},
        {"--start level:2 --hit-boss 10:12", {"--hit-boss"}},
        {"--boss-health 40 --start level:1", {"--boss-health"}},
        {"--start level:0 --god --trace-agent 5", {"--god"}},
        {"--still-enemies --start level:3 --god-rooms 19,20 --hit-boss 12:18",
         {"--still-enemies", "--god-rooms", "--hit-boss"}},
        // Only whole words count: a longer option is not the help it begins with.
        {"--start level:0 --godly --god-roomsX", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(playthrough::helpsIn(c.args), c.helps) << c.args;
        EXPECT_EQ(bool(playthrough::plain(c.args)), c.helps.empty()) << c.args;
    }
}
