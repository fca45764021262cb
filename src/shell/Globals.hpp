// The global state registry: the game's id tables, the state of the current
// run, the save slot and its typed keys, the control bindings, the sound
// front end and the telemetry records. Static only; never instantiated.
//
// Definitions live by subject: Globals.cpp (fields, medals and powers, the
// save slot, bindings), GlobalsSound.cpp (sound and music),
// GlobalsTelemetry.cpp (event and death records).
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core.hpp"
#include "engine/save.hpp"
#include "engine/value.hpp"

class Globals {
public:
    Globals() = delete;

    // ---- Characters and the current run ----
    static constexpr int PLAYER_AGENT = 0;  // the gun agent
    static constexpr int PLAYER_STING = 1;  // the melee agent
    static int playingAs;
    // The player takes no damage (Player::hurtBy). Only enableGodMode and
    // disableGodMode switch it, and nothing in play calls them: only the
    // simulator's --god sets it.
    static bool GodMode;
    // 0 easy, 1 hard; indexes every per-difficulty save table and PowerUps.
    static int CurrentDifficulty;
    static int CurrentLevel;
    // Gun upgrades taken this run, one kind per pip in the order taken, and
    // the count of each kind. Changed only through addGunUpgrade and
    // setGunUpgrades, so the two always agree.
    static constexpr int GUN_RANGE = 1;
    static constexpr int GUN_EXPLODE = 2;
    static constexpr int GUN_SPREAD = 3;
    static std::vector<int> bPowers;
    static int rapid;
    static int spread;
    static int explode;
    static int MaxHealth;
    // 0-5 the six levels, BOSS_RUSH the boss rush.
    static constexpr int BOSS_RUSH = 6;
    static int StartLevel;
    // The fighting boss's health, as the HUD's meter and the level's end read
    // it, and its health when it was made. Written only through the calls
    // under "The boss fight's health" below.
    static double boss_health;
    static double boss_max_health;

    // ---- Sound ids ----
    static constexpr int SOUND_DASH = 0;
    static constexpr int SOUND_JUMP = 1;
    static constexpr int SOUND_CHARGE = 2;
    static constexpr int SOUND_SHOOT = 3;
    static constexpr int SOUND_HURT = 4;
    static constexpr int SOUND_ESHOOT = 5;
    static constexpr int SOUND_DEATH = 6;
    static constexpr int SOUND_GAMEOVER = 7;
    static constexpr int SOUND_POWER = 8;
    static constexpr int SOUND_HIT = 9;
    static constexpr int SOUND_COIN = 10;
    static constexpr int SOUND_ELEVATOR = 11;
    static constexpr int SOUND_BIGEXPLOSION = 12;
    static constexpr int SOUND_EXPLOSION = 13;
    static constexpr int SOUND_SNAKEINTRO = 14;
    static constexpr int SOUND_DIG = 15;
    static constexpr int SOUND_ROAR = 16;
    static constexpr int SOUND_TALK = 17;
    static constexpr int SOUND_BUBBLES = 18;

    // ---- Music ids ----
    static constexpr int MUSIC_BOSS = 0;
    static constexpr int MUSIC_INTRO = 1;
    static constexpr int MUSIC_LV1_SNOW = 2;
    static constexpr int MUSIC_LV1_CAVE = 3;
    static constexpr int MUSIC_LV2 = 4;
    static constexpr int MUSIC_LV3 = 5;
    static constexpr int MUSIC_WIND = 6;
    static constexpr int MUSIC_ENDING = 7;
    static constexpr int MUSIC_BOSS_REMIX = 8;
    static constexpr int MUSIC_ROCKET_1 = 9;
    static constexpr int MUSIC_ROCKET_2 = 10;
    static constexpr int MUSIC_MOON_OUTER_1 = 11;
    static constexpr int MUSIC_MOON_OUTER_2 = 12;
    static constexpr int MUSIC_MOON_INNER = 13;
    static constexpr int MUSIC_MOON_LOWER = 14;

    // The colour every screen uses as black (backgrounds, fades).
    static constexpr engine::Color OUR_BLACK = 0xFF001122;

