// The table of enemy kinds that the start-up hands to the level: every
// Enemy-layer code and boss number, what it places and where.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "level/Enemy.hpp"
#include "level/EnemyCatalogue.hpp"
#include "level_fixture.hpp"
#include "shell/Globals.hpp"
#include "startup/EnemyTable.hpp"

using level_fixture::LevelTest;

namespace {

// What each code places.
struct CodeCase {
    int code;
    const char* made;  // nullptr: nothing
};
// Besides the codes 1 to 19, the list tries both sides of that range (-1, 0 and 20) and the gap at
// 13, all of which must place nothing.
constexpr CodeCase CODES[] = {
    {-1, nullptr},           {0, nullptr},
    {1, "Enemy1"},           {2, "EnemyBomber"},   {3, "EnemyRobot"},   {4, "EnemyTurret"},
    {5, "EnemyAssasin"},     {6, "EnemyAssasin2"}, {7, "EnemyDrone"},   {8, "EnemyDroneBomber"},
    {9, "EnemyFlamer"},      {10, "EnemySpikes"},  {11, "EnemyFireball"},     {12, "EnemyLava"},
    {13, nullptr},           {14, "EnemyLavaFalls"}, {15, "EnemySteam"},    {16, "EnemyLavaFlow"},
    {17, "EnemyShuttleSpike"}, {18, "EnemyFish"},  {19, "EnemyBurstTurret"}, {20, nullptr},
};

}  // namespace

TEST(EnemyTable, NamesEachCodeAndBossOnceAndLeavesThirteenOut) {
    std::set<int> codes;
    // Kinds and bosses share this one set, so a boss listed under an enemy's class name fails as
    // well.
    std::set<std::string> names;
    for (const auto& k : EnemyTable::kinds()) {
        // insert reports false in second when the value is already there. EXPECT lets the loop go
        // on, so one run lists every duplicate.
        EXPECT_TRUE(codes.insert(k.code).second) << "code " << k.code << " twice";
        EXPECT_TRUE(names.insert(k.className).second) << k.className << " twice";
    }
    std::set<int> expected;
    for (int c = 1; c <= 19; ++c)
        if (c != 13) expected.insert(c);
    // Comparing whole sets catches a missing code as well as an extra one.
    EXPECT_EQ(codes, expected);

    std::set<int> numbers;
    for (const auto& b : EnemyTable::bosses()) {
        EXPECT_TRUE(numbers.insert(b.number).second) << "boss " << b.number << " twice";
        EXPECT_TRUE(names.insert(b.className).second) << b.className << " twice";
        EXPECT_TRUE(b.make) << "boss " << b.number << " has no maker";
    }
    EXPECT_EQ(numbers, (std::set<int>{1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(LevelTest, EveryCodeOfTheEnemyLayerPlacesItsKindAtItsCell) {
    for (const CodeCase& c : CODES) {
        SCOPED_TRACE(c.code);
        // Column 7, row 3 in cells of 8 pixels, so (56, 24). X and Y differ, so swapped
        // coordinates would show.
        const double X = 8 * 7, Y = 8 * 3;
        auto e = EnemyCatalogue::makeEnemy(c.code, X, Y);
        if (!c.made) {
            EXPECT_EQ(e, nullptr);
            continue;
        }
        // ASSERT leaves the whole test here, since the lines below dereference e; later codes then
        // go unchecked.
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->className(), c.made);
        // The spawn cell is what the level clears when the enemy dies.
        EXPECT_EQ(e->sX, X);
        EXPECT_EQ(e->sY, Y);
        EXPECT_TRUE(e->alive && e->exists);
        EXPECT_GT(e->health, 0);
        EXPECT_FALSE(e->isBoss);
    }
}

TEST_F(LevelTest, EveryBossNumberMakesABossThatPublishesItsHealth) {
    // 0 and 8 lie just outside the valid numbers and must give no boss.
    for (int number = 0; number <= 8; ++number) {
        SCOPED_TRACE(number);
        // Set anew on each pass to a value no boss with health above 1 can match, so neither an
        // untouched global nor the previous boss's health can pass the checks below.
        Globals::boss_health = Globals::boss_max_health = -5;
        auto boss = EnemyCatalogue::makeBoss(number);
        if (number < 1 || number > 7) {
            EXPECT_EQ(boss, nullptr);
            continue;
        }
        ASSERT_NE(boss, nullptr);
        EXPECT_TRUE(boss->isBoss);
        EXPECT_GT(boss->health, 1);
        EXPECT_EQ(Globals::boss_health, boss->health);
        EXPECT_EQ(Globals::boss_max_health, boss->health);
    }
}
