#include "screens/PauseSubState.hpp"

#include <memory>
#include <vector>

#include "shell/GameFont.hpp"
#include "shell/GameFontButton.hpp"
#include "shell/Globals.hpp"
#include "shell/UIControl.hpp"

PauseSubState::PauseSubState(std::function<void()> menuCallback, std::function<void()> continueCallback)
    : engine::SubState(BACKGROUND), menuCallback(std::move(menuCallback)), continueCallback(std::move(continueCallback)) {}

void PauseSubState::create() {
    std::vector<std::shared_ptr<GameFontButton>> controls;

    auto resume = std::make_shared<GameFontButton>(0, 40, std::nullopt, [this] { clickContinue(); }, -1);
    resume->loadGraphic(RESUME_IMAGE, true, 31, 14);
    resume->screenCenter(1);
    resume->scrollFactor = {0, 0};
    add(resume);
    controls.push_back(resume);

    auto quit = std::make_shared<GameFontButton>(0, 60, std::nullopt, [this] { clickMenu(); }, -1);
    quit->loadGraphic(QUIT_IMAGE, true, 31, 14);
    quit->screenCenter(1);
    quit->scrollFactor = {0, 0};
    add(quit);
    controls.push_back(quit);

    auto caption = std::make_shared<GameFont>(CAPTION);
    caption->setY(20);
    caption->scrollFactor = {0, 0};
    caption->screenCenter(1);
    add(caption);

    UIControl::init(controls, this);
}

void PauseSubState::update(double elapsed) {
    Globals::checkSoundKeys(elapsed);
    UIControl::checkControls(elapsed);
    engine::SubState::update(elapsed);
}

void PauseSubState::clickContinue() {
    closeCallback = continueCallback;
    UIControl::unload();
    close();
}

void PauseSubState::clickMenu() {
    closeCallback = menuCallback;
    UIControl::unload();
    close();
}
