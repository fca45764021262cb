/*
 * Defines the shared state of the running level and the effects that any object may trigger.
 * Everything is static, so there is one registry at a time and no instance to pass around. The
 * layers are empty pointers until the level creates them and again after staticInit, which is why
 * the effects test their layer first. An effect takes a finished object from its layer when there
 * is one and makes a new one otherwise.
 */
#include "level/Level.hpp"

#include "level/Dust.hpp"
#include "level/Sparks.hpp"
#include "level/Splash.hpp"

std::shared_ptr<Player> Level::_p;
std::shared_ptr<Room> Level::_room;
Level::Layer Level::lyrBackEffects, Level::lyrEffectsBack, Level::lyrBack, Level::lyrWalls, Level::lyrBossWalls,
    Level::lyrBossBack, Level::lyrBossParts, Level::lyrBreaks, Level::lyrDoors, Level::lyrRainbow, Level::lyrStuff2,
    Level::lyrBoss, Level::lyrStuff, Level::lyrPickups, Level::lyrPlayer, Level::lyrBullets, Level::lyrPBullets,
    Level::lyrGun, Level::lyrBossFront, Level::lyrBossFrontParts, Level::lyrBossWallsFront, Level::lyrWater,
    Level::lyrSplashes, Level::lyrEffectsFront, Level::lyrSparks, Level::lyrDust, Level::lyrEmitters, Level::lyrHUD;
std::int32_t Level::_current_room = 0;
std::int32_t Level::_current_level = 0;
std::vector<std::shared_ptr<Bullet>> Level::_pBullets;
std::vector<std::shared_ptr<engine::Sprite>> Level::_pickups;
bool Level::onDoor = false;
std::array<std::int32_t, 2> Level::toDoor{-1, -1};
bool Level::roomSwitch = false;
std::vector<std::shared_ptr<RoomDef>> Level::rooms;
double Level::wind = 0;
bool Level::hasWind = false;
std::vector<bool> Level::EnabledPowers;
std::shared_ptr<PowerMeter> Level::powerMeter;

// Gives the addresses of the statics rather than copies, so a caller can fill or reset each layer
// through the array. The order matters: the level adds the layers in it, and that decides what
// draws over what.
std::array<Level::Layer*, Level::LAYER_COUNT> Level::layers() {
    return {&lyrBackEffects, &lyrEffectsBack, &lyrBack,           &lyrWalls,       &lyrBossWalls,     &lyrBossBack,
            &lyrBossParts,   &lyrBreaks,      &lyrDoors,          &lyrRainbow,     &lyrStuff2,        &lyrBoss,
            &lyrStuff,       &lyrPickups,     &lyrPlayer,         &lyrBullets,     &lyrPBullets,      &lyrGun,
            &lyrBossFront,   &lyrBossFrontParts, &lyrBossWallsFront, &lyrWater,    &lyrSplashes,      &lyrEffectsFront,
            &lyrSparks,      &lyrDust,        &lyrEmitters,       &lyrHUD};
}

void Level::staticInit() {
    _p.reset();
    _room.reset();
    // Drops the registry's hold on the group; a group still held elsewhere lives on.
    for (Layer* l : layers()) l->reset();
    _current_room = 0;
    _current_level = 0;
    _pBullets.clear();
    _pickups.clear();
    onDoor = false;
    toDoor = {-1, -1};
    roomSwitch = false;
    rooms.clear();
    wind = 0;
    hasWind = false;
    EnabledPowers.clear();
    powerMeter.reset();
}

RoomDef* Level::currentDef() {
    // The sign is tested before the cast, since -1 as size_t would become a huge index. Entries of
    // other levels are null, so callers must check the result even for a number in range.
    if (_current_room < 0 || static_cast<std::size_t>(_current_room) >= rooms.size()) return nullptr;
    return rooms[static_cast<std::size_t>(_current_room)].get();
}

namespace {

// A burst at (x, y) from the layer: a finished one spawned again, or a new
// one (which starts where it is made).
template <class Burst>
void burstAt(const Level::Layer& layer, double x, double y) {
    if (!layer) return;
    // Set by the factory, which runs only when the layer has nothing to reuse. Without it a new
    // burst would be started twice, once by its constructor and again by spawn.
    bool fresh = false;
    auto burst = layer->recycle<Burst>([&] {
        fresh = true;
        return std::make_shared<Burst>(x, y);
    });
    if (!fresh) burst->spawn(x, y);
}

}  // namespace

void Level::makeSpark(double x, double y) { burstAt<Sparks>(lyrSparks, x, y); }

void Level::makeDust(double x, double y) { burstAt<Dust>(lyrDust, x, y); }

void Level::splash(int x, int y) {
    if (!lyrSplashes) return;
    // Made without a position, so new and reused splashes alike are placed by reset. A y of 53
    // gives 53 - 5 = 48.
    auto s = lyrSplashes->recycle<Splash>();
    // On the 8-pixel row of the water's surface.
    s->reset(x, y - y % 8);
    lyrSplashes->add(s);
}
