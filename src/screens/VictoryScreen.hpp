// The result of an ordinary level, laid over it once its boss is beaten and
// the level saved: the level-complete picture, the shares of enemies killed
// and treasure taken, one row per medal this clear awarded, and a next
// button. Clicking it (mouse or menu cursor) closes the screen, and the
// level's continue callback, run on the level's next frame, leads out.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "screens/Screen.hpp"

class GameFont;

class VictoryScreen : public ScreenSubState {
public:
    static constexpr engine::Color BACKGROUND = 0xCC001122;
    static constexpr const char* PICTURE = "assets/images/complete.png";
    static constexpr const char* BADGES = "assets/images/badges.png";
    static constexpr const char* NEXT_IMAGE = "assets/images/next_button.png";
    static constexpr int NEXT_WIDTH = 31, NEXT_HEIGHT = 14;
    // The badge sheet: twelve locked badges, then the twelve earned medals.
    static constexpr int BADGE_SIZE = 16, EARNED_BADGES = 12;
    // The percentages stand right of the picture's labels.
    static constexpr double PERCENT_X = 95, KILLS_Y = 21, TREASURE_Y = 31;
    // Medal rows: badge, then the award line.
    static constexpr double ROWS_Y = 45, ROW_STEP = 20, BADGE_X = 16, AWARD_X = 40;

    // The level's enemies and kills, treasure and treasure taken, the medal
    // ids this clear awarded, and the level's continue callback.
    VictoryScreen(int totalE, int removedE, int totalT, int removedT, const std::vector<int>& medals,
                  std::function<void()> callback);

    const int totalE, removedE, totalT, removedT;
    // The award lines, one per medal row.
    std::vector<std::shared_ptr<GameFont>> awards;

    // The whole share, truncated, with a percent sign: "90%". A level that
    // holds none counts as all taken ("100%").
    static std::string percentText(int removed, int total);

    // The next button's handler.
    void clickContinue();

private:
    std::shared_ptr<GameFont> addText(const std::string& text, double x, double y);
    void addMedalRow(int id, double y);
};
