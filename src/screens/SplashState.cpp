#include "screens/SplashState.hpp"

#include "engine/default_font.hpp"
#include "engine/game.hpp"
#include "engine/sprite.hpp"
#include "screens/MenuSwitch.hpp"
#include "shell/Globals.hpp"

void SplashState::create() {
    if (!Globals::initialized) {
        engine::G::game().autoPause = false;
        Globals::initKeys();
        Globals::initSounds();
        Globals::initialized = true;
    }
    engine::G::camera().bgColor = 0xFF001122;

    auto title = std::make_shared<engine::Sprite>();
    title->loadImage(engine::DefaultFont::render("KORVENAL", 0xFFFFD860));
    title->scale = {2, 2};
    title->updateHitbox();
    title->screenCenter();
    title->setY(44);
    add(title);

    auto sub = std::make_shared<engine::Sprite>();
    sub->loadImage(engine::DefaultFont::render("DRAVIC EDITION", 0xFF8FB8FF));
    sub->screenCenter();
    sub->setY(64);
    add(sub);

    auto maker = std::make_shared<engine::Sprite>();
    maker->loadImage(engine::DefaultFont::render("VEMO STUDIO", 0xFF6A7A8A));
    maker->screenCenter();
    maker->setY(104);
    add(maker);

    engine::G::camera().flash(0xFF001122, 0.5);
}

void SplashState::update(double elapsed) {
    State::update(elapsed);
    time_ += elapsed;
    // The maker's card stays as long as the full splash will, then the screen
    // fades to black and the menu takes over; nothing the player does shortens it.
    if (!leaving_ && time_ >= SHOW_TIME) {
        leaving_ = true;
        engine::G::camera().fade(0xFF000000, FADE_TIME, false,
                                 [] { switchToMenu(); });
    }
}
