/*
 * Plays a cut-scene from a table of timed steps. create() stacks the pieces from back to front,
 * most of them hidden or outside the view, and from then on the steps only change speeds,
 * opacities and visibility. On each frame the pieces tied to the island are moved to it, the
 * counter grows, and the current row of STEPS does its work and is checked for its end.
 * _credit_state is the index into that table, and the last row's action starts the fade to the
 * menu.
 */
#include "screens/HalfwayState.hpp"

#include <vector>

#include "engine/game.hpp"
#include "level/RocketEffect.hpp"
#include "screens/MenuSwitch.hpp"
#include "shell/Globals.hpp"

// The rows must stand in the order of the enum, because step() casts the row index to a Step. A
// wait of 0 ends on the first frame whose time is counted, as the counter is then above 0. The
// first row's wait is also the initial value of _trigger, since runStep() loads a wait only when
// it moves on to a row.
const std::array<HalfwayState::StepDef, 16> HalfwayState::STEPS = {{
    {Step::SINKING, FIRST_WAIT, nullptr, &HalfwayState::stopTheIsland},
    {Step::CALM, 1, nullptr, &HalfwayState::eruption},
    {Step::ERUPTION, 1, nullptr, &HalfwayState::blast},
    {Step::AFTERSHOCK, 0.8, nullptr, &HalfwayState::blast},
    {Step::VEIL, 0.5, &HalfwayState::raiseVeil, &HalfwayState::ashfall},
    {Step::ASHFALL, 3, nullptr, nullptr},
    {Step::PRAISE_IN, 1, &HalfwayState::fadeInPraise, nullptr},
    {Step::PRAISE_OUT, 1, &HalfwayState::fadeOutPraise, nullptr},
    {Step::QUIET, 1, nullptr, &HalfwayState::blast},
    {Step::BLAST, 0.5, nullptr, &HalfwayState::rumble},
    {Step::ALARM_IN, 0.5, &HalfwayState::fadeInAlarm, nullptr},
    {Step::ALARM_HOLD, 1, nullptr, &HalfwayState::liftOff},
    {Step::LIFT_OFF, 0, nullptr, nullptr},
    {Step::CHASE_WAIT, 2, nullptr, &HalfwayState::chase},
    {Step::CLIMB, 0, &HalfwayState::climb, nullptr},
    {Step::LINGER, 2, nullptr, &HalfwayState::exitState},
}};

HalfwayState::HalfwayState() = default;

void HalfwayState::create() {
    auto& game = engine::G::game();
    const int W = game.width(), H = game.height();
    engine::G::mouse().hide();
    engine::G::camera().bgColor = BACKGROUND;

    // Stars behind everything, in a group of the scene's own.
    _back = std::make_shared<engine::Group>();
    add(_back);
    add(std::make_shared<RocketEffect>(false, _back, nullptr));

    _sky = std::make_shared<engine::GradientSprite>(0, 0, W, H, std::vector<engine::Color>{0x00000000, SKY_BOTTOM},
                                                    engine::GradientDirection::TOP_DOWN);
    _sky->setY(-20 - H);
    add(_sky);

    _bg = std::make_shared<engine::Sprite>(0, -20);
    _bg->loadGraphic(ISLAND, true, 160, 140);
    _bg->animation.add("normal", {0, 1}, 5, true);
    _bg->animation.add("exploded", {2, 3, 4, 5}, 5, true);
    _bg->animation.play("normal");
    // At 15 px/s for 1.4 s the island moves about 21 px, from -20 to roughly 1; stopTheIsland()
    // then sets it to exactly 0.
    _bg->velocity.y = 15;
    add(_bg);

    _rocket = std::make_shared<engine::Sprite>(80, 35);
    _rocket->loadGraphic(ROCKET, true, 13, 39);
    _rocket->animation.add("normal", {0, 1}, 5, true);
    _rocket->animation.play("normal");
    _rocket->visible = false;
    add(_rocket);

    _rocket_cover = std::make_shared<engine::Sprite>(72, -20, ROCKET_COVER);
    _rocket_cover->visible = false;
    // Added after the rocket, so it is drawn over it.
    add(_rocket_cover);

    _smokeTop = std::make_shared<engine::Sprite>(80, _bg->y - 19, SMOKE);
    _smokeTop->visible = false;
    add(_smokeTop);

    _fg = std::make_shared<engine::Sprite>(0, 40, FOREGROUND);
    _fg->velocity.y = -30;
    add(_fg);

    _overlay = std::make_shared<engine::Sprite>();
    _overlay->makeGraphic(W, H, Globals::OUR_BLACK);
    _overlay->setAlpha(0);
    // The veil darkens what was added before it; the agent, the texts and the ash come later and
    // stay bright.
    add(_overlay);

    _rocketing_guy = std::make_shared<engine::Sprite>(0, H + 5, ROCKETING_AGENT);
    _rocketing_guy->screenCenter(1, W, H);
    // Waits 5 px below the view until chase() gives it a speed.
    add(_rocketing_guy);

    _text1 = std::make_shared<GameFont>(GOOD_JOB);
    _text1->screenCenter(3, W, H);
    _text1->setAlpha(0);
    add(_text1);
    _text2 = std::make_shared<GameFont>(ALARM);
    _text2->screenCenter(3, W, H);
    _text2->setAlpha(0);
    // Both texts share the middle of the view. The table keeps them apart: this one starts to fade
    // in only after the first has faded out.
    add(_text2);

    _ashTrails = std::make_shared<engine::TrailArea>(0, 0, W, H, 0.9, 1);
    add(_ashTrails);
    _ashEmitter = std::make_shared<AshEmitter>();
    _ashEmitter->setTrailArea(_ashTrails);
    // The emitter is idle here; ashfall() starts it.
    add(_ashEmitter);

    Globals::playMusic(Globals::MUSIC_ENDING);
}

