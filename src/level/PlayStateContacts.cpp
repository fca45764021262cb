// The level's contacts: which bodies meet in a frame, and what each meeting
// does. The handler of a meeting is chosen from one table by the kinds of
// the two bodies (level/ContactKind.hpp), so no pass asks a body its class.
#include <array>
#include <string>

#include "engine/collision.hpp"
#include "engine/core.hpp"
#include "engine/log.hpp"
#include "engine/tilemap.hpp"
#include "level/Breakables.hpp"
#include "level/Bullet.hpp"
#include "level/ContactKind.hpp"
#include "level/Door.hpp"
#include "level/Enemy.hpp"
#include "level/EnemyBullet.hpp"
#include "level/HealthUp.hpp"
#include "level/PlayState.hpp"
#include "level/Player.hpp"
#include "level/PowerMeter.hpp"
#include "level/Room.hpp"
#include "level/Treasure.hpp"
#include "shell/Globals.hpp"

namespace {

using Touch = void (*)(PlayState&, engine::Object&, engine::Object&);
using Separate = bool (*)(PlayState&, engine::Object&, engine::Object&);

// A handler of bodies of classes A and B: the table calls it only for the
// kinds of those classes, so the casts hold.
template <class A, class B, void (PlayState::*handle)(A&, B&)>
void touch(PlayState& level, engine::Object& a, engine::Object& b) {
    (level.*handle)(static_cast<A&>(a), static_cast<B&>(b));
}

// Only the first body is cast. The wall stays an engine::Object because the same handler serves
// tilemaps, tile blocks and breakable blocks. The handler's answer is passed back through
// separatesFromWall to the overlap pass.
template <class A, bool (PlayState::*handle)(A&, engine::Object&)>
bool separate(PlayState& level, engine::Object& a, engine::Object& b) {
    return (level.*handle)(static_cast<A&>(a), b);
}

// Every meeting the level handles, by the kinds of its two bodies in the
// order the passes name them. A pair not listed does nothing. `separates`
// decides whether a body is pushed out of a wall (the walls are tilemaps,
// tile blocks and breakable blocks).
struct ContactTable {
    // The empty braces set each entry to null. touchBodies and separatesFromWall test for that
    // null, so a pair without a handler needs no entry.
    std::array<std::array<Touch, CONTACT_KINDS>, CONTACT_KINDS> touches{};
    std::array<std::array<Separate, CONTACT_KINDS>, CONTACT_KINDS> separates{};

    // Each pair is entered in one order only. A pass that named the player before the enemies
    // would look up touches[PLAYER][ENEMY], find null and do nothing. A new entry must therefore
    // match the order of the bodies in runContacts or runWallContacts.
    ContactTable() {
        using K = ContactKind;
        on(K::ENEMY, K::PLAYER, touch<Enemy, Player, &PlayState::PlayerBumpsEnemy>);
        on(K::ENEMY, K::PLAYER_SHOT, touch<Enemy, Bullet, &PlayState::shotEnemy>);
        on(K::BLOCK, K::PLAYER_SHOT, touch<Breakables, Bullet, &PlayState::shotBreak>);
        on(K::PLAYER, K::TREASURE, touch<Player, Treasure, &PlayState::getTreasure>);
        on(K::ENEMY_SHOT, K::PLAYER, touch<EnemyBullet, Player, &PlayState::EnemyShootsPlayer>);
        on(K::HEART, K::PLAYER, touch<HealthUp, Player, &PlayState::PlayerPickup>);
        on(K::DOOR, K::PLAYER, touch<Door, Player, &PlayState::PlayerOnDoor>);
        // Shots of both sides share one handler for both kinds of wall. Only enemies get a
        // `separates` entry, so other kinds that take part in a wall pass are not pushed out by
        // it.
        for (K wall : {K::NONE, K::BLOCK}) {
            on(K::PLAYER_SHOT, wall, touch<ObjBullet, engine::Object, &PlayState::bulletsHitCollidables>);
            on(K::ENEMY_SHOT, wall, touch<ObjBullet, engine::Object, &PlayState::bulletsHitCollidables>);
            separates[index(K::ENEMY)][index(wall)] = separate<Enemy, &PlayState::checkEnemyHitWall>;
        }
    }
    static std::size_t index(ContactKind k) { return static_cast<std::size_t>(k); }
    void on(ContactKind a, ContactKind b, Touch handler) { touches[index(a)][index(b)] = handler; }
};

// The table is built on the first call and the same constant table is returned from then on.
const ContactTable& contactTable() {
    static const ContactTable table;
    return table;
}

// A kind outside 0 to CONTACT_KINDS - 1 falls back to index 0, so the lookup cannot leave the
// arrays. A body that reports -1, for example, is treated as kind 0.
std::size_t kindIndex(const engine::Object& body) {
    const int kind = body.contactKind();
    return kind >= 0 && kind < CONTACT_KINDS ? static_cast<std::size_t>(kind) : 0;
}

}  // namespace