    // Asset id per sound id and per music id; built by initSounds.
    static std::vector<std::string> sounds;
    static std::vector<std::string> musics;

    // Freezes the player, enemies and enemy shots (room switches, pause, death, level end).
    static bool Freeze;
    // Freezes the player only (boss entrances and phase changes).
    static bool PFreeze;
    // A new title menu opens on the world map instead of the title card.
    static bool JustCleared;

    // The bound save slot; created and bound by loadGame.
    static std::unique_ptr<engine::Save> Save;

    // ---- Sound and music (GlobalsSound.cpp) ----
    // Written only through set_volumeFX / set_volumeMusic.
    static double volumeFX;
    static double volumeMusic;
    // Music id playing or being started; -1 after a save reset.
    static int CurrentMusic;
    // Music id most recently requested.
    static int NewMusic;
    // Repeat timer of held volume keys, seconds.
    static double keyDelay;
    static constexpr double KEY_DELAY_BIG = 0.5;
    static constexpr double KEY_DELAY_SMALL = 0.05;

    // ---- Medals (also power ids): 0-5 powers, 6-11 looks ----
    static constexpr int MEDAL_DASH = 0;
    static constexpr int MEDAL_BOOTS = 1;
    static constexpr int MEDAL_GRENADE = 2;
    static constexpr int MEDAL_DJUMP = 3;
    static constexpr int MEDAL_SHIELD = 4;
    static constexpr int MEDAL_CHARGE = 5;
    static constexpr int MEDAL_YETI = 6;
    static constexpr int MEDAL_NINJA = 7;
    static constexpr int MEDAL_BEARD = 8;
    static constexpr int MEDAL_CAPT = 9;
    static constexpr int MEDAL_BAT = 10;
    static constexpr int MEDAL_RAINBOW = 11;
    static constexpr int MEDAL_COUNT = 12;

    // ---- Controls and their default bindings ----
    static constexpr int DEFAULT_KEYS_JUMP = 88;       // X
    static constexpr int DEFAULT_KEYS_SHOOT = 67;      // C
    static constexpr int DEFAULT_KEYS_PAUSE = 80;      // P
    static constexpr int DEFAULT_KEYS_VOL_UP = 107;    // keypad +
    static constexpr int DEFAULT_KEYS_VOL_DOWN = 109;  // keypad -
    static constexpr int DEFAULT_KEYS_VOL_MUTE = 96;   // keypad 0
    static constexpr int DEFAULT_KEYS_UP = 38;
    static constexpr int DEFAULT_KEYS_DOWN = 40;
    static constexpr int DEFAULT_KEYS_LEFT = 37;
    static constexpr int DEFAULT_KEYS_RIGHT = 39;

    static constexpr int KEY_JUMP = 0;
    static constexpr int KEY_SHOOT = 1;
    static constexpr int KEY_PAUSE = 2;
    static constexpr int KEY_VOL_UP = 3;
    static constexpr int KEY_VOL_DOWN = 4;
    static constexpr int KEY_VOL_MUTE = 5;
    static constexpr int KEY_UP = 6;
    static constexpr int KEY_DOWN = 7;
    static constexpr int KEY_LEFT = 8;
    static constexpr int KEY_RIGHT = 9;
    static constexpr int CONTROL_COUNT = 10;

    // Key code per control id; built by initKeys (empty before).
    static std::vector<int> KEY_BINDS;

    // Gamepad input ids (-1 unbound).
    static constexpr int DEFAULT_BTNS_JUMP = 0;       // A
    static constexpr int DEFAULT_BTNS_SHOOT = 1;      // B
    static constexpr int DEFAULT_BTNS_PAUSE = 7;      // START
    static constexpr int DEFAULT_BTNS_VOL_UP = -1;
    static constexpr int DEFAULT_BTNS_VOL_DOWN = -1;
    static constexpr int DEFAULT_BTNS_VOL_MUTE = -1;
    static constexpr int DEFAULT_BTNS_UP = 11;        // DPAD_UP
    static constexpr int DEFAULT_BTNS_DOWN = 12;      // DPAD_DOWN
    static constexpr int DEFAULT_BTNS_LEFT = 13;      // DPAD_LEFT
    static constexpr int DEFAULT_BTNS_RIGHT = 14;     // DPAD_RIGHT