void HalfwayState::step(double elapsed) {
    rideWithTheIsland();
    _counter += elapsed;
    runStep(elapsed);
}

// Ties sky, smoke and rocket cover to the island's y, so the steps need to move only _bg. The
// sky's bottom edge reaches one pixel below the island's top, which leaves no gap between them.
void HalfwayState::rideWithTheIsland() {
    _smokeTop->setY(_bg->y - 18);
    _sky->setY(_bg->y - _sky->height + 1);
    _rocket_cover->setY(_bg->y);
}

void HalfwayState::runStep(double elapsed) {
    // After the last row the index is 16, one past the table, and nothing more runs.
    if (_credit_state < 0 || _credit_state >= static_cast<int>(STEPS.size())) return;
    const StepDef& current = STEPS[static_cast<size_t>(_credit_state)];
    // Comes before the comparison, so that work which sets the counter to 0 holds the step on this
    // same frame.
    if (current.during) (this->*current.during)(elapsed);
    if (_counter <= _trigger) return;
    if (current.action) (this->*current.action)();
    ++_credit_state;
    if (_credit_state < static_cast<int>(STEPS.size())) _trigger = STEPS[static_cast<size_t>(_credit_state)].wait;
    // The time beyond the wait is dropped, not carried over, so a step can last up to a frame
    // longer than its wait.
    _counter = 0;
}

// ---- Work while waiting ----

void HalfwayState::raiseVeil(double) {
    // Per frame, not per second: ten steps stay just below 0.2, so it ends at 0.22.
    if (_overlay->alpha() < VEIL_TO) _overlay->setAlpha(_overlay->alpha() + VEIL_STEP);
}

// At 0.5 per second the fade takes about 2 s, and the row's wait of 1 s follows, so the step lasts
// about 3 s.
void HalfwayState::fadeInPraise(double elapsed) {
    if (_text1->alpha() < 1) {
        _counter = 0;
        _text1->setAlpha(_text1->alpha() + TEXT_IN_RATE * elapsed);
    }
}

void HalfwayState::fadeOutPraise(double elapsed) {
    if (_text1->alpha() > 0) {
        _counter = 0;
        _text1->setAlpha(_text1->alpha() - TEXT_OUT_RATE * elapsed);
    }
}

void HalfwayState::fadeInAlarm(double elapsed) {
    if (_text2->alpha() < 1) {
        _counter = 0;
        _text2->setAlpha(_text2->alpha() + TEXT_IN_RATE * elapsed);
    }
}

// On the frame the agent arrives the counter is left alone. It holds that frame's time, which is
// above the wait of 0, so the step ends at once.
void HalfwayState::climb(double) {
    const double top = engine::G::game().height() - _rocketing_guy->height;
    if (_rocketing_guy->y > top) {
        _counter = 0;
    } else {
        _rocketing_guy->setY(top);
        _rocketing_guy->velocity.y = 0;
    }
}

// ---- Actions ----

void HalfwayState::explosion(int sound) {
    // Shared by the eruption, the blasts and the start of the ash, which differ in sound and in
    // what else they switch on.
    Globals::playSound(sound);
    auto& camera = engine::G::camera();
    camera.shake(BLAST_SHAKE, BLAST_SHAKE_TIME);
    camera.flash(FLASH, FLASH_TIME);
}

void HalfwayState::stopTheIsland() {
    _bg->velocity.y = 0;
    _fg->velocity.y = 0;
    _bg->setY(0);
}

void HalfwayState::eruption() {
    explosion(Globals::SOUND_BIGEXPLOSION);
    _bg->animation.play("exploded");
}

void HalfwayState::blast() { explosion(Globals::SOUND_EXPLOSION); }

void HalfwayState::ashfall() {
    _ashEmitter->start();
    explosion(Globals::SOUND_EXPLOSION);
    _rocket_cover->visible = true;
    _smokeTop->visible = true;
}

void HalfwayState::rumble() {
    Globals::playSound(Globals::SOUND_EXPLOSION);
    auto& camera = engine::G::camera();
    // Half as strong as a blast, but its 60 s outlast the rest of the scene, so the ground
    // trembles until the end.
    camera.shake(RUMBLE, RUMBLE_TIME);
    camera.flash(FLASH, FLASH_TIME);
    if (auto music = engine::G::sound().music()) music->fadeOut(MUSIC_FADE, 0);
}

void HalfwayState::liftOff() {
    _rocket->visible = true;
    // The island drops at 40 px/s from here on, so against it the rocket climbs at 42 px/s.
    _rocket->velocity.y = -2;
    // The view pans up with the rising rocket.
    _bg->velocity.y = 40;
    _fg->velocity.y = 80;
}

void HalfwayState::chase() {
    _text2->setText(RESOLVE);
    _rocketing_guy->velocity.y = -40;
}

void HalfwayState::exitState() {
    // A second call ends here, so the fade starts once. Its callback captures nothing and does not
    // depend on this object.
    if (!beginLeaving()) return;
    exiting = true;
    engine::G::camera().fade(Globals::OUR_BLACK, EXIT_FADE, false, [] { switchToMenu(); });
}

void HalfwayState::onDestroy() {
    // Every piece is a member of the state and goes with it, once; the
    // fields only let go of it.
    ScreenState::onDestroy();
    _bg.reset();
    _fg.reset();
    _overlay.reset();
    _text1.reset();
    _text2.reset();
    _rocketing_guy.reset();
    _rocket_cover.reset();
    _rocket.reset();
    _smokeTop.reset();
    _sky.reset();
    _back.reset();
    _ashEmitter.reset();
    _ashTrails.reset();
}
