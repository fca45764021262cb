#include "screens/MenuSwitch.hpp"

#include <memory>

#include "engine/game.hpp"
#include "screens/MenuState.hpp"
#include "shell/UIControl.hpp"

void switchToMenu() {
    UIControl::unload();
    engine::G::switchState(std::make_shared<MenuState>());
}
