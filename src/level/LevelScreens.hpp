// The screens the level opens over itself or goes on to, asked for by their
// role. They live in the screens layer above the level; the program's
// start-up (startup/ScreenRoutes.cpp) says which class plays each role.
// A role nobody filled in makes nothing (nullptr), and the level goes on
// without it: no pause overlay, no result, no banner; leaving a level
// without a route stays in the level.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/state.hpp"

class RushBanner;

class LevelScreens {
public:
    using Callback = std::function<void()>;

    struct Roles {
        // The pause overlay: toMenu quits the level, resume goes back to it.
        std::function<std::shared_ptr<engine::SubState>(Callback toMenu, Callback resume)> pause;
        // The result of an ordinary level after its boss: the level's enemies
        // and kills, its coins and those taken, the medals just given.
        std::function<std::shared_ptr<engine::SubState>(int enemies, int killed, int coins, int taken,
                                                        const std::vector<int>& medals, Callback onContinue)>
            victory;
        // The boss rush's result after its last boss, given the run's time.
        std::function<std::shared_ptr<engine::SubState>(double seconds, Callback onContinue)> rushResult;
        // Where the game goes when it leaves level `level`; afterWin is set
        // when the level was won (a cut-scene may follow).
        std::function<std::shared_ptr<engine::State>(int level, bool afterWin)> afterLevel;
        // One line of the boss rush's reward list (icon: -1 none).
        std::function<std::shared_ptr<RushBanner>(const std::string& text, int icon)> rushBanner;
    };

    // Replaces every role at once (the start-up calls it; tests may too).
    static void install(Roles roles);
    static const Roles& roles();

    static std::shared_ptr<engine::SubState> pause(Callback toMenu, Callback resume);
    static std::shared_ptr<engine::SubState> victory(int enemies, int killed, int coins, int taken,
                                                     const std::vector<int>& medals, Callback onContinue);
    static std::shared_ptr<engine::SubState> rushResult(double seconds, Callback onContinue);
    static std::shared_ptr<engine::State> afterLevel(int level, bool afterWin);
    static std::shared_ptr<RushBanner> rushBanner(const std::string& text, int icon);
};
