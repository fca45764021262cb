// The hub of the game: first the title card (a drifting backdrop, the logo
// with its gleam, explosions, "Press Start"), then, once the player starts,
// the world map from which every level, the boss rush, the medals, the
// options and quitting are reached. A new MenuState opens on the map when
// Globals::JustCleared is set (the player has left the title card before).
//
// Frame order: volume keys; the backdrop; the start lock; the title card
// (idle time to the story intro, explosions, the start input) or the map
// (unlock messages, the cursor, the close button, the screen glitch); the
// input sequence that unlocks everything (on both faces); the members; the
// map's tooltip.
//
// The map shows one of two maps (levels 1-3, levels 4-6) with three path
// buttons each: green for a cleared level, red and blinking for the next
// one, grey and inert for a locked one, by the progress of the difficulty
// shown. The cursor list holds a path button exactly when it is not grey.
// Once a leaving action has begun (a level, the boss rush, the medals or the
// options), no other one and no difficulty change is accepted; the map
// change, the close button and the tooltips still work until the fade ends.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/effect_sprite.hpp"
#include "engine/emitter.hpp"
#include "engine/group.hpp"
#include "engine/sprite.hpp"
#include "engine/tileblock.hpp"
#include "level/Countdown.hpp"
#include "screens/CharSelect.hpp"
#include "screens/Screen.hpp"
#include "shell/GameFont.hpp"
#include "shell/GameFontButton.hpp"

class MenuState : public ScreenState {
public:
    enum class Phase { CONSTRUCTED = 0, TITLE = 1, BUILDING_MAP = 2, MAP = 3 };
    enum class PathLook { GREEN, RED, GREY };

    // ---- Title card ----
    static constexpr const char* BACKDROP_IMAGE = "assets/images/black_hand_title.jpg";
    static constexpr int BACKDROP_WIDTH = 270, BACKDROP_HEIGHT = 256;
    static constexpr double BACKDROP_SPEED = 20;  // px/s up and to the left
    static constexpr double BACKDROP_WRAP = -128;  // a backdrop this high goes back to
    static constexpr double BACKDROP_RESTART = 128;  // (128, 128)
    static constexpr const char* LOGO_IMAGE = "assets/images/title_logo.png";
    static constexpr const char* SHINE_IMAGE = "assets/images/title_logo_shine.png";
    static constexpr double SHINE_ALPHA = 0.8;
    static constexpr const char* START_TEXT = "Press Start";
    static constexpr const char* VERSION_TEXT = "v2.2.3";
    static constexpr int MAX_EXPLOSIONS = 5;
    static constexpr double EXPLOSION_EVERY = 0.5;
    static constexpr double START_LOCK = 0.5;    // start is ignored this long after creation
    static constexpr double IDLE_TIME = 86;      // on the title card, then the story intro
    static constexpr double SCREEN_FADE = 0.33;  // in at creation, out to the intro
    static constexpr engine::Color START_FLASH = 0xCCFFFFFF;
    static constexpr double START_FLASH_TIME = 0.5;

    // ---- The input sequence ----
    static constexpr const char* CODE = "rdrdururlduld";
    static constexpr double KEYSTROKE_LIFE = 3;
    static constexpr std::size_t MAX_KEYSTROKES = 13;

    // ---- Map ----
    static constexpr engine::Color LEAVE_FLASH = 0xFF99CCFF;
    static constexpr engine::Color LEAVE_FADE = 0xFF000033;
    static constexpr double LEVEL_FLASH_TIME = 0.75, LEVEL_FADE_TIME = 1.0;
    static constexpr double SCREEN_FLASH_TIME = 0.25, SCREEN_FADE_TIME = 0.25;
    static constexpr double BUTTON_ALPHA = 0.6;
    static constexpr int TOOLTIP_Y[3] = {88, 95, 102};

    // The three path buttons of each map: places and levels (0-5).
    struct PathSpot {
        double x, y;
        int level;
    };
    static const std::array<std::array<PathSpot, 3>, 2> PATH_SPOTS;

