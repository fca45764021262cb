// The level's room flow: entering a room (by a door, at the level's start,
// after a death), what a death takes back, and the death fade's restart.
#include <algorithm>
#include <string>

#include "engine/camera.hpp"
#include "engine/collision.hpp"
#include "engine/core.hpp"
#include "engine/game.hpp"
#include "engine/log.hpp"
#include "engine/trail_area.hpp"
#include "level/Messages.hpp"
#include "level/PlayState.hpp"
#include "level/Player.hpp"
#include "level/Room.hpp"
#include "level/Trail.hpp"
#include "shell/Globals.hpp"

// Swaps the level's current room for another and undoes a failed attempt at one. Entering a room
// raises the freeze, tears down the old room, builds the new one and then records the run's values
// as they stand at the door. The death fade ends in onDeath, which puts those recorded values back
// and enters the same room by the same door. Since the entry is not reentrant, a switch or death
// that arrives while it runs is queued and replayed at its end.
void PlayState::SwitchRooms(int room, int door, bool restart) {
    if (room < 0 || static_cast<std::size_t>(room) >= rooms.size() || !rooms[static_cast<std::size_t>(room)]) {
        engine::trace("No room " + std::to_string(room) + " in level " + std::to_string(_current_level) +
                      "; the agent stays where it is");
        return;
    }
    if (switchingRooms_) {
        afterSwitch_.push_back([this, room, door, restart] { SwitchRooms(room, door, restart); });
        return;
    }
    switchingRooms_ = true;
    Globals::Freeze = true;

    if (_current_room >= 0 && _room) {
        dropRainbow();
        if (RoomDef* old = currentDef()) _room->clearRoom(restart, *old);
    }

    _room = std::make_shared<Room>(rooms[static_cast<std::size_t>(room)], door);
    _current_room = room;
    _room->buildRoom();

    // Snapshot for a retry: onDeath writes these values back, so whatever was gained since this
    // entry is lost. After a death the globals are restored first, so this records the same values
    // again.
    PRapid = Globals::rapid;
    PSpread = Globals::spread;
    PExplode = Globals::explode;
    PMaxHealth = Globals::MaxHealth;
    storeTempPowers();
    if (auto* count = levelCount()) {
        PEK = (*count)[1];
        PTK = (*count)[3];
    }
    enteredDoor = door;

    makeUpDoor();

    // The size test keeps the index below from running past a shorter power list.
    if (Globals::playingAs == Globals::PLAYER_STING)
        rainbow = std::make_shared<Trail>(_p, Trail::STYLE_NONE, 0.56);
    else if (EnabledPowers.size() > 11 && EnabledPowers[Globals::MEDAL_RAINBOW])
        rainbow = std::make_shared<Trail>(_p, Trail::STYLE_RAINBOW, 1.0);

    engine::EventLog::emit("room", {{"number", room},
                                    {"door", door},
                                    {"kills", PEK},
                                    {"coins", PTK},
                                    {"agent", Globals::playingAs},
                                    {"difficulty", Globals::CurrentDifficulty}});
    // The boss rush fades each room in from black; play resumes after it.
    if (msgs) msgs->fadeIn([] { Globals::Freeze = false; });
    else Globals::Freeze = false;

    // The flag drops before the queue runs, or each replayed call would only queue itself again.
    // The queue is moved out first because a replayed switch may add to afterSwitch_ and drain it
    // itself.
    switchingRooms_ = false;
    auto waiting = std::move(afterSwitch_);
    afterSwitch_.clear();
    for (auto& next : waiting) next();
}

void PlayState::dropRainbow() {
    if (!rainbow) return;
    rainbow->kill();
    // The area is given a raw pointer, so the trail must leave it before the last line here lets
    // go of it.
    if (lyrRainbow)
        if (auto area = std::dynamic_pointer_cast<engine::TrailArea>(lyrRainbow->getFirstExisting()))
            area->remove(rainbow.get());
    rainbow->destroy();
    rainbow.reset();
}

void PlayState::storeTempPowers() {
    const auto d = static_cast<std::size_t>(Globals::CurrentDifficulty);
    PPowerups = engine::Value::stringMap();
    // A negative difficulty, say -1, becomes a huge index when cast, fails this test and leaves
    // the snapshot empty.
    if (d < Globals::PowerUps.size())
        if (const engine::Value::Members* taken = Globals::PowerUps[d].members())
            for (const auto& [key, value] : *taken) PPowerups.set(key, value);
}

void PlayState::restoreTempPowers() {
    if (Globals::CurrentDifficulty < 0) return;
    const auto d = static_cast<std::size_t>(Globals::CurrentDifficulty);
    while (Globals::PowerUps.size() <= d) Globals::PowerUps.push_back(engine::Value::stringMap());
    engine::Value copy = engine::Value::stringMap();
    if (const engine::Value::Members* kept = PPowerups.members())
        for (const auto& [key, value] : *kept) copy.set(key, value);
    // The whole map is replaced, not merged, so power-ups taken since the room was entered
    // disappear.
    Globals::PowerUps[d] = std::move(copy);
}

void PlayState::startDeathFade() {
    engine::G::camera().fade(0xFF99CCFF, 0.75, false, [this] { onDeath(); });
}

void PlayState::onDeath() {
    // The death fade ended while a room was being entered: restart that room
    // once it stands.
    if (switchingRooms_) {
        afterSwitch_.push_back([this] { onDeath(); });
        return;
    }
    // Read before reset moves the agent to (0, 0).
    const int px = engine::toInt(_p->x), py = engine::toInt(_p->y);
    Globals::AddEvent("died", 1);
    Globals::AddDeath(_current_room, px, py);
    engine::EventLog::emit("death", {{"room", _current_room}, {"x", px}, {"y", py}});
    Globals::Freeze = true;

    // Must precede the agent's reset, which refills health from Globals::MaxHealth.
    Globals::MaxHealth = PMaxHealth;
    restoreTempPowers();
    if (auto* count = levelCount()) {
        (*count)[1] = PEK;
        (*count)[3] = PTK;
    }

    _pBullets = {};

    _p->animation.play("normal", true);

    Globals::setGunUpgrades(PRapid, PSpread, PExplode);

    _p->reset(0, 0);

    RedrawHealth();
    RedrawGuns();

    SwitchRooms(_current_room, enteredDoor, true);

    engine::G::camera().fade(0x00000000, 0, true, {}, true);
}

void PlayState::returnContinue() {
    engine::G::mouse().hide();
    // Player ignores its controls while either flag is set, so both must be cleared.
    Globals::Freeze = false;
    Globals::PFreeze = false;
}

void PlayState::returnMenu() {
    Globals::AddEvent("quit_to_menu", 1);
    ExitScreen();
}

void PlayState::fallOutOfRoom() {
    // Falling out of the bottom of the room (or of the overlap window) hurts
    // once per hurt time; the top of the room holds the agent in.
    const engine::Rect& bounds = engine::worldBounds();
    // hurtBy does not test hurt_counter itself, it only sets it to 1; without the test here, an
    // unfrozen fall would hurt on every call.
    if (((_room && _p->y > _room->mapBack->height) || _p->y > bounds.y + bounds.height) && _p->hurt_counter <= 0 &&
        _p->alive)
        _p->hurtBy(1, "fall");
    // With the agent's height of 11 the limit is -10: a y of -12 becomes -10, which leaves its
    // lowest pixel row inside the room.
    if (_p->y <= 1 - _p->height) _p->y = 1 - _p->height;
}