void PlayState::touchBodies(engine::Object& a, engine::Object& b) {
    if (Touch handler = contactTable().touches[kindIndex(a)][kindIndex(b)]) handler(*this, a, b);
}

// Gives false both when the pair has no handler and when the handler declines to separate the
// bodies.
bool PlayState::separatesFromWall(engine::Object& a, engine::Object& b) {
    const Separate handler = contactTable().separates[kindIndex(a)][kindIndex(b)];
    return handler && handler(*this, a, b);
}

// The order of the two groups in each pass matters, because it becomes the row and column looked
// up in the contact table. The `walls` callback goes in as the process callback with no notify
// callback, since separating the bodies is all those passes do.
void PlayState::runContacts() {
    const engine::NotifyCallback meet = [this](engine::Object& a, engine::Object& b) { touchBodies(a, b); };
    const engine::ProcessCallback walls = [this](engine::Object& a, engine::Object& b) {
        return separatesFromWall(a, b);
    };
    if (lyrBoss->length() > 0) {
        engine::overlap(*lyrBoss, *collidables, {}, walls);
        engine::overlap(*lyrBoss, *lyrPBullets, meet);
        engine::overlap(*lyrBoss, *_p, meet);
    }
    // Front parts can be shot and can touch the player, but they have no wall pass.
    if (lyrBossFrontParts->length() > 0) {
        engine::overlap(*lyrBossFrontParts, *lyrPBullets, meet);
        engine::overlap(*lyrBossFrontParts, *_p, meet);
    }
    // The elevator contact below sets it again while the agent rides.
    _p->onElevator = false;
    // The wall pass comes before the shot and player passes over the same layer, so those work
    // with enemies already pushed out of the walls.
    engine::overlap(*lyrStuff, *collidables, {}, walls);
    // The player is named first here, unlike in the passes below, because the table lists treasure
    // as PLAYER, TREASURE.
    engine::overlap(*_p, *lyrStuff2, meet);
    engine::overlap(*lyrStuff, *lyrPBullets, meet);
    engine::overlap(*lyrBreaks, *lyrPBullets, meet);
    engine::overlap(*lyrStuff, *_p, meet);
    engine::overlap(*lyrBullets, *_p, meet);
    engine::overlap(*lyrPickups, *_p, meet);
    engine::overlap(*lyrDoors, *_p, meet);
}

// Shots go through overlap, not collide, because bulletsHitCollidables does its own separation
// after preparing the shot. The bodies in `colliders` need no such step and use the engine's
// collide.
void PlayState::runWallContacts() {
    engine::overlap(*bullets, *collidables,
                    [this](engine::Object& a, engine::Object& b) { touchBodies(a, b); });
    engine::collide(*colliders, *collidables);
}

