/*
 * Gives the level one factory for each screen role and hands the whole set over in a single call.
 * The factories capture nothing and build a new screen each time they run, so they stay valid
 * after install returns.
 */
#include "startup/ScreenRoutes.hpp"

#include "level/LevelScreens.hpp"
#include "screens/BossRushEnd.hpp"
#include "screens/BossRushMessage.hpp"
#include "screens/CreditState.hpp"
#include "screens/HalfwayState.hpp"
#include "screens/MenuSwitch.hpp"
#include "screens/PauseSubState.hpp"
#include "screens/VictoryScreen.hpp"

void ScreenRoutes::install() {
    LevelScreens::Roles roles;
    roles.pause = [](LevelScreens::Callback toMenu, LevelScreens::Callback resume) {
        return std::make_shared<PauseSubState>(std::move(toMenu), std::move(resume));
    };
    roles.victory = [](int enemies, int killed, int coins, int taken, const std::vector<int>& medals,
                       LevelScreens::Callback onContinue) {
        return std::make_shared<VictoryScreen>(enemies, killed, coins, taken, medals, std::move(onContinue));
    };
    roles.rushResult = [](double seconds, LevelScreens::Callback onContinue) {
        return std::make_shared<BossRushEnd>(seconds, std::move(onContinue));
    };
    // Only a win leads to a cut-scene: (2, true) gives HalfwayState and (5, true) CreditState,
    // while (2, false) and (3, true) give the menu. The written return type lets the branches
    // return different classes.
    roles.afterLevel = [](int level, bool afterWin) -> std::shared_ptr<engine::State> {
        if (afterWin && level == HALFWAY_LEVEL) return std::make_shared<HalfwayState>();
        if (afterWin && level == LAST_LEVEL) return std::make_shared<CreditState>();
        return newMenu();
    };
    roles.rushBanner = [](const std::string& text, int icon) { return std::make_shared<BossRushMessage>(text, icon); };
    LevelScreens::install(std::move(roles));
}
