#include "level/Player.hpp"

#include <algorithm>
#include <vector>

#include "engine/collision.hpp"
#include "engine/core.hpp"
#include "engine/game.hpp"
#include "engine/group.hpp"
#include "engine/log.hpp"
#include "level/Bullet.hpp"
#include "level/PowerMeter.hpp"
#include "level/Level.hpp"
#include "shell/Globals.hpp"
#include "shell/UIControl.hpp"

namespace side = engine::side;

namespace {

bool held(int control) { return UIControl::isPressed({control}); }
bool releasedNow(int control) { return UIControl::wasJustReleased({control}); }

bool frozen() { return Globals::Freeze || Globals::PFreeze; }

bool isStingPlaying() { return Globals::playingAs == Globals::PLAYER_STING; }

// The power at id of the running level's list; one beyond it is off.
bool powerOn(int id) {
    const auto& powers = Level::EnabledPowers;
    return id >= 0 && static_cast<std::size_t>(id) < powers.size() && powers[static_cast<std::size_t>(id)];
}

void addToGunLayer(const std::shared_ptr<engine::Sprite>& sprite) {
    if (Level::lyrGun) Level::lyrGun->add(sprite);
}

using Attack = Player::Attack;
using Dash = Player::Dash;
using DoubleJump = Player::DoubleJump;
using Rise = Player::Rise;

// A ground strike or the dash: both end with the attack counter.
bool endsWithCounter(Attack a) { return a >= Attack::STRIKE_1 && a <= Attack::STRIKE_4; }

// The strike a press starts while `a` still runs: the chain wraps after four.
Attack nextStrike(Attack a) { return static_cast<Attack>((static_cast<int>(a) + 1) % 4); }

std::string animationOf(Attack a) { return "attack-" + std::to_string(static_cast<int>(a)); }

// One more tap towards `step` (-1 left, +1 right).
Dash tapped(Dash d, int step) { return static_cast<Dash>(static_cast<int>(d) + step); }

}  // namespace

Player::Player(double X, double Y) : engine::Sprite(X, Y) {
    const bool sting = isStingPlaying();
    if (sting) {
        _move_speed = 450;
        _max_speed = 65;
        _jump_power = 105;
        _dash_on = true;
        _double_jump_on = true;
        spiked_boots = true;
        Img = "assets/images/sting.png";
    } else {
        _gun_charge_on = powerOn(Globals::MEDAL_CHARGE);
        _dash_on = powerOn(Globals::MEDAL_DASH);
        _grenade_on = powerOn(Globals::MEDAL_GRENADE);
        _double_jump_on = powerOn(Globals::MEDAL_DJUMP);
        _shield_on = powerOn(Globals::MEDAL_SHIELD);
        spiked_boots = powerOn(Globals::MEDAL_BOOTS);
        // One costume: the first enabled in this order (the captain before the beard).
        struct Costume {
            int id;
            const char* body;
            const char* gun;
        };
        static const Costume costumes[] = {
            {Globals::MEDAL_YETI, "assets/images/yeti_suit.png", "assets/images/gun2.png"},
            {Globals::MEDAL_NINJA, "assets/images/guy_ninja.png", "assets/images/gun2.png"},
            {Globals::MEDAL_CAPT, "assets/images/guy_captain.png", nullptr},
            {Globals::MEDAL_BEARD, "assets/images/beard_bro.png", nullptr},
            {Globals::MEDAL_BAT, "assets/images/bat_guy.png", "assets/images/gun2.png"},
        };
        for (const Costume& c : costumes) {
            if (!powerOn(c.id)) continue;
            Img = c.body;
            if (c.gun) GunImg = c.gun;
            break;
        }
    }

    loadGraphic(Img, true, 12, 12);
    setFacingFlip(side::LEFT, true, false);
    setFacingFlip(side::RIGHT, false, false);
    width = 5;
    height = 11;
    offset = {4, 1};
    drag.x = 150;
    acceleration.y = 420;
    _gren_shoot = 4.0;
    maxVelocity = {static_cast<double>(_max_speed), static_cast<double>(_jump_power)};

    animation.add("normal", {0, 1, 2, 3}, 10, false);
    animation.add("jump", {2}, 30, false);
    animation.add("stopped", {0}, 30, false);
    animation.add("hurt", {4, 1}, 5, false);
    animation.add("dead", {5, 6, 7, 8, 9, 10, 11, 12, 13}, 12, false);
    if (sting) {
        animation.add("spin", {21, 22, 23, 15}, 12, true);
        animation.add("attack-0", {19, 19, 19}, 7, false);
        animation.add("attack-1", {18, 18, 18}, 7, false);
        animation.add("attack-2", {16, 16, 16}, 7, false);
        animation.add("attack-3", {17, 17, 17}, 7, false);
        animation.add("attack-5", {20}, 7, false);
        animation.add("attack-6", {24, 25, 26, 27}, 12, false);
    }
    setFacing(side::RIGHT);
    makeCompanions(X, Y, sting);
}

