// Start-up: describes the application to the platform, asks for the window
// and, once it exists, creates the root sprite that runs the game.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/game.hpp"
#include "engine/platform/platform.hpp"

class DocumentClass;

class ApplicationMain {
public:
    static constexpr const char* COMPANY = "Vemo Studio";
    static constexpr const char* FILE = "Korvenal";
    static constexpr const char* VERSION = "2.2.3";
    static constexpr const char* IDENTIFIER = "com.vemostudio.korvenal";
    static constexpr const char* TITLE = "Korvenal: Dravic Edition";
    static constexpr int WIDTH = 640, HEIGHT = 480;
    static constexpr double FRAME_RATE = 61.0;
    static constexpr unsigned BACKGROUND = 0x001122;

    // Who and what the application is, for the platform (its storage folder follows from it).
    static engine::PackageInfo package();
    // Sets the package, opens the window and runs the window-ready handler,
    // which starts the game at the first state the factory makes.
    static void main(engine::Platform& platform, const engine::Game::StateFactory& firstState);
    // The root sprite created by the window-ready handler.
    static DocumentClass* current();
    // Ends the root sprite and its game (the process is about to end), then
    // lets go of the save slot and closes the window before it waits for
    // a request on the wire (a second at most): a copy started now owns the
    // slot, and nothing of this one stays on the screen.
    static void shutdown(engine::Platform& platform);

private:
    static void onWindowReady(engine::Platform& platform, const engine::Game::StateFactory& firstState);
};

// Everything the process does, inside the one catch-all: the ordered static
// initialisation, start-up at the first state the factory makes (the
// program's start-up layer chooses it), then drive(root) (the real-time
// loop, or the simulator's steps). An error nothing caught is reported with
// the caption "Error" (a message box where there is a display, and stderr
// always) and gives -1; otherwise 0.
int runApplication(engine::Platform& platform, const engine::Game::StateFactory& firstState,
                   const std::function<void(DocumentClass&)>& drive);

// Every class's static defaults, in the game's fixed order.
void initStatics();
