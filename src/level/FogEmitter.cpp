/*
 * Drifts a haze band up and down the screen and flashes sparks over it. The constructor places the
 * band and up to three sparks. After that update moves the band on one clock and rolls for a spark
 * on another, reusing a hidden spark before making a new one.
 */
#include "level/FogEmitter.hpp"

#include "engine/game.hpp"
#include "level/Level.hpp"

FogEmitter::FogEmitter() : engine::Object(0, 0, 0, 0) {
    _timer = 0;
    _sparkTimer = 0;
    _alphaMod = -1;
    // Only the layer owns the fog and the sparks: without a layer they are
    // gone at once, as after the layer was cleared.
    auto fog = std::make_shared<engine::Sprite>(0, FOG_BOTTOM, FOG_GRAPHIC);
    fog->scrollFactor = {0, 0};
    if (Level::lyrEffectsFront) Level::lyrEffectsFront->add(fog);
    _fog = fog;
    auto& random = engine::G::random();
    const auto& game = engine::G::game();
    // Three separate 80 % chances, so 2.4 sparks on average.
    for (int i = 0; i < 3; ++i)
        if (random.floatIn(0, 100) < 80) {
            const int sx = random.intIn(-7, game.width() + 7);
            const int sy = random.intIn(-7, game.height() + 7);
            makeSpark(sx, sy);
        }
}

void FogEmitter::showSpark(engine::Sprite& spark, bool faceLeft) {
    spark.setFacing(faceLeft ? engine::side::LEFT : engine::side::RIGHT);
    spark.animation.play("idle", true);
}

void FogEmitter::makeSpark(int sx, int sy) {
    auto spark = std::make_shared<engine::Sprite>(sx, sy);
    spark->loadGraphic(SPARK_GRAPHIC, true, 8, 8);
    spark->setFacingFlip(engine::side::LEFT, true, false);
    spark->setFacingFlip(engine::side::RIGHT, false, false);
    spark->scrollFactor = {0, 0};
    spark->animation.add("idle", {0, 1, 2, 3, 4, 5, 6}, 16, false);
    showSpark(*spark, engine::G::random().floatIn(0, 100) < 50);
    _sparks.emplace_back(spark);
    if (Level::lyrEffectsFront) Level::lyrEffectsFront->add(spark);
}

void FogEmitter::update(double elapsed) {
    _timer += 12 * elapsed;
    // One pixel per step, and the overshoot is dropped: the 60 pixels between the turning points
    // take at least 60 / 12 = 5 seconds.
    if (_timer > 1) {
        if (auto fog = _fog.get()) {
            // The exact comparison works because y starts at 80 and changes by whole pixels; a
            // fractional step could miss the turn.
            if (fog->y == FOG_TOP && _alphaMod == -1)
                _alphaMod = 1;
            else if (fog->y == FOG_BOTTOM && _alphaMod == 1)
                _alphaMod = -1;
            fog->y += _alphaMod;
        }
        _timer = 0;
    }
    engine::Object::update(elapsed);

    auto& random = engine::G::random();
    const auto& game = engine::G::game();
    _sparkTimer += elapsed;
    bool roll = false;
    if (_sparkTimer > 1) {
        roll = random.floatIn(0, 100) < 80;
        _sparkTimer = 0;
    }
    // Forgets sparks that went with their layer, so the list does not keep dead entries.
    std::erase_if(_sparks, [](const engine::WeakRef<engine::Sprite>& s) { return !s; });
    for (size_t i = 0; i < _sparks.size(); ++i) {
        auto s = _sparks[i].get();
        if (!s) continue;
        // Hidden rather than killed, which marks it as free for a later roll.
        if (s->animation.finished()) s->visible = false;
        if (roll && !s->visible) {
            // A spark that comes back never shows above y 7.
            s->x = random.intIn(-7, game.width() + 7);
            s->y = random.intIn(7, game.height() + 7);
            showSpark(*s, random.floatIn(0, 100) < 50);
            s->visible = true;
            // One roll shows one spark; if it is still set after the loop, no hidden spark was
            // free.
            roll = false;
        }
    }
    if (roll) {
        const int sx = random.intIn(-7, game.width() + 7);
        const int sy = random.intIn(-7, game.height() + 7);
        makeSpark(sx, sy);
    }
}

// The layer would keep the fog and sparks after the emitter is gone, so those still there are
// destroyed here.
void FogEmitter::onDestroy() {
    for (auto& ref : _sparks)
        if (auto s = ref.get()) s->destroy();
    _sparks.clear();
    if (auto fog = _fog.get()) fog->destroy();
    _fog.reset();
    engine::Object::onDestroy();
}
