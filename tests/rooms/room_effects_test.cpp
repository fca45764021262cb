// The room effect a room starts from its effect code, what leaving the room
// does with it, and the splashes of the agent at the water's surface.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>

#include "engine/group.hpp"
#include "level/BatEmitter.hpp"
#include "level/FogEmitter.hpp"
#include "level/Player.hpp"
#include "level/RocketEffect.hpp"
#include "level/Room.hpp"
#include "level/SnowEmitter.hpp"
#include "level/Splash.hpp"
#include "level_fixture.hpp"

using level_fixture::LevelTest;
using level_fixture::RoomDraw;

namespace {

using RoomEffects = LevelTest;

RoomDraw roomWithEffect(int effect, int number = 40) {
    RoomDraw d;
    d.number = number;
    d.rows.assign(16, std::string(24, '.'));
    d.rows[8][2] = 'S';
    d.rows[15] = std::string(24, '#');
    d.effect = effect;
    return d;
}

int countSplashes() {
    int n = 0;
    for (auto& m : PlayState::lyrSplashes->members)
        if (auto s = std::dynamic_pointer_cast<Splash>(m); s && s->alive) ++n;
    return n;
}

TEST_F(RoomEffects, EachCodeStartsItsEffectInTheState) {
    struct Case {
        int code;
        const std::type_info* type;  // null: the plain placeholder object
        bool full;                   // the rocket flight with sky, wind and flames
    } cases[] = {
        {0, nullptr, false},
        {1, &typeid(SnowEmitter), false},
        {2, &typeid(BatEmitter), false},
        {3, &typeid(FogEmitter), false},
        {4, &typeid(RocketEffect), true},
        {5, &typeid(RocketEffect), false},
        {9, nullptr, false},
    };
    int number = 40;
    for (const auto& c : cases) {
        number = number == 40 ? 41 : 40;  // a new room each time
        enter(roomWithEffect(c.code, number));
        auto effect = PlayState::_room->effect;
        ASSERT_TRUE(effect) << c.code;
        if (!c.type) {
            EXPECT_FALSE(state->contains(effect.get())) << c.code;
            EXPECT_TRUE(PlayState::_room->effects.empty()) << c.code;
            continue;
        }
        EXPECT_EQ(typeid(*effect), *c.type) << c.code;
        EXPECT_TRUE(state->contains(effect.get())) << c.code;
        ASSERT_EQ(PlayState::_room->effects.size(), 1u) << c.code;
        EXPECT_EQ(PlayState::_room->effects[0], effect);
        if (auto rocket = std::dynamic_pointer_cast<RocketEffect>(effect)) {
            EXPECT_EQ(rocket->_isFirst, c.full);
            EXPECT_EQ(rocket->_backdrop != nullptr, c.full);
        }
        EXPECT_GT(PlayState::lyrEffectsBack->length() + PlayState::lyrEffectsFront->length(), 0) << c.code;
    }
}

TEST_F(RoomEffects, OnlySnowTurnsTheWindOn) {
    enter(roomWithEffect(1));
    EXPECT_TRUE(PlayState::hasWind);
    EXPECT_GE(PlayState::wind, -120);
    EXPECT_LE(PlayState::wind, -30);
    steps(30);  // the level drifts it within the same range
    EXPECT_GE(PlayState::wind, -120);
    EXPECT_LE(PlayState::wind, -30);
    const double last = PlayState::wind;
    enter(roomWithEffect(2, 41));
    EXPECT_FALSE(PlayState::hasWind);
    EXPECT_EQ(PlayState::wind, last);
}

TEST_F(RoomEffects, LeavingOrRestartingTheRoomTakesTheEffectAndItsSpritesAway) {
    for (int code : {1, 2, 3, 4, 5}) {
        enter(roomWithEffect(code));
        const int members = state->length();
        steps(90);  // bats launched, sparks shown, flames burning
        auto effect = PlayState::_room->effect;
        std::weak_ptr<engine::Basic> gone = effect;
        // A death in the room builds it again; then the agent walks out.
        enter(roomWithEffect(code));
        EXPECT_EQ(state->length(), members) << code;
        EXPECT_TRUE(effect->destroyed()) << code;
        EXPECT_FALSE(state->contains(effect.get())) << code;
        effect.reset();
        enter(roomWithEffect(0, 41));
        steps(2);
        EXPECT_TRUE(gone.expired()) << code;
        EXPECT_EQ(PlayState::lyrEffectsBack->length(), 0) << code;
        // The door arrow of the level stays in front; nothing of the effect does.
        for (auto& m : PlayState::lyrEffectsFront->members)
            EXPECT_FALSE(std::dynamic_pointer_cast<engine::Group>(m)) << code;
        EXPECT_LE(PlayState::lyrEffectsFront->length(), 1) << code;
    }
}

TEST_F(RoomEffects, TheAgentSplashesOnTheSurfaceRowGoingInAndOut) {
    RoomDraw d;
    d.rows = {
        "........",
        "...S....",
        "........",
        "~~~~~~~~",
        "wwwwwwww",
        "wwwwwwww",
        "########",
    };
    enter(d);
    EXPECT_EQ(countSplashes(), 0);
    for (int i = 0; i < 60 && !PlayState::_p->isInWater; ++i) steps(1);
    ASSERT_TRUE(PlayState::_p->isInWater);
    ASSERT_EQ(countSplashes(), 1);
    for (auto& m : PlayState::lyrSplashes->members)
        if (auto s = std::dynamic_pointer_cast<Splash>(m)) {
            EXPECT_EQ(static_cast<int>(s->y) % 8, 0);
            EXPECT_EQ(s->y, 16);  // the 8-pixel row the agent's middle was in before it broke the surface
        }

    // Lifted out of the water: a second splash as it leaves.
    PlayState::_p->setPosition(PlayState::_p->x, 0);
    PlayState::_p->velocity = {0, 0};
    steps(2);  // a body's water test covers its move, so the jump itself still counts as in
    EXPECT_FALSE(PlayState::_p->isInWater);
    EXPECT_EQ(countSplashes(), 2);
}

}  // namespace
