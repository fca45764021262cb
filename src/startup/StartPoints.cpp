#include "startup/StartPoints.hpp"

#include <stdexcept>

#include "engine/game.hpp"
#include "level/PlayState.hpp"
#include "screens/CreditState.hpp"
#include "screens/HalfwayState.hpp"
#include "screens/MenuState.hpp"
#include "screens/SecretIntroState.hpp"
#include "screens/SplashState.hpp"
#include "shell/Globals.hpp"

namespace {
StartOptions g_options;

// What the splash would have done on the way to a later start point.
void setUpOnce() {
    if (Globals::initialized) return;
    engine::G::game().autoPause = false;
    Globals::initKeys();
    Globals::initSounds();
    Globals::initialized = true;
}
}  // namespace

std::vector<std::string> StartPoints::names() {
    return {"splash",  "menu",    "map",     "level:0", "level:1", "level:2", "level:3",
            "level:4", "level:5", "rush",    "intro",   "halfway", "credits"};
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
    // The chosen start point opens the run; a reset of the whole game (after
    // the saved data was cleared) starts over where the game itself starts.
    auto first = firstState();
    auto used = std::make_shared<bool>(false);
    return [first, used]() -> std::shared_ptr<engine::State> {
        if (*used) return std::make_shared<SplashState>();
        *used = true;
        return first();
    };
}

std::function<std::shared_ptr<engine::State>()> StartPoints::firstState() {
    const std::string& start = g_options.start;
    if (start.rfind("level:", 0) == 0 || start == "rush") {
        const int level = start == "rush" ? Globals::BOSS_RUSH : start.back() - '0';
        return [level] {
            // What the splash and the menus would have done on the way here.
            setUpOnce();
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
    // The story screens alone, as the title and a level would reach them.
    if (start == "intro")
        return [] {
            setUpOnce();
            return std::make_shared<SecretIntroState>();
        };
    if (start == "halfway")
        return [] {
            setUpOnce();
            return std::make_shared<HalfwayState>();
        };
    if (start == "credits")
        return [] {
            setUpOnce();
            return std::make_shared<CreditState>();
        };
    return [] { return std::make_shared<SplashState>(); };
}

void StartPoints::staticInit() { g_options = StartOptions{}; }
