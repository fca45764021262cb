// The medals list: the twelve medals in one scrolling column. An earned
// medal shows its badge and name, and a check mark while its power or
// costume is switched on; a medal not yet earned shows its locked badge and,
// dimmed, what earns it. Clicking or confirming a row switches an earned
// medal's power or costume (one costume at a time). Back saves the switches
// and returns to the map.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/sprite.hpp"
#include "screens/Screen.hpp"
#include "screens/ScrollingList.hpp"

class MedalsState : public ScreenState {
public:
    static constexpr const char* BADGES_IMAGE = "assets/images/badges.png";
    static constexpr const char* CHECK_IMAGE = "assets/images/check.png";
    static constexpr int BADGE_SIZE = 16;
    // Frames 0-11 the locked badges, 12-23 the earned ones.
    static constexpr int EARNED_FRAMES = 12;
    static constexpr double ROW_X = 10, BADGE_X = 7;
    static constexpr double ROW_HEIGHT = 16, ROW_STEP = 18;
    static constexpr engine::Color ROW_COLOR = 0x33999999;
    static constexpr double LOCKED_ALPHA = 0.6;
    // A chosen row (highlighted, or pressed) lights up with lines along its
    // top, bottom and right edge and a faint glow behind its text; its badge
    // (left of BADGE_CLEAR) is left as it is. The idle row has no look.
    static constexpr engine::Color CHOSEN_LINE = 0xB0FFFFFF, PRESSED_LINE = 0xFFFFFFFF;
    static constexpr engine::Color CHOSEN_GLOW = 0x24FFFFFF, PRESSED_GLOW = 0x40FFFFFF;
    static constexpr int BADGE_CLEAR = 13;
    static constexpr double BACK_FADE = 0.2;

    void create() override;
    void update(double elapsed) override;

    // One row at yPos.
    void addItem(int id);
    void togglePower(int id);
    // Shows the check mark of every medal whose power is on.
    void updateItems();
    void goBack();

    // What a medal's row says while it is not earned.
    static std::string conditionText(int id);
    // The row button's three frames (idle, chosen, pressed) stacked, each
    // width x height.
    static std::shared_ptr<engine::Image> rowFrames(int width, int height);

    // Navigation order: the twelve rows, then Back.
    const std::vector<std::shared_ptr<GameFontButton>>& arrBtns() const { return arrBtns_; }
    const std::vector<std::shared_ptr<engine::Sprite>>& checks() const { return _checks; }
    const std::vector<std::shared_ptr<engine::Sprite>>& badges() const { return badges_; }
    const std::vector<std::shared_ptr<GameFont>>& names() const { return names_; }
    const ScrollingList& list() const { return list_; }
    double yPos() const { return yPos_; }

private:
    ScrollingList list_;
    std::vector<std::shared_ptr<GameFontButton>> arrBtns_;
    std::vector<std::shared_ptr<engine::Sprite>> _checks;
    std::vector<std::shared_ptr<engine::Sprite>> badges_;
    std::vector<std::shared_ptr<GameFont>> names_;
    double yPos_ = 0;
};
