// The program's start-up, the top layer: it knows every other layer and
// ties them together. It fills in what the level asks of the layers above
// it (enemies by code, screens by role) and starts the game at its start
// point. The game, the simulator and the tests that run levels call it.
#pragma once

#include <functional>

#include "engine/platform/platform.hpp"

class DocumentClass;

class Startup {
public:
    // Hands the enemy table and the screen roles to the level. Calling it
    // again changes nothing.
    static void install();
    // The whole program: install, then the application at the start point
    // StartPoints holds, driven by drive. Answers 0, or -1 after an error
    // nothing caught.
    static int run(engine::Platform& platform, const std::function<void(DocumentClass&)>& drive);
};
