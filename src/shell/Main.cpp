#include "shell/Main.hpp"

#include "shell/Globals.hpp"
#include "shell/MyScaleMode.hpp"
#include "shell/ScreenBorder.hpp"
#include "shell/StartPoints.hpp"

Main::Main(engine::Platform& platform) {
    Globals::loadGame();
    // Present-and-false is honoured; only a missing key means the default (full screen).
    auto stored = Globals::storedStartFullscreen();
    startFullscreen_ = stored ? *stored : true;

    screenBorder_ = std::make_shared<ScreenBorder>(*this);

    engine::GameConfig cfg;
    cfg.width = gameWidth_;
    cfg.height = gameHeight_;
    cfg.zoom = zoom_;
    cfg.updateRate = framerate_;
    cfg.drawRate = framerate_;
    cfg.skipSplash = skipSplash_;
    cfg.startFullscreen = startFullscreen_ && !platform.headless();
    game_ = std::make_unique<engine::Game>(platform, cfg, StartPoints::initialState());
    game_->stagePieces.push_back(screenBorder_);

    game_->setScaleMode(std::make_shared<MyScaleMode>(screenBorder_));
    game_->camera.pixelPerfectRender = false;
}

Main::~Main() = default;
