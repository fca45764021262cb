#include "shell/Main.hpp"

#include "engine/log.hpp"
#include "engine/save.hpp"
#include "shell/Globals.hpp"
#include "shell/MyScaleMode.hpp"
#include "shell/ScreenBorder.hpp"

Main::Main(engine::Platform& platform, const engine::Game::StateFactory& firstState) {
    // The save slot lives in the platform's storage folder for our package.
    engine::Save::setStorageFolder(platform.storagePath());
    Globals::loadGame();
    // A stored false is honoured; only a missing key means the default (full screen).
    startFullscreen_ = Globals::startFullscreen();
    engine::EventLog::emit("start", {{"fullscreen", startFullscreen_}});

    screenBorder_ = std::make_shared<ScreenBorder>(*this);

    engine::GameConfig cfg;
    cfg.width = gameWidth_;
    cfg.height = gameHeight_;
    cfg.zoom = zoom_;
    cfg.updateRate = framerate_;
    cfg.drawRate = framerate_;
    cfg.skipSplash = skipSplash_;
    cfg.startFullscreen = startFullscreen_ && !platform.headless();
    game_ = std::make_unique<engine::Game>(platform, cfg, firstState);
    game_->stagePieces.push_back(screenBorder_);

    game_->setScaleMode(std::make_shared<MyScaleMode>(screenBorder_));
    game_->camera.pixelPerfectRender = false;
}

Main::~Main() = default;