void Player::makeCompanions(double X, double Y, bool sting) {
    // The gun lies exactly over the body: same frame size, box and offset.
    _gun = std::make_shared<engine::Sprite>(X, Y);
    _gun->loadGraphic(GunImg, true, 12, 12);
    _gun->setFacingFlip(side::LEFT, true, false);
    _gun->setFacingFlip(side::RIGHT, false, false);
    _gun->width = 5;
    _gun->height = 11;
    _gun->offset = {4, 1};
    _gun->animation.add("normal", {0}, 30, false);
    _gun->animation.add("attack", {1, 2, 0}, 7, false);
    _gun->animation.play("normal");
    _gun->visible = !sting;
    addToGunLayer(_gun);

    _gun_glow = std::make_shared<engine::Sprite>(X, Y);
    _gun_glow->loadGraphic("assets/images/gun_glow.png", true, 12, 12);
    _gun_glow->setFacingFlip(side::LEFT, true, false);
    _gun_glow->setFacingFlip(side::RIGHT, false, false);
    _gun_glow->animation.add("0", {0}, 30, false);
    _gun_glow->animation.add("1", {0, 1}, 8, false);
    _gun_glow->animation.add("2", {2, 3}, 12, false);
    _gun_glow->animation.add("3", {2, 3, 4}, 14, false);
    _gun_glow->visible = !sting;
    addToGunLayer(_gun_glow);

    // The bubble starts down with no wait, so it rises on the first update
    // when the power is on.
    _shield = std::make_shared<engine::Sprite>(X, Y);
    _shield->loadGraphic("assets/images/bubble.png", true, 12, 12);
    _shield->setFacingFlip(side::LEFT, true, false);
    _shield->setFacingFlip(side::RIGHT, false, false);
    _shield->width = 10;
    _shield->height = 12;
    _shield->offset = {1, 0};
    _shield->setAlpha(0.66);
    std::vector<int> glint(22, 0);
    glint.insert(glint.end(), {1, 2, 3});
    _shield->animation.add("normal", glint, 12, true);
    _shield->animation.add("pop", {4, 5}, 6, false);
    addToGunLayer(_shield);
    _shield->kill();
    _shield_timer = 0;
    _shield_health = 0;
}

double Player::dashFactor() const { return isStingPlaying() ? 5 : 4; }
double Player::dashDuration() const { return isStingPlaying() ? 0.3 : 0.1; }

