/*
 * Turns the numeric codes of enemies and bosses into objects. Two tables, each built on first use
 * and then kept, pair a number with a maker, and the lookup methods walk them from the top and
 * call the maker of the first row that matches. The file-local templates produce those makers, so
 * a row only has to name its class and how it is constructed. Each successful lookup builds a new
 * object and hands it to the caller; the tables keep no reference to it.
 */
#include "startup/EnemyTable.hpp"

#include "enemies/Enemy1.hpp"
#include "enemies/EnemyAssasin.hpp"
#include "enemies/EnemyAssasin2.hpp"
#include "enemies/EnemyBomber.hpp"
#include "enemies/EnemyBoss1.hpp"
#include "enemies/EnemyBoss4.hpp"
#include "enemies/EnemyBoss5.hpp"
#include "enemies/EnemyBurstTurret.hpp"
#include "enemies/EnemyDrone.hpp"
#include "enemies/EnemyDroneBomber.hpp"
#include "enemies/EnemyFireball.hpp"
#include "enemies/EnemyFish.hpp"
#include "enemies/EnemyFlamer.hpp"
#include "enemies/EnemyLava.hpp"
#include "enemies/EnemyLavaFalls.hpp"
#include "enemies/EnemyLavaFlow.hpp"
#include "enemies/EnemyRobot.hpp"
#include "enemies/EnemyShuttleSpike.hpp"
#include "enemies/EnemySpikes.hpp"
#include "enemies/EnemySteam.hpp"
#include "enemies/EnemyTurret.hpp"
#include "enemies/blackhand/EnemyBlackHand.hpp"
#include "enemies/boss2/EnemyBoss2.hpp"
#include "enemies/boss3/EnemyBoss3.hpp"
#include "enemies/boss6/EnemyBoss6.hpp"

namespace {

using engine::Point;
using Maker = EnemyTable::Maker;
using BossMaker = EnemyTable::BossMaker;

// A class built at its cell: T(X, Y).
template <class T>
Maker enemy() {
    // The result converts to std::shared_ptr<Enemy>, so T must derive from Enemy and its header
    // must be included here.
    return [](double X, double Y) { return std::make_shared<T>(X, Y); };
}
// A boss built at its start point: T(X, Y).
template <class T>
BossMaker bossAt() {
    return [](std::optional<Point> start) {
        // A missing start falls back to a default Point without a message, so a row that uses this
        // maker has to give its start.
        const Point at = start.value_or(Point{});
        return std::make_shared<T>(at.x, at.y);
    };
}
// A boss that places itself: T().
template <class T>
BossMaker bossPlacingItself() {
    // The unused parameter only makes the lambda fit BossMaker, so makeBoss can call both sorts of
    // boss the same way.
    return [](std::optional<Point>) { return std::make_shared<T>(); };
}

}  // namespace

const std::vector<EnemyTable::Kind>& EnemyTable::kinds() {
    static const std::vector<Kind> KINDS = {
        {1, "Enemy1", enemy<Enemy1>()},
        {2, "EnemyBomber", enemy<EnemyBomber>()},
        {3, "EnemyRobot", enemy<EnemyRobot>()},
        {4, "EnemyTurret", enemy<EnemyTurret>()},
        {5, "EnemyAssasin", enemy<EnemyAssasin>()},
        {6, "EnemyAssasin2", enemy<EnemyAssasin2>()},
        {7, "EnemyDrone", enemy<EnemyDrone>()},
        {8, "EnemyDroneBomber", enemy<EnemyDroneBomber>()},
        {9, "EnemyFlamer", enemy<EnemyFlamer>()},
        {10, "EnemySpikes", enemy<EnemySpikes>()},
        {11, "EnemyFireball", enemy<EnemyFireball>()},
        {12, "EnemyLava", enemy<EnemyLava>()},
        // 13 places nothing.
        {14, "EnemyLavaFalls", enemy<EnemyLavaFalls>()},
        {15, "EnemySteam", enemy<EnemySteam>()},
        {16, "EnemyLavaFlow", enemy<EnemyLavaFlow>()},
        {17, "EnemyShuttleSpike", enemy<EnemyShuttleSpike>()},
        {18, "EnemyFish", enemy<EnemyFish>()},
        {19, "EnemyBurstTurret", enemy<EnemyBurstTurret>()},
    };
    return KINDS;
}

const std::vector<EnemyTable::BossKind>& EnemyTable::bosses() {
    // Start and maker belong together: rows with a Point use bossAt, rows with std::nullopt use
    // bossPlacingItself, which would ignore a Point.
    static const std::vector<BossKind> BOSSES = {
        {1, "EnemyBoss1", Point{91, 44}, bossAt<EnemyBoss1>()},
        {2, "EnemyBoss2", Point{80, 80}, bossAt<EnemyBoss2>()},
        {3, "EnemyBoss3", Point{8, 48}, bossAt<EnemyBoss3>()},
        {4, "EnemyBoss4", std::nullopt, bossPlacingItself<EnemyBoss4>()},
        {5, "EnemyBoss5", std::nullopt, bossPlacingItself<EnemyBoss5>()},
        {6, "EnemyBoss6", std::nullopt, bossPlacingItself<EnemyBoss6>()},
        {7, "EnemyBlackHand", Point{86, 36}, bossAt<EnemyBlackHand>()},
    };
    return BOSSES;
}

std::shared_ptr<Enemy> EnemyTable::makeEnemy(int code, double X, double Y) {
    // Testing k.make first matters because calling an empty std::function throws. Code 13 has no
    // row, so it runs through the loop to the nullptr below.
    for (const Kind& k : kinds())
        if (k.code == code) return k.make ? k.make(X, Y) : nullptr;
    return nullptr;
}

std::shared_ptr<Enemy> EnemyTable::makeBoss(int number) {
    // The row's own start goes to its maker: number 7 builds EnemyBlackHand(86, 36), number 4
    // passes std::nullopt.
    for (const BossKind& b : bosses())
        if (b.number == number) return b.make ? b.make(b.start) : nullptr;
    return nullptr;
}
