/*
 * Keeps a group of Ash flakes and uses it as a pool. Nothing falls until start() sets the flag
 * that update() tests; from then on a clock releases random batches.
 */
#include "level/AshEmitter.hpp"

#include <memory>

#include "engine/game.hpp"
#include "level/Ash.hpp"

AshEmitter::AshEmitter() {
    for (int i = 0; i < 7; ++i) add(std::make_shared<Ash>());
}

void AshEmitter::setTrailArea(const std::shared_ptr<engine::TrailArea>& area) {
    // Kept weakly for the flakes update() makes later, without keeping the area alive.
    trailArea_ = area;
    for (auto& m : members)
        if (auto ash = std::dynamic_pointer_cast<Ash>(m)) ash->trailArea = area;
}

void AshEmitter::start() {
    if (started) return;
    started = true;
    for (size_t i = 0; i < members.size(); ++i)
        if (auto ash = std::dynamic_pointer_cast<Ash>(members[i])) ash->spawn();
}

void AshEmitter::update(double elapsed) {
    if (started) {
        _timer += elapsed;
        if (_timer > 1) {
            // Cleared, not reduced by 1: a long frame gives one batch, not several.
            _timer = 0;
            const int n = engine::G::random().intIn(7, 21);
            for (int i = 0; i < n; ++i) {
                auto ash = std::dynamic_pointer_cast<Ash>(getFirstAvailable());
                if (!ash) {
                    ash = std::make_shared<Ash>();
                    ash->trailArea = trailArea_;
                    add(ash);
                }
                ash->spawn();
            }
        }
    }
    engine::Group::update(elapsed);
}
