#include "shell/ApplicationMain.hpp"

#include <unistd.h>

#include <exception>

#include "engine/assets.hpp"
#include "engine/log.hpp"
#include "engine/save.hpp"
#include "shell/EmbeddedAssets.hpp"
#include "shell/Globals.hpp"
#include "shell/Main.hpp"
#include "shell/UIControl.hpp"
#include "shell/VemoAPI.hpp"

namespace {
std::unique_ptr<DocumentClass> g_root;
}

void initStatics() {
    // C++ gives no order for statics across files; the game's classes get
    // their defaults here, in this order, before anything else runs.
    VemoAPI::staticInit();
    Globals::staticInit();
    UIControl::staticInit();
}

engine::PackageInfo ApplicationMain::package() { return {COMPANY, FILE, IDENTIFIER, VERSION}; }

void ApplicationMain::main(engine::Platform& platform, const engine::Game::StateFactory& firstState) {
    platform.setPackage(package());
    engine::WindowSpec request;
    request.width = WIDTH;
    request.height = HEIGHT;
    request.frameRate = FRAME_RATE;
    request.background = 0xFF000000u | BACKGROUND;
    request.flags = engine::window_flags::RESIZABLE | engine::window_flags::HARDWARE | engine::window_flags::VSYNC |
                 engine::window_flags::ALLOW_SHADERS;
    request.title = TITLE;
    platform.createWindow(request);
    onWindowReady(platform, firstState);
}

void ApplicationMain::onWindowReady(engine::Platform& platform, const engine::Game::StateFactory& firstState) {
    // The working directory becomes the executable's folder; failing that is harmless.
    const std::string base = platform.basePath();
    if (!base.empty() && chdir(base.c_str()) != 0) {
    }
    registerEmbeddedAssets();
    g_root = std::make_unique<DocumentClass>(platform, firstState);
}

DocumentClass* ApplicationMain::current() { return g_root.get(); }

void ApplicationMain::shutdown(engine::Platform& platform) {
    g_root.reset();
    engine::Save::releaseLocks();
    platform.closeWindow();
    // A request still on the wire gets a moment to finish; the records
    // still queued are lost with the program, as they always were.
    VemoAPI::shutdown();
}

int runApplication(engine::Platform& platform, const engine::Game::StateFactory& firstState,
                   const std::function<void(DocumentClass&)>& drive) {
    std::string error;
    try {
        initStatics();
        ApplicationMain::main(platform, firstState);
        if (drive) drive(*ApplicationMain::current());
        ApplicationMain::shutdown(platform);
        return 0;
    } catch (const std::exception& e) {
        error = e.what();
    } catch (...) {
        error = "Unknown error";
    }
    engine::trace("Error: " + error);
    platform.showError("Error", error);
    try {
        ApplicationMain::shutdown(platform);
    } catch (...) {
    }
    return -1;
}
