// The state that runs one level (indices 0-5) or the boss rush
// (Globals::BOSS_RUSH). It owns the level's registry (level/Level.hpp), which
// objects of level play read, and runs the level's frame.
//
// The class is one state split by concern, one file each:
// - PlayState.cpp: creating and leaving the level, the room catalogue and
//   the frame;
// - PlayStateRooms.cpp: the room flow: switching rooms, death and restart;
// - PlayStateContacts.cpp: the contacts, one table of handlers keyed by the
//   kinds of the two bodies;
// - PlayStateBoss.cpp: the boss fight's course and the end of the level;
// - PlayStateHud.cpp: the heads-up display.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/group.hpp"
#include "engine/sprite.hpp"
#include "engine/state.hpp"
#include "engine/value.hpp"
#include "level/Level.hpp"
#include "level/RoomDef.hpp"

class Player;
class Room;
class Bullet;
class EnemyBullet;
class ObjBullet;
class Enemy;
class Door;
class Treasure;
class HealthUp;
class Breakables;
class BossMeter;
class GameFont;
class Messages;
class PowerMeter;
class Trail;

class PlayState : public engine::State, public Level {
public:

    PlayState();

    // Keeps the overlap window 16 pixels around the view, inside the room.
    static void fixWorldBounds();
    // One more rapid, spread and explode level for the gun agent (a boss-rush
    // reward), with the power sound.
    static void giveEveryGunUpgrade();

    // ---- The running level ----
    // Seconds spent in the level; boss-rush time while not frozen.
    double _playTimer = 0;
    double _bossTimer = 0;
    // Bodies that collide with the walls (the player), what blocks them (walls,
    // blocks, boss walls) and every shot.
    std::shared_ptr<engine::Group> colliders, collidables, bullets;
    int _old_kills = 0;
    int _old_treasure = 0;
    int _tmpE = 0, _tmpT = 0, _tmpEK = 0, _tmpTK = 0;
    // The arrow over the player on a door.
    std::shared_ptr<engine::Sprite> _updoor;
    // What the player had when the room was entered; a death goes back to it.
    int PRapid = 0, PSpread = 0, PExplode = 0, PMaxHealth = 5, PEK = 0, PTK = 0;
    engine::Value PPowerups = engine::Value::stringMap();
    // The door the room was entered by (-1: its start cell).
    int enteredDoor = -1;
    // By level index: [enemies in the level, enemies killed, coins in the
    // level, coins taken] for the level being played; other entries empty.
    std::vector<std::optional<std::array<std::int32_t, 4>>> enemyCount;
    // The after-image that follows the player: always for the melee agent,
    // the rainbow for the gun agent with that look. Made anew in every room.
    std::shared_ptr<Trail> rainbow;

    // ---- The heads-up display (fixed on the view, in lyrHUD) ----
    // One heart per point of maximum health, rows of ten.
    std::vector<std::shared_ptr<engine::Sprite>> _hearts_display;
    // One pip per gun upgrade, rows of seventeen under the hearts; surplus
    // pips are hidden, kept for reuse.
    std::vector<std::shared_ptr<engine::Sprite>> _range_star_display;
    std::shared_ptr<engine::Sprite> _kill_count, _treasure_count;
    std::shared_ptr<GameFont> _kills_text, _treasure_text, _time_text;
    std::shared_ptr<BossMeter> bossHealthDisplay;
    // The boss rush's black sheet and reward banners (boss rush only).
    std::shared_ptr<Messages> msgs;

    // ---- The boss fight ----
    // The course of a boss fight (the numbers are those the trace shows).
    enum class BossFight : int {
        NONE = 0,       // no fight yet
        ALIVE = 1,      // a boss lives in the room
        DEFEATED = 2,   // countdown running
        RESOLVING = 3,  // medals, save and the result (or the mid-boss's room is left)
        LEAVING = 5,    // the result was closed
        RUSH_STEP = 6,  // rewards, then the next boss room
        FINISHED = 7,
    };
    static constexpr double BOSS_DIE_TIME = 3.0;
    BossFight bossFightState = BossFight::NONE;
    double bossDieCounter = 0;

    // Hearts to match the maximum health, lit up to the player's health.
    void RedrawHealth();
    // Gun upgrade pips to match Globals::bPowers (sorted by kind).
    void RedrawGuns();
    // The boss-rush time text from _bossTimer.
    void updateTime();
    // Watches the boss's health: the fight, the countdown after its defeat,
    // and then medals, the save and the result (or the next boss-rush room).
    void BossHealth();
    // The result screen's and the boss-rush result's continue callbacks.
    void continueFunct();
    void continueFromBoss();

