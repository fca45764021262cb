#include "screens/BossRushEnd.hpp"

#include <memory>

#include "engine/game.hpp"
#include "level/PlayState.hpp"
#include "shell/GameFont.hpp"
#include "shell/Globals.hpp"
#include "shell/UIControl.hpp"

BossRushEnd::BossRushEnd(double time, std::function<void()> callback)
    : engine::SubState(BACKGROUND), yourTime(time) {
    engine::Game& game = engine::G::game();
    auto line = [this](const std::string& text, int font, double y) {
        auto t = std::make_shared<GameFont>(text, font);
        t->scrollFactor = {0, 0};
        t->screenCenter(1);
        t->setY(y);
        add(t);
        return t;
    };
    line("Boss Rush - Complete!", GameFont::FONT_ZEPTO, 2);
    line(PlayState::timeText(yourTime), GameFont::FONT_NOKIA, 24);
    auto hint = line("Press Any Key to Continue", GameFont::FONT_ZEPTO, 0);
    hint->setY(game.height() - 1.5 * hint->height);
    closeCallback = std::move(callback);
}

void BossRushEnd::update(double elapsed) {
    Globals::checkSoundKeys(elapsed);
    if (!leaving_ && UIControl::wasJustReleased({Globals::KEY_SHOOT, Globals::KEY_JUMP, Globals::KEY_PAUSE})) {
        leaving_ = true;
        // The boss rush counts as level 6 in the save.
        Globals::SaveGame(6);
        close();
    }
    engine::SubState::update(elapsed);
}