    // Gamepad input id per control id (-1 unbound); built by initKeys.
    static std::vector<int> BTN_BINDS;

    // The one-time set-up (bindings, sounds) has run.
    static bool initialized;
    // Per difficulty (0 easy, 1 hard): the pickups already taken, a string
    // map of "<room>_<column>_<row>" to the pickup's type. Empty before
    // loadPowerups; after it, both entries are string maps.
    static std::vector<engine::Value> PowerUps;

    // ---- Telemetry records (GlobalsTelemetry.cpp) ----
    // Counters by event name; none until the first AddEvent.
    static std::optional<std::map<std::string, int>> Events;
    // "room,x,y" per death, in order; none until the first AddDeath.
    static std::optional<std::vector<std::string>> Deaths;

    // ---- Medals and powers ----
    // Grants a medal; true when newly granted. Ids outside 0-11 are refused.
    static bool GiveMedal(int id = 0);
    static bool hasMedal(int id);
    static std::string getMedalName(int id);
    // Switches an owned medal's power or look on (a look turns the other looks off).
    static void enablePower(int id);
    static void togglePower(int id);
    static bool powerEnabled(int id);
    // Clears every level on both difficulties and grants every medal (no flush).
    static void unlockAll();
    static void enableGodMode();
    static void disableGodMode();
    // Angle of the line from point1 to point2: 0 to the right, 90 degrees downward.
    static double angleBetweenPoints(engine::Point point1, engine::Point point2, bool asDegrees = false);

    // ---- Gun upgrades ----
    // The kind of gun upgrade a pickup type gives ("range", "explode",
    // "spread"); 0 for any other type.
    static int gunUpgradeKind(const std::string& type);
    // One more upgrade of the kind: its pip and its count.
    static void addGunUpgrade(int kind);
    // Exactly these counts, the pips in range, spread, explode order (a
    // negative count is none).
    static void setGunUpgrades(int range, int spread, int explode);

    // ---- The boss fight's health ----
    // A boss at or below this health is beaten: the one value for "dead".
    static constexpr double BOSS_DEAD = 0;
    // A boss whose own death is still playing: above dead, so the level
    // waits for it, and below any fighting health (the level takes a boss
    // above 1 for one still fighting).
    static constexpr double BOSS_DYING = 0.1;
    // A new boss: its health is also the fight's maximum.
    static void newBossHealth(double health);
    // The boss's health after a hit or a heal; at most down to BOSS_DEAD.
    static void setBossHealth(double health);
    static void bossDying();
    static void bossDefeated();

    // ---- The save slot ----
    static constexpr const char* SAVE_NAME = "KVDE-userData";
    // Binds the slot, prepares the online client, records "start_game".
    static void loadGame();
    // Rebuilds PowerUps from the save and writes missing unlock flags as false.
    static void loadPowerups();
    // Writes the power-ups into the save, sets "saved", flushes, posts telemetry.
    static void flushSave();
    // Marks the level cleared on the current difficulty and flushes.
    static void SaveGame(int level);
    // Keeps the better percentage; flushes only when it improved.
    static void updateHiScore(int level, int percent);

    struct BossScore {
        int character = 0;
        std::string initials;
        double score = 0;  // seconds
        bool operator==(const BossScore&) const = default;
    };
    static constexpr int BOSS_SCORE_ROWS = 10;
    static constexpr std::size_t BOSS_SCORE_INITIALS = 3;
    // The ten rows of the boss-rush table: the stored ones, the default row
    // wherever a stored row is missing or malformed (not an object with a
    // finite score, a text of initials and an agent 0 or 1); stored initials
    // are cut to three letters.
    static std::vector<BossScore> getBossScores(int difficulty = 0);
    // Stores the rows (no flush).
    static void saveBossScores(const std::vector<BossScore>& rows, int difficulty = 0);
    static BossScore defaultBossScore(int row);
    // Erases the slot, resets the run state and restarts the game from its first screen.
    static void clearSaves();