    MenuState() = default;

    void create() override;
    void update(double elapsed) override;

    // Leaves the title card (ignored during the start lock).
    void NextScreen();
    // The start flash's end: the next frame builds the map.
    void ScreenChange();
    void checkForCodes(double elapsed);
    void createExplosion();

    // ---- The map's operations ----
    void clickMedals();
    void clickConfig();
    void exitGame();
    void bossRush();
    // A click on the map's path button of that index (0-2).
    void pathClick(int index);
    void PathNone() {}
    void changeMap();
    void toggleDiff();
    void ChangeToEasy();
    void ChangeToHard();
    void FixPathButtons();
    void setControls();
    void showToolTip(int index);
    void hideToolTip();
    void onFade();

    // ---- What tests and tools read ----
    Phase phase() const { return _menuState; }
    int mapShown() const { return _mapShown; }
    int selectedMode() const { return _selectedMode; }
    bool changingScreen() const { return leaving(); }
    const std::vector<std::shared_ptr<GameFontButton>>& pathButtons() const { return _pathButtons; }
    const std::vector<PathLook>& pathLooks() const { return _pathLooks; }
    // The tooltip's three lines ("" each when hidden) and marks.
    std::array<std::string, 3> tooltip() const;
    bool silverMarkShown() const;
    bool goldMarkShown() const;
    std::string keystrokeLetters() const;

    std::shared_ptr<engine::Sprite> _arrow;
    std::shared_ptr<engine::Sprite> _MapBack, _MapPath, _MapOverlay, _MapScreen;
    std::shared_ptr<engine::EffectSprite> _screenGlitch;
    std::shared_ptr<engine::GlitchEffect> _glitch;
    std::shared_ptr<GameFontButton> _changeMapButton, _bossRushButton, _diffButton, _medalsButton, _configButton,
        _closeButton;
    std::shared_ptr<engine::Sprite> _diffShield, _diffDisplay;
    std::shared_ptr<CharSelect> _charSelect;
    std::shared_ptr<engine::Sprite> _TitleCard, _TitleShine;
    std::shared_ptr<GameFont> _titleStartMsg, _txtVersion;
    std::shared_ptr<engine::Group> _expls;
    std::shared_ptr<engine::TileBlock> _back1, _back2;
    std::shared_ptr<engine::Group> lyrBack;

protected:
    void onDestroy() override;

private:
    struct Keystroke {
        char key;
        double time;
    };

    void updateBackdrops(double elapsed);
    void updateTitle(double elapsed);
    void buildMap();
    void updateMap(double elapsed);
    // Opens the first unlock message that is due; true when one opened.
    bool checkUnlocks();
    void updateGlitch(double elapsed);
    void updateToolTip();
    void leaveTo(engine::Color flash, double flashTime, double fadeTime, std::function<void()> then);
    std::shared_ptr<GameFontButton> makeButton(double x, double y, const char* image, int frameW, int frameH,
                                               std::function<void()> click);
    void rebuildMapButtons();

    std::shared_ptr<engine::Sprite> _tooltipCompletedSilver, _tooltipCompletedGold;
    std::shared_ptr<GameFont> _tooltipTextA, _tooltipTextB, _tooltipTextC;
    std::vector<std::shared_ptr<GameFontButton>> _pathButtons;
    std::vector<PathLook> _pathLooks;
    std::vector<Keystroke> keystrokes;

    double _exTimer = 0;
    int _selectedMode = 0;
    double _menu_counter = START_LOCK;
    Phase _menuState = Phase::CONSTRUCTED;
    bool ToolTipShown = false;
    int _mapShown = 0;
    // The glass over the map glitches in bursts between calm spells; the
    // first burst lasts a second.
    enum class Glitch { BURST, CALM };
    Glitch _glitch_phase = Glitch::BURST;
    SecondsLeft _glitchLeft = 1;
    double _secretTimer = IDLE_TIME;
};
