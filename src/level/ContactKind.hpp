// The kinds of bodies the level handles contacts of, as their classes answer
// engine::Object::contactKind (every subclass answers as its base does). The
// level's contact table is keyed by them (PlayStateContacts.cpp).
#pragma once

enum class ContactKind : int {
    NONE = 0,      // walls, effects and everything else
    PLAYER,        // Player
    ENEMY,         // Enemy: every enemy, hazard, boss and boss part
    PLAYER_SHOT,   // Bullet: the agent's shots and melee hit boxes
    ENEMY_SHOT,    // EnemyBullet
    TREASURE,      // Treasure: coins, upgrades, signs, elevators
    HEART,         // HealthUp: a heart an enemy dropped
    DOOR,          // Door
    BLOCK,         // Breakables
};
constexpr int CONTACT_KINDS = 9;
