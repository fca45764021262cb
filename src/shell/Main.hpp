// The root of the display: reads the save slot, builds the screen border and
// creates the game object that runs every screen.
#pragma once

#include <memory>

#include "engine/game.hpp"

class ScreenBorder;

class Main {
public:
    // The game starts at the state firstState makes.
    Main(engine::Platform& platform, const engine::Game::StateFactory& firstState);
    virtual ~Main();

    engine::Game& game() { return *game_; }
    bool startFullscreen() const { return startFullscreen_; }

private:
    int gameWidth_ = 160;
    int gameHeight_ = 120;
    double zoom_ = 1.0;
    int framerate_ = 60;
    bool skipSplash_ = true;
    bool startFullscreen_ = false;
    std::shared_ptr<ScreenBorder> screenBorder_;
    std::unique_ptr<engine::Game> game_;
};

// The class start-up instantiates; differs from Main only in where it finds its stage.
class DocumentClass : public Main {
public:
    using Main::Main;
};
