/*
 * Handles the damage looks and the shake of a breakable block. hurt() chooses the look and arms
 * _quakeCount, which update() then works off by placing x on either side of the rest position and
 * finally back on it.
 */
#include "level/Breakables.hpp"

#include "engine/core.hpp"
#include "level/Level.hpp"

Breakables::Breakables(int X, int Y, int type)
    : engine::Sprite(X, Y), type(type), maxHealth(type), sX(X), sY(Y) {
    loadGraphic(IMAGE, true, 8, 8);
    health = type;
    immovable = true;
    animation.add("normal", {34}, 1, false);
    animation.add("weak", {35}, 1, false);
    animation.add("hurt", {36}, 1, false);
    animation.add("invincible", {94}, 1, false);
    animation.play(type >= 10 ? "invincible" : "normal");
}

void Breakables::hurt(double damage) {
    if (!alive || !exists) return;
    // With maxHealth 4, hits of 1 leave 3 (weak), 2 (hurt), then 1, which keeps the last look.
    const double h = health - damage;
    const double M = maxHealth;
    if (h == M) animation.play("normal", true);
    else if (h > M / 2) animation.play("weak", true);
    else if (h > M / 4) animation.play("hurt", true);
    _quakeCount = 2;
    Level::makeDust(x + 4, y + 4);
    engine::Sprite::hurt(damage);
}

void Breakables::update(double elapsed) {
    // Drift moves only the rest position; x is brought along by the branches below.
    sX += the_velocity * elapsed;
    if (_qDelay > 0) {
        _qDelay = engine::toInt(_qDelay - 2 * elapsed);
    } else if (_quakeCount == 2) {
        x = sX - 2;
        _quakeCount = 1;
        _qDelay = 1;
    } else if (_quakeCount == 1) {
        x = sX + 2;
        _quakeCount = 0;
        _qDelay = 1;
    } else if (_quakeCount == 0 && (x != sX || y != sY)) {
        x = sX;
        y = sY;
    }
    if (!alive && exists && _quakeCount <= 0 && _qDelay <= 0) {
        exists = false;
        return;
    }
    engine::Sprite::update(elapsed);
}
