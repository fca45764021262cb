/*
 * Plays the ending credits as a chain of phases: PICTURE, VEIL, STAND, ROLL and PROMPT. step adds
 * the frame time to _counter, does the phase's work and calls endWait once _counter passes
 * _trigger. Phases that end on a condition hold _counter at 0 until it is met. buildRoll lays out
 * all lines once in _grpCreds, which then moves as a whole, and leaving is possible in PROMPT.
 */
#include "screens/CreditState.hpp"

#include <utility>
#include <vector>

#include "engine/game.hpp"
#include "engine/tween.hpp"
#include "screens/MakerSettings.hpp"
#include "screens/MenuSwitch.hpp"
#include "shell/Globals.hpp"
#include "shell/UIControl.hpp"

CreditState::CreditState() = default;

// Y is the layout cursor shared by the add methods: each line is placed at Y and moves it down by
// LINE_STEP. Calls must therefore come in reading order.
std::shared_ptr<GameFont> CreditState::addText(const std::string& Text) {
    auto text = std::make_shared<GameFont>(Text);
    text->screenCenter(1, engine::G::game().width(), engine::G::game().height());
    text->setY(Y);
    _grpCreds->add(text);
    Y += LINE_STEP;
    return text;
}

void CreditState::addGap() { Y += GAP; }

// Does not move Y, so the enemy stands beside whatever is added next.
std::shared_ptr<engine::Sprite> CreditState::addEnemy(int side) {
    const int x = side == LEFT ? ENEMY_LEFT_X : engine::G::game().width() - ENEMY_RIGHT_MARGIN;
    auto enemy = std::make_shared<engine::Sprite>(x, Y - PICTURE_RAISE);
    _grpCreds->add(enemy);
    return enemy;
}

std::shared_ptr<engine::Sprite> CreditState::addEnemyRow(int side, const std::string& graphic, std::vector<int> frames) {
    auto enemy = addEnemy(side);
    enemy->loadGraphic(graphic, true, ENEMY_SIZE, ENEMY_SIZE);
    enemy->animation.add("normal", std::move(frames), ENEMY_FPS, true);
    enemy->animation.play("normal");
    // The sheets face right; those on the right turn to face the text.
    if (side != LEFT) {
        // Facing left is mapped to a horizontal flip, so one sheet serves both sides.
        enemy->setFacingFlip(engine::side::LEFT, true, false);
        enemy->setFacing(engine::side::LEFT);
    }
    return enemy;
}

// The caller gives the step because the pictures take different amounts of room; Y moves by that
// and not by LINE_STEP.
std::shared_ptr<engine::Sprite> CreditState::addPicture(const std::string& graphic, int step) {
    auto& game = engine::G::game();
    auto picture = std::make_shared<engine::Sprite>(0, Y - PICTURE_RAISE, graphic);
    picture->screenCenter(1, game.width(), game.height());
    _grpCreds->add(picture);
    Y += step;
    return picture;
}

// The calls run from top to bottom of the roll. _grpCreds must exist already, since every add
// method puts its member there.
void CreditState::buildRoll() {
    const std::vector<int> walk{0, 1, 2, 3};
    _firstText = addText(FIRST_LINE);
    addGap();
    addGap();
    addEnemyRow(LEFT, "assets/images/enemy_assasin.png", walk);
    addText("Developers:");
    addText(maker::DEVELOPERS);
    addGap();
    addEnemyRow(RIGHT, "assets/images/enemy_flamer.png", walk);
    addText("Music By:");
    addText(maker::MUSIC);
    addGap();
    addText("Additional Music By:");
    addText(maker::MORE_MUSIC);
    addGap();
    addEnemyRow(LEFT, "assets/images/enemy_bomber.png", walk);
    addText("Additional Artwork:");
    addText(maker::ARTISTS);
    addGap();
    addEnemyRow(RIGHT, "assets/images/enemy_foot.png", walk);
    addText("Built using");
    addPicture(ENGINE_LOGO, ENGINE_LOGO_STEP);
    addText(maker::ENGINE);
    addGap();
    // The " " entry works as a blank line and takes a full LINE_STEP.
    for (const char* line : {"Thanks to everyone", "who has supported this", "and other projects", "over the years.", " ",
                             "This game is for you."})
        addText(line);
    addGap();
    addPicture(MAKER_LOGO, MAKER_LOGO_STEP);
    addText(maker::ADDRESS);
    addGap();
    addText(std::string("Made in ") + maker::CITY);
    addGap();
    addGap();
    const std::vector<int> hover{0, 1, 2, 3, 2, 4, 2};
    // The last two enemies are moved after they have joined the group, so their x values count
    // from the group's own x.
    const double rowX = _grpCreds->x;
    _lastE1 = addEnemyRow(LEFT, "assets/images/enemy_black_hand.png", hover);
    _lastE1->setX(rowX + LAST_ENEMY_LEFT_X);
    _lastE2 = addEnemyRow(RIGHT, "assets/images/enemy_black_hand.png", hover);
    _lastE2->setX(rowX + engine::G::game().width() - LAST_ENEMY_RIGHT_MARGIN);
    // Neither enemy moved Y, so this line shares their row. It is also the line whose position
    // ends the roll.
    _lastText = addText(LAST_LINE);
}

