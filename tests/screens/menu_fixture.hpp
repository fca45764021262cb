// The title card and the world map on the headless back end, with the real
// content, a save held in memory and helpers that press keys and read the
// map's widgets.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/game.hpp"
#include "engine/value.hpp"
#include "level/PlayState.hpp"
#include "screens/GameClearMessage.hpp"
#include "screens/MenuState.hpp"
#include "shell/EmbeddedAssets.hpp"
#include "shell/Globals.hpp"
#include "shell/UIControl.hpp"
#include "startup/StartPoints.hpp"
#include "test_support.hpp"

namespace menu_fixture {

using engine::Value;

// Save contents by progress: levels cleared per difficulty (0-6 of them),
// the three unlock flags and whether every medal is owned.
struct Progress {
    const char* name;
    int easyCleared = 0, hardCleared = 0;
    bool hardMode = false, sting = false, bossRush = false, medals = false;
};

inline Value levelsRow(int cleared) {
    Value::List row;
    for (int i = 0; i < cleared; ++i) row.push_back(Value(true));
    return Value::list(row);
}

// Fills the in-memory save; a fresh save (nothing cleared, no flag) is empty.
inline void writeSave(const Progress& p) {
    Value& d = Globals::saveData();
    d = Value::object();
    if (p.easyCleared == 0 && p.hardCleared == 0 && !p.hardMode && !p.sting && !p.bossRush && !p.medals) return;
    d.set("levels", Value::list({levelsRow(p.easyCleared), levelsRow(p.hardCleared)}));
    d.set("unlockedHardMode", Value(p.hardMode));
    d.set("unlockedSting", Value(p.sting));
    d.set("unlockedBossRush", Value(p.bossRush));
    Value::List medals;
    if (p.medals)
        for (int id = 0; id < Globals::MEDAL_COUNT; ++id) medals.push_back(Value(id));
    d.set("MedalsEarned", Value::list(medals));
}

inline const Progress FRESH{"fresh"};
// Levels 1-4 cleared on easy: hard mode is due; the map opens on its second half.
inline const Progress HARD_MODE_DUE{"hard mode due", 4, 0};
// Everything cleared on both; hard mode and the agent already given.
inline const Progress BOSS_RUSH_DUE{"boss rush due", 6, 6, true, true, false};
inline const Progress ALL_UNLOCKED{"all unlocked", 6, 6, true, true, true, true};
// Everything cleared on both and no message seen yet.
inline const Progress ALL_DUE{"all due", 6, 6};

class MenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        Globals::staticInit();
        PlayState::staticInit();
        UIControl::staticInit();
        registerEmbeddedAssets();
    }
    void TearDown() override {
        game_.reset();
        StartPoints::staticInit();
        UIControl::staticInit();
        PlayState::staticInit();
        Globals::staticInit();
    }

    // A new menu on the title card or on the map, over the given save.
    void start(const Progress& progress, bool map, int difficulty = 0) {
        writeSave(progress);
        Globals::CurrentDifficulty = difficulty;
        // The start-up's own start point: a reset of the whole game starts
        // over at the splash, as the game does.
        StartPoints::select({map ? "map" : "menu"});
        game_ = std::make_unique<testing_support::HeadlessGame>(StartPoints::initialState());
        step();
    }
    // A game whose first state the factory makes, after its first step.
    void startWith(engine::Game::StateFactory make) {
        game_ = std::make_unique<testing_support::HeadlessGame>(std::move(make));
        step();
    }

    // The unlock message open over the map, or nullptr.
    GameClearMessage* message() {
        auto* s = game().state();
        return s ? dynamic_cast<GameClearMessage*>(s->subState().get()) : nullptr;
    }
    // Closes the unlock messages one after the other (each after its
    // fade-in) and returns their kinds in order.
    std::vector<int> closeMessages() {
        std::vector<int> kinds;
        step();
        for (GameClearMessage* m = message(); m && kinds.size() < 5; m = message()) {
            kinds.push_back(m->whichMessage);
            step(31);
            tap(Globals::DEFAULT_KEYS_JUMP);
            // The close is applied in the next step, the next message opens in the one after.
            step(2);
        }
        return kinds;
    }

    engine::Game& game() { return game_->game(); }
    engine::HeadlessPlatform& platform() { return game_->platform(); }
    void step(int n = 1) { game_->steps(n); }
    void drawnSteps(int n) { game_->steps(n, true); }
    MenuState* menu() { return dynamic_cast<MenuState*>(game().state()); }

    void key(int code, bool down) {
        game().handleEvent({down ? engine::InputEvent::KEY_DOWN : engine::InputEvent::KEY_UP, code});
    }
    // Down for one step, up in the next.
    void tap(int code) {
        key(code, true);
        step();
        key(code, false);
        step();
    }
    // The view pixel (x, y) under the pointer (the headless window is the view at zoom 1).
    void pointAt(double x, double y) { game_->mouseMove(x + 0.5, y + 0.5); }
    void click(double x, double y) {
        pointAt(x, y);
        step();
        game_->mouseButton(true);
        step();
        game_->mouseButton(false);
        step();
    }

private:
    std::unique_ptr<testing_support::HeadlessGame> game_;
};

}  // namespace menu_fixture