    // First run: the map writes the starting value of each of its keys that is missing.
    static bool needsFirstRun();
    static void firstRunSetup();

    // ---- Typed save keys: a missing or wrong-shaped value reads as its default ----
    // The save's object (an unbound in-memory one before loadGame).
    static engine::Value& saveData();
    static bool levelCleared(int difficulty, int level);
    static int levelPercent(int difficulty, int level);
    static bool isSaved();
    static std::vector<int> medalsEarned();
    static bool unlockedSting();
    static bool unlockedBossRush();
    static bool unlockedHardMode();
    static void setUnlockedSting(bool on);
    static void setUnlockedBossRush(bool on);
    static void setUnlockedHardMode(bool on);
    // Default true: only a stored false opens the game in a window.
    static bool startFullscreen();
    static void setStartFullscreen(bool on);
    // Stored volumes, 0 to 1, default 1.
    static double storedVolumeFX();
    static double storedVolumeMusic();
    static void storeVolumeFX(double v);
    static void storeVolumeMusic(double v);
    // The player id from the web endpoint, "" when none, or when the save
    // holds something of another shape (an older game stored a captive
    // portal's page as one): it is then asked for again and never sent.
    static std::string guid();
    static void setGuid(const std::string& id);
    // Whether the pickup at key was taken on that difficulty; records one.
    static bool powerUpTaken(int difficulty, const std::string& key);
    static void takePowerUp(int difficulty, const std::string& key, const std::string& type);

    // ---- Control bindings ----
    // Builds KEY_BINDS and BTN_BINDS from the save ("keys", "btns").
    static void initKeys();
    // Copies KEY_BINDS into "keys" and flushes.
    static void saveKeys();
    static void saveBtns();
    // Defaults back into KEY_BINDS / BTN_BINDS; no save.
    static void resetKeys();
    static void resetBtns();
    // The bound key code / pad button of a control, -1 when none.
    static int keyBind(int control);
    static int btnBind(int control);
    static int defaultKey(int control);
    static int defaultBtn(int control);

    // ---- Sound and music (GlobalsSound.cpp) ----
    static void initSounds();
    static void checkSoundKeys(double elapsed);
    // Plays the effect of the sound id once at the effect volume. onComplete
    // is always called: after the sound's length (also when it is muted or
    // there is no audio device; 0 for a sound that could not be loaded), or
    // on the next step for an id with no sound.
    static void playSound(int id, std::function<void()> onComplete = {});
    static void playMusic(int id, double fadeIn = -1, int nextTrack = -1);
    static void switchToMusic(int id, double fadeIn = -1, int nextTrack = -1);
    // Ends the music at once: the music object is destroyed and cleared, and
    // CurrentMusic forgets it, so the next playMusic starts its track
    // whatever was playing (destroying the object alone would leave it in
    // place and every later request would be ignored).
    static void stopMusic();
    static double set_volumeFX(double v);
    static double set_volumeMusic(double v);

    // ---- Telemetry (GlobalsTelemetry.cpp) ----
    // Adds count to the named counter (a count of 0 still creates the name).
    static void AddEvent(const std::string& name, int count);
    // Appends "room,x,y"; past MAX_DEATHS records the oldest is dropped.
    static void AddDeath(int room, int x, int y);
    static constexpr std::size_t MAX_DEATHS = 10000;

    // The records a post carries. They leave Events and Deaths when the post
    // is sent (both become null, so anything recorded meanwhile starts fresh
    // containers) and come back in front of the newer records when the post
    // fails or is refused, so nothing is lost.
    struct TelemetryBatch {
        std::optional<std::map<std::string, int>> events;
        std::optional<std::vector<std::string>> deaths;
    };
    static TelemetryBatch takeRecords();
    static void restoreRecords(TelemetryBatch batch);

    // Restores every static to its start-up value (tests run several games in one process).
    static void staticInit();
};
