/*
 * Feeds the Fighter base a second set of rusher data; all that sets it apart from the masked
 * rusher is its picture, its walk rate and its tuning.
 */
#include "enemies/EnemyAssasin2.hpp"

#include "shell/Globals.hpp"

namespace {

const Fighter::Body BODY{"assets/images/enemy_assasin_2.png", 12, 12, 1, 7, 11, {2, 1}, {-2, -3}, 50, 420};

// As the masked rusher's: "attack", the rush, shows whenever it is not hurt.
const std::vector<Fighter::Anim> ANIMS{
    {"normal", {0, 1, 2, 3}, 16}, {"jump", {2}, 10},    {"attack", {4, 5, 6, 7}, 10},
    {"idle", {0}, 10},            {"hurt", {1, 8}, 10}, {"dead", {8, 8, 8}, 8},
};

// move_change 1 is a third of a second, against 1.67 s for the masked rusher's 5. The wander
// weights 50, 25 and 25 still add up to 100. The rush picture needs 0.5 - 2.5 = -2 to stay below a
// counter of 0, so an attack_timer of 2.5 or more would lose it.
const Fighter::Tuning TUNING{.health = 8,
                             .seen = Enemy::Mode::CHASE,
                             .unseen = Enemy::Mode::WANDER,
                             .sight_range = 10,
                             .min_range = 0,
                             .max_range = 10,
                             .attack_range = 0,
                             .attack_timer = 0.5,
                             .attack_ani_timer = 2.5,
                             .seeplayer_set = 3,
                             .move_speed = 80,
                             .move_change = 1,
                             .wander_stop = 50,
                             .wander_left = 25,
                             .wander_right = 25,
                             .HeartChance = 0.9};

}  // namespace

EnemyAssasin2::EnemyAssasin2(double X, double Y)
    : Fighter(X, Y, BODY, ANIMS, TUNING, {Globals::SOUND_DEATH, false, SOLDIER_HOP}) {
    SetDifficulty();
}
