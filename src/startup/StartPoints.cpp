#include "startup/StartPoints.hpp"

#include <stdexcept>

#include "engine/game.hpp"
#include "level/PlayState.hpp"
#include "screens/MenuState.hpp"
#include "screens/SplashState.hpp"
#include "shell/Globals.hpp"

namespace {
StartOptions g_options;
}

std::vector<std::string> StartPoints::names() {
    return {"splash", "menu", "map", "level:0", "level:1", "level:2", "level:3", "level:4", "level:5", "rush"};
}

void StartPoints::select(const StartOptions& options) {
    bool known = false;
    for (auto& n : names())
        if (n == options.start) known = true;
    if (!known) {
        std::string list;
        for (auto& n : names()) list += (list.empty() ? "" : ", ") + n;
        throw std::invalid_argument("Unknown start point \"" + options.start + "\" (known: " + list + ")");
    }
    g_options = options;
}

const StartOptions& StartPoints::options() { return g_options; }

std::function<std::shared_ptr<engine::State>()> StartPoints::initialState() {
    const std::string& start = g_options.start;
    if (start.rfind("level:", 0) == 0 || start == "rush") {
        // The boss rush is level 6.
        const int level = start == "rush" ? 6 : start.back() - '0';
        return [level] {
            // What the splash and the menus would have done on the way here.
            if (!Globals::initialized) {
                engine::G::game().autoPause = false;
                Globals::initKeys();
                Globals::initSounds();
                Globals::initialized = true;
            }
            Globals::playingAs = g_options.character;
            Globals::CurrentDifficulty = g_options.difficulty;
            Globals::StartLevel = level;
            return std::make_shared<PlayState>();
        };
    }
    if (start == "menu" || start == "map") {
        // The map is the face a new menu opens on once the title card was left.
        const bool map = start == "map";
        return [map] {
            Globals::JustCleared = map;
            return std::make_shared<MenuState>();
        };
    }
    return [] { return std::make_shared<SplashState>(); };
}

void StartPoints::staticInit() { g_options = StartOptions{}; }
