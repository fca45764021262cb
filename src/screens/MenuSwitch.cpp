#include "screens/MenuSwitch.hpp"

#include <memory>

#include "engine/game.hpp"
#include "screens/MenuState.hpp"
#include "shell/UIControl.hpp"

std::shared_ptr<engine::State> newMenu() { return std::make_shared<MenuState>(); }

void switchToMenu() {
    UIControl::unload();
    engine::G::switchState(newMenu());
}
