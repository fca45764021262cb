// What the level asks of the enemy classes, which live in the layer above
// it: an enemy by the code of its Enemy-layer cell, and a room's boss by its
// boss number. The program's start-up fills the catalogue in (the table in
// startup/EnemyTable.cpp); a code nobody filled in places nothing.
#pragma once

#include <functional>
#include <memory>

class Enemy;

class EnemyCatalogue {
public:
    // X, Y: the top-left pixel of the enemy's cell. nullptr: nothing there.
    using EnemyMaker = std::function<std::shared_ptr<Enemy>(int code, double X, double Y)>;
    // The boss places itself. nullptr: no boss of that number.
    using BossMaker = std::function<std::shared_ptr<Enemy>(int number)>;

    // Replaces both makers (the start-up calls it; tests may too).
    static void install(EnemyMaker enemies, BossMaker bosses);
    static const EnemyMaker& enemies();
    static const BossMaker& bosses();

    static std::shared_ptr<Enemy> makeEnemy(int code, double X, double Y);
    static std::shared_ptr<Enemy> makeBoss(int number);
};
