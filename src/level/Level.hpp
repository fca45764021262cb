// The running level's registry: what every object of level play reads. The
// player, the current room, the level and room numbers, the room
// definitions, the 28 draw layers, the shot and pickup lists, the pending
// door switch, the wind and the powers in force. PlayState (the state that
// runs a level) owns it and resets every field when a level starts and when
// it ends, so a run never sees the previous run's objects.
//
// Objects of level play include this header, not the state's: they read the
// registry and call the effects below, and nothing more of the level.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/group.hpp"
#include "engine/sprite.hpp"
#include "level/RoomDef.hpp"

class Player;
class Room;
class Bullet;
class PowerMeter;

class Level {
public:
    using Layer = std::shared_ptr<engine::Group>;

    static std::shared_ptr<Player> _p;
    static std::shared_ptr<Room> _room;
    // The draw layers, back to front.
    static Layer lyrBackEffects, lyrEffectsBack, lyrBack, lyrWalls, lyrBossWalls, lyrBossBack, lyrBossParts,
        lyrBreaks, lyrDoors, lyrRainbow, lyrStuff2, lyrBoss, lyrStuff, lyrPickups, lyrPlayer, lyrBullets,
        lyrPBullets, lyrGun, lyrBossFront, lyrBossFrontParts, lyrBossWallsFront, lyrWater, lyrSplashes,
        lyrEffectsFront, lyrSparks, lyrDust, lyrEmitters, lyrHUD;
    static constexpr int LAYER_COUNT = 28;
    // The 28 layer statics in drawing order.
    static std::array<Layer*, LAYER_COUNT> layers();
    // Global number of the current room (index into rooms).
    static std::int32_t _current_room;
    // Level index 0-5, or Globals::BOSS_RUSH for the boss rush.
    static std::int32_t _current_level;
    static std::vector<std::shared_ptr<Bullet>> _pBullets;
    // Live pickups dropped by enemies.
    static std::vector<std::shared_ptr<engine::Sprite>> _pickups;
    // The player overlaps a door this frame, and where that door leads.
    static bool onDoor;
    static std::array<std::int32_t, 2> toDoor;
    // The player asked to use the door; the next update switches rooms.
    static bool roomSwitch;
    // The level's room definitions by global room number; other levels' entries are null.
    static std::vector<std::shared_ptr<RoomDef>> rooms;
    // Horizontal wind of the room, in [-120, -30] while hasWind holds.
    static double wind;
    static bool hasWind;
    // Powers in force for this run, by medal id.
    static std::vector<bool> EnabledPowers;
    // The melee agent's power meter; none when the gun agent is played.
    static std::shared_ptr<PowerMeter> powerMeter;

    // The current room's definition, or nullptr.
    static RoomDef* currentDef();

    // Bursts of sparks and dust, re-using finished ones.
    static void makeSpark(double x, double y);
    static void makeDust(double x, double y);
    // A water splash on the 8-pixel row of (x, y), the water's surface;
    // reuses a finished one.
    static void splash(int x, int y);

    // Every field back to its start value (the level runs it when it starts
    // and when it ends).
    static void staticInit();
};
