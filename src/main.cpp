// The game: a real window, real sound, real time. Reads no arguments.
#include <cstdio>
#include <exception>

#include "engine/platform/sdl/sdl_platform.hpp"
#include "shell/Main.hpp"
#include "startup/Startup.hpp"

int main() {
    try {
        engine::SdlPlatform platform;
        return Startup::run(platform, [](DocumentClass& root) { root.game().runRealtime(); });
    } catch (const std::exception& e) {
        // Not even SDL could start: there is no window to show a box in.
        std::fprintf(stderr, "Error: %s\n", e.what());
        return -1;
    }
}
