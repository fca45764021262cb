// Where a level returns to. The title card and the world map come with the
// menus; until then this screen shows the game's name and starts the first
// level when jump is pressed.
#pragma once

#include "engine/state.hpp"

class MenuState : public engine::State {
public:
    void create() override;
    void update(double elapsed) override;
};
