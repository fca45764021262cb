#include "screens/MenuState.hpp"

#include <memory>

#include "engine/game.hpp"
#include "engine/keyboard.hpp"
#include "level/PlayState.hpp"
#include "shell/GameFont.hpp"
#include "shell/Globals.hpp"
#include "shell/UIControl.hpp"

void MenuState::create() {
    engine::G::camera().bgColor = Globals::OUR_BLACK;
    auto title = std::make_shared<GameFont>("KORVENAL");
    title->screenCenter();
    title->setY(48);
    add(title);
    auto hint = std::make_shared<GameFont>("PRESS JUMP");
    hint->screenCenter();
    hint->setY(68);
    add(hint);
    // A newcomer needs the three main keys before the first room; the keys
    // shown are the ones bound now, so a rebinding shows here too.
    auto keys = std::make_shared<GameFont>(keysLine());
    keys->screenCenter();
    keys->setY(96);
    add(keys);
}

std::string MenuState::keysLine() {
    auto key = [](int control) { return engine::key::name(Globals::keyBind(control)); };
    return "JUMP " + key(Globals::KEY_JUMP) + "   SHOOT " + key(Globals::KEY_SHOOT) + "   PAUSE " +
           key(Globals::KEY_PAUSE);
}

void MenuState::update(double elapsed) {
    Globals::checkSoundKeys(elapsed);
    engine::State::update(elapsed);
    if (UIControl::wasJustPressed({Globals::KEY_JUMP})) {
        Globals::StartLevel = 0;
        engine::G::switchState(std::make_shared<PlayState>());
    }
}
