/*
 * Shows a boss's health as two rectangles fixed to the screen. update() reads the health from
 * Globals, hides both when there is nothing to show, and otherwise turns the ratio into a width in
 * pixels.
 */
#include "level/BossMeter.hpp"

#include <algorithm>

#include "engine/core.hpp"
#include "engine/game.hpp"
#include "level/Level.hpp"
#include "shell/Globals.hpp"

BossMeter::BossMeter() {
    const int h = engine::G::game().height();
    _rectangle = std::make_shared<engine::Sprite>(5, h - 9);
    // One pixel up and left of the fill and 2 pixels larger each way, so it shows as a thin frame.
    _rectangle2 = std::make_shared<engine::Sprite>(4, h - 10);
    for (auto* r : {&_rectangle, &_rectangle2}) {
        (*r)->scrollFactor = {0, 0};
        (*r)->visible = false;
    }
    add(_rectangle2);
    add(_rectangle);
}

void BossMeter::update(double elapsed) {
    const RoomDef* def = Level::currentDef();
    const double health = Globals::boss_health, max = Globals::boss_max_health;
    // A boss at full health shows nothing; neither does a dead one. (Full
    // health also covers a maximum of 0, so the division below is safe.)
    if (!def || def->Boss == -1 || health <= 0 || health >= max) {
        _rectangle->visible = false;
        _rectangle2->visible = false;
        return;
    }
    _rectangle->visible = true;
    _rectangle2->visible = true;
    const int full = engine::G::game().width() - 10;
    // In a 320 pixel view full is 310, so 100 of 200 health gives 155; the lower bound keeps a
    // sliver for a nearly dead boss.
    const double w = std::clamp(health / max * full, 1.0, double(full));
    const int width = engine::toInt(w);
    // Redraws only on a change; the initial -1 matches no width, so the first showing draws.
    if (width != shownWidth_) {
        shownWidth_ = width;
        _rectangle->makeGraphic(width, 4, FILL);
        _rectangle2->makeGraphic(engine::toInt(_rectangle->width + 2), 6, BACKING);
    }
    engine::Group::update(elapsed);
}

void BossMeter::onDestroy() {
    if (_rectangle) _rectangle->destroy();
    if (_rectangle2) _rectangle2->destroy();
    _rectangle.reset();
    _rectangle2.reset();
    engine::Group::onDestroy();
}
