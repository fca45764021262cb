// Where a level returns to. The title card and the world map come with the
// menus; until then this screen shows the game's name and starts the first
// level when jump is pressed, with the keys of jump, shoot and pause.
#pragma once

#include <string>

#include "engine/state.hpp"

class MenuState : public engine::State {
public:
    void create() override;
    void update(double elapsed) override;
    // "JUMP X   SHOOT C   PAUSE P" with the keys bound now.
    static std::string keysLine();
};
