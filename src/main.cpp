// The game: a real window, real sound, real time. Reads no arguments.
#define SDL_MAIN_HANDLED
#include <cstdio>
#include <exception>

#include "engine/platform/sdl/sdl_platform.hpp"
#include "shell/ApplicationMain.hpp"
#include "shell/Main.hpp"

int main() {
    try {
        engine::SdlPlatform platform;
        return runApplication(platform, [](DocumentClass& root) { root.game().runRealtime(); });
    } catch (const std::exception& e) {
        // Not even SDL could start: there is no window to show a box in.
        std::fprintf(stderr, "Error: %s\n", e.what());
        return -1;
    }
}
