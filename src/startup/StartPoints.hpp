// Where the game starts. The game itself always starts at the maker's splash;
// the simulator may ask for another start point by name.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/state.hpp"

struct StartOptions {
    // "splash", "menu", "map", "level:L", "rush", "intro", "halfway", "credits"
    std::string start = "splash";
    int character = 0;
    int difficulty = 0;
};

class StartPoints {
public:
    // The factory of the first state for the current options; every later
    // call of it (a reset of the whole game) makes the splash.
    static std::function<std::shared_ptr<engine::State>()> initialState();
    // Chooses the start point. Throws std::invalid_argument with a clear
    // message when the name is unknown.
    static void select(const StartOptions& options);
    static const StartOptions& options();
    // Every start point name the game knows (for messages).
    static std::vector<std::string> names();
    static void staticInit();

private:
    // The state of the chosen start point.
    static std::function<std::shared_ptr<engine::State>()> firstState();
};
