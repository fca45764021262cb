// Which screen class plays each role the level asks for (pause, results,
// the boss rush's banners) and where the game goes when a level ends.
#pragma once

class ScreenRoutes {
public:
    // After these won levels a cut-scene plays before the menu.
    static constexpr int HALFWAY_LEVEL = 2;
    static constexpr int LAST_LEVEL = 5;

    // Hands the roles to the level (LevelScreens).
    static void install();
};
