// The result of the boss rush, laid over the last boss room. First the
// run's time with the initials entry: up and down cycle the letter of the
// current slot (a blank "_", then A to Z), shoot confirms it and moves on;
// after the third slot (or five minutes without) the run is placed in the
// difficulty's table of ten best times, which is shown with the new row
// highlighted. Then shoot, jump or pause marks the rush cleared, saves (the
// table reaches the disk only now) and closes; the level's callback leaves
// for the menu.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/effect_sprite.hpp"
#include "engine/tween.hpp"
#include "screens/Screen.hpp"
#include "shell/Globals.hpp"

class GameFont;

class BossRushEnd : public ScreenSubState {
public:
    static constexpr engine::Color BACKGROUND = 0xCC001122;
    static constexpr const char* LETTER_POINTER = "assets/images/letter_pointer.png";
    static constexpr const char* SCORE_POINTER = "assets/images/score_pointer.png";
    static constexpr const char* CHAR_ICON = "assets/images/char_icon.png";
    static constexpr const char* TITLE = "Boss Rush - Complete!";
    static constexpr const char* PROMPT = "Enter Your Initials";
    static constexpr const char* LEAVE_HINT = "Press Any Key to Continue";
    static constexpr double ENTRY_TIME = 300;  // seconds before the entry ends by itself
    static constexpr int SLOTS = 3, LETTERS = 26, NO_LETTER = -1;
    static constexpr double LETTER_ADVANCE = 5;  // pixels per letter of the default font
    static constexpr double CURSOR_BLINK = 0.2;
    static constexpr double RAINBOW_ALPHA = 0.66;
    static constexpr std::size_t DOTTED_LENGTH = 24, RANK_LENGTH = 3;
    static constexpr double TITLE_Y = 2, TIME_Y = 12, TABLE_Y = 24, ROW_STEP = 8;
    static constexpr int POINTER_SIZE = 9, ICON_SIZE = 7;

    enum class Phase { INITIALS, TABLE };

    // The run's time in seconds and the level's callback, run once the
    // screen has closed.
    BossRushEnd(double time, std::function<void()> callback);

    const double yourTime;
    Phase phase = Phase::INITIALS;
    // The letters entered so far: a blank each at first, "_" for a slot left
    // on the blank position.
    std::array<std::string, SLOTS> initials{" ", " ", " "};
    int curLetter = 0;
    int selLetter = NO_LETTER;
    double waitingTimer = ENTRY_TIME;

    std::shared_ptr<GameFont> init, timeShown, enterInitials;
    std::shared_ptr<engine::Sprite> letterCursor;
    // The table once shown: one text and one agent icon per row; the
    // highlight (a rainbow copy of a row) and the pointer beside it only on
    // the first row whose time is exactly the run's: the new row, or a
    // stored row it tied, which stays above it (and is highlighted even
    // when the tie pushed the new row off the end).
    std::vector<std::shared_ptr<GameFont>> rows;
    std::vector<std::shared_ptr<engine::Sprite>> icons;
    int highlightedRow = -1;
    std::shared_ptr<engine::EffectSprite> rainbow;
    std::shared_ptr<engine::RainbowEffect> effRain;
    std::shared_ptr<engine::Sprite> scorePointer;

    void step(double elapsed) override;
    // Ends the entry and shows the table with the run placed in it.
    void finishShowing();

    // The time as the table shows it: "M:SS.mmm" padded on the left with
    // dots to 24 characters.
    static std::string dottedTime(double seconds);
    // A table row: rank padded to 3, ".", initials padded to 3, dotted time.
    static std::string rowText(int rank, const Globals::BossScore& row);
    // Puts the row directly below the last row whose score is less than the
    // row's own plus one second (first when there is none) and keeps the
    // first ten. Answers where the row went, or -1 when it fell off the end.
    static int placeRow(std::vector<Globals::BossScore>& table, const Globals::BossScore& row);
    // The first row whose score is exactly the time, or -1.
    static int firstRowAt(const std::vector<Globals::BossScore>& table, double time);

private:
    std::shared_ptr<GameFont> addText(const std::string& text, double y);
    void updateInitials(double elapsed);
    void updateTable();
    void showLetter();
    void showRow(int index, const Globals::BossScore& row);
    void highlight(const std::shared_ptr<GameFont>& text);
    void leave();

    std::shared_ptr<engine::PropertyTween> cursorBlink_;
};