void Player::update(double elapsed) {
    // 1. Dying: the body falls while "dead" plays, then it is gone.
    if (!alive) {
        if (animation.finished())
            exists = false;
        else
            engine::Sprite::update(elapsed);
        return;
    }

    // 2. Landing, from the wall contacts of this frame.
    jumping = true;
    if (isTouching(side::FLOOR)) {
        jumping = false;
        hitFloor();
    }

    // 3. Timers that run frozen or not.
    hurt_counter.tick(elapsed);
    _attack_counter.tick(elapsed);
    // A ground strike or the dash marker ends with the counter; the dive
    // kick and the spin end their own way.
    if (_attack_counter <= 0 && endsWithCounter(attack)) attack = Attack::NONE;
    _gren_shoot.tick(elapsed);

    // 4. Letting go of shoot allows the next melee strike.
    if (releasedNow(Globals::KEY_SHOOT)) didRelease = true;

    const bool sting = isStingPlaying();
    // 5. A frozen player ignores its controls; gravity and walls still act.
    if (!frozen()) {
        // 6. The wait before the next spin.
        _spin_counter.tick(elapsed);

        // 7. Water.
        const bool wasInWater = isInWater;
        isInWater = Level::lyrWater && engine::overlap(*this, *Level::lyrWater);
        if (isInWater != wasInWater) Level::splash(engine::toInt(last.x), engine::toInt(last.y + height / 2));

        // 8. The dash's speed factor, which also bounds the dive kick.
        const double factor = dashFactor();

        // 9. The spin ends with its animation.
        if (attack == Attack::SPIN && animation.finished()) attack = Attack::NONE;

        // 10. Movement by attack state.
        if (attack == Attack::SPIN) {
            velocity = {0, 0};
        } else if (attack == Attack::DIVE_KICK) {
            maxVelocity = {_max_speed * factor, _max_speed * factor};
            const double toward = facing() == side::LEFT ? -1.0 : 1.0;
            velocity = {2.0 * _max_speed * toward, 2.0 * _max_speed};
        } else if (attack == Attack::NONE) {
            movementStep(elapsed);
        } else if (sting && !dashing()) {
            // A strike may turn around while it runs.
            if (held(Globals::KEY_LEFT))
                setFacing(side::LEFT);
            else if (held(Globals::KEY_RIGHT))
                setFacing(side::RIGHT);
        }

        // 11. Water slows both ways, once per frame.
        if (isInWater) {
            velocity.x *= 0.9;
            velocity.y *= 0.9;
        }

        // 12. Companion and strike animations.
        if (!sting) {
            if (_gun) _gun->animation.play(_attack_counter > 0 ? "attack" : "normal");
        } else if (attack != Attack::NONE && attack != Attack::SPIN) {
            // A strike keeps a fresh hit box in front of the agent for as long as it runs.
            animation.play(animationOf(attack), true);
            martialHit();
        }

        // 13. The body's animation for the frame.
        chooseAnimation();
    }

    // 14. Velocity, gravity, drag and speed limits.
    engine::Sprite::update(elapsed);

    // 15. The gun and the shield follow the body.
    placeCompanions(elapsed);

    // 16. The attack input: the gun fires, or a melee strike starts.
    if (!frozen()) attackStep(elapsed);
}

void Player::movementStep(double elapsed) {
    const bool left = held(Globals::KEY_LEFT);
    const bool right = held(Globals::KEY_RIGHT);
    const bool jump = held(Globals::KEY_JUMP);
    const bool up = held(Globals::KEY_UP);

    // 1-3. The dash and running.
    runStep(elapsed, left, right);
    // 4-6. Jumping.
    jumpStep(elapsed, jump);

    // 7. Elevator: an updraft that holds the rider at the middle of its cell.
    // The hold takes the rider's sideways speed too: a direction held while
    // it rides would otherwise carry it off the middle within the step, into
    // the side of the shaft, where the shaft's mouth stops it as a ceiling.
    if (up && onElevator) {
        velocity.y = -60;
        if (auto lift = elevator.get()) {
            x = lift->x + 1;
            velocity.x = 0;
        }
        if (engine::G::hasGame() && engine::G::random().floatIn(0, 100) < 20)
            Globals::playSound(Globals::SOUND_ELEVATOR);
    }

    // 8. Door: the level state switches rooms at the start of its next update.
    if (up && Level::onDoor && Level::toDoor[0] != -1 && _door_counter <= 0) {
        _door_counter = 2.0;
        Level::roomSwitch = true;
        return;
    }
    _door_counter.tick(elapsed);
}