// Called after each hit has lowered the health, and does nothing while some is left. The spawn
// position, not the current one, finds the enemy's cell: sX 52 and sY 20 give column 6, row 2.
void PlayState::enemyKilled(Enemy& enemy) {
    if (enemy.health > 0) return;
    RoomDef* def = currentDef();
    if (!def) return;
    const int row = engine::toInt(enemy.sY / 8.0);
    const int column = engine::toInt(enemy.sX / 8.0);
    // Summoned enemies and boss parts stand on no cell (or an empty one).
    const std::int32_t code = cellAt(def->EnemyDefs, row, column);
    // The cell is set to 0 below, so a second call for the same enemy stops here and the kill is
    // not counted twice.
    if (code <= 0) return;
    Globals::AddEvent("killed_enemy", 1);
    setCell(def->EnemyDefs, row, column, 0);
    // Only what the level's total counts: a summoned enemy that dies with its
    // spawn cell on a hazard's code must not push the share past 100 %.
    const bool counted = !enemy.isBoss && RoomDef::countsAsEnemy(code);
    // Entry 1 of the level's counts is the number of kills, which resolveLevel divides by entry 0
    // for the medal and the score.
    if (counted)
        if (auto* count = levelCount()) ++(*count)[1];
    engine::EventLog::emit("kill", {{"room", _current_room},
                                    {"column", column},
                                    {"row", row},
                                    {"counted", counted},
                                    {"class", enemy.className()}});
}

// A meeting ends in one of three ways: a stomp that hurts the enemy, an attack by the melee agent
// that holds it off, or damage and a push for the player.
void PlayState::PlayerBumpsEnemy(Enemy& enemy, Player& player) {
    if (!enemy.visible || enemy.harmless || !enemy.alive || !enemy.exists) return;
    const double bottom = player.y + player.height;
    // The stomp needs the player's feet in a narrow band around the enemy's top. With enemy.y at
    // 100, a bottom edge above 98 and below 104 counts. An enemy still in its own hurt time cannot
    // be stomped.
    if (bottom > enemy.y - 2 && bottom < enemy.y + 4 && enemy.weakhead && enemy._hurt_counter <= 0) {
        player.velocity.y = -120;
        // The melee agent's stomp follows its power meter.
        double damage;
        if (Globals::playingAs == Globals::PLAYER_AGENT)
            damage = player.spiked_boots ? 3 : 1;
        else
            damage = PowerMeter::getFrame(powerMeter ? powerMeter->power : 0);
        enemy.hurt(damage);
        Globals::playSound(Globals::SOUND_HIT);
        enemy.move_mode = enemy.mode_seeplayer;
        enemy.seeplayer_counter = enemy.seeplayer_set;
        // Must follow hurt(), because it reads the health that is left.
        enemyKilled(enemy);
        return;
    }
    // Tested after the stomp, so a player who was just hurt can still stomp but takes no further
    // damage.
    if (player.hurt_counter > 0) return;
    if (Globals::playingAs == Globals::PLAYER_STING && player.get_attacking()) {
        if (player.facing() == engine::side::LEFT && player.x + player.width >= enemy.x) return;
        if (player.facing() == engine::side::RIGHT && enemy.x + enemy.width >= player.x) return;
    }
    player.hurtBy(1, enemy.className());
    enemy.justHurtPlayer();
    // Pushes the player away from the enemy: an enemy at x 60 and a player at x 50 give -120, to
    // the left. Equal positions push to the right.
    player.velocity.x = enemy.x > player.x ? -120 : 120;
    player.velocity.y = -120;
}

// The shot is used up in any case, whether it hurts the player, is blocked or meets a player still
// in hurt time. A hit pushes the player sideways only, without the upward throw of a bump.
void PlayState::EnemyShootsPlayer(EnemyBullet& bullet, Player& player) {
    if (!bullet.alive || !bullet.exists) return;
    if (player.hurt_counter <= 0) {
        bool blocked = false;
        if (Globals::playingAs == Globals::PLAYER_STING && player.get_attacking()) {
            if (player.facing() == engine::side::RIGHT && bullet.x + bullet.width >= player.x) blocked = true;
            else if (player.facing() == engine::side::LEFT && player.x + player.width >= bullet.x) blocked = true;
        }
        if (!blocked) {
            player.hurtBy(1, bullet.className(), bullet.shooter);
            player.velocity.x = bullet.x > player.x ? -120 : 120;
        }
    }
    bullet.hit = 1;
    bullet.kill();
}

