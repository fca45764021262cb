// The end of a level: the boss fight's course, medals, the save, the result
// screens, the boss rush's chain of boss rooms, and leaving the level.
#include <memory>
#include <string>

#include "engine/camera.hpp"
#include "engine/core.hpp"
#include "engine/game.hpp"
#include "engine/log.hpp"
#include "engine/mouse.hpp"
#include "engine/sound.hpp"
#include "level/LevelScreens.hpp"
#include "level/Messages.hpp"
#include "level/PlayState.hpp"
#include "level/Player.hpp"
#include "level/Room.hpp"
#include "shell/Globals.hpp"
#include "shell/VemoAPI.hpp"

namespace {

// The room holding the mid-boss of the third level, and the room after it.
constexpr int MID_BOSS_ROOM = 17;
constexpr int AFTER_MID_BOSS_ROOM = 18;
constexpr int LAST_RUSH_ROOM = 41;

// The power the boss rush hands out after the boss of a room; -1 for none
// (the mid-boss room).
int rushReward(int room) {
    switch (room) {
        case 35: return 0;
        case 36: return 1;
        case 38: return 2;
        case 39: return 3;
        case 40: return 4;
        default: return -1;
    }
}

}  // namespace

int PlayState::medalEarned(int boss, int difficulty, double killPercent, double treasurePercent) {
    // The integer parts are compared: 89.9 % is not 90 %.
    const int k = engine::toInt(killPercent), t = engine::toInt(treasurePercent);
    if (difficulty == 0 && k >= 90 && t >= 90) return boss - 1;
    if (difficulty == 1 && k >= 100 && t >= 100) return boss + 5;
    return -1;
}

void PlayState::traceBoss() {
    if (bossTraced_ && bossFightState == tracedBossState_ && Globals::boss_health == tracedBossHealth_) return;
    bossTraced_ = true;
    tracedBossState_ = bossFightState;
    tracedBossHealth_ = Globals::boss_health;
    engine::EventLog::emit("boss", {{"room", _current_room},
                                    {"state", static_cast<int>(bossFightState)},
                                    {"health", Globals::boss_health},
                                    {"max", Globals::boss_max_health}});
}

void PlayState::BossHealth() {
    const RoomDef* def = currentDef();
    if (!def || def->Boss == -1) return;
    if (Globals::boss_health > 1) {
        bossFightState = BossFight::ALIVE;
        traceBoss();
        return;
    }
    // A boss whose own death still plays holds Globals::BOSS_DYING (the level
    // waits while the health is in (0, 1]).
    if (Globals::boss_health > 0) return;
    // The player's death wins: the room is built again with a new boss.
    if (!_p || !_p->alive || _p->health <= 0) return;

    Globals::bossDefeated();
    switch (bossFightState) {
        case BossFight::ALIVE: bossBeaten(); break;
        case BossFight::DEFEATED: countDownAfterBoss(); break;
        case BossFight::RESOLVING:
            if (!resolveBossFight()) return;
            break;
        default: break;
    }
    // Reached from the phases above in the same frame, or set by the result's callback.
    if (bossFightState == BossFight::LEAVING) {
        leaveBeatenLevel();
    } else if (bossFightState == BossFight::RUSH_STEP) {
        bossFightState = BossFight::FINISHED;
        traceBoss();
        bossRushStep();
    }
    traceBoss();
}

void PlayState::bossBeaten() {
    Globals::PFreeze = true;
    bossDieCounter = BOSS_DIE_TIME;
    bossFightState = BossFight::DEFEATED;
    if (_current_level != Globals::BOSS_RUSH)
        if (auto music = engine::G::sound().music()) music->stop();
}

void PlayState::countDownAfterBoss() {
    if (bossDieCounter > 0) bossDieCounter -= engine::G::elapsed();
    if (bossDieCounter <= 0) {
        bossDieCounter = 0;
        bossFightState = BossFight::RESOLVING;
    }
}

bool PlayState::resolveBossFight() {
    Globals::Freeze = true;
    Globals::PFreeze = false;
    if (_current_level == Globals::BOSS_RUSH) {
        bossFightState = BossFight::RUSH_STEP;
    } else if (_current_room == MID_BOSS_ROOM) {
        // The mid-boss only opens the way on; the state waits for the
        // next room's boss.
        traceBoss();
        SwitchRooms(AFTER_MID_BOSS_ROOM, -1);
        return false;
    } else {
        resolveLevel();
    }
    return true;
}