void Player::runStep(double elapsed, bool left, bool right) {
    const double factor = dashFactor();
    // 1. The double-tap window, then the dash itself.
    if (_dash_counter.running()) {
        _dash_counter.tick(elapsed);
        if (_dash == Dash::LEFT) {
            maxVelocity.x = _max_speed * factor;
            velocity.x = -(_max_speed * factor);
            attack = Attack::DASH;
        } else if (_dash == Dash::RIGHT) {
            maxVelocity.x = _max_speed * factor;
            velocity.x = _max_speed * factor;
            attack = Attack::DASH;
        } else {
            attack = Attack::NONE;
        }
    }
    if (_dash_counter <= 0) {
        _dash_counter = 0;
        _dash = Dash::NONE;
        maxVelocity.x = _max_speed;
    }

    // 2. A direction pressed after none was held is a tap.
    if (!left && !right && _dash_on) _dash_go = true;

    // 3. Running; holding shoot keeps the facing so the player can back away firing.
    const bool shooting = held(Globals::KEY_SHOOT);
    if ((left || right) && !dashing()) {
        const int toward = left ? -1 : 1;
        if (!shooting) setFacing(left ? side::LEFT : side::RIGHT);
        if (left) velocity.x -= _move_speed * elapsed;
        else velocity.x += _move_speed * elapsed;
        if (_dash_go) {
            _dash = tapped(_dash, toward);
            _dash_counter = 0.2;
            if (dashing()) {
                attack = Attack::DASH;
                _dash_counter = dashDuration();
                Globals::playSound(Globals::SOUND_DASH);
            }
        }
        _dash_go = false;
    }
}

void Player::jumpStep(double elapsed, bool jump) {
    // 4. The double jump is armed once jump is let go (or at once when
    // walking off a ledge).
    if (!jump && _double_jump == DoubleJump::UNARMED && _double_jump_on) {
        _double_jump = DoubleJump::ARMED;
        _rise = Rise::OPEN;
        _jump_held = 0;
    }

    // 5. Jump input.
    if (_rise == Rise::OPEN && jump) {
        jumping = true;
        if (_double_jump == DoubleJump::ARMED) _double_jump = DoubleJump::USED;
        if (_jump_held == 0) {
            Globals::playSound(Globals::SOUND_JUMP);
            engine::EventLog::emit("jump", {{"x", x}, {"y", y}});
        }
        _jump_held += elapsed;
        // In water the rise has no time limit.
        if (_jump_held > 0.25 && !isInWater) _rise = Rise::CLOSED;
    } else if (_double_jump != DoubleJump::ARMED) {
        // An armed double jump keeps its rise open.
        _rise = Rise::CLOSED;
    }

    // 6. Rise.
    if (rising()) {
        jumping = true;
        velocity.y = _jump_held < 0.065 ? -70 : -maxVelocity.y;
    }
}

void Player::chooseAnimation() {
    if (hurt_counter > 0) {
        animation.play("hurt");
        return;
    }
    if (attack != Attack::NONE) return;
    if (jumping) {
        // The somersault loops, so playing it again leaves it running.
        if (isStingPlaying() && _double_jump == DoubleJump::USED)
            animation.play("spin");
        else
            animation.play("jump");
    } else {
        animation.play(velocity.x == 0 ? "stopped" : "normal");
    }
}

void Player::hitFloor() {
    _rise = Rise::OPEN;
    _jump_held = 0;
    _double_jump = DoubleJump::UNARMED;
    jumping = false;
    if (attack == Attack::DIVE_KICK) {
        maxVelocity.y = _jump_power;
        attack = Attack::NONE;
    }
    _spin_counter = 0;
}

void Player::placeCompanions(double elapsed) {
    if (_gun) {
        _gun->x = x;
        _gun->y = y;
        _gun->setFacing(facing());
    }
    shieldStep(elapsed);
}

void Player::shieldStep(double elapsed) {
    if (!_shield_on || !_shield) return;
    if (!_shield->alive) {
        if (_shield->exists) {
            // Popping: gone once the burst has played.
            if (_shield->animation.finished()) _shield->exists = false;
        } else if (_shield_timer <= 0) {
            _shield->revive();
            _shield->animation.play("normal");
            _shield_health = 1;
        } else if (!frozen()) {
            _shield_timer.tick(elapsed);
        }
    }
    _shield->setFacing(facing());
    _shield->x = facing() == side::LEFT ? x - 4 : x - 2;
    _shield->y = y - 1;
}

void Player::attackStep(double elapsed) {
    if (isStingPlaying()) {
        meleeStep();
        return;
    }
    // Holding the trigger fires again each time the cooldown runs out; every
    // shot clears the charge, so only a pause in firing charges the gun.
    if (held(Globals::KEY_SHOOT) && _attack_counter <= 0) {
        _attack_counter = 1.25 - std::min(0.1 * Globals::rapid, 0.5);
        Globals::playSound(Globals::SOUND_SHOOT);
        if (_gun) _gun->animation.play("attack");
        shoot(facing());
        _gun_charge = 0;
    }
    chargeStep(elapsed);
}

