/*
 * Keeps the two makers in file-wide variables, so the level can ask for enemies without knowing
 * their classes.
 */
#include "level/EnemyCatalogue.hpp"

#include "level/Enemy.hpp"

namespace {
EnemyCatalogue::EnemyMaker g_enemies;
EnemyCatalogue::BossMaker g_bosses;
}  // namespace

void EnemyCatalogue::install(EnemyMaker enemies, BossMaker bosses) {
    g_enemies = std::move(enemies);
    g_bosses = std::move(bosses);
}

const EnemyCatalogue::EnemyMaker& EnemyCatalogue::enemies() { return g_enemies; }
const EnemyCatalogue::BossMaker& EnemyCatalogue::bosses() { return g_bosses; }

// Calling an empty std::function throws, so before install this answers nullptr instead.
std::shared_ptr<Enemy> EnemyCatalogue::makeEnemy(int code, double X, double Y) {
    return g_enemies ? g_enemies(code, X, Y) : nullptr;
}

std::shared_ptr<Enemy> EnemyCatalogue::makeBoss(int number) { return g_bosses ? g_bosses(number) : nullptr; }
