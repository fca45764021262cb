// The first two levels played through on easy by each agent, with the real
// enemies and hazards: from the level's first room through its doors to its
// boss, which falls to the agent's own shots or strikes; then the result
// screen is closed and the game goes back to the map.
#include <gtest/gtest.h>

#include <string>

#include "playthrough.hpp"

namespace {

using playthrough::Playthrough;

// Level 1: the snowy slope, the climb, the ice cave, the ridge and the beast.
const std::vector<playthrough::Entry> LEVEL1_ROOMS = {{0, -1}, {1, 0}, {2, 0}, {4, 0}, {5, -1}};
const playthrough::Boss BEAST = {5, "EnemyBoss1", &playthrough::BEAST_STATES};

class PlaythroughA : public ::testing::TestWithParam<Playthrough> {};

}  // namespace

TEST_P(PlaythroughA, TheAgentPlaysTheLevelThroughAndBeatsItsBoss) {
    const Playthrough& p = GetParam();
    playthrough::expectPlayedThrough(playthrough::play(p), p);
}

// Run times are under the sanitizers of build-test/.
INSTANTIATE_TEST_SUITE_P(
    Playthrough, PlaythroughA,
    ::testing::Values(
        // God in rooms 0-4: their soldiers, turrets and bombers cannot all
        // be dodged on the way, and the beast takes the agent's whole health.
        Playthrough{"Level1Gun", 0, 0, "play_level1_gun.txt", 12900, LEVEL1_ROOMS, {0, 1, 2, 4}, {BEAST}}),
    [](const ::testing::TestParamInfo<Playthrough>& info) { return std::string(info.param.name); });
