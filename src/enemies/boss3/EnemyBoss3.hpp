// The boss at the end of the third level: a walking mech on a conveyor.
//
// The boss itself is an invisible 60x70 hit box that builds and steers the
// machine out of pieces: two legs and a rear arm (plain sprites made with
// it), and on its first update a body that takes no damage, a head through
// which every hit reaches the boss, the front arm with the gun, five lava
// flows down the left edge, and the room's own black screen, conveyor floor
// and scrolling backdrops.
//
// The fight runs on clocks, not steps: the room and the agent are carried
// left at 24 px/s toward the mech and the lava; a pair of breakable blocks
// leaves the right edge every 0.662 s, row by row up and down, so a zig-zag
// wall drifts toward the mech, which breaks what reaches its box; a comet
// crosses the room every 2 s; the mech strides forward every 20 s and backs
// off again; and its arm aims at the agent, then fires a one-second burst of
// aimed bullets. At half its base health (125 on both difficulties) the
// second phase starts: the comets come every 1.5 s at the agent's height
// and the bursts come less often.
//
// Everything but the base update (animation and motion) runs while the
// level is frozen. Its death flashes the view and, when it was worn down,
// throws its pieces apart; the wall of blocks stops.
#pragma once

#include <array>
#include <memory>

#include "enemies/BossMachine.hpp"
#include "level/Enemy.hpp"

namespace engine {
class Emitter;
class TileBlock;
}  // namespace engine

class EnemyBoss3Body;
class EnemyBoss3Head;

class EnemyBoss3 : public Enemy, public BossFight {
public:
    static constexpr const char* IMAGE = "assets/images/boss_leg4.png";
    static constexpr const char* REAR_LEG_IMAGE = "assets/images/boss_leg4.png";
    static constexpr const char* FRONT_LEG_IMAGE = "assets/images/boss_leg3.png";
    static constexpr const char* REAR_ARM_IMAGE = "assets/images/boss_arm2.png";
    static constexpr const char* GUN_ARM_IMAGE = "assets/images/boss_arm.png";
    static constexpr const char* FLOOR_IMAGE = "assets/images/boss_tile1.jpg";
    static constexpr const char* FAR_BACK_IMAGE = "assets/images/boss_tile2.png";
    static constexpr const char* NEAR_BACK_IMAGE = "assets/images/boss_tile3.png";

    // The phases, by what is left of the base health.
    enum class State : int { FirstPhase = 1, SecondPhase = 2 };
    static const char* stateName(State s);

    // Base health: the phases compare health with half of it on both
    // difficulties.
    static constexpr double MAX_HEALTH = 250;
    // The room and the agent scroll left at this speed.
    static constexpr double ROOM_SPEED = -24;
    // The far backdrop scrolls this much slower.
    static constexpr double FAR_BACK_SLOWER = 15;
    // Floor blocks wrap from FLOOR_WRAP_AT to FLOOR_WRAP_TO, backdrop blocks
    // from BACK_WRAP_AT to BACK_WRAP_TO.
    static constexpr double FLOOR_WRAP_AT = -200, FLOOR_WRAP_TO = 200;
    static constexpr double BACK_WRAP_AT = -224, BACK_WRAP_TO = 224;
    // A pair of blocks every BREAK_TIME at the right edge, in rows
    // BREAK_TOP + 8 x row.
    static constexpr double BREAK_TIME = 0.662;
    static constexpr double BREAK_X = 223, BREAK_TOP = 40;
    static constexpr int BREAK_HEALTH = 3;
    // Comets: every COMET_TIME (LATE_COMET_TIME below half health).
    static constexpr double COMET_TIME = 2.0, LATE_COMET_TIME = 1.5;
    static constexpr double COMET_X = 16;
    // The walk cycle: forward at WALK_SPEED until WALK_TIME - STRIDE_TIME,
    // then back at BACK_SPEED until the box is at BACK_LIMIT.
    static constexpr double WALK_TIME = 20, STRIDE_TIME = 5;
    static constexpr double WALK_SPEED = 10, BACK_SPEED = -5, BACK_LIMIT = 30;
    // The shooting clock: it starts at FIRST_SHOT_COUNT, fires while between
    // FIRE_FROM and FIRE_TO, aims below FIRE_FROM, and is set back to
    // SHOT_CYCLE at SHOT_RESET (first phase) or LATE_SHOT_CYCLE at 0.
    static constexpr double FIRST_SHOT_COUNT = 8;
    static constexpr double SHOT_CYCLE = 12, SHOT_RESET = 5, LATE_SHOT_CYCLE = 11;
    static constexpr double FIRE_FROM = 9, FIRE_TO = 10;
    // Bullets leave this far out along the aim, at this speed.
    static constexpr double MUZZLE_REACH = 65, BULLET_SPEED = 128;
    static constexpr double BULLET_LIFE = 3.0;
    static constexpr int BULLET_SPREAD = 5;

    // X, Y: where the room puts it; the hit box lies at (X + 13, Y + 6).
    EnemyBoss3(double X, double Y);

    BossMachine<State> machine;
    double _max_health = MAX_HEALTH;
    // The pieces: legs and the rear arm from the start, the rest from the
    // first update (null until then).
    std::shared_ptr<engine::Sprite> _arm, _arm2, _leg, _leg2;
    std::shared_ptr<EnemyBoss3Head> _head;
    std::shared_ptr<EnemyBoss3Body> _body;
    bool _added_parts = false;
    double _comet_counter = 0;
    double _walk_counter = 0;
    double _shot_count = FIRST_SHOT_COUNT;
    // Direction of the next burst (0 right, 90 up).
    double _shot_angle = 0;
    double _break_count = 0;
    // 0 while the block row climbs, 1 while it descends.
    int _break_dir = 0;
    int _break_which = 0;
    double _room_speed = ROOM_SPEED;
    std::shared_ptr<engine::TileBlock> _floor1, _floor2;
    std::shared_ptr<engine::TileBlock> _back1, _back2, _back3, _back4;
    std::shared_ptr<engine::Sprite> _blackOut;
    std::shared_ptr<engine::Emitter> _sparks;
    std::shared_ptr<engine::Emitter> _explode;

    void update(double elapsed) override;
    // The gun arm: "attack" while it holds or fires, "normal" while it aims.
    void Animate() override;
    int Movement(double elapsed) override;
    void kill() override;

    // One block of the wall (a broken one brought back, or a new one).
    void createBreak(double X, double Y);
    // One bullet of a burst, a little scattered.
    void shootBullet(double X, double Y, double VX, double VY);
    // Steps the block row up or down.
    void stepBreakRow();

    // Above half the base health (the first phase).
    bool firstPhase() const { return health > _max_health * 0.5; }

    const char* bossName() const override { return "EnemyBoss3"; }
    const char* bossStateName() const override { return machine.name(); }
    // Only the head passes hits on (none before it is built).
    Enemy* hitTarget() override;

protected:
    void onDestroy() override;

private:
    void addParts();
    void breakWhatItReaches();
    void launchBlocks(double elapsed);
    void scroll(double elapsed);
    void freeDriftedBlocks();
    void placePieces();
    void launchComet(double elapsed);
    void walk(double elapsed);
    void shoot(double elapsed);
    void throwPiecesApart();
    void dropPieces();
    // Each floor, far and near backdrop block.
    std::array<std::shared_ptr<engine::TileBlock>*, 6> roomPieces();
};