void Player::meleeStep() {
    const bool inTheAir = attack == Attack::DIVE_KICK || attack == Attack::SPIN;
    if (!held(Globals::KEY_SHOOT) || inTheAir || !didRelease || _dash != Dash::NONE) return;
    const double toward = facing() == side::LEFT ? -1.0 : 1.0;
    if (held(Globals::KEY_UP) && _spin_counter <= 0 && jumping) {
        // The spin: the agent hangs still while it plays.
        attack = Attack::SPIN;
        velocity = {0, 0};
        _spin_counter = 1.0;
    } else if (jumping) {
        attack = Attack::DIVE_KICK;
        velocity = {2.0 * _max_speed * toward, 2.0 * _max_speed};
        _attack_counter = 0;
    } else {
        // A press while the previous strike still runs chains the next one.
        attack = _attack_counter > 0 ? nextStrike(attack) : Attack::STRIKE_1;
        // Whole pixels per second: 26 for the melee agent.
        velocity.x = engine::toInt(0.4 * _max_speed) * toward;
        _attack_counter = 1.0;
    }
    animation.play(animationOf(attack), true);
    didRelease = false;
    martialHit();
}

std::shared_ptr<Bullet> Player::takeShot() {
    std::shared_ptr<Bullet> shot;
    if (Level::lyrPBullets) shot = Level::lyrPBullets->recycle<Bullet>();
    if (!shot) {
        shot = std::make_shared<Bullet>();
        Level::_pBullets.push_back(shot);
    }
    return shot;
}

void Player::shoot(int direction) {
    const double s = direction == side::RIGHT ? 100 : -100;
    double muzzleX = x, muzzleY = y + 4;
    if (_gun) muzzleX = _gun->facing() == side::RIGHT ? _gun->x + _gun->width : _gun->x - _gun->width;
    auto fire = [&](double vx, double vy, int type, double ay) {
        std::shared_ptr<Bullet> shot = takeShot();
        shot->respawn(muzzleX, muzzleY, vx, vy, type, ay);
        if (Level::lyrPBullets) Level::lyrPBullets->add(shot);
    };
    if (_grenade_on && _gren_shoot <= 0) {
        _gren_shoot = 3.0;
        fire(direction == side::RIGHT ? 2 * s - 70 : 2 * s + 70, -160, 4, 450);
    }
    if (_gun_charge >= 1) fire(2 * s, 0, 15, 0);
    // The fan: the first shot flies level, each further one climbs more steeply.
    const int n = std::clamp(Globals::spread + 1, 1, 6);
    const int type = std::min(Globals::explode, 5);
    for (int i = 0; i < n; ++i) fire(s, -15.0 * i * (i + 1) / 2, type, 0);
}

void Player::martialHit() {
    // Offsets of the hit box centre from the agent's position, by attack.
    struct Place {
        Attack attack;
        double right, left, y;
    };
    static constexpr Place places[] = {{Attack::STRIKE_1, 8, -3, 4},  {Attack::STRIKE_2, 8, -3, 5},
                                       {Attack::STRIKE_3, 8, -3, 3},  {Attack::STRIKE_4, 8, -3, 6},
                                       {Attack::DIVE_KICK, 8, -3, 10}, {Attack::SPIN, 2, 2, 6}};
    double ox = 0, oy = 0;
    for (const Place& p : places)
        if (p.attack == attack) {
            ox = facing() == side::LEFT ? p.left : p.right;
            oy = p.y;
        }
    const int power = Level::powerMeter ? Level::powerMeter->power : 0;
    std::shared_ptr<Bullet> shot = takeShot();
    shot->martialSpawn(ox, oy, 5.0 * power + 5, attack == Attack::SPIN);
    if (Level::lyrPBullets) Level::lyrPBullets->add(shot);
    shot->velocity = velocity;
}