void CreditState::create() {
    auto& game = engine::G::game();
    const int W = game.width(), H = game.height();
    engine::G::mouse().hide();

    _bg = std::make_shared<engine::Sprite>(0, 0, PICTURE);
    add(_bg);
    _overlay = std::make_shared<engine::Sprite>();
    _overlay->makeGraphic(W, H, Globals::OUR_BLACK);
    // Starts fully clear; veil() raises the alpha frame by frame.
    _overlay->setAlpha(0);
    add(_overlay);

    // The roll starts below the view; its members are placed relative to it.
    _grpCreds = std::make_shared<engine::SpriteGroup>(0, H);
    buildRoll();
    add(_grpCreds);

    _txtPress = std::make_shared<GameFont>(CONTINUE);
    _txtPress->visible = false;
    _txtPress->setX(W - _txtPress->width - 16);
    // Leaves one text height free below the prompt: with a height of 10 it covers H - 20 to H -
    // 10.
    _txtPress->setY(H - 2 * _txtPress->height);
    add(_txtPress);

    Globals::playMusic(Globals::MUSIC_ENDING);
}

double CreditState::lastLineStop() const { return engine::G::game().height() / 2.0 - _lastText->height / 2; }

void CreditState::step(double elapsed) {
    _counter += elapsed;
    switch (phase()) {
        case Phase::VEIL:
            veil(elapsed);
            break;
        case Phase::ROLL:
            roll();
            break;
        default:
            break;
    }
    // The phase is read afresh, so the frame in which roll() reaches PROMPT also starts the pulse
    // and already accepts a key.
    if (phase() == Phase::PROMPT) prompt();
    // The comparison is strict, so a _counter held at 0 does not pass a _trigger of 0.
    if (_counter > _trigger) endWait();
    if (phase() == Phase::PROMPT) checkLeave(elapsed);
}

void CreditState::veil(double elapsed) {
    // While the overlay is still too light, _counter goes back to 0. Once VEIL_TO is reached it
    // keeps the frame time, which exceeds the _trigger of 0 and lets endWait go on to STAND.
    if (_overlay->alpha() < VEIL_TO) {
        _overlay->setAlpha(_overlay->alpha() + VEIL_RATE * elapsed);
        _counter = 0;
    }
}

void CreditState::roll() {
    // The roll ends by position and not by time, so the wait must not run out here.
    _counter = 0;
    const double stop = lastLineStop();
    if (_lastText->y > stop) return;
    // The last frame's step may overshoot: the line ends exactly centred.
    _grpCreds->velocity.y = 0;
    // This moves the last line alone; the rest of the roll stays where the final step left it.
    _lastText->setY(stop);
    setPhase(Phase::PROMPT);
    _txtPress->visible = true;
    _txtPress->setAlpha(0);
}

void CreditState::prompt() {
    _counter = 0;
    // _txtPressFadeDir works as a one-time switch: prompt() runs every frame, and without it each
    // frame would start another pulse.
    if (_txtPressFadeDir != 1) return;
    _txtPressFadeDir = 0;
    engine::TweenOptions pulse;
    pulse.type = engine::TweenType::PINGPONG;
    pulse.ease = engine::ease::circInOut;
    pulse.owner = _txtPress;
    // A weak pointer keeps the tween's callback from holding the text alive after the state has
    // let it go.
    std::weak_ptr<GameFont> text = _txtPress;
    engine::G::tweens().num(PULSE_LOW, PULSE_HIGH, PULSE_TIME, pulse, [text](double v) {
        if (auto t = text.lock()) t->setAlpha(v);
    });
}

// Moves to the next phase and sets its _trigger. ROLL and PROMPT have no timed end and return
// unchanged.
void CreditState::endWait() {
    auto& game = engine::G::game();
    switch (phase()) {
        case Phase::PICTURE:
            setPhase(Phase::VEIL);
            _trigger = 0;
            break;
        case Phase::VEIL:
            setPhase(Phase::STAND);
            _trigger = STAND_TIME;
            // The first line now stands in the middle of the view.
            _grpCreds->setY(game.height() - STAND_FROM_BOTTOM);
            break;
        case Phase::STAND:
            setPhase(Phase::ROLL);
            _trigger = 0;
            // y grows downwards, so a negative speed carries the roll up.
            _grpCreds->velocity.y = -ROLL_SPEED;
            break;
        default:
            return;
    }
    _counter = 0;
}

void CreditState::checkLeave(double elapsed) {
    Globals::checkSoundKeys(elapsed);
    // Reacts to a release, so a key still held from earlier leaves when it is let go during
    // PROMPT.
    if (UIControl::wasJustReleased({Globals::KEY_JUMP, Globals::KEY_SHOOT, Globals::KEY_PAUSE})) exitState();
}

void CreditState::exitState() {
    // Further releases during the fade stop here, so the fade and the switch to the menu start
    // once.
    if (!beginLeaving()) return;
    exiting = true;
    // The callback captures nothing, so it does not depend on this state's fields when the fade
    // ends.
    engine::G::camera().fade(Globals::OUR_BLACK, EXIT_FADE, false, [] { switchToMenu(); });
}

void CreditState::onDestroy() {
    // The roll's lines and enemies are members of the roll, which is a
    // member of the state: they go with it, once; the fields let go.
    ScreenState::onDestroy();
    _bg.reset();
    _overlay.reset();
    _grpCreds.reset();
    _firstText.reset();
    _lastText.reset();
    _lastE1.reset();
    _lastE2.reset();
    _txtPress.reset();
}
