// The one table of enemy kinds: which class each Enemy-layer code (1-19)
// and each boss number (1-7) makes, and where the bosses start. The level
// asks for enemies through its EnemyCatalogue; Startup::install hands it
// this table.
//
// To bring an enemy class in, replace its row's maker in EnemyTable.cpp:
//   {1, "Enemy1", enemy<Enemy1>()},
//   {1, "EnemyBoss1", Point{91, 44}, bossAt<EnemyBoss1>()},   (constructor (X, Y))
//   {4, "EnemyBoss4", std::nullopt, bossPlacingItself<EnemyBoss4>()},
// A row without a maker places nothing.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core.hpp"

class Enemy;

class EnemyTable {
public:
    // X, Y: the top-left pixel of the enemy's cell.
    using Maker = std::function<std::shared_ptr<Enemy>(double X, double Y)>;
    using BossMaker = std::function<std::shared_ptr<Enemy>(std::optional<engine::Point> start)>;

    struct Kind {
        int code;
        // The class the game names for this code.
        const char* className;
        Maker make;  // empty: the code places nothing yet
    };
    struct BossKind {
        int number;
        const char* className;
        // Where the boss is built; none for bosses that place themselves.
        std::optional<engine::Point> start;
        BossMaker make;
    };

    static const std::vector<Kind>& kinds();
    static const std::vector<BossKind>& bosses();

    // nullptr for a code or number with no maker.
    static std::shared_ptr<Enemy> makeEnemy(int code, double X, double Y);
    static std::shared_ptr<Enemy> makeBoss(int number);
};
