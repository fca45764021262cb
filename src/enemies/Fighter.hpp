// What the ordinary fighting enemies of the rooms share (the foot soldiers,
// the rushers, the robot, the turrets and the drones): a body and a tuning
// given as rows of numbers, the animation table, the smoke that the machines
// and the grenadier burst when they die, and the death itself.
//
// Death: only while alive. A kill that came from a hit (hurt time running)
// plays the kind's death sound; a direct kill() is silent. Then the smoke
// (for kinds that have it) bursts at the centre, the body hops (soldiers) or
// stops (turrets and drones), the base drops its heart by chance and dies,
// and "dead" plays while the body stays on screen: the base update hides it
// on the first update after "dead" has finished, and nothing of the level
// touches a body that is no longer alive.
#pragma once

#include <memory>
#include <vector>

#include "enemies/EnemySmoke.hpp"
#include "engine/basic.hpp"
#include "level/Enemy.hpp"

class Fighter : public Enemy {
public:
    // The sheet, the hit box and where it sits. shift moves the box from the
    // cell corner (X, Y) after the base constructor, so sX, sY stay the cell.
    struct Body {
        const char* image;
        int frameW, frameH;
        int type;
        double boxW, boxH;
        engine::Point offset, shift;
        double dragX = 0;
        double gravity = 0;
    };
    // One animation: frames of the sheet at fps, never looped (Animate
    // replays a finished one).
    struct Anim {
        const char* name;
        std::vector<int> frames;
        double fps;
    };
    // The AI values the constructors set before the difficulty scales them.
    struct Tuning {
        double health;
        Mode seen, unseen;
        int sight_range, min_range, max_range, attack_range;
        double attack_timer, attack_ani_timer, seeplayer_set;
        int move_speed = 30;
        int move_change = 1;
        double wander_stop = 30, wander_left = 35, wander_right = 35;
        double HeartChance = 0.5;
    };
    // How the kind dies.
    struct Death {
        int sound;      // played when a hit killed it
        bool smoke;     // bursts the smoke at its centre
        double hop;     // vertical speed given to the body (negative: up)
    };

    // Speed of the soldiers' death hop.
    static constexpr double SOLDIER_HOP = -40;

    // Sets the body, the animations (and plays "idle"), faces left and sets
    // the tuning; builds the smoke when the death has one. The subclass sets
    // what is its own, then calls SetDifficulty().
    Fighter(double X, double Y, const Body& body, const std::vector<Anim>& anims, const Tuning& tuning,
            const Death& death);

    // The sheet and box it was built with.
    const Body& body() const { return body_; }

    // The smoke that bursts at death: null for kinds without it, outside a
    // level and once released. The level's emitter layer owns it.
    std::shared_ptr<EnemySmoke> smoke() const { return _smoke_emitter.get(); }

    void kill() override;

protected:
    void onDestroy() override;

    engine::WeakRef<EnemySmoke> _smoke_emitter;

private:
    Body body_;
    Death death_;
};
