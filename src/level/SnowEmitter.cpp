#include "level/SnowEmitter.hpp"

#include <memory>

#include "level/PlayState.hpp"
#include "level/Snowflake.hpp"

SnowEmitter::SnowEmitter() : engine::Object(0, 0, 0, 0) {
    allowCollisions = engine::side::NONE;
    for (int pass = 0; pass < 10; ++pass) {
        for (int i = 0; i < 4; ++i)
            if (PlayState::lyrEffectsBack) PlayState::lyrEffectsBack->add(std::make_shared<Snowflake>(1));
        if (PlayState::lyrEffectsFront) {
            PlayState::lyrEffectsFront->add(std::make_shared<Snowflake>(1));
            PlayState::lyrEffectsFront->add(std::make_shared<Snowflake>(2));
        }
    }
}

void SnowEmitter::kill() {
    for (auto* layer : {PlayState::lyrEffectsBack.get(), PlayState::lyrEffectsFront.get()}) {
        if (!layer) continue;
        for (size_t i = 0; i < layer->members.size(); ++i)
            if (auto m = layer->members[i]) m->kill();
    }
    engine::Object::kill();
}
