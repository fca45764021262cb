// A level running headless for a boss fight's benchmark: the game with a
// level of the given index, the boss room entered at its start with the
// agent unhurtable, after one step of the room. A room without enemies has
// no boss (nullptr).
#pragma once

#include <memory>

#include "engine/game.hpp"
#include "engine/platform/headless/headless_platform.hpp"
#include "level/Enemy.hpp"
#include "level/PlayState.hpp"
#include "level/Room.hpp"
#include "shell/EmbeddedAssets.hpp"
#include "shell/Globals.hpp"
#include "shell/UIControl.hpp"
#include "startup/Startup.hpp"

class BossRoom {
public:
    BossRoom(int levelIndex, int room, int difficulty) {
        registerEmbeddedAssets();
        Globals::staticInit();
        PlayState::staticInit();
        UIControl::staticInit();
        Startup::install();
        Globals::initKeys();
        Globals::initSounds();
        Globals::StartLevel = levelIndex;
        platform_.createWindow(engine::WindowSpec{});
        game_ = std::make_unique<engine::Game>(platform_, engine::GameConfig{}, [this] {
            level_ = std::make_shared<PlayState>();
            return level_;
        });
        game_->step();
        Globals::CurrentDifficulty = difficulty;
        Globals::GodMode = true;
        level_->SwitchRooms(room, -1);
        if (!PlayState::_room->enemies.empty()) boss_ = PlayState::_room->enemies.front();
        game_->step();
    }
    ~BossRoom() {
        boss_.reset();
        level_.reset();
        Globals::GodMode = false;
    }
    BossRoom(const BossRoom&) = delete;
    BossRoom& operator=(const BossRoom&) = delete;

    engine::Game& game() { return *game_; }
    // The room lists its boss first.
    template <typename T>
    std::shared_ptr<T> boss() const {
        return std::dynamic_pointer_cast<T>(boss_);
    }

private:
    engine::HeadlessPlatform platform_{1};
    std::shared_ptr<PlayState> level_;
    std::unique_ptr<engine::Game> game_;
    std::shared_ptr<Enemy> boss_;
};
