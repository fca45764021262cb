/*
 * Fills the two effect layers with flakes in ten passes and keeps no list of them, so kill has to
 * go through the layers.
 */
#include "level/SnowEmitter.hpp"

#include <memory>

#include "level/Level.hpp"
#include "level/Snowflake.hpp"

SnowEmitter::SnowEmitter() : engine::Object(0, 0, 0, 0) {
    allowCollisions = engine::side::NONE;
    for (int pass = 0; pass < 10; ++pass) {
        for (int i = 0; i < 4; ++i)
            if (Level::lyrEffectsBack) Level::lyrEffectsBack->add(std::make_shared<Snowflake>(1));
        if (Level::lyrEffectsFront) {
            Level::lyrEffectsFront->add(std::make_shared<Snowflake>(1));
            Level::lyrEffectsFront->add(std::make_shared<Snowflake>(2));
        }
    }
}

void SnowEmitter::kill() {
    for (auto* layer : {Level::lyrEffectsBack.get(), Level::lyrEffectsFront.get()}) {
        if (!layer) continue;
        // A killed flake still exists and would spawn again on its next update, so the layers must
        // be emptied before then.
        for (size_t i = 0; i < layer->members.size(); ++i)
            if (auto m = layer->members[i]) m->kill();
    }
    engine::Object::kill();
}
