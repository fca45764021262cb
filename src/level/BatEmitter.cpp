/*
 * Keeps the back layer stocked with bats. The constructor scatters a first flock over the view and
 * its margin, then update() runs a clock that calls makeBat(), which respawns a dead bat or has
 * addBat() make one. The entries in _bats own nothing and can go null, so they are tested before
 * use.
 */
#include "level/BatEmitter.hpp"

#include <algorithm>

#include "engine/game.hpp"
#include "level/Bat.hpp"
#include "level/Level.hpp"

BatEmitter::BatEmitter() : engine::Object(0, 0, 0, 0) {
    allowCollisions = engine::side::NONE;
    _timer = 0;
    auto& random = engine::G::random();
    const auto& game = engine::G::game();
    for (int i = 0; i < 8; ++i) {
        const int bx = random.intIn(-64, game.width() + 64);
        const int by = random.intIn(-64, game.height() + 64);
        const bool right = random.floatIn(0, 100) < 50;
        addBat(bx, by, right);
    }
}

void BatEmitter::addBat(std::int32_t X, std::int32_t Y, bool faceRight) {
    auto bat = std::make_shared<Bat>(X, Y, faceRight);
    _bats.emplace_back(bat);
    if (Level::lyrEffectsBack) Level::lyrEffectsBack->add(bat);
}

void BatEmitter::update(double elapsed) {
    if (alive) {
        _timer += 3 * elapsed;
        if (_timer > 1) {
            _timer = 0;
            makeBat();
        }
    }
    engine::Object::update(elapsed);
}

void BatEmitter::makeBat() {
    auto& random = engine::G::random();
    const auto& game = engine::G::game();
    int bx;
    bool right;
    if (random.floatIn(0, 100) < 50) {
        // Starting outside the view does not end the flight at once, because Bat::update() tests
        // only the side the bat is heading for.
        bx = game.width() + 64;
        right = false;
    } else {
        bx = -64;
        right = true;
    }
    const int by = random.intIn(-64, game.height() + 64);
    // Bats destroyed with their layer are gone for good: forget them.
    std::erase_if(_bats, [](const engine::WeakRef<Bat>& b) { return !b; });
    for (auto& ref : _bats)
        if (auto bat = ref.get(); bat && !bat->alive) {
            bat->respawn(bx, by, right);
            return;
        }
    addBat(bx, by, right);
}

void BatEmitter::kill() {
    // A second call does nothing, and emptying _bats below leaves onDestroy() no bat to destroy
    // again.
    if (!alive) return;
    for (auto& ref : _bats)
        if (auto bat = ref.get()) {
            bat->kill();
            bat->destroy();
        }
    _bats.clear();
    engine::Object::kill();
}

void BatEmitter::onDestroy() {
    for (auto& ref : _bats)
        if (auto bat = ref.get()) bat->destroy();
    _bats.clear();
    engine::Object::onDestroy();
}
