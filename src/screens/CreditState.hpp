// The ending after the last level: over the end-game picture a dark veil
// fades in, then the credits roll up the view as one group of centred lines
// with small enemies beside the headings, and stop when the last line,
// "Thank you for playing!", stands in the middle of the view. A pulsing
// "Continue" then waits in the corner; releasing jump, shoot or pause fades
// out to the menu. Nothing is read before the roll has stopped, not even the
// volume keys.
//
// The phases in order (each holds _counter at 0 while it is busy, and a
// phase that waits ends on the frame _counter is strictly greater than
// _trigger):
//   PICTURE  the picture alone, 1.4 s
//   VEIL     the veil fades to 0.33 (about 1.3 s), and the frame after
//   STAND    the roll stands with its first line at y 54, 3 s
//   ROLL     the roll climbs 16 px/s until the last line is centred (~46 s)
//   PROMPT   the prompt pulses; the volume keys work; a release leaves
#pragma once

#include <memory>
#include <string>

#include "engine/group.hpp"
#include "engine/sprite.hpp"
#include "screens/Screen.hpp"
#include "shell/GameFont.hpp"

class CreditState : public ScreenState {
public:
    static constexpr const char* PICTURE = "assets/images/endgame_screen.png";
    static constexpr const char* ENGINE_LOGO = "assets/images/flixel_tiny.png";
    static constexpr const char* MAKER_LOGO = "assets/images/vemo-logo-tiny.png";
    static constexpr const char* FIRST_LINE = "Congratulations Agent!";
    static constexpr const char* LAST_LINE = "Thank you for playing!";
    static constexpr const char* CONTINUE = "Continue";

    static constexpr double FIRST_WAIT = 1.4;
    static constexpr double VEIL_TO = 0.33, VEIL_RATE = 0.25;
    static constexpr double STAND_TIME = 3;
    static constexpr double ROLL_SPEED = 16;
    // The roll's top line stands this far above the bottom while it waits.
    static constexpr int STAND_FROM_BOTTOM = 66;
    static constexpr int LINE_STEP = 22, GAP = 24;
    static constexpr int ENEMY_SIZE = 12, ENEMY_FPS = 10;
    static constexpr int ENEMY_LEFT_X = 20, ENEMY_RIGHT_MARGIN = 32;
    static constexpr int LAST_ENEMY_LEFT_X = 10, LAST_ENEMY_RIGHT_MARGIN = 22;
    // Pictures in the roll sit this much above the line they stand on.
    static constexpr int PICTURE_RAISE = 5;
    static constexpr int ENGINE_LOGO_STEP = 14, MAKER_LOGO_STEP = 50;
    static constexpr double PULSE_LOW = 0.2, PULSE_HIGH = 1, PULSE_TIME = 0.5;
    static constexpr double EXIT_FADE = 0.25;
    static constexpr int LEFT = 1, RIGHT = 2;

    enum class Phase { PICTURE, VEIL, STAND, ROLL, PROMPT };

    CreditState();

    void create() override;
    // Only the closing prompt hears the volume keys, after the roll has stopped.
    bool hearsVolumeKeys() const override { return false; }
    void step(double elapsed) override;
    void exitState();

    std::shared_ptr<GameFont> addText(const std::string& Text);
    void addGap();
    std::shared_ptr<engine::Sprite> addEnemy(int side);

    Phase phase() const { return static_cast<Phase>(_credit_state); }
    // The y at which the last line stops: centred in the view.
    double lastLineStop() const;

    std::shared_ptr<engine::Sprite> _bg;
    double _counter = 0;
    double _trigger = FIRST_WAIT;
    int _credit_state = 0;
    std::shared_ptr<engine::Sprite> _overlay;
    bool exiting = false;
    std::shared_ptr<GameFont> _txtPress;
    std::shared_ptr<engine::SpriteGroup> _grpCreds;
    double Y = 0;
    std::shared_ptr<GameFont> _firstText, _lastText;
    std::shared_ptr<engine::Sprite> _lastE1, _lastE2;
    int _txtPressFadeDir = 1;

protected:
    void onDestroy() override;

private:
    void buildRoll();
    std::shared_ptr<engine::Sprite> addEnemyRow(int side, const std::string& graphic, std::vector<int> frames);
    std::shared_ptr<engine::Sprite> addPicture(const std::string& graphic, int step);

    void setPhase(Phase p) { _credit_state = static_cast<int>(p); }
    // One method per phase: what it does each frame while it runs, then how
    // it ends when its wait is over.
    void veil(double elapsed);
    void roll();
    void prompt();
    void endWait();
    void checkLeave(double elapsed);
};
