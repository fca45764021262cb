/*
 * Builds the simple screens behind the map's medals and options entries, and the timed story
 * intro. A back button or the intro's end first passes beginLeaving(), so one screen starts only
 * one exit, then hands over to switchToMenu().
 */
#include "screens/StandInScreens.hpp"

#include "engine/game.hpp"
#include "screens/MenuSwitch.hpp"
#include "shell/GameFont.hpp"

void BackScreen::create() {
    engine::G::camera().bgColor = Globals::OUR_BLACK;
    auto title = std::make_shared<GameFont>(caption_);
    title->screenCenter();
    title->setY(40);
    add(title);
    auto backButton =
        std::make_shared<GameFontButton>(20, 70, std::string("Back"), [this] { back(); }, GameFontButton::STYLE_BIG_CYAN);
    add(backButton);
    attachButtons({backButton});
}

void BackScreen::back() {
    if (!beginLeaving()) return;
    // Back to the map, not the title card.
    Globals::JustCleared = true;
    switchToMenu();
}

void SecretIntroState::create() {
    engine::G::camera().bgColor = Globals::OUR_BLACK;
    auto title = std::make_shared<GameFont>("Incoming transmission...");
    title->screenCenter();
    add(title);
}

void SecretIntroState::update(double elapsed) {
    ScreenState::update(elapsed);
    time_ += elapsed;
    const bool skip = UIControl::wasJustReleased({Globals::KEY_JUMP, Globals::KEY_SHOOT, Globals::KEY_PAUSE}) ||
                      engine::G::mouse().justReleased();
    // beginLeaving() stands last, so it is called only once a key, a click or the eight seconds
    // ask to leave; where it refuses, no further fade starts.
    if ((skip || time_ >= SHOW_TIME) && beginLeaving())
        engine::G::camera().fade(Globals::OUR_BLACK, 0.33, false, [] { switchToMenu(); });
}