void Player::chargeStep(double elapsed) {
    if (_gun_charge_on) _gun_charge += elapsed;
    if (!_gun_glow) return;
    const double c = _gun_charge;
    // At exactly 0.6 the glow keeps whatever it shows.
    if (c < 0.3)
        _gun_glow->animation.play("0");
    else if (c < 0.6)
        _gun_glow->animation.play("1");
    else if (c > 0.6 && c < 1)
        _gun_glow->animation.play("2");
    else if (c >= 1)
        _gun_glow->animation.play("3");
    if (c >= 0.9 && c <= 0.99) Globals::playSound(Globals::SOUND_CHARGE);
    _gun_glow->setFacing(facing());
    _gun_glow->x = facing() == side::RIGHT ? x + 2 : x - 10;
    _gun_glow->y = y - 2;
}

void Player::enablePower(int id) {
    switch (id) {
        case Globals::MEDAL_DASH: _dash_on = true; break;
        case Globals::MEDAL_BOOTS: spiked_boots = true; break;
        case Globals::MEDAL_GRENADE: _grenade_on = true; break;
        case Globals::MEDAL_DJUMP: _double_jump_on = true; break;
        case Globals::MEDAL_SHIELD: _shield_on = true; break;
        case Globals::MEDAL_CHARGE: _gun_charge_on = true; break;
        default: break;  // looks only take effect at construction
    }
}

void Player::kicked() {
    attack = Attack::NONE;
    maxVelocity.y = _jump_power;
    _double_jump = DoubleJump::USED;
    velocity.y = -static_cast<double>(_jump_power);
}

void Player::hurt(double damage) { hurtBy(damage, ""); }

void Player::hurtBy(double damage, const std::string& by, const std::string& shooter) {
    if (frozen()) return;
    if (_shield_on && _shield && _shield->alive && _shield_health >= 0) {
        --_shield_health;
        if (_shield_health <= 0) {
            // The bubble bursts: it stays drawn while "pop" plays.
            _shield->alive = false;
            _shield->animation.play("pop", true);
            _shield_timer = 5.0;
            hurt_counter = 1.0;
        }
        return;
    }
    hurt_counter = 1.0;
    Globals::playSound(Globals::SOUND_HURT);
    if (!Globals::GodMode) engine::Sprite::hurt(damage);
    if (shooter.empty()) engine::EventLog::emit("hurt", {{"health", health}, {"by", by}});
    else engine::EventLog::emit("hurt", {{"health", health}, {"by", by}, {"shooter", shooter}});
}

void Player::kill() {
    if (!alive) return;
    Globals::playSound(Globals::SOUND_GAMEOVER);
    velocity = {0, -40};
    engine::Sprite::kill();
    animation.play("dead");
    // Still drawn while "dead" plays; update removes the body at its end.
    exists = true;
    _shield_timer = 0;
    if (_shield) _shield->kill();
    if (_gun_glow) _gun_glow->kill();
    if (_gun) _gun->kill();
}

void Player::reset(double X, double Y) {
    engine::Sprite::reset(X, Y);
    // A death in the middle of a dive kick never lands it, and the landing is
    // what lowers the raised speed limits again: without this the agent would
    // come back rising and falling at five times its speed.
    maxVelocity = {static_cast<double>(_max_speed), static_cast<double>(_jump_power)};
    // Nor does a dash cut short by the death go on after it.
    _dash = Dash::NONE;
    _dash_counter = 0;
    // A tap made before the death must not pair with the first press after it.
    _dash_go = false;
    health = Globals::MaxHealth;
    setFacing(side::RIGHT);
    if (_gun) _gun->reset(x, y);
    if (_gun_glow) _gun_glow->reset(x, y);
    _shield_timer = 0;
    if (_shield) _shield->kill();
    _attack_counter = 0;
    attack = Attack::NONE;
    if (isStingPlaying() && Level::powerMeter) Level::powerMeter->set_power(0);
    _gun_charge = 0;
    if (_gun) _gun->animation.play("normal");
}

void Player::onDestroy() {
    if (_shield) _shield->destroy();
    _shield.reset();
    if (_gun) _gun->destroy();
    _gun.reset();
    if (_gun_glow) _gun_glow->destroy();
    _gun_glow.reset();
    engine::Sprite::onDestroy();
}