bool PlayState::checkEnemyHitWall(Enemy& enemy, engine::Object& wall) {
    if (!enemy.alive || !enemy.exists || !enemy.visible) return false;
    if (!enemy.noWallCollide) {
        const engine::Rect& b = engine::worldBounds();
        // The comparisons are strict, so an enemy that only touches the edge counts as outside:
        // with bounds starting at 0, an enemy at x -8 with width 8 is out. Such an enemy is not
        // separated from walls unless it is a boss or ignores the bounds.
        const bool inside = enemy.x + enemy.width > b.x && b.x + b.width > enemy.x && enemy.y + enemy.height > b.y &&
                            b.y + b.height > enemy.y;
        if (inside || enemy.isBoss || enemy.ignoreBounds) return engine::separate(enemy, wall);
        return false;
    }
    // Enemies with noWallCollide pass through walls. The snake boss is told when it overlaps the
    // room's walls, but it is not pushed out either.
    if (enemy.isSnakeBoss && _room && _room->mapWalls && _room->mapWalls->overlaps(enemy)) enemy.hitWall();
    return false;
}

void PlayState::bulletsHitCollidables(ObjBullet& bullet, engine::Object& wall) {
    if (!bullet.alive || !bullet.exists || !wall.alive || !wall.exists) return;
    // This call sets the touching flags that choose the axis below, so it has to come first.
    if (!engine::updateTouchingFlags(bullet, wall)) return;
    // A side wall takes precedence: a shot that touches a wall and a floor at once is prepared for
    // the X axis. preCollide has to run before the separation that follows.
    if (bullet.touching & engine::side::WALL) bullet.preCollide(ObjBullet::Axes::X);
    else if (bullet.touching & (engine::side::UP | engine::side::DOWN)) bullet.preCollide(ObjBullet::Axes::Y);
    engine::separate(bullet, wall);
}

// Only records where the door leads and does not change the room. If two doors are touched in one
// pass, the last one met wins.
void PlayState::PlayerOnDoor(Door& door, Player& player) {
    (void)player;
    onDoor = true;
    toDoor = {door.toRoom, door.toDoor};
}

void PlayState::shotEnemy(Enemy& enemy, Bullet& bullet) {
    double damage;
    if (Globals::playingAs == Globals::PLAYER_AGENT)
        damage = bullet.special == 1 ? Globals::explode * 2 + 4 : Globals::explode + 1;
    else
        damage = PowerMeter::getFrame(powerMeter ? powerMeter->power : 0);
    // A shot that meets a hidden, harmless or dead enemy is not used up and flies on. For the
    // agent with explode at 2, a shot with special 1 does 8 damage and another does 3.
    if (!hitEnemy(enemy, damage)) return;
    bullet.hit = 1;
    bullet.kill();
    if (_p && _p->get_divekicking()) _p->kicked();
}

// The result tells the caller whether the hit counted. A hit also puts the enemy into its
// seeplayer mode and restarts that mode's counter, as a stomp does.
bool PlayState::hitEnemy(Enemy& enemy, double damage) {
    if (!enemy.alive || !enemy.visible || enemy.harmless || !enemy.exists) return false;
    enemy.hurt(damage);
    enemy.move_mode = enemy.mode_seeplayer;
    enemy.seeplayer_counter = enemy.seeplayer_set;
    enemyKilled(enemy);
    Globals::playSound(Globals::SOUND_HIT);
    return true;
}