void PlayState::leaveBeatenLevel() {
    Globals::AddEvent("beat_level_" + std::to_string(_current_level), 1);
    ExitScreen(_current_level == 2 || _current_level == 5);
    bossFightState = BossFight::FINISHED;
}

void PlayState::resolveLevel() {
    std::array<std::int32_t, 4> count{0, 0, 0, 0};
    if (auto* c = levelCount()) count = *c;
    const int E = count[0], EK = count[1], T = count[2], TK = count[3];
    // A level without enemies or treasure counts that share as complete.
    const double k = E > 0 ? double(EK) / double(E) * 100.0 : 100.0;
    const double t = T > 0 ? double(TK) / double(T) * 100.0 : 100.0;

    std::vector<int> medals;
    const int boss = engine::toInt(currentDef()->Boss);
    const int id = medalEarned(boss, Globals::CurrentDifficulty, k, t);
    if (id >= 0 && Globals::GiveMedal(id)) {
        Globals::AddEvent("earned_medal_" + std::to_string(id), 1);
        medals.push_back(id);
        engine::EventLog::emit("medal", {{"id", id}, {"name", Globals::getMedalName(id)}});
    }

    Globals::JustCleared = true;
    Globals::SaveGame(_current_level);
    const int best = engine::toInt((t + k) * 0.5);
    Globals::updateHiScore(_current_level, best);
    engine::EventLog::emit("level_clear", {{"level", _current_level},
                                           {"difficulty", Globals::CurrentDifficulty},
                                           {"kills", engine::toInt(k)},
                                           {"treasure", engine::toInt(t)},
                                           {"percent", best}});

    if (auto result = LevelScreens::victory(E, EK, T, TK, medals, [this] { continueFunct(); })) openSubState(result);
    else continueFunct();
}

void PlayState::bossRushStep() {
    if (_current_room == LAST_RUSH_ROOM) {
        if (auto result = LevelScreens::rushResult(_bossTimer, [this] { continueFromBoss(); })) openSubState(result);
        else continueFromBoss();
        return;
    }
    const int i = rushReward(_current_room);
    if (i >= 0) {
        if (msgs) msgs->showMessages(i);
        ++Globals::MaxHealth;
        _p->health += 1;
        if (Globals::playingAs == Globals::PLAYER_AGENT) {
            giveEveryGunUpgrade();
            _p->enablePower(i);
            if (EnabledPowers.size() <= static_cast<std::size_t>(i)) EnabledPowers.resize(i + 1, false);
            EnabledPowers[static_cast<std::size_t>(i)] = true;
        } else {
            // The melee agent takes no guns: a second heart instead.
            ++Globals::MaxHealth;
            _p->health += 1;
        }
        RedrawHealth();
        if (Globals::playingAs == Globals::PLAYER_AGENT) RedrawGuns();
    }
    auto next = [this] {
        bossFightState = BossFight::NONE;
        SwitchRooms(_current_room + 1, -1);
    };
    if (msgs) msgs->fadeOut(next);
    else next();
}

void PlayState::continueFunct() {
    engine::G::mouse().hide();
    bossFightState = BossFight::LEAVING;
}

void PlayState::continueFromBoss() {
    engine::G::mouse().hide();
    ExitScreen();
}

void PlayState::ExitScreen(bool cutScene) {
    Globals::AddEvent("play_time", engine::toInt(_playTimer));
    // Forced: a flash still running (a room change starts one) must not
    // swallow the callback that leaves the level.
    engine::G::camera().flash(0xFFFFFFFF, 0.1, [this, cutScene] {
        engine::G::camera().fade(Globals::OUR_BLACK, 0.66, false, [this, cutScene] {
            VemoAPI::sendData();
            Globals::Freeze = false;
            Globals::setGunUpgrades(0, 0, 0);
            Globals::MaxHealth = 5;
            Globals::loadPowerups();
            if (_current_room >= 0 && _room) {
                dropRainbow();
                if (RoomDef* def = currentDef()) _room->clearRoom(false, *def);
            }
            std::shared_ptr<engine::State> next = LevelScreens::afterLevel(_current_level, cutScene);
            if (!next) return;
            engine::EventLog::emit("exit", {{"level", _current_level}, {"to", next->className()}});
            engine::G::switchState(next);
        });
    }, true);
}
