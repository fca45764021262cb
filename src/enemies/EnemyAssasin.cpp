/*
 * Describes a contact-only enemy purely as data for the Fighter base. With neither Attack nor
 * update overridden, its behaviour is changed through the numbers here.
 */
#include "enemies/EnemyAssasin.hpp"

#include "shell/Globals.hpp"

namespace {

const Fighter::Body BODY{"assets/images/enemy_assasin.png", 12, 12, 1, 7, 11, {2, 1}, {-2, -3}, 50, 420};

// "attack" is the rush: with attack_ani_timer above attack_timer and no
// attack ever made, Animate shows it whenever the rusher is not hurt.
const std::vector<Fighter::Anim> ANIMS{
    {"normal", {0, 1, 2, 3}, 10}, {"jump", {2}, 10},    {"attack", {4, 5, 6, 7}, 10},
    {"idle", {0}, 10},            {"hurt", {1, 8}, 10}, {"dead", {8, 8, 8}, 8},
};

// min_range 0 lets the chase run right into the agent instead of stopping short. The wander
// weights add up to 100, so it stands 80 times in 100. Keep attack_timer below attack_ani_timer: 2
// - 2.5 = -0.5, which a counter at 0 exceeds, and that shows the rush.
const Fighter::Tuning TUNING{.health = 5,
                             .seen = Enemy::Mode::CHASE,
                             .unseen = Enemy::Mode::WANDER,
                             .sight_range = 10,
                             .min_range = 0,
                             .max_range = 10,
                             .attack_range = 0,
                             .attack_timer = 2,
                             .attack_ani_timer = 2.5,
                             .seeplayer_set = 3,
                             .move_speed = 60,
                             .move_change = 5,
                             .wander_stop = 80,
                             .wander_left = 10,
                             .wander_right = 10,
                             .HeartChance = 0.7};

}  // namespace

EnemyAssasin::EnemyAssasin(double X, double Y)
    : Fighter(X, Y, BODY, ANIMS, TUNING, {Globals::SOUND_DEATH, false, SOLDIER_HOP}) {
    // Comes after the base is built from TUNING, so the tuned values are already in place.
    SetDifficulty();
}
