#include "screens/HalfwayState.hpp"

#include <memory>

#include "engine/game.hpp"
#include "screens/MenuSwitch.hpp"
#include "shell/GameFont.hpp"
#include "shell/Globals.hpp"
#include "shell/UIControl.hpp"

void HalfwayState::create() {
    engine::G::camera().bgColor = Globals::OUR_BLACK;
    Globals::playMusic(Globals::MUSIC_ENDING);
    auto caption = std::make_shared<GameFont>(CAPTION);
    caption->screenCenter();
    add(caption);
}

void HalfwayState::update(double elapsed) {
    Globals::checkSoundKeys(elapsed);
    engine::State::update(elapsed);
    if (!leaving_ && UIControl::wasJustPressed({Globals::KEY_JUMP})) {
        leaving_ = true;
        switchToMenu();
    }
}
