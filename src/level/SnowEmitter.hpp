// The snow of a snowy room: makes 60 flakes at once, 40 small ones behind
// the room's tiles and 10 small and 10 large ones in front of them. The
// flakes belong to the two effect layers and live on their own.
#pragma once

#include "engine/object.hpp"

class SnowEmitter : public engine::Object {
public:
    SnowEmitter();

    // Kills every member of both effect layers, then the emitter (the room's
    // clearing empties the layers right after).
    void kill() override;
};
