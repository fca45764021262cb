// The agent the user steers through a level. One class serves both agents;
// which one is decided once, at construction, by Globals::playingAs: the gun
// agent (PLAYER_AGENT) and the melee agent (PLAYER_STING) differ in their
// speeds, their sheet, their attacks and the powers they start with.
//
// The level state makes one per level (Level::_p), draws it in lyrPlayer
// and updates it through that layer after its own frame logic: wall
// collisions and contacts run before Player::update, so the touching flags
// and onElevator that update reads describe this frame's contacts. The
// player's three companion sprites (gun, charge glow, shield bubble) live in
// lyrGun.
//
// Units: view pixels, pixels per second, seconds; y points down.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/basic.hpp"
#include "engine/sprite.hpp"
#include "level/ContactKind.hpp"
#include "level/Countdown.hpp"

class Bullet;

class Player : public engine::Sprite {
public:
    int contactKind() const override { return static_cast<int>(ContactKind::PLAYER); }
    // Builds the agent of Globals::playingAs at (X, Y), its companions added
    // to Level::lyrGun when that layer exists.
    Player(double X, double Y);

    // ---- The agent's state machines ----
    // The attack that runs. The ground strikes chain in fours (a press while
    // one runs starts the next) and the dash marks itself as the fourth, so
    // no strike starts while it runs. The number names the animation
    // ("attack-N") of the melee agent.
    enum class Attack : std::int32_t {
        NONE = -1,
        STRIKE_1 = 0,
        STRIKE_2 = 1,
        STRIKE_3 = 2,
        STRIKE_4 = 3,
        DASH = 3,
        DIVE_KICK = 5,
        SPIN = 6,
    };
    // A double tap of a direction: one tap waits for the second, and the
    // second is the dash.
    enum class Dash : std::int32_t { LEFT = -2, TAPPED_LEFT = -1, NONE = 0, TAPPED_RIGHT = 1, RIGHT = 2 };
    // The air jump: not yet armed (on the ground or in the first jump),
    // armed once jump was let go in the air, used.
    enum class DoubleJump : std::int32_t { UNARMED = 0, ARMED = 1, USED = 2 };
    // Whether the jump held now may still rise (closed once its time is up,
    // or when jump was let go with no air jump to come).
    enum class Rise { OPEN, CLOSED };

    // ---- Character constants and timers ----
    // Horizontal speed change per second while a direction is held.
    std::uint32_t _move_speed = 350;
    // Normal horizontal speed limit; the base of the dash and dive-kick speeds.
    std::uint32_t _max_speed = 50;
    // Normal vertical speed limit and full jump speed.
    std::uint32_t _jump_power = 95;
    // Invulnerability and hurt-animation time left; the level state reads it
    // before it hurts the player.
    Countdown hurt_counter = 0;
    // Gun: time to the next shot. Melee agent: time left of a ground strike.
    Countdown _attack_counter = 0;
    // Seconds the jump control has been held in this jump, while it may rise.
    double _jump_held = 0;
    Rise _rise = Rise::OPEN;
    // Cooldown after entering a door.
    Countdown _door_counter = 0;
    std::shared_ptr<engine::Sprite> _gun;
    std::string Img = "assets/images/guy.png";
    std::string GunImg = "assets/images/gun.png";
    std::shared_ptr<engine::Sprite> _gun_glow;
    double _gun_charge = 0;
    bool _gun_charge_on = false;
    DoubleJump _double_jump = DoubleJump::UNARMED;
    bool _double_jump_on = false;
    bool _shield_on = false;
    std::int32_t _shield_health = 0;
    // Until a burst bubble comes back.
    SecondsLeft _shield_timer = 0;
    bool _grenade_on = false;
    // Until the next grenade may fly.
    SecondsLeft _gren_shoot = 4.0;
    // Stomps deal 3 instead of 1 (applied by the level state).
    bool spiked_boots = false;
    // The double-tap window, then the dash time left.
    SecondsLeft _dash_counter = 0;
    // A direction press counts as a tap (set while no direction is held).
    bool _dash_go = false;
    Dash _dash = Dash::NONE;
    bool _dash_on = false;
    // Set by the level state's pickup contact while the player overlaps an
    // elevator this frame; elevator is that pickup. A weak reference: the
    // room owns its pickups and clears this when it is torn down.
    bool onElevator = false;
    engine::WeakRef<engine::Object> elevator;
    bool isInWater = false;
    // In the air.
    bool jumping = false;
    std::shared_ptr<engine::Sprite> _shield;
    Attack attack = Attack::NONE;
    // The shoot control was released since the last melee strike.
    bool didRelease = true;
    // Until the next spin may start.
    SecondsLeft _spin_counter = 0;

    // An attack runs (a dash counts: it marks itself as a strike).
    bool get_attacking() const { return attack != Attack::NONE; }
    bool get_divekicking() const { return attack == Attack::DIVE_KICK; }
    // The jump held now is still rising.
    bool rising() const { return _rise == Rise::OPEN && _jump_held > 0; }
    bool dashing() const { return _dash == Dash::LEFT || _dash == Dash::RIGHT; }

    // Dash speed factor and duration of this agent.
    double dashFactor() const;
    double dashDuration() const;

    void update(double elapsed) override;
    // Landing: the jump, the double jump and the spin are ready again; a dive
    // kick ends.
    void hitFloor();

    // Fires the gun agent's shots for one trigger pull towards direction
    // (engine::side::LEFT or RIGHT): a grenade when one is ready, the charged
    // shot when the gun is charged, and always the fan.
    void shoot(int direction);
    // One melee hit box for the current attack, in front of the agent.
    void martialHit();

    // Switches an ability on in the middle of a level (ids 0-5; others do nothing).
    void enablePower(int id);
    // Ends the current attack and bounces the player up (a dive kick that hit).
    void kicked();

    // A hit: nothing while frozen; a raised shield absorbs it; otherwise 1 s
    // of invulnerability (at 3x), the hurt sound and the health loss. In god
    // mode (Globals::GodMode, the simulator's --god) everything but the
    // health loss. Each hit that gets through is traced as "hurt" with the
    // health after it and `by`, the class (or cause, "fall") of the hit,
    // and for a shot the `shooter` that fired it when it is known.
    void hurtBy(double damage, const std::string& by, const std::string& shooter = {});
    // hurtBy with no cause named.
    void hurt(double damage) override;
    // Starts the death: the body hops, plays "dead" and stays drawn until the
    // animation ends; the companions vanish.
    void kill() override;
    // Back to life after a death at (X, Y) with full health, facing right.
    void reset(double X, double Y) override;

protected:
    void onDestroy() override;

private:
    // The gun, its charge glow and the shield bubble.
    void makeCompanions(double X, double Y, bool sting);
    void movementStep(double elapsed);
    // The dash and running, then jumping, of the movement step.
    void runStep(double elapsed, bool left, bool right);
    void jumpStep(double elapsed, bool jump);
    void chooseAnimation();
    void placeCompanions(double elapsed);
    void shieldStep(double elapsed);
    void chargeStep(double elapsed);
    // The attack input of the frame (gun firing, melee strikes).
    void attackStep(double elapsed);
    void meleeStep();
    // A shot from the pool (a spent one revived, or a new one).
    static std::shared_ptr<Bullet> takeShot();
};
