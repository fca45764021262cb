// The story screens (the maker splash, the story intro, the mid-game
// cut-scene and the credits) on the headless back end with the real
// content: a game started on one of them, key and mouse helpers, and the
// sounds started in the last step.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "engine/game.hpp"
#include "level/PlayState.hpp"
#include "screens/MenuState.hpp"
#include "screens/SplashState.hpp"
#include "shell/EmbeddedAssets.hpp"
#include "shell/Globals.hpp"
#include "shell/UIControl.hpp"
#include "test_support.hpp"

namespace story_fixture {

class StoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        Globals::staticInit();
        PlayState::staticInit();
        UIControl::staticInit();
        registerEmbeddedAssets();
    }
    void TearDown() override {
        game_.reset();
        UIControl::staticInit();
        PlayState::staticInit();
        Globals::staticInit();
    }

    // A game whose first state is the screen T (the set-up the splash does
    // first is done here for the others), after its first step.
    template <class T>
    T* start() {
        game_ = std::make_unique<testing_support::HeadlessGame>([] {
            if (!std::is_same_v<T, SplashState> && !Globals::initialized) {
                Globals::initKeys();
                Globals::initSounds();
                Globals::initialized = true;
            }
            return std::make_shared<T>();
        });
        step();
        return screen<T>();
    }
    template <class T>
    T* screen() {
        return dynamic_cast<T*>(game().state());
    }
    bool inMenu() { return dynamic_cast<MenuState*>(game().state()) != nullptr; }

    engine::Game& game() { return game_->game(); }
    void step(int n = 1) { game_->steps(n); }
    // Steps until the menu is current; the number of steps taken (-1: not within `limit`).
    int stepsToMenu(int limit) {
        for (int n = 1; n <= limit; ++n) {
            step();
            if (inMenu()) return n;
        }
        return -1;
    }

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
    void click(double x, double y) {
        game_->mouseMove(x + 0.5, y + 0.5);
        game_->mouseButton(true);
        step();
        game_->mouseButton(false);
        step();
    }
    // Sounds of this id started in the last step.
    int started(int sound) {
        int n = 0;
        for (auto& s : game().sound->list())
            if (s->id() == Globals::sounds[static_cast<std::size_t>(sound)] && s->time() == 0) ++n;
        return n;
    }

private:
    std::unique_ptr<testing_support::HeadlessGame> game_;
};

}  // namespace story_fixture
