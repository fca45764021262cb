// The boss at the top of the rocket: a big eye in an armoured shell that
// hangs from a bar under the ceiling, always at (70, 30).
//
//   Closed   the shell is shut: shots bounce off it (3 s at first, then 2 s).
//   Open     the eye can be hurt; it turns toward the agent at 100 degrees a
//            second, never across straight up, and fires: one shot every
//            0.33 s after the first second, three once it is down to a third
//            of its base health. The fall clock (8 s) runs only here, and
//            each accepted hit takes a second off it.
//   Falling  when the clock runs out the eye drops out of its shell at
//            100 px/s until the floor stops it,
//   Fallen   scatters five bouncing bombs, lies there for a second,
//   Rising   and floats back up through the floor's edge to its hover height,
//            closing the shell with the fall clock back at 8 s.
//
// From its first opening on it summons mini eyes from the side walls at
// shuffled heights while it is in its shell (closed or open), faster the
// more it is hurt. Unlike the first two bosses, a state it moves to takes
// effect on its next update: each update runs the current state's block
// alone.
//
// Its death flashes the view, throws sparks, clears every enemy shot and
// kills and destroys every enemy of the room, the mini eyes and itself
// among them, and reports -20 as the boss's health.
#pragma once

#include <memory>
#include <vector>

#include "enemies/BossMachine.hpp"
#include "enemies/OwnedTrail.hpp"
#include "level/Enemy.hpp"

namespace engine {
class Emitter;
class Group;
}  // namespace engine

class EnemyBoss4 : public Enemy, public BossFight {
public:
    static constexpr const char* IMAGE = "assets/images/eye_boss.png";
    static constexpr const char* BAR_IMAGE = "assets/images/eye_boss_bar.png";
    static constexpr const char* SHELL_IMAGE = "assets/images/eye_boss_shell.png";

    enum class State : int { Closed = 0, Open = 1, Falling = 2, Fallen = 3, Rising = 4 };
    static const char* stateName(State s);

    // Where it hangs (the top-left of its 28x28 box) and where the bar is.
    static constexpr double HOME_X = 70, HOME_Y = 30;
    static constexpr double BAR_X = 51, BAR_Y = 26;
    static constexpr double SIZE = 28;
    // Base health; the health ratio of the timers is health / this on both
    // difficulties.
    static constexpr double HEALTH = 240;
    // Shut time before the first opening, and after every closing.
    static constexpr double FIRST_CLOSED_TIME = 3;
    static constexpr double CLOSED_TIME = 2;
    // Open time: OPEN_TIME + OPEN_SPREAD x ratio x (0 to 1).
    static constexpr double OPEN_TIME = 1.66;
    static constexpr double OPEN_SPREAD = 2;
    // Open time before the fall, shortened by a second per accepted hit.
    static constexpr double FALL_CLOCK = 8;
    static constexpr double FALL_HIT_COST = 1;
    static constexpr double TURN_SPEED = 100;  // degrees per second
    // The first shot waits a second after the opening; then one per SHOT_GAP.
    static constexpr double FIRST_SHOT = 1;
    static constexpr double SHOT_GAP = 0.33;
    // Summons: SPAWN_BASE + SPAWN_SPREAD x ratio x (1 to 2) seconds apart.
    static constexpr double SPAWN_BASE = 0.2;
    static constexpr double SPAWN_SPREAD = 1.2;
    static constexpr double FALL_SPEED = 100;
    static constexpr double RISE_SPEED = 50;
    static constexpr double LIE_TIME = 1;
    static constexpr int BOMBS = 5;

    // Always at its home; the room asks for it without a place.
    EnemyBoss4();

    // ---- Fields beside the base's ----
    // The bar the shell hangs from, and the shell (opens, closes and turns
    // with the eye; never moves).
    std::shared_ptr<engine::Sprite> _bar;
    std::shared_ptr<engine::Sprite> _shell;
    BossMachine<State> machine;
    // Time to the next opening (closed) or closing (open).
    double _timer = FIRST_CLOSED_TIME;
    // Set at the first opening; mini eyes come only from then on.
    bool initialized = false;
    // The angle the eye turns toward (set on every turn step).
    double _wantAngle = 90;
    // Where summoned eyes start: the left or right wall, and three heights
    // (shuffled in place at every summons).
    std::vector<int> _spawnPosX{8, 152};
    std::vector<int> _spawnPosY{56, 72, 88};
    double _spawnTimer = 0;
    // Open time left before the fall; then the time lying on the floor.
    double _fallTimer = FALL_CLOCK;
    // Hover height: y of the box.
    double _baseY = HOME_Y;
    double maxHealth = HEALTH;
    double _shootTimer = 0.2;
    std::shared_ptr<engine::Emitter> _sparks;
    // The summoned eyes, dead or alive, for re-arming (no layer holds it).
    std::shared_ptr<engine::Group> _eyes;
    OwnedTrail trail{Trail::STYLE_SCARY, 1.0};

    void update(double elapsed) override;
    // The base picture ("hurt", else "idle"); down out of its shell,
    // "hurt-fell" while hurt, else "fallen".
    void Animate() override;
    // A hit while open and not in hurt time costs a second of the fall clock.
    void hurt(double damage) override;
    // Landing: five bombs and a jolt.
    void hitFloor() override;
    void kill() override;

    // One turn step toward the agent.
    void adjustAngle(double elapsed);
    // Shuts the shell for CLOSED_TIME.
    void close();
    void shootBullet();
    void shootBombs();
    void spawnEye();

    // health / maxHealth: what scales the open time and the summons.
    double ratio() const { return health / maxHealth; }

    const char* bossName() const override { return "EnemyBoss4"; }
    const char* bossStateName() const override { return machine.name(); }
    // Shots always land on the eye (the shell stops them by its closing).
    Enemy* hitTarget() override { return this; }

protected:
    void onDestroy() override;

private:
    void runState(double elapsed);
    void closed(double elapsed);
    void open(double elapsed);
    void fallen(double elapsed);
    void rising();
    void fall();
    double nextSpawnTime() const;
    // A shot of life SHOT_LIFE along d degrees (screen angles: 0 right, 90 down).
    void shootAlong(double d);
};
