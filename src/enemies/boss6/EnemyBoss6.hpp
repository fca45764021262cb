// The last boss: a rider on a tracked war machine with a monstrous head and
// a segmented stinger tail, at the heart of the factory (level 6, room 34).
//
//   Intro        the agent is held for 2 s; nothing of the boss can be hurt.
//   FirstPhase   the machine waits under the floor behind two walls of
//                plates. Only the rider, sitting on the stinger in a notch
//                of the walls, can be shot (each hit counts 1.66 times). It
//                fires bursts of nine shots straight ahead, the stinger
//                drops salvos of six bouncing bombs and mini eyes fly in
//                from the left wall.
//   WallBlast    below 80 % of its health the walls blow up: the agent is
//                held, flashes and explosions go off, the level's music
//                fades out and the view shakes for 3 s,
//   WallsFall    then the walls tumble down out of the room while the boss
//                rises out of the floor at 4 px/s (the remix fades in over
//                12 s outside the boss rush),
//   Risen        it stands a moment,
//   Roar         opens its jaws and roars, shaking the view; the agent is
//                let go when the roar ends,
//   AfterRoar    a last breath,
//   SecondPhase  and it fights in the open: the machine sways back and
//                forth, the rider aims at the agent, the head breathes flame
//                for 3 s at a time (hits on the head count 1.2 times), bombs
//                and eyes (now from both walls) go on. Every rest between
//                attacks shrinks with the boss's health.
//   Death        the killing hit holds the boss bar at 0.1 while the machine
//                shakes, flashes, explodes and fades out over 4 s; the eyes
//                vanish at once. Then 0, one big explosion, and
//   Over         the rider falls away.
//
// The fight moves on from WallBlast when the 3 s shake completes and from
// Roar when the roar sound completes. Both always complete (the engine
// guarantees it, with or without an audio device), and the boss does not
// rely on it alone: a state that waits a second longer than it should moves
// on by itself, once.
#pragma once

#include <memory>
#include <vector>

#include "enemies/BossMachine.hpp"
#include "level/Enemy.hpp"

namespace engine {
class Emitter;
class Group;
class SpriteGroup;
class TileBlock;
}  // namespace engine

class EnemyBoss6Head;
class EnemyBoss6Guy;
class EnemyBoss6Tail;

class EnemyBoss6 : public Enemy, public BossFight {
public:
    static constexpr const char* IMAGE = "assets/images/final-boss-torso.png";
    static constexpr const char* TREADS_IMAGE = "assets/images/final-boss-treads.png";
    static constexpr const char* TILES_IMAGE = "assets/images/final-boss-tiles.png";

    enum class State : int {
        Intro = 0,
        FirstPhase = 1,
        WallBlast = 2,
        WallsFall = 3,
        Risen = 4,
        Roar = 5,
        AfterRoar = 6,
        SecondPhase = 7,
        Death = 8,
        Over = 9,
    };
    static const char* stateName(State s);

    // Where it waits (the top-left of its box, under the floor), its box
    // (torso and treads) and the frame of its torso picture.
    static constexpr double START_X = 120, START_Y = 136;
    static constexpr double BOX_W = 68, BOX_H = 45;
    static constexpr int FRAME_W = 68, FRAME_H = 29;
    static constexpr double HEALTH = 700;
    // The walls blow up on the first update below this share of the boss bar's maximum.
    static constexpr double PHASE_SHARE = 0.8;
    // The rise ends with the box's bottom on the floor's top.
    static constexpr double FLOOR_Y = 136;
    static constexpr double RISE_SPEED = 4;
    static constexpr double INTRO_TIME = 2;
    // How long the wall blast shakes the view, and the roar's length (the
    // roar sound is 2.0 s). Each state waits at most a second longer.
    static constexpr double BLAST_SHAKE_TIME = 3;
    static constexpr double ROAR_TIME = 2;
    static constexpr double LATE_GRACE = 1;
    // Pauses before the roar and after it.
    static constexpr double RISEN_TIME = 2;
    static constexpr double AFTER_ROAR_TIME = 2;
    // Horizontal speed at the top of the sway.
    static constexpr double SWAY_SPEED = 60;
    // The death: seconds of fade per unit of alpha (the fight's health reads
    // Globals::BOSS_DYING meanwhile).
    static constexpr double FADE_RATE = 0.25;

