// The fiery fog of a volcano or moon-base room: a band of haze fixed on the
// screen that rises one pixel at a time from y 80 to 20 and sinks back, and
// short sparks that flash at random places of the screen, at most one a
// second. The fog and the sparks belong to the front effect layer; the
// emitter keeps weak references, so clearing the layer and killing the
// emitter in the same room change destroy nothing twice.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/basic.hpp"
#include "engine/object.hpp"
#include "engine/sprite.hpp"

class FogEmitter : public engine::Object {
public:
    static constexpr const char* FOG_GRAPHIC = "assets/images/fireyFog.png";
    static constexpr const char* SPARK_GRAPHIC = "assets/images/FireySparks.png";
    // The band's turning points.
    static constexpr double FOG_TOP = 20;
    static constexpr double FOG_BOTTOM = 80;

    FogEmitter();

    // The fog band.
    engine::WeakRef<engine::Sprite> _fog;
    // The fog's direction: -1 up, +1 down.
    std::int32_t _alphaMod = -1;
    // Fog step clock, in twelfths of a second.
    double _timer = 0;
    // Seconds since the last spark roll.
    double _sparkTimer = 0;
    // Every spark made, in creation order.
    std::vector<engine::WeakRef<engine::Sprite>> _sparks;

    void update(double elapsed) override;

protected:
    void onDestroy() override;

private:
    void makeSpark(int sx, int sy);
    static void showSpark(engine::Sprite& spark, bool faceLeft);
};
