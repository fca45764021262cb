#include "level/RocketEffect.hpp"

#include <algorithm>
#include <vector>

#include "engine/game.hpp"
#include "level/Level.hpp"
#include "level/RocketFire.hpp"
#include "level/Star.hpp"
#include "level/Wind.hpp"

const std::array<engine::Color, 11> RocketEffect::backColors = {0xFFFCFEFF, 0xFF00CCFF, 0xFF00CCFF, 0xFF0066FF,
                                                                0xFF0066FF, 0xFF000099, 0xFF000099, 0xFF000034,
                                                                0xFF000034, 0xFF000000, 0xFF000000};

RocketEffect::RocketEffect(bool isFirst, std::shared_ptr<engine::Group> backLayer,
                           std::shared_ptr<engine::Group> frontLayer)
    : engine::Object(0, 0, 0, 0) {
    _isFirst = isFirst;
    auto back = backLayer ? backLayer : Level::lyrEffectsBack;

    _stars = std::make_shared<engine::Group>();
    for (int i = 0; i < 80; ++i) _stars->add(std::make_shared<Star>());

    if (_isFirst) {
        auto front = frontLayer ? frontLayer : Level::lyrEffectsFront;
        _wind = std::make_shared<engine::Group>();
        for (int i = 0; i < 10; ++i) _wind->add(std::make_shared<Wind>());
        _backdrop = std::make_shared<engine::GradientSprite>(
            0, 0, MASTER_WIDTH, 2 * MASTER_HEIGHT, std::vector<engine::Color>(backColors.begin(), backColors.end()),
            engine::GradientDirection::BOTTOM_UP);
        // The room builder has already put the camera on the agent.
        set_highestY(engine::G::camera().scroll.y);
        _backdrop->y = MASTER_HEIGHT - 2 * highestY;
        if (back) back->add(_backdrop);
        if (front) front->add(_wind);

        // Ten fire points with five flames each, staggered by 25 updates.
        _fire = std::make_shared<engine::Group>();
        for (int k = 0; k < 5; ++k) {
            const double delay = 25.0 * k;
            for (int i = 0; i < 6; ++i) _fire->add(std::make_shared<RocketFire>(56 + 46.4 * i, 1520, delay));
            _fire->add(std::make_shared<RocketFire>(16, 984, delay));
            _fire->add(std::make_shared<RocketFire>(368, 984, delay));
            _fire->add(std::make_shared<RocketFire>(88, 304, delay));
            _fire->add(std::make_shared<RocketFire>(296, 304, delay));
        }
        if (back) back->add(_fire);
    } else {
        _stars->forEachOf<Star>([](Star& s) { s.baseAlpha = 1; });
    }
    // Last, so the stars draw over the sky and the flames.
    if (back) back->add(_stars);
}

double RocketEffect::set_highestY(double value) {
    highestY = std::min(highestY, value);
    return highestY;
}

double RocketEffect::set_starAlpha(double value) {
    if (value != starAlpha) {
        starAlpha = value;
        _stars->forEachOf<Star>([&](Star& s) { s.baseAlpha = value; });
        if (_wind) _wind->forEachOf<Wind>([&](Wind& w) { w.baseAlpha = 1 - value; });
    }
    return starAlpha;
}

void RocketEffect::update(double elapsed) {
    if (_isFirst) {
        auto& camera = engine::G::camera();
        set_highestY(camera.scroll.y);
        // The sky follows its target downwards at 20 px/s and never moves up.
        if (MASTER_HEIGHT - 2 * highestY > _backdrop->y) _backdrop->y += 20 * elapsed;
        // Stars come out above 1056 and are full at 256.
        set_starAlpha((0.66 - highestY / MASTER_HEIGHT) * 2);
        // A fresh shake every frame: the rumble lasts while the scene runs
        // and fades as the rocket leaves the air.
        camera.shake((1 - starAlpha) * 0.0025, 2 * elapsed);
        _fire->sortByY(false);
    }
    engine::Object::update(elapsed);
}
