// The boss of the moon's flooded grotto: a shark drawn from three sprites
// (head, trunk, tail) that lines up as one 56-pixel body. It never stays in
// view for long: it makes passes from one side of the view to the other,
// and once it has left the view it chooses the next one.
//
//   Start        the first pass is always a charge from the right.
//   EnterCharge  after a wait it swims in at 50 px/s until only its head and
//                the front of its trunk are in view (x 144 from the right, its
//                right edge at 16 from the left), and
//   Wait         peeks there (2 s from the right, 1.5 s from the left),
//   Charge       then charges across at 350 px/s, jaws open.
//   Choose       out of view, a new pass: most often a charge or a fish pass
//                at a random depth from either side; sometimes (1 in 5) the
//                slow approach of Follow.
//   EnterFish    in and peek as for a charge, then
//   WaitFish     wait, and
//   FishPass     swim across at 50 px/s spitting a fish every 0.66 s.
//   Follow       swims in at 20 px/s toward the agent for 6 s, turning to
//                face it, stops, and
//   Shoot        fires three-way spreads from its mouth every 0.4 s for 3 s;
//                then it waits and charges.
//
// Bubbles stream from its tail while the tail is in view. Head and tail are
// plain sprites placed beside the trunk by its facing. It can be hurt all
// the time; at its death it flings itself up and away, and every fish it spat
// dies with it.
#pragma once

#include <memory>
#include <vector>

#include "enemies/BossMachine.hpp"
#include "engine/basic.hpp"
#include "level/Enemy.hpp"

namespace engine {
class Emitter;
class Group;
}  // namespace engine
class EnemyFish;

class EnemyBoss5 : public Enemy, public BossFight {
public:
    static constexpr const char* TRUNK_IMAGE = "assets/images/shark-trunk.png";
    static constexpr const char* HEAD_IMAGE = "assets/images/shark-head.png";
    static constexpr const char* TAIL_IMAGE = "assets/images/shark-tail.png";

    enum class State : int {
        Start = 0,
        EnterCharge = 1,
        Wait = 2,
        Choose = 3,
        Charge = 4,
        FishPass = 5,
        EnterFish = 6,
        WaitFish = 7,
        Follow = 8,
        Shoot = 9,
    };
    static const char* stateName(State s);

    static constexpr double HEALTH = 450;
    // Where the room asks for it (it moves out of view at once).
    static constexpr double START_X = 67, START_Y = 174;
    // The whole body: head 18, trunk 30, tail 8; the band of its 32 rows.
    static constexpr double LENGTH = 56, BAND = 16;
    static constexpr double HEAD_W = 18, TAIL_W = 8;
    // The trunk picture lies this far right of the box, facing left or right.
    static constexpr double TRUNK_OFFSET_LEFT = -18, TRUNK_OFFSET_RIGHT = -8;
    // The view's width: every pass is measured from it.
    static constexpr double VIEW_W = 160;
    // Out-of-view margin of the passes.
    static constexpr double MARGIN = 20;
    // The first pass: from here, at this depth, after this wait.
    static constexpr double FIRST_X = VIEW_W + 100, FIRST_Y = 144, FIRST_WAIT = 1;
    // Peek positions: the box's left edge from the right, its right edge from the left.
    static constexpr double PEEK_RIGHT = 144, PEEK_LEFT = 16;
    static constexpr double PEEK_TIME_RIGHT = 2, PEEK_TIME_LEFT = 1.5;
    static constexpr double ENTER_SPEED = 50;
    static constexpr double CHARGE_SPEED = 350;
    static constexpr double FISH_PASS_SPEED = 50;
    static constexpr double FISH_GAP = 0.66;
    static constexpr double FOLLOW_SPEED = 20;
    static constexpr double FOLLOW_TIME = 6;
    static constexpr double SHOOT_TIME = 3;
    static constexpr double SPREAD_GAP = 0.4;
    static constexpr double SPREAD_SPEED = 200;
    static constexpr double SPREAD_LIFE = 2;
    static constexpr int BUBBLES_PER_STEP = 2;
    static constexpr double DEATH_VX = -170, DEATH_VY = -80;

    // At its start point; the room asks for it without a place.
    EnemyBoss5();

    // ---- Fields beside the base's ----
    std::shared_ptr<engine::Sprite> _head;
    std::shared_ptr<engine::Sprite> _tail;
    BossMachine<State> machine;
    double _timer = 0;
    std::shared_ptr<engine::Emitter> _sparks;
    // Time to the next spread while shooting; kept between visits.
    double _shootTimer = 0;
    // Every fish it has spat.
    std::vector<engine::WeakRef<EnemyFish>> _fish;
    // The bubble pool, drawn over the water.
    std::shared_ptr<engine::Group> _bubbles;

    void update(double elapsed) override;
    // Head and tail take their places, then the trunk is drawn.
    void draw(engine::Renderer& renderer, const engine::Camera& camera) override;
    // Turns head, tail and trunk together (safe before the parts exist).
    void setFacing(int dir) override;
    // "hurt" on all three while hurt; otherwise each goes back to its rest
    // picture when the current one has finished.
    void Animate() override;
    // Scripted: no sight and no movement decision.
    int Movement(double) override { return 0; }
    void kill() override;

    // A three-way spread from the mouth, about the way it faces.
    void shoot();

    const char* bossName() const override { return "EnemyBoss5"; }
    const char* bossStateName() const override { return machine.name(); }
    Enemy* hitTarget() override { return this; }

protected:
    void onDestroy() override;

private:
    void runState(double elapsed);
    void start();
    // Entering for a pass and peeking; moves to `next` at the peek position.
    void enterAndPeek(double elapsed, State next);
    // Waiting at the peek position, then off at `speed` into `next`.
    void waitThen(double elapsed, double speed, State next);
    void choose();
    void charge();
    void fishPass(double elapsed);
    void follow(double elapsed);
    void shooting(double elapsed);
    // The pass is over once the whole body is MARGIN beyond the view.
    bool leftTheView() const;
    void spitFish();
    void releaseBubbles();
    // Head and tail beside the trunk by its facing.
    void placeParts();
    // The head's "open", restarted.
    void openJaws();
    engine::Point centre() const { return {x + width / 2, y + height / 2}; }
};
