#include "screens/VictoryScreen.hpp"

#include <memory>

#include "engine/core.hpp"
#include "engine/game.hpp"
#include "shell/GameFont.hpp"
#include "shell/Globals.hpp"
#include "shell/UIControl.hpp"

VictoryScreen::VictoryScreen(int totalE, int removedE, int totalT, int removedT, std::vector<int> medals,
                             std::function<void()> callback)
    : engine::SubState(BACKGROUND), totalE(totalE), removedE(removedE), totalT(totalT), removedT(removedT) {
    engine::Game& game = engine::G::game();
    auto picture = std::make_shared<engine::Sprite>(0, 0);
    picture->loadGraphic(PICTURE, false, game.width(), game.height());
    picture->scrollFactor = {0, 0};
    add(picture);

    auto line = [this](const std::string& text, double x, double y) {
        auto t = std::make_shared<GameFont>(text);
        t->setPosition(x, y);
        t->scrollFactor = {0, 0};
        add(t);
        return t;
    };
    line(percentText(removedE, totalE), 95, 21);
    line(percentText(removedT, totalT), 95, 31);

    for (std::size_t i = 0; i < medals.size(); ++i) {
        const double y = 45 + 20 * double(i);
        auto badge = std::make_shared<engine::Sprite>(16, y);
        badge->loadGraphic(BADGES, true, 16, 16);
        badge->animation.add("normal", {medals[i] + 12}, 30, false);
        badge->animation.play("normal");
        badge->scrollFactor = {0, 0};
        add(badge);
        line(Globals::getMedalName(medals[i]) + " Awarded!", 40, y);
    }

    auto hint = line("PRESS JUMP", 0, 0);
    hint->screenCenter(1);
    hint->setY(game.height() - hint->height - 3);

    closeCallback = std::move(callback);
}

std::string VictoryScreen::percentText(int removed, int total) {
    if (total <= 0) return "100%";
    return std::to_string(engine::toInt(double(removed) / double(total) * 100.0)) + "%";
}

void VictoryScreen::update(double elapsed) {
    Globals::checkSoundKeys(elapsed);
    if (!leaving_ && UIControl::wasJustReleased({Globals::KEY_JUMP, Globals::KEY_SHOOT, Globals::KEY_PAUSE})) {
        leaving_ = true;
        close();
    }
    engine::SubState::update(elapsed);
}
