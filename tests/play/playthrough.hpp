// Checks shared by the level playthroughs: a scripted run of a whole level,
// from its first room through its doors to its boss, with the real enemies
// and hazards, and what its trace and the save must show afterwards.
//
// A playthrough names the rooms it passes (room and entry door, in order),
// the rooms where the agent could not be hurt (--god-rooms, each with its
// reason beside it in the table; never the boss's room), the deaths it
// expects (normally none), the bosses it beats with the states each fight
// goes through (a whole fight: the sets below), and what follows the level's
// result screen.
//
// A run proves the game can be won only when it is plain play: nothing but
// the agent's own keys. The simulator's helps (a guarded agent, hits on the
// boss the agent did not land, a weaker boss, enemies held still) are refused
// by plain(); a row still played with help is named in its table's list of
// helped rows until its plain run is written. Every boss also has to fall
// within a length a player accepts (maxFightSteps).
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/serializer.hpp"
#include "engine/value.hpp"
#include "sim_run.hpp"

namespace playthrough {

using sim_run::Event;
using sim_run::SimRun;

// The states each boss goes through in a whole fight (its boss_state events).
inline const std::set<std::string> BEAST_STATES = {"Entrance", "FirstVolley", "SecondVolley", "Sink",
                                                   "UnderFloor", "MoveUnder", "Surface"};
inline const std::set<std::string> SNAKE_STATES = {"Entrance", "Chase", "Dive", "Underground", "Climb",
                                                   "BeforeLoops", "Loops"};
// A snake struck down in its first run under the floor, before it climbs
// back to loop (the melee agent's full power meter does it).
inline const std::set<std::string> SNAKE_FIRST_DIVE_STATES = {"Entrance", "Chase", "Dive", "Underground"};
inline const std::set<std::string> BLACK_HAND_STATES = {"Hovering", "Fighting"};
inline const std::set<std::string> MECH_STATES = {"FirstPhase", "SecondPhase"};
inline const std::set<std::string> EYE_STATES = {"Closed", "Open", "Falling", "Fallen", "Rising"};
inline const std::set<std::string> SHARK_STATES = {"Start",    "EnterCharge", "Wait",     "Choose", "Charge",
                                                   "FishPass", "EnterFish",   "WaitFish", "Follow", "Shoot"};
inline const std::set<std::string> FINAL_STATES = {"Intro", "FirstPhase", "WallBlast",   "WallsFall", "Risen",
                                                   "Roar",  "AfterRoar",  "SecondPhase", "Death",     "Over"};

// The simulator's options that play for the player, so a run with any of
// them does not show that a player could do it.
inline const std::vector<std::string> HELPS = {"--god-rooms", "--hit-boss", "--boss-health", "--god",
                                               "--still-enemies"};

// The helps among a run's simulator arguments, in the order they are given.
inline std::vector<std::string> helpsIn(const std::string& args) {
    std::vector<std::string> found;
    std::istringstream words(args);
    for (std::string word; words >> word;)
        for (const std::string& help : HELPS)
            if (word == help) found.push_back(word);
    return found;
}

// Plain play: the run's arguments hold none of the helps.
inline ::testing::AssertionResult plain(const std::string& args) {
    const std::vector<std::string> found = helpsIn(args);
    if (found.empty()) return ::testing::AssertionSuccess();
    ::testing::AssertionResult refused = ::testing::AssertionFailure();
    refused << "not plain play, helped by";
    for (const std::string& help : found) refused << " " << help;
    return refused << " (in \"" << args << "\")";
}

// The longest fight a player sits through, in steps of 1/60 s: four minutes
// with the gun agent (six for the final boss, the longest fight), three with
// the melee agent, whose strikes land harder and more often.
inline long maxFightSteps(int character, const std::string& boss) {
    constexpr long MINUTE = 60 * 60;
    if (character == 1) return 3 * MINUTE;
    return boss == "EnemyBoss6" ? 6 * MINUTE : 4 * MINUTE;
}

// A room entered: its number and the door it was entered by (-1: its start cell).
struct Entry {
    int room;
    int door;
};

struct Boss {
    int room;
    std::string name;  // the boss's class, as boss_state names it
    const std::set<std::string>* states;
};

// A scripted run of the simulator: what every row of a play table starts with.
struct ScriptedRun {
    const char* name;  // the gtest name, e.g. "Level1Gun"
    int level;
    int character;  // 0 the gun agent, 1 the melee agent
    const char* script;  // in tests/fixtures/play
    long frames;
};

struct Playthrough : ScriptedRun {
    std::vector<Entry> rooms;  // every room entry of the run, in order
    std::vector<int> godRooms;  // --god-rooms; empty: none
    std::vector<Boss> bosses;  // in the order they are fought
    std::string extra = "";  // further simulator arguments (no help: see plain())
    std::vector<int> deathRooms = {};  // the rooms of the deaths expected, in order
    std::string after = "MenuState";  // the state the game leaves the level for
};

inline void PrintTo(const Playthrough& p, std::ostream* os) { *os << p.name; }

// The simulator arguments of a playthrough (on easy).
inline std::string arguments(const Playthrough& p) {
    std::string args = "--start level:" + std::to_string(p.level) + " --character " + std::to_string(p.character) +
                       " --difficulty 0";
    if (!p.godRooms.empty()) {
        args += " --god-rooms ";
        for (std::size_t i = 0; i < p.godRooms.size(); ++i) args += (i ? "," : "") + std::to_string(p.godRooms[i]);
    }
    if (!p.extra.empty()) args += " " + p.extra;
    return args;
}

inline SimRun play(const Playthrough& p) { return sim_run::run(arguments(p), p.script, p.frames); }

// Every room entry in order, each of the agent played on easy, and the level's
// counters never going back except when a death restarts a room.
inline void expectRooms(const SimRun& r, const Playthrough& p) {
    std::vector<Event> rooms = r.of("room");
    std::vector<std::pair<int, int>> seen, expected;
    for (const Event& e : rooms) {
        seen.emplace_back(int(e.number("number")), int(e.number("door")));
        EXPECT_EQ(e.number("agent"), p.character) << e.line;
        EXPECT_EQ(e.number("difficulty"), 0) << e.line;
    }
    for (const Entry& e : p.rooms) expected.emplace_back(e.room, e.door);
    EXPECT_EQ(seen, expected) << r.trace();
    std::vector<int> deaths;
    for (const Event& e : r.of("death")) deaths.push_back(int(e.number("room")));
    EXPECT_EQ(deaths, p.deathRooms) << r.trace();
    if (!deaths.empty()) return;
    for (std::size_t i = 1; i < rooms.size(); ++i) {
        EXPECT_GE(rooms[i].number("kills"), rooms[i - 1].number("kills")) << rooms[i].line;
        EXPECT_GE(rooms[i].number("coins"), rooms[i - 1].number("coins")) << rooms[i].line;
    }
}

// The agent could not be hurt in exactly the rooms listed, and never while
// a boss was fought. God is traced only when it changes, so the rooms it held
// in are the rooms entered while it was on after that step's changes.
inline void expectGodRooms(const SimRun& r, const Playthrough& p) {
    std::vector<Event> changes = r.of("god");
    auto onAt = [&](long step) {
        bool on = false;
        for (const Event& e : changes)
            if (e.step <= step) on = e.line.find("\"on\":true") != std::string::npos;
        return on;
    };
    std::set<int> godly;
    for (const Event& e : r.of("room"))
        if (onAt(e.step)) godly.insert(int(e.number("number")));
    for (const Event& e : changes)
        if (e.line.find("\"on\":true") != std::string::npos) godly.insert(int(e.number("room")));
    EXPECT_EQ(godly, std::set<int>(p.godRooms.begin(), p.godRooms.end())) << r.trace();
    for (const Boss& b : p.bosses) EXPECT_FALSE(godly.count(b.room)) << "god in the boss's room " << b.room;
}

// A whole fight: the boss went through every state of its fight, in its
// room, its health ran down from full (`health`, when given: the
// difficulty's scaling) to nothing, after step `after`, and it fell within
// the agent's time. Returns the step it fell at (-1: it never did).
inline long expectFight(const SimRun& r, const Boss& b, int character, long after = -1, double health = 0) {
    SCOPED_TRACE(b.name);
    std::set<std::string> states;
    for (const Event& e : r.of("boss_state"))
        if (e.text("boss") == b.name) states.insert(e.text("state"));
    EXPECT_EQ(states, *b.states) << r.trace();
    long started = -1, beaten = -1;
    for (const Event& e : r.of("boss")) {
        if (e.number("room") != b.room) continue;
        if (started < 0) {
            started = e.step;
            EXPECT_EQ(e.number("health"), e.number("max")) << e.line;
            if (health > 0) {
                EXPECT_EQ(e.number("max"), health) << e.line;
            }
        }
        if (beaten < 0 && e.number("health") <= 0) beaten = e.step;
    }
    EXPECT_GE(started, 0) << r.trace();
    EXPECT_GT(beaten, started) << r.trace();
    if (started < 0 || beaten <= started) return -1;
    EXPECT_GT(beaten, after);
    EXPECT_LE(beaten - started, maxFightSteps(character, b.name))
        << "the fight took " << beaten - started << " steps";
    return beaten;
}

// Each boss fought in turn, as expectFight has it.
inline void expectBosses(const SimRun& r, const Playthrough& p) {
    long previous = -1;
    for (const Boss& b : p.bosses) previous = expectFight(r, b, p.character, previous);
}

// The level was cleared once, on easy, after its last boss fell; its kill and
// treasure shares are whole percentages and the best score is their mean.
// Returns the event (null when there is none).
inline const Event* expectLevelClear(const SimRun& r, const Playthrough& p) {
    std::vector<Event> clears = r.of("level_clear");
    EXPECT_EQ(clears.size(), 1u) << r.trace();
    if (clears.empty()) return nullptr;
    const Event* clear = r.first("level_clear");
    EXPECT_EQ(clear->number("level"), p.level);
    EXPECT_EQ(clear->number("difficulty"), 0);
    const double kills = clear->number("kills"), treasure = clear->number("treasure"), percent = clear->number("percent");
    for (double share : {kills, treasure, percent}) {
        EXPECT_GE(share, 0) << clear->line;
        EXPECT_LE(share, 100) << clear->line;
    }
    EXPECT_NEAR(percent, (kills + treasure) / 2, 1.0) << clear->line;
    // Enemies killed and coins taken on the way show in the shares.
    bool killed = false, coins = false;
    for (const Event& e : r.events) {
        if (e.step > clear->step) break;
        killed = killed || (e.type == "kill" && e.line.find("\"counted\":true") != std::string::npos);
        coins = coins || (e.type == "pickup" && e.text("kind") == "treasure");
    }
    EXPECT_EQ(kills > 0, killed) << clear->line;
    EXPECT_EQ(treasure > 0, coins) << clear->line;
    // The last boss fell before the level was cleared.
    long fell = -1;
    for (const Event& e : r.of("boss"))
        if (fell < 0 && e.number("room") == p.bosses.back().room && e.number("health") <= 0) fell = e.step;
    EXPECT_GE(fell, 0) << r.trace();
    EXPECT_LT(fell, clear->step) << clear->line;
    return clear;
}

// After the result screen the game left the level for the state expected.
inline void expectLeft(const SimRun& r, const Playthrough& p) {
    const Event* result = r.first("substate", "name", "VictoryScreen");
    ASSERT_NE(result, nullptr) << r.trace();
    const Event* exit = r.first("exit");
    ASSERT_NE(exit, nullptr) << r.trace();
    EXPECT_GT(exit->step, result->step);
    EXPECT_EQ(exit->number("level"), p.level);
    EXPECT_EQ(exit->text("to"), p.after);
    bool switched = false;
    for (const Event& e : r.of("state"))
        switched = switched || (e.step >= exit->step && e.text("name") == p.after);
    EXPECT_TRUE(switched) << r.trace();
}

// The pickups a save keeps (everything but coins and dropped hearts), by
// difficulty: the save stores them as a serialized map whose colons are
// written "|!|".
inline engine::Value savedPickups(const engine::Value& data, int difficulty) {
    std::string text = data.get("Powerups" + std::to_string(difficulty)).str();
    for (std::size_t at = text.find("|!|"); at != std::string::npos; at = text.find("|!|", at + 1))
        text.replace(at, 3, ":");
    engine::UnserializeResult parsed = engine::unserialize(text);
    return parsed.ok ? parsed.value : engine::Value();
}

// The save afterwards: the level cleared on easy only, its best score, the
// medal the clear earned (if any) and every upgrade taken on the way.
inline void expectSaved(const SimRun& r, const Playthrough& p, const Event& clear) {
    const engine::Value data = sim_run::savedData(r.dir);
    ASSERT_TRUE(data.isObject()) << "no save under " << r.dir;
    const auto level = static_cast<std::size_t>(p.level);
    EXPECT_EQ(data.get("levels").at(0).at(level), engine::Value(true));
    EXPECT_NE(data.get("levels").at(1).at(level), engine::Value(true));
    for (std::size_t other = 0; other < 6; ++other)
        if (other != level) {
            EXPECT_NE(data.get("levels").at(0).at(other), engine::Value(true)) << other;
        }
    EXPECT_EQ(data.get("levelsP").at(0).at(level).asNumber(), clear.number("percent"));
    for (const Event& medal : r.of("medal")) {
        bool kept = false;
        const engine::Value& earned = data.get("MedalsEarned");
        for (std::size_t i = 0; i < earned.size(); ++i) kept = kept || earned.at(i).asNumber() == medal.number("id");
        EXPECT_TRUE(kept) << medal.line;
    }
    const engine::Value pickups = savedPickups(data, 0);
    for (const Event& e : r.of("pickup")) {
        const std::string kind = e.text("kind");
        if (kind == "treasure" || kind == "heart") continue;
        EXPECT_TRUE(pickups.has(e.text("key"))) << e.line;
    }
}

// Every check of a playthrough's run, in turn.
inline void expectPlayedThrough(const SimRun& r, const Playthrough& p) {
    ASSERT_EQ(r.exitCode, 0) << r.err;
    expectRooms(r, p);
    expectGodRooms(r, p);
    expectBosses(r, p);
    const Event* clear = expectLevelClear(r, p);
    ASSERT_NE(clear, nullptr);
    expectLeft(r, p);
    expectSaved(r, p, *clear);
}

}  // namespace playthrough
