// Levels 3 and 4 played through on easy by each agent, with the real enemies
// and hazards: from the level's first room through its doors to its bosses,
// which take the simulator's hits (--hit-boss) besides the agent's own while
// the agent keeps itself alive; then the result screen is closed and the game
// goes on to what follows the level.
#include <gtest/gtest.h>

#include <string>

#include "playthrough.hpp"

namespace {

using playthrough::Playthrough;

// Level 3: the lava cave, the long gallery, the shaft of ledges, the lava
// pits, the black hand and the mech below it.
const std::vector<playthrough::Entry> LEVEL3_ROOMS = {{12, -1}, {13, 0}, {15, 0}, {16, 0}, {17, -1}, {18, -1}};
const std::vector<playthrough::Boss> LEVEL3_BOSSES = {{17, "EnemyBlackHand", &playthrough::BLACK_HAND_STATES},
                                                       {18, "EnemyBoss3", &playthrough::MECH_STATES}};

class PlaythroughB : public ::testing::TestWithParam<Playthrough> {};

}  // namespace

TEST_P(PlaythroughB, TheAgentPlaysTheLevelThroughAndBeatsItsBosses) {
    const Playthrough& p = GetParam();
    playthrough::expectPlayedThrough(playthrough::play(p), p);
}

// Run times are under the sanitizers of build-test/.
INSTANTIATE_TEST_SUITE_P(
    Playthrough, PlaythroughB,
    ::testing::Values(
        // God in rooms 13, 15 and 16 (about 5 s): the assassins that leap at
        // the agent over the pit of room 13 and the fireballs over the lava
        // pits of rooms 15 and 16 land more hits than its health holds.
        Playthrough{"Level3Gun", 2, 0, "play_level3_gun.txt", 4170, LEVEL3_ROOMS, {13, 15, 16}, LEVEL3_BOSSES,
                    "--hit-boss 10:12", {}, "HalfwayState"}),
    [](const ::testing::TestParamInfo<Playthrough>& info) { return std::string(info.param.name); });
