// The story screens (the maker splash, the story intro, the mid-game
// cut-scene and the credits) on the headless back end with the real
// content, over the menu fixture's game and input helpers: a game started
// on one of the screens, the way to the menu, and the sounds started in the
// last step.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

#include "menu_fixture.hpp"
#include "screens/SplashState.hpp"

namespace story_fixture {

class StoryTest : public menu_fixture::MenuTest {
protected:
    // A game whose first state is the screen T (the set-up the splash does
    // first is done here for the others), after its first step.
    template <class T>
    T* start() {
        startWith([] {
            if (!std::is_same_v<T, SplashState> && !Globals::initialized) {
                Globals::initKeys();
                Globals::initSounds();
                Globals::initialized = true;
            }
            return std::make_shared<T>();
        });
        return screen<T>();
    }
    template <class T>
    T* screen() {
        return dynamic_cast<T*>(game().state());
    }
    bool inMenu() { return menu() != nullptr; }

    // Steps until the menu is current; the number of steps taken (-1: not within `limit`).
    int stepsToMenu(int limit) {
        for (int n = 1; n <= limit; ++n) {
            step();
            if (inMenu()) return n;
        }
        return -1;
    }
    // Sounds of this id started in the last step.
    int started(int sound) {
        int n = 0;
        for (auto& s : game().sound->list())
            if (s->id() == Globals::sounds[static_cast<std::size_t>(sound)] && s->time() == 0) ++n;
        return n;
    }
};

}  // namespace story_fixture
