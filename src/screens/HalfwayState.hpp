// The cut-scene after the third level: the agent stands on a snowy rock
// before the volcano island; the volcano erupts in a series of blasts, ash
// falls, "Good Job, Agent!" comes and goes, "!?" appears, an escape rocket
// lifts off while the view pans up, the text turns to "!!" and the agent
// flies after it on a jet trail. Then the view fades to black and the map
// returns. No input is read; about 24 s long.
//
// The course is a step machine: every step waits (_counter counts up to its
// _trigger, and the step ends on the frame the counter is strictly greater),
// then runs its action and hands the next step its wait. Some steps do work
// on each frame while they wait; the text fades and the agent's climb hold
// the counter at 0, so their waits start only once they are done.
#pragma once

#include <array>
#include <memory>

#include "engine/color.hpp"
#include "engine/group.hpp"
#include "engine/sprite.hpp"
#include "engine/trail_area.hpp"
#include "level/AshEmitter.hpp"
#include "screens/Screen.hpp"
#include "shell/GameFont.hpp"

class HalfwayState : public ScreenState {
public:
    static constexpr const char* ISLAND = "assets/images/final_mountain_2.jpg";
    static constexpr const char* ROCKET = "assets/images/rocket.png";
    static constexpr const char* ROCKET_COVER = "assets/images/rocket_overlay.png";
    static constexpr const char* SMOKE = "assets/images/smoke-top.png";
    static constexpr const char* FOREGROUND = "assets/images/final_credit_3.png";
    static constexpr const char* ROCKETING_AGENT = "assets/images/rocketing_guy.png";
    static constexpr const char* GOOD_JOB = "Good Job, Agent!";
    static constexpr const char* ALARM = "!?";
    static constexpr const char* RESOLVE = "!!";

    static constexpr engine::Color BACKGROUND = 0xFF2E2E2E;
    static constexpr engine::Color SKY_BOTTOM = 0xFFA24823;
    static constexpr engine::Color FLASH = 0xFFFFFF99;
    static constexpr double BLAST_SHAKE = 0.01, BLAST_SHAKE_TIME = 0.3, FLASH_TIME = 0.1;
    static constexpr double RUMBLE = 0.005, RUMBLE_TIME = 60, MUSIC_FADE = 2;
    static constexpr double VEIL_STEP = 0.02, VEIL_TO = 0.2;
    static constexpr double TEXT_IN_RATE = 0.5, TEXT_OUT_RATE = 1;
    static constexpr double EXIT_FADE = 0.25;
    static constexpr double FIRST_WAIT = 1.4;

    // The steps in their order; each is named for what it waits for or
    // shows while it waits.
    enum class Step {
        SINKING,      // the view rises over the island (it sinks, the rock rises)
        CALM,         // the island stands still
        ERUPTION,     // the first blasts
        AFTERSHOCK,
        VEIL,         // the veil rises to 0.22
        ASHFALL,
        PRAISE_IN,    // "Good Job, Agent!" fades in
        PRAISE_OUT,   // and out
        QUIET,
        BLAST,
        ALARM_IN,     // "!?" fades in
        ALARM_HOLD,
        LIFT_OFF,     // one frame after the rocket starts
        CHASE_WAIT,
        CLIMB,        // the agent flies up to y 36
        LINGER,
        DONE,         // the exit fade has started
    };

    HalfwayState();

    void create() override;
    // No input at all, the volume keys included: nothing to do but watch.
    bool hearsVolumeKeys() const override { return false; }
    void step(double elapsed) override;
    void exitState();

    Step step() const { return static_cast<Step>(_credit_state); }

    std::shared_ptr<engine::Sprite> _bg;
    std::shared_ptr<engine::Sprite> _fg;
    double _counter = 0;
    double _trigger = FIRST_WAIT;
    int _credit_state = 0;
    std::shared_ptr<engine::Sprite> _overlay;
    bool exiting = false;
    std::shared_ptr<engine::Sprite> _rocket_cover;
    std::shared_ptr<engine::Sprite> _rocket;
    std::shared_ptr<engine::GradientSprite> _sky;
    std::shared_ptr<engine::Sprite> _smokeTop;
    std::shared_ptr<GameFont> _text1;
    std::shared_ptr<GameFont> _text2;
    std::shared_ptr<AshEmitter> _ashEmitter;
    std::shared_ptr<engine::Group> _back;
    std::shared_ptr<engine::Sprite> _rocketing_guy;
    // The ash's after-images paint here (there is no level to paint into).
    std::shared_ptr<engine::TrailArea> _ashTrails;

protected:
    void onDestroy() override;

private:
    // One row per step: its wait, the work it does on each frame while it
    // waits (may hold the counter), and its action when the wait is over.
    struct StepDef {
        Step step;
        double wait;
        void (HalfwayState::*during)(double elapsed);
        void (HalfwayState::*action)();
    };
    static const std::array<StepDef, 16> STEPS;

    void rideWithTheIsland();
    void runStep(double elapsed);

    // Work while waiting.
    void raiseVeil(double elapsed);
    void fadeInPraise(double elapsed);
    void fadeOutPraise(double elapsed);
    void fadeInAlarm(double elapsed);
    void climb(double elapsed);

    // Actions.
    void stopTheIsland();
    void eruption();
    void blast();
    void ashfall();
    void rumble();
    void liftOff();
    void chase();

    void explosion(int sound);
};
