// The bats of a cave room: eight at once, then one every third of a second
// from a random side of the view, reusing bats that have flown away. The
// bats belong to the back effect layer; the emitter only keeps weak
// references, so clearing the layer and killing the emitter in the same room
// change never destroy a bat twice or keep one alive.
#pragma once

#include <memory>
#include <vector>

#include "engine/basic.hpp"
#include "engine/object.hpp"

class Bat;

class BatEmitter : public engine::Object {
public:
    BatEmitter();

    // Launch clock, in thirds of a second.
    double _timer = 0;
    // Every bat this emitter made, in creation order.
    std::vector<engine::WeakRef<Bat>> _bats;

    // Launches one bat from the left or the right edge of the view.
    void makeBat();
    // While alive: kills and destroys every bat, forgets them, then dies.
    void kill() override;
    void update(double elapsed) override;

protected:
    void onDestroy() override;

private:
    void addBat(std::int32_t X, std::int32_t Y, bool faceRight);
};