    // A share as the HUD shows it: "42%", or "100" (no sign) when complete;
    // nothing for a total of 0, which leaves the text as it was.
    static std::optional<std::string> percentText(int count, int total);
    // Where heart i and gun pip i sit on the view.
    static engine::Point heartPosition(int i);
    static engine::Point gunIconPosition(int i, int hearts);
    // The medal a clear of the room with boss number `boss` earns on the
    // difficulty at these kill and treasure percentages; -1 for none.
    static int medalEarned(int boss, int difficulty, double killPercent, double treasurePercent);

    void create() override;
    void update(double elapsed) override;

    // The level catalogue: builds the room definitions of _current_level from
    // the embedded layer texts into rooms, and the level's totals into
    // enemyCount. A layer text that is missing or malformed is traced with its
    // asset id; the room is still built from what could be read.
    void DefineRooms();
    // Leaves the current room and enters `room` through `door` (-1: its start
    // cell); restart rebuilds the room after a death as it was entered.
    // Entering a room runs callbacks (the camera is aged a second to settle
    // on the agent, and a fade may end there): a room change or a death
    // restart that one of them asks for waits until this change is done,
    // so the room being built is never replaced under itself.
    void SwitchRooms(int room, int door, bool restart = false);
    void storeTempPowers();
    void restoreTempPowers();
    // The end of the death fade: everything gained in the room is lost and
    // the room is entered again through the same door.
    void onDeath();
    // Leaves the level (flash, fade, then the menu).
    void ExitScreen(bool cutScene = false);
    // The pause overlay's two answers.
    void returnContinue();
    void returnMenu();

    // ---- Contacts (the handlers of the contact table) ----
    void PlayerBumpsEnemy(Enemy& enemy, Player& player);
    void EnemyShootsPlayer(EnemyBullet& bullet, Player& player);
    // Decides whether an enemy is separated from a wall, and separates it.
    bool checkEnemyHitWall(Enemy& enemy, engine::Object& wall);
    void bulletsHitCollidables(ObjBullet& bullet, engine::Object& wall);
    void PlayerOnDoor(Door& door, Player& player);
    void shotEnemy(Enemy& enemy, Bullet& bullet);
    // A hit of `damage` on the enemy as a player's shot lands it (hurt time,
    // invulnerable states and the enemy's own damage rules apply); false when
    // the enemy cannot be hit at all (dead, hidden or harmless). The
    // simulator's --hit-boss hits bosses through it.
    bool hitEnemy(Enemy& enemy, double damage);
    void shotBreak(Breakables& block, Bullet& bullet);
    void getTreasure(Player& player, Treasure& treasure);
    void PlayerPickup(HealthUp& heart, Player& player);
    // After damage: a dead enemy's cell is cleared so it stays dead, and
    // counted unless it is a boss part.
    void enemyKilled(Enemy& enemy);

    // The current level's counters, or nothing outside a level.
    std::array<std::int32_t, 4>* levelCount();

protected:
    void onDestroy() override;

private:
    // ---- The frame's phases ----
    // Opens the pause on a release of its control; true when it opened.
    bool openPause();
    void blowWind(double elapsed);
    // Falling out of the room hurts; the room's top holds the agent in.
    void fallOutOfRoom();
    // The contacts of bodies that move on their own (not while frozen), and
    // those with the walls, which run frozen or not.
    void runContacts();
    void runWallContacts();
    // The table's handler of a meeting of a and b, if any.
    void touchBodies(engine::Object& a, engine::Object& b);
    bool separatesFromWall(engine::Object& a, engine::Object& b);

    void createHud();
    void refreshPercentages();
    // The phases of the fight after the boss's health reached 0.
    void bossBeaten();
    void countDownAfterBoss();
    // False when the fight went on into the next room (the mid-boss).
    bool resolveBossFight();
    void leaveBeatenLevel();
    void resolveLevel();
    void bossRushStep();
    void traceBoss();
    BossFight tracedBossState_ = BossFight::NONE;
    bool bossTraced_ = false;
    double tracedBossHealth_ = 0;

    void makeUpDoor();
    // A room change is running; what was asked meanwhile runs after it.
    bool switchingRooms_ = false;
    std::vector<std::function<void()>> afterSwitch_;
    // Takes the player's after-image out of the room's trail area and ends it.
    void dropRainbow();
    void startDeathFade();
    // The pause control was released this step.
    static bool pauseReleased();
};