    EnemyBoss6();

    // ---- Fields beside the base's ----
    // Health after the difficulty scaling: what the rests are measured against.
    double maxHealth = HEALTH;
    std::shared_ptr<engine::Sprite> _treads;
    std::shared_ptr<EnemyBoss6Head> _head;
    // The death's sparks.
    std::shared_ptr<engine::Emitter> _sparks;
    // Carries the stinger along with the torso.
    std::shared_ptr<engine::SpriteGroup> _tail;
    std::shared_ptr<EnemyBoss6Guy> _guy;
    std::shared_ptr<EnemyBoss6Tail> _stinger;
    // The lower and the upper wall.
    std::shared_ptr<engine::TileBlock> _wall;
    std::shared_ptr<engine::TileBlock> _wall2;
    // The sway's direction and ramp (-1..1); in the death the shake's sign and size.
    double moveDir = 1;
    double moveAmt = 0;
    double speed = SWAY_SPEED;
    // Time to the next explosion (wall blast, rise, death) or end of a pause.
    double _timer = 0;
    // The three attack clocks; a burst counts its shots in negative whole
    // numbers below 0 (see burst()).
    double _bombTimer = 0;
    double _guyShootTimer = 0;
    BossMachine<State> machine;
    // Where eyes start: x for eyes flying right, then left; the candidate
    // heights, shuffled in place at every summons.
    std::vector<int> _spawnPosX{8, 224};
    std::vector<int> _spawnPosY{72, 88, 104, 120};
    double _spawnTimer = 0;
    double _fireballTimer = 0;
    // The summoned eyes, dead or alive, for re-arming (no layer holds it).
    std::shared_ptr<engine::Group> _eyes;
    std::shared_ptr<engine::Emitter> _wallExplosion;
    bool _flaming = false;
    double _shootDelay = 0;

    void update(double elapsed) override;
    // Torso, treads, head and rider show "hurt" together while hurt.
    void Animate() override;
    // Scripted: no sight, no movement decision.
    int Movement(double) override { return 0; }
    // Starts the death, only after a hit (never twice).
    void kill() override;

    // One shot of the rider: straight ahead in the first phase, aimed in the second.
    void guyShoot();
    // One bouncing bomb from the stinger.
    void shootBomb();
    // One mini eye from a side wall (always the left one in the first phase).
    void spawnEye();

    const char* bossName() const override { return "EnemyBoss6"; }
    const char* bossStateName() const override { return machine.name(); }
    // Behind the walls only the rider can be shot; in the open, the torso.
    Enemy* hitTarget() override;

    // health / maxHealth times a whole number of seconds from lo to hi.
    double rest(int lo, int hi);
    // The torso's alpha, which the whole machine shares in its death.
    double fade() const { return alpha(); }

protected:
    void onDestroy() override;

private:
    void runState(double elapsed);
    void intro(double elapsed);
    void firstPhase();
    void explosions(double elapsed);
    void wallBlast(double elapsed);
    void wallsFall(double elapsed);
    void risen(double elapsed);
    void roar(double elapsed);
    void afterRoar(double elapsed);
    void secondPhase(double elapsed);
    void dying(double elapsed);
    // The moves between states that the callbacks (or the lateness guard) make.
    void blowWalls();
    void wallsTumble();
    void roarDone();
    void attacks(double elapsed);
    void flames(double elapsed);
    void placeParts();
    void playAll(const char* torso, const char* head, bool force);
    // A weak handle on this boss for callbacks: they do nothing once it is gone.
    engine::WeakRef<EnemyBoss6> handle();
};
