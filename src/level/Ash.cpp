/*
 * Runs a reusable flake through its life: it is built dead, spawn() places it and picks its look
 * and speed, update() sways it until it leaves the screen, and kill() ends it together with the
 * trail it steps by hand.
 */
#include "level/Ash.hpp"

#include <cmath>

#include "engine/game.hpp"
#include "level/Trail.hpp"

Ash::Ash() {
    loadGraphic(GRAPHIC, true, 1, 1);
    animation.add("normal", {0}, 30, true);
    animation.add("burn", {0, 0, 0, 1, 1, 2, 1, 1}, 8, true);
    kill();
}

void Ash::spawn() {
    auto& random = engine::G::random();
    const auto& game = engine::G::game();
    const int nx = random.intIn(0, game.width());
    const int ny = random.intIn(-10, 0);
    reset(nx, ny);
    _baseX = x;
    if (random.floatIn(0, 100) < 20)
        animation.play("burn");
    else
        animation.play("normal");
    velocity.y = random.intIn(7, 14);
    if (!trail) {
        // The trail needs a shared pointer to the flake, which does not exist yet in the
        // constructor, so it is made here.
        auto self = std::dynamic_pointer_cast<engine::Sprite>(weak_from_this().lock());
        trail = std::make_shared<Trail>(self, Trail::STYLE_NONE, 0.66);
        if (auto area = trailArea.lock()) trail->setArea(area);
    }
    trail->revive();
}

void Ash::kill() {
    if (trail) trail->kill();
    engine::Particle::kill();
}

void Ash::update(double elapsed) {
    if (y > engine::G::game().height()) {
        kill();
    } else if (velocity.y != 0) {
        // One full swing per 2 pi seconds of fall, whatever the speed.
        x = _baseX - 2 + 4 * std::sin(y / velocity.y);
    }
    engine::Particle::update(elapsed);
    // The flake drives its trail; the trail is in no group.
    if (trail) trail->update(elapsed);
}

void Ash::onDestroy() {
    if (trail) trail->destroy();
    trail = nullptr;
    engine::Particle::onDestroy();
}
