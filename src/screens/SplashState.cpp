/*
 * Builds the whole scene in create and then leaves it to three number tweens, with no step of its
 * own. The first moves the mascot, the second grows the white disc, and the third grows the black
 * one and, when complete, calls finishSplash to fade out to the menu. The order of adding is the
 * order of depth: the white disc lies behind everything and the black disc, added last, covers it
 * all.
 */
#include "screens/SplashState.hpp"

#include "engine/game.hpp"
#include "level/SplashBubble.hpp"
#include "screens/MakerSettings.hpp"
#include "screens/MenuSwitch.hpp"
#include "shell/Globals.hpp"

namespace {
constexpr engine::Color WHITE = 0xFFFFFFFF;
constexpr engine::Color BLACK = 0xFF000000;
}  // namespace

std::shared_ptr<engine::ShapeCircle> SplashState::makeDisc(engine::Color fill) {
    auto& game = engine::G::game();
    // Both discs have a one-pixel white rim.
    auto disc = std::make_shared<engine::ShapeCircle>(0, 0, game.width() * 1.5, engine::LineStyle{1, WHITE}, fill);
    // The discs are scenery: they neither move by themselves nor collide, and only scaleDisc
    // changes them.
    disc->moves = false;
    disc->immovable = true;
    disc->allowCollisions = engine::side::NONE;
    disc->scale = {DISC_FROM, DISC_FROM};
    disc->screenCenter(3, game.width(), game.height());
    // Keeps the tiny starting disc unseen until its tween begins to set the alpha.
    disc->setAlpha(0);
    return disc;
}

void SplashState::create() {
    auto& game = engine::G::game();
    // The flag makes the set-up of keys and sounds happen once, even if the splash is entered
    // again.
    if (!Globals::initialized) {
        game.autoPause = false;
        Globals::initKeys();
        Globals::initSounds();
        Globals::initialized = true;
    }
    engine::G::camera().bgColor = BLACK;
    game.autoPause = false;
    const int W = game.width(), H = game.height();

    c = makeDisc(WHITE);
    add(c);

    _logo = std::make_shared<engine::Sprite>(0, 0, LOGO);
    // The art is drawn in the palette's black, a shade above the view's: tinted
    // to pure black it stays unseen until the white disc passes behind it.
    _logo->color = BLACK;
    _logo->screenCenter(1, W, H);
    add(_logo);

    _address = std::make_shared<engine::TrueTypeText>(0, 0, maker::ADDRESS, ADDRESS_FONT, ADDRESS_SIZE, BLACK, false);
    _address->screenCenter(1, W, H);
    add(_address);

    // Logo and address stacked as one block in the middle of the view.
    _logo->setY(H / 2.0 - (_logo->height + _address->height + LOGO_GAP) / 2);
    // For example, a logo 67 high and an address 17 high in a view of 120 make a block of 94: the
    // logo goes to 60 - 47 = 13 and the address to 90, which leaves 13 below it as well.
    _address->setY(_logo->y + _logo->height + LOGO_GAP);

    // The source sits 5 pixels below the bottom edge, and the negative y acceleration set below
    // drives the bubbles up into view.
    _bubbles = std::make_shared<engine::Emitter>(W / 2.0, H + 5, BUBBLES);
    for (int i = 0; i < BUBBLES; ++i) _bubbles->add(std::make_shared<SplashBubble>());
    _bubbles->lifespan.set(1, 10);
    _bubbles->scale.set(0.5, 1, 1, 1);
    _bubbles->launchMode = engine::LaunchMode::CIRCLE;
    _bubbles->acceleration.set(0, -10, 0, -50);
    add(_bubbles);

    // Waits at the bottom edge, just out of view, until the rise begins.
    _vemo = std::make_shared<engine::Sprite>(0, H);
    _vemo->loadGraphic(MASCOT, true, 30, 39);
    _vemo->animation.add("swim", {0, 1, 2, 3}, 12, true);
    _vemo->animation.play("swim");
    _vemo->screenCenter(1, W, H);
    add(_vemo);

    c2 = makeDisc(BLACK);
    c2->visible = false;
    add(c2);

    auto self = std::static_pointer_cast<SplashState>(shared_from_this());
    // The callbacks hold the state weakly, so they neither keep it alive nor touch it once it is
    // gone.
    std::weak_ptr<SplashState> weak = self;
    auto& tweens = engine::G::tweens();

    engine::TweenOptions rise;
    rise.ease = engine::ease::quintOut;
    rise.startDelay = RISE_DELAY;
    rise.owner = self;
    // Started here rather than in create, so the burst and its sound wait out the same delay as
    // the rise.
    rise.onStart = [weak](engine::Tween&) {
        if (auto s = weak.lock()) s->_bubbles->start(true);
        Globals::playSound(Globals::SOUND_BUBBLES);
    };
    tweens.num(H + 20, RISE_TO, RISE_TIME, rise, [weak](double v) {
        if (auto s = weak.lock()) s->moveVemo(v);
    });

    engine::TweenOptions open;
    open.ease = engine::ease::circOut;
    open.startDelay = DISC_DELAY;
    open.owner = self;
    tweens.num(DISC_FROM, 1, DISC_TIME, open, [weak](double v) {
        if (auto s = weak.lock()) s->updateScale(v);
    });

    engine::TweenOptions close;
    close.ease = engine::ease::circOut;
    close.startDelay = CLOSE_DELAY;
    close.owner = self;
    close.onComplete = [weak](engine::Tween&) {
        if (auto s = weak.lock()) s->finishSplash();
    };
    tweens.num(DISC_FROM, 1, DISC_TIME, close, [weak](double v) {
        if (auto s = weak.lock()) s->updateScale2(v);
    });

    engine::G::mouse().hide();
}

void SplashState::moveVemo(double value) { _vemo->setY(value); }

// A scale of 0.01 gives an alpha of 0.05, and 0.1 gives 0.5. The circular ease starts so steeply
// that the scale passes 0.2 about 0.04 s into the two seconds, so the disc hardly looks
// see-through.
void SplashState::scaleDisc(engine::ShapeCircle& disc, double value) {
    auto& game = engine::G::game();
    // Five times the scale: fully opaque once the disc is a fifth grown.
    disc.setAlpha(value * 5);
    disc.scale = {value, value};
    disc.setX(game.width() / 2.0 - disc.width / 2);
    disc.setY(game.height() / 2.0 - disc.height / 2);
}


void SplashState::updateScale(double value) { scaleDisc(*c, value); }

void SplashState::updateScale2(double value) {
    if (!c2->visible) c2->visible = true;
    scaleDisc(*c2, value);
}

void SplashState::finishSplash() {
    if (!beginLeaving()) return;
    engine::G::camera().fade(BLACK, FADE_TIME, false, [] { switchToMenu(); });
}
