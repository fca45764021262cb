/*
 * Both routes back meet in switchToMenu; fadeToMap waits for its fade to end before it sets
 * JustCleared, so the new MenuState already finds it set.
 */
#include "screens/MenuSwitch.hpp"

#include <memory>

#include "engine/game.hpp"
#include "screens/MenuState.hpp"
#include "shell/Globals.hpp"
#include "shell/UIControl.hpp"

std::shared_ptr<engine::State> newMenu() { return std::make_shared<MenuState>(); }

void switchToMenu() {
    UIControl::unload();
    engine::G::switchState(newMenu());
}

void fadeToMap(double seconds) {
    engine::G::camera().fade(Globals::OUR_BLACK, seconds, false, [] {
        Globals::JustCleared = true;
        switchToMenu();
    }, true);
}