void PlayState::shotBreak(Breakables& block, Bullet& bullet) {
    // A block with health below 10 takes damage even from a shot that is already spent. A tougher
    // block needs a live shot or one with special 1.
    if (block.health < 10 || bullet.special == 1 || (bullet.alive && bullet.exists)) {
        block.hurt(Globals::explode + 1);
        Globals::playSound(Globals::SOUND_HIT);
        RoomDef* def = currentDef();
        if (block.health <= 0 && def) {
            // The cell of the block's rest position: a block still shaking from
            // an earlier hit stands 2 pixels off it, over its neighbour's cell.
            const int row = engine::toInt(block.sY / 8), column = engine::toInt(block.sX / 8);
            // The check keeps the cell from being cleared and logged again if the broken block is
            // hit once more.
            if (cellAt(def->BreakDefs, row, column) > 0) {
                setCell(def->BreakDefs, row, column, 0);
                engine::EventLog::emit("block", {{"room", _current_room}, {"column", column}, {"row", row}});
            }
        }
    }
    bullet.hit = 1;
    bullet.kill();
}

void PlayState::getTreasure(Player& player, Treasure& treasure) {
    const std::string& type = treasure.type;
    // The melee agent can take only treasure, health and the elevator. Everything else stays in
    // place for this player.
    if (Globals::playingAs == Globals::PLAYER_STING && type != "treasure" && type != "healthup" && type != "elevator")
        return;
    RoomDef* def = currentDef();
    // Multiplying by 0.125 divides by the 8 pixel cell size: y 43 gives row 5.
    const int row = engine::toInt(treasure.y * 0.125), column = engine::toInt(treasure.x * 0.125);
    const bool onCell = def && cellAt(def->TreasureDefs, row, column) > 0;
    const bool stays = type == "elevator" || type == "gunsign" || type == "beamsign" || type == "goldsign";
    if (onCell && treasure.alive && !stays) {
        // A result of 0 means the type is no gun upgrade, and the branches below then handle it.
        if (const int gun = Globals::gunUpgradeKind(type)) {
            Globals::addGunUpgrade(gun);
            Globals::playSound(Globals::SOUND_POWER);
        } else if (type == "healthup") {
            // The maximum and the current health rise together, so 3 of 5 becomes 4 of 6.
            ++Globals::MaxHealth;
            player.health += 1;
            Globals::playSound(Globals::SOUND_POWER);
            RedrawHealth();
        } else if (type == "treasure") {
            Globals::AddEvent("collected_gold", 1);
            Globals::playSound(Globals::SOUND_COIN);
        }
        const std::string key = Room::pickupKey(_current_room, column, row);
        // Treasure goes into entry 3 of the level's counts, which resolveLevel reads. Other
        // pickups are recorded by difficulty and by the key made from room, column and row.
        if (type == "treasure") {
            if (auto* count = levelCount()) ++(*count)[3];
        } else {
            Globals::takePowerUp(Globals::CurrentDifficulty, key, type);
        }
        // With the cell at 0, onCell is false at the next contact, so the same pickup cannot be
        // taken twice.
        setCell(def->TreasureDefs, row, column, 0);
        treasure.kill();
        engine::EventLog::emit("pickup", {{"kind", type}, {"key", key}});
        return;
    }
    if (type == "elevator") {
        player.onElevator = true;
        // The player needs a shared pointer to the elevator, but the handler gets only a
        // reference. If no shared owner is found, player.elevator keeps its old value although
        // onElevator is set.
        if (auto self = std::dynamic_pointer_cast<Treasure>(treasure.weak_from_this().lock())) player.elevator = self;
    }
}

void PlayState::PlayerPickup(HealthUp& heart, Player& player) {
    if (!heart.exists || !heart.alive) return;
    // The heart is used up and the sound plays even at full health, when no health is added.
    heart.kill();
    if (player.health != Globals::MaxHealth) player.health += 1;
    Globals::playSound(Globals::SOUND_POWER);
    engine::EventLog::emit("pickup", {{"kind", "heart"}, {"key", ""}});
}
