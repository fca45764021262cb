// The registry over the save slot: medals and powers, cleared levels and
// best percentages, boss-rush tables, picked-up power-ups, bindings, resets,
// and what a damaged or hand-written save file turns into.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>

#include "engine/log.hpp"
#include "engine/save.hpp"
#include "engine/serializer.hpp"
#include "engine/state.hpp"
#include "shell/Globals.hpp"
#include "shell/VemoAPI.hpp"
#include "test_support.hpp"

namespace fs = std::filesystem;
using engine::Value;

namespace {

// Gives each registry test its own storage folder and a reset registry, and counts the save events
// in the log. Globals keeps its state in statics that outlive a test, so it is reset on both sides
// of one. Tests call loadGame or freshGame first, then act through Globals and check three places:
// the getters, the values in memory through saved(), and the bytes of the slot file.
class GlobalsSave : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = testing_support::makeTempDir();
        engine::Save::setStorageFolder(dir_);
        VemoAPI::staticInit();
        Globals::staticInit();
        engine::EventLog::setSink([this](const std::string& line) {
            // The match is on the event type alone, so the outcome of the write is not looked at.
            if (line.find("\"type\":\"save\"") != std::string::npos) ++flushes_;
        });
    }
    void TearDown() override {
        // The sink captures this fixture, so it has to go before the fixture is destroyed. A later
        // event would otherwise count into a dead object.
        engine::EventLog::setSink(nullptr);
        Globals::staticInit();
        engine::Save::setStorageFolder("");
        fs::remove_all(dir_);
    }
    // Must be the path the registry's own slot resolves to, because tests plant files here and
    // read the written bytes back.
    std::string file() const { return dir_ + "/KVDE-userData.sol"; }
    void writeFile(const std::string& text) {
        // Binary mode keeps the text byte for byte, and truncation drops what an earlier case
        // left.
        std::ofstream f(file(), std::ios::binary | std::ios::trunc);
        f << text;
    }
    // Start-up followed by the title menu's first-run set-up.
    void freshGame() {
        // The order matters: needsFirstRun looks at the loaded slot. On an empty folder the set-up
        // runs and costs one flush, which is why later counts start from 1 or from a remembered
        // number.
        Globals::loadGame();
        if (Globals::needsFirstRun()) Globals::firstRunSetup();
    }
    // Serializes the value in memory, so it shows a change before any flush. Tests that care about
    // the disk read the file instead.
    std::string saved(std::string_view key) { return engine::serialize(Globals::saveData().get(key)); }

    std::string dir_;
    int flushes_ = 0;
};

}  // namespace

TEST_F(GlobalsSave, GiveMedalGrantsOnlyNewValidMedals) {
    freshGame();
    EXPECT_FALSE(Globals::GiveMedal(12));
    EXPECT_FALSE(Globals::GiveMedal(-1));
    // An empty list: the first-run set-up created it and the two refused ids added nothing.
    EXPECT_EQ(saved("MedalsEarned"), "ah");
    EXPECT_TRUE(Globals::GiveMedal());  // no argument: medal 0
    EXPECT_FALSE(Globals::GiveMedal(0));
    EXPECT_TRUE(Globals::GiveMedal(Globals::MEDAL_GRENADE));
    // Ids are listed in the order they were granted, and the repeated 0 was not added twice.
    EXPECT_EQ(Globals::medalsEarned(), (std::vector<int>{0, 2}));
    // Granting a medal also switches its power on; no toggle was needed.
    EXPECT_TRUE(Globals::powerEnabled(0) && Globals::powerEnabled(2));
    EXPECT_EQ(Globals::getMedalName(Globals::MEDAL_RAINBOW), "Polychrome Suit (Costume)");
    EXPECT_EQ(Globals::getMedalName(0), "Ionic Dash");
    EXPECT_EQ(Globals::getMedalName(12), "");
    EXPECT_EQ(flushes_, 1);  // only the first-run set-up flushed
}

TEST_F(GlobalsSave, LooksExcludeEachOtherPowersDoNot) {
    freshGame();
    // Medal 1 is an ordinary power, while 7 and 9 are looks, of which one at most may be on. Each
    // grant enables its power, so 9 pushes 7 out.
    for (int id : {1, 7, 9}) Globals::GiveMedal(id);
    // Granting 9 after 7 left only 9 on; granting 7 again is refused, so toggle it on.
    Globals::togglePower(7);
    auto on = [] {
        std::vector<int> ids;
        for (int i = 0; i < 12; ++i)
            if (Globals::powerEnabled(i)) ids.push_back(i);
        return ids;
    };
    // Switching 7 on switched 9 off and left the ordinary power 1 untouched.
    EXPECT_EQ(on(), (std::vector<int>{1, 7}));
    Globals::togglePower(7);  // an enabled look turns off and leaves every look off
    EXPECT_EQ(on(), (std::vector<int>{1}));
    Globals::togglePower(8);  // not owned: nothing
    Globals::togglePower(1);
    EXPECT_EQ(on(), (std::vector<int>{}));
    // Ids outside the list, on either side, read as off rather than indexing it.
    EXPECT_FALSE(Globals::powerEnabled(-3));
    EXPECT_FALSE(Globals::powerEnabled(40));
}

TEST_F(GlobalsSave, UnlockAllOnAFreshSave) {
    // The second round has no first-run keys, so unlockAll has to create the lists it fills.
    for (bool firstRun : {true, false}) {
        SCOPED_TRACE(firstRun ? "after the first-run set-up" : "with no keys at all");
        Globals::staticInit();
        fs::remove(file());
        Globals::loadGame();
        if (firstRun) Globals::firstRunSetup();
        // Taken after the set-up, whose own flush must not count against unlockAll.
        int before = flushes_;
        Globals::unlockAll();
        // In the save format z is the integer 0, so this is the list 0 to 11 in order.
        EXPECT_EQ(saved("MedalsEarned"), "azi1i2i3i4i5i6i7i8i9i10i11h");
        // Twelve flags: 0 to 5 are all on, while of 6 to 11 just the last one, 11, is on, because
        // looks exclude each other.
        EXPECT_EQ(saved("enabledPowers"), "attttttfffffth");
        for (int d = 0; d < 2; ++d)
            for (int l = 0; l < 6; ++l) EXPECT_TRUE(Globals::levelCleared(d, l));
        EXPECT_FALSE(Globals::unlockedSting());  // no unlock flag is set
        EXPECT_EQ(flushes_, before);            // nothing is flushed
    }
}

TEST_F(GlobalsSave, ClearingLevelThreeFirstOnHardWritesNullsThenTrue) {
    freshGame();
    Globals::CurrentDifficulty = 1;
    Globals::SaveGame(3);
    // The outer list holds one list per difficulty. Difficulty 0 is the empty "ah"; difficulty 1
    // is "au3th", where u3 stands for three nulls filling levels 0 to 2 before the true at index
    // 3.
    EXPECT_EQ(saved("levels"), "aahau3thh");
    // Finding the same text on disk shows that SaveGame flushes by itself.
    EXPECT_NE(testing_support::fileText(file()).find("y6:levelsaahau3thh"), std::string::npos);
    EXPECT_TRUE(Globals::levelCleared(1, 3));
    // Level 2 is one of the filler nulls, and null reads as not cleared.
    EXPECT_FALSE(Globals::levelCleared(1, 2));
    EXPECT_FALSE(Globals::levelCleared(0, 3));
    EXPECT_TRUE(Globals::isSaved());
}

TEST_F(GlobalsSave, HiScoreFlushesOnlyWhenBetter) {
    freshGame();
    Globals::CurrentDifficulty = 1;
    Globals::updateHiScore(2, 55);
    // 55 beats the initial 0 and is stored. The next two calls, one lower and one equal, must not
    // touch the disk.
    int after55 = flushes_;
    Globals::updateHiScore(2, 40);
    Globals::updateHiScore(2, 55);
    EXPECT_EQ(flushes_, after55);
    EXPECT_EQ(Globals::levelPercent(1, 2), 55);
    Globals::updateHiScore(2, 60);
    EXPECT_EQ(flushes_, after55 + 1);
    // Six zeros for difficulty 0, then 0, 0, 60, 0, 0, 0 for difficulty 1: the better score
    // replaced the 55 at index 2.
    EXPECT_EQ(saved("levelsP"), "aazzzzzzhazzi60zzzhh");
    // A missing entry counts as 0; a level past the list grows it.
    Globals::updateHiScore(8, 1);
    EXPECT_EQ(Globals::levelPercent(1, 8), 1);
    // Growing the six-entry list to reach index 8 leaves 6 and 7 as gaps, which read as 0.
    EXPECT_EQ(Globals::levelPercent(1, 7), 0);
}

TEST_F(GlobalsSave, BossScoreTables) {
    freshGame();
    // Default rows follow a pattern. For row i the score is 360 + 30 * i, the character alternates
    // 0 and 1, and the initials are two equal letters plus the character i places after '>'. Row 9
    // gives 630, 1 and "JJG".
    auto defaults = Globals::getBossScores(1);
    ASSERT_EQ(defaults.size(), 10u);
    EXPECT_EQ(defaults[0], (Globals::BossScore{0, "AA>", 360}));
    EXPECT_EQ(defaults[1], (Globals::BossScore{1, "BB?", 390}));
    EXPECT_EQ(defaults[2].initials, "CC@");
    EXPECT_EQ(defaults[9], (Globals::BossScore{1, "JJG", 630}));

    auto rows = defaults;
    // The new row goes in front and the last default drops off, so the table stays at ten rows and
    // each kept default moves down one place.
    rows.insert(rows.begin(), Globals::BossScore{1, "ZED", 301.5});
    rows.pop_back();
    Globals::saveBossScores(rows, 1);
    EXPECT_EQ(flushes_, 1);  // no flush
    const Value& table = Globals::saveData().get("bossscores");
    ASSERT_EQ(table.size(), 2u);
    // Saving difficulty 1 first fills index 0 with an empty list, which further down still reads
    // as the default table.
    EXPECT_EQ(table.at(0), Value::list());
    EXPECT_EQ(table.at(1).size(), 10u);
    // Row 1 is the former default row 0. Its '>' is escaped as %3E, and the 5 before the text
    // counts the escaped characters.
    EXPECT_EQ(engine::serialize(table.at(1).at(1)), "oy9:characterzy8:initialsy5:AA%3Ey5:scorei360g");
    EXPECT_EQ(Globals::getBossScores(1), rows);
    EXPECT_EQ(Globals::getBossScores(0), defaults);
    EXPECT_EQ(Globals::getBossScores(7), defaults);
    EXPECT_EQ(Globals::getBossScores(-1), defaults);

    // Rows that a damaged save holds are the default rows of their places,
    // whole: never a stored score beside default initials.
    Value& hard = Globals::saveData().member("bossscores").element(1);
    hard.set(0, Value("junk"));
    hard.element(1).set("score", Value("fast"));
    hard.element(2).set("initials", Value(5));
    // Cuts off places 4 to 9, so the reader has to fill a short table as well as repair bad rows.
    hard.items()->resize(4);
    auto read = Globals::getBossScores(1);
    EXPECT_EQ(read[0], defaults[0]);
    EXPECT_EQ(read[1], defaults[1]);
    EXPECT_EQ(read[2], defaults[2]);
    // An undamaged stored row survives between repaired ones. It holds what was default row 2
    // before the insertion.
    EXPECT_EQ(read[3], rows[3]);
    EXPECT_EQ(read[4], defaults[4]);
}

TEST_F(GlobalsSave, PowerUpsGoThroughTheFileAsEscapedText) {
    freshGame();
    Globals::takePowerUp(0, "7_8_5", "range");
    EXPECT_TRUE(Globals::powerUpTaken(0, "7_8_5"));
    EXPECT_FALSE(Globals::powerUpTaken(1, "7_8_5"));
    Globals::flushSave();
    // The map is serialized on its own and kept as a text, with each ':' replaced by "|!|". Here
    // "y5:7_8_5" becomes "y5|!|7_8_5".
    EXPECT_EQ(Globals::saveData().get("Powerups0"), Value("by5|!|7_8_5y5|!|rangeh"));
    // Writing that text as a string escapes every '|' as %7C, and the length 30 counts the escaped
    // form.
    EXPECT_NE(testing_support::fileText(file()).find("y9:Powerups0y30:by5%7C!%7C7_8_5y5%7C!%7Crangeh"), std::string::npos);

    Globals::staticInit();
    Globals::loadGame();
    EXPECT_TRUE(Globals::powerUpTaken(0, "7_8_5"));
    // In memory PowerUps holds the decoded maps, one per difficulty, with the position text as key
    // and the kind of pickup as value.
    EXPECT_EQ(Globals::PowerUps.at(0).get("7_8_5"), Value("range"));
    EXPECT_EQ(Globals::PowerUps.at(1), Value::stringMap());
}

TEST_F(GlobalsSave, DamagedPowerUpEntriesStartEmpty) {
    struct Case {
        const char* name;
        Value stored;
    };
    // Each entry fails at a different stage: the wrong type, a text announcing five characters but
    // holding three, and two texts that decode well but to a list or an object instead of a string
    // map.
    const Case cases[] = {
        {"not text", Value(5)},
        {"not decodable", Value("by5|!|7_8")},
        {"a list, not a map", Value("ai1h")},
        {"an object, not a map", Value("oy1|!|ai1g")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Globals::staticInit();
        Globals::saveData().set("Powerups0", c.stored);
        // A good entry beside the bad one shows that damage to one difficulty does not cost the
        // other its pickups.
        Globals::saveData().set("Powerups1", Value("by1|!|ay1|!|bh"));
        testing::internal::CaptureStderr();
        Globals::loadPowerups();
        EXPECT_NE(testing::internal::GetCapturedStderr().find("Powerups0"), std::string::npos);
        ASSERT_EQ(Globals::PowerUps.size(), 2u);
        EXPECT_EQ(Globals::PowerUps[0], Value::stringMap());
        EXPECT_EQ(Globals::PowerUps[1].get("a"), Value("b"));
        Globals::takePowerUp(0, "1_2_3", "heart");  // the level can record pickups again
        EXPECT_TRUE(Globals::powerUpTaken(0, "1_2_3"));
    }
}

TEST_F(GlobalsSave, LoadWritesMissingUnlockFlagsAndRecordsTheStart) {
    // One flag is true, one is a stored null and the third is absent. Null and absent must both
    // end up as false, while the true is kept.
    writeFile("oy13:unlockedStingty16:unlockedBossRushng");
    Globals::loadGame();
    EXPECT_TRUE(Globals::unlockedSting());
    EXPECT_EQ(Globals::saveData().get("unlockedBossRush"), Value(false));
    EXPECT_EQ(Globals::saveData().get("unlockedHardMode"), Value(false));
    ASSERT_TRUE(Globals::Events.has_value());
    EXPECT_EQ(Globals::Events->at("start_game"), 1);
    // The filled-in flags stay in memory until something else flushes.
    EXPECT_EQ(flushes_, 0);
}

TEST_F(GlobalsSave, FreshBindingsAndNullBindingObjects) {
    freshGame();
    Globals::initKeys();
    // The order is that of the KEY_ constants: jump, shoot, pause, volume up, volume down, mute,
    // up, down, left, right. The stored objects list their members in another order, so the two
    // are matched by name and not by position.
    EXPECT_EQ(Globals::KEY_BINDS, (std::vector<int>{88, 67, 80, 107, 109, 96, 38, 40, 37, 39}));
    // -1 means no button; the three volume controls have none by default.
    EXPECT_EQ(Globals::BTN_BINDS, (std::vector<int>{0, 1, 7, -1, -1, -1, 11, 12, 13, 14}));
    // A null member stands for "use the default", so a fresh save records no codes of its own.
    const char* nulls = "oy2:upny4:downny4:leftny5:rightny4:jumpny5:shootny5:pauseny6:vol_upny8:vol_downny8:vol_muteng";
    EXPECT_EQ(saved("keys"), nulls);
    EXPECT_EQ(saved("btns"), nulls);
    for (int c = 0; c < Globals::CONTROL_COUNT; ++c) {
        EXPECT_EQ(Globals::keyBind(c), Globals::defaultKey(c));
        EXPECT_EQ(Globals::btnBind(c), Globals::defaultBtn(c));
    }
    // A control number outside the table answers with the same -1 as an unbound one.
    EXPECT_EQ(Globals::keyBind(10), -1);
    EXPECT_EQ(Globals::keyBind(-1), -1);
}

TEST_F(GlobalsSave, StoredBindingsOverrideDefaultsMemberByMember) {
    struct Case {
        const char* name;
        const char* keys;
        std::vector<int> expected;
    };
    const std::vector<int> defaults{88, 67, 80, 107, 109, 96, 38, 40, 37, 39};
    // Builds the expected table with a single control changed, so that a case also proves the
    // other nine kept their defaults.
    auto with = [&](int control, int code) {
        auto v = defaults;
        v[static_cast<std::size_t>(control)] = code;
        return v;
    };
    // Numbers are taken as codes: 65.7 is cut to 65, true counts as 1, and an unknown 99999 is
    // accepted. A text leaves the default. A list or string map is ignored whole, even when the
    // map has a "jump" entry.
    const Case cases[] = {
        {"only jump", "oy4:jumpi90g", with(Globals::KEY_JUMP, 90)},
        {"a Float", "oy5:shootd65.7g", with(Globals::KEY_SHOOT, 65)},
        {"a Bool", "oy5:pausetg", with(Globals::KEY_PAUSE, 1)},
        {"a String", "oy2:upy1:Wg", defaults},
        {"an unknown code", "oy4:lefti99999g", with(Globals::KEY_LEFT, 99999)},
        {"not an object", "ai1i2h", defaults},
        {"a string map", "by4:jumpi90h", defaults},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Globals::staticInit();
        Globals::saveData().set("keys", engine::unserialize(c.keys).value);
        // Captured just to keep expected warnings out of the test output; the text is not checked.
        testing::internal::CaptureStderr();
        Globals::initKeys();
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(Globals::KEY_BINDS, c.expected);
        // A value of the wrong shape is replaced by an object, so a later save has members to
        // write into.
        EXPECT_TRUE(Globals::saveData().get("keys").isObject());
    }
}

TEST_F(GlobalsSave, SaveResetAndReloadBindings) {
    freshGame();
    Globals::initKeys();
    Globals::KEY_BINDS[Globals::KEY_JUMP] = 90;
    Globals::BTN_BINDS[Globals::KEY_PAUSE] = 6;
    int before = flushes_;
    Globals::saveKeys();
    Globals::saveBtns();
    // One flush for the keys and one for the buttons.
    EXPECT_EQ(flushes_, before + 2);
    EXPECT_EQ(saved("keys"), "oy2:upi38y4:downi40y4:lefti37y5:righti39y4:jumpi90y5:shooti67y5:pausei80y6:vol_upi107"
                             "y8:vol_downi109y8:vol_mutei96g");

    // Reset without saving: defaults until the program ends, the save keeps the old ones.
    Globals::resetKeys();
    Globals::resetBtns();
    EXPECT_EQ(Globals::keyBind(Globals::KEY_JUMP), 88);
    EXPECT_EQ(Globals::btnBind(Globals::KEY_PAUSE), 7);
    // The reset changed the tables in memory and not the stored object, which is why the reload
    // below brings 90 back.
    EXPECT_EQ(Globals::saveData().get("keys").get("jump"), Value(90));

    Globals::staticInit();
    Globals::loadGame();
    Globals::initKeys();
    EXPECT_EQ(Globals::keyBind(Globals::KEY_JUMP), 90);
    EXPECT_EQ(Globals::btnBind(Globals::KEY_PAUSE), 6);
    EXPECT_EQ(Globals::btnBind(Globals::KEY_VOL_UP), -1);
}

TEST_F(GlobalsSave, CorruptFileYieldsAFreshSlotAndIsKept) {
    // The object and the outer list are never closed: the single h ends the inner list and then
    // the data runs out.
    writeFile("oy6:levelsaah");
    testing::internal::CaptureStderr();
    Globals::loadGame();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Could not unserialize SharedObject: "), std::string::npos);
    EXPECT_EQ(testing_support::fileText(file() + ".bad"), "oy6:levelsaah");
    // The damaged file was moved aside, not copied, so the slot's own path is free for the fresh
    // save.
    EXPECT_FALSE(fs::exists(file()));
    EXPECT_TRUE(Globals::needsFirstRun());
    Globals::firstRunSetup();
    EXPECT_TRUE(fs::exists(file()));
    EXPECT_EQ(testing_support::fileText(file() + ".bad"), "oy6:levelsaah");
}

TEST_F(GlobalsSave, WrongShapedKeysReadAsDefaults) {
    // Each key holds a readable value of the wrong kind: a text for levels, a text "55" as a
    // percentage, texts for flags, a number for the guid and an object for the powers. The file
    // itself is well formed, so it loads and each getter has to cope alone.
    writeFile(
        "oy6:levelsy3:yesy7:levelsPaay2:55hhy15:startFullscreeny2:noy5:volFXi5y8:volMusicy4:loudy4:guidi7"
        "y5:savedy1:ty12:MedalsEarnedai2y1:3d4hy13:enabledPowersoy1:0tgg");
    Globals::loadGame();
    EXPECT_FALSE(Globals::levelCleared(0, 0));
    EXPECT_EQ(Globals::levelPercent(0, 0), 0);
    // The text "no" is not a Bool, so the default of true applies.
    EXPECT_TRUE(Globals::startFullscreen());
    EXPECT_EQ(Globals::storedVolumeFX(), 1.0);  // clamped
    EXPECT_EQ(Globals::storedVolumeMusic(), 1.0);
    EXPECT_EQ(Globals::guid(), "");
    EXPECT_FALSE(Globals::isSaved());
    // The stored list is 2, the text "3" and the Float 4.0. The Float counts as an id, the text is
    // skipped.
    EXPECT_EQ(Globals::medalsEarned(), (std::vector<int>{2, 4}));
    EXPECT_TRUE(Globals::hasMedal(4));
    EXPECT_FALSE(Globals::powerEnabled(0));

    // Writing puts each key back in shape.
    Globals::SaveGame(1);
    // The text was replaced by a list of lists: level 0 is a filler null and level 1 is true.
    EXPECT_EQ(saved("levels"), "aanthh");
    Globals::GiveMedal(5);
    EXPECT_EQ(saved("enabledPowers"), "au5th");
    Globals::updateHiScore(0, 10);
    // The stored text "55" counts as 0, so 10 is better and takes its place.
    EXPECT_EQ(saved("levelsP"), "aai10hh");

    // Ids of no medal in a stored list switch nothing.
    Globals::saveData().member("MedalsEarned").push(Value(500));
    Globals::saveData().member("MedalsEarned").push(Value(-4));
    Globals::enablePower(500);
    Globals::togglePower(-4);
    EXPECT_EQ(saved("enabledPowers"), "au5th");
}

TEST_F(GlobalsSave, StartFullscreenHonoursAStoredFalse) {
    struct Case {
        const char* file;
        bool fullscreen;
    };
    // A missing file, a missing key and a null all mean fullscreen; a stored false is what turns
    // it off.
    const Case cases[] = {
        {nullptr, true},
        {"og", true},
        {"oy15:startFullscreenng", true},
        {"oy15:startFullscreenfg", false},
        {"oy15:startFullscreentg", true},
    };
    for (const auto& c : cases) {
        Globals::staticInit();
        fs::remove(file());
        if (c.file) writeFile(c.file);
        Globals::loadGame();
        EXPECT_EQ(Globals::startFullscreen(), c.fullscreen) << (c.file ? c.file : "no file");
    }
    Globals::setStartFullscreen(false);
    Globals::flushSave();
    Globals::staticInit();
    Globals::loadGame();
    EXPECT_FALSE(Globals::startFullscreen());
}

TEST_F(GlobalsSave, ClearSavesStartsOver) {
    // Stands for a damaged save kept aside earlier; clearing the saves must leave it alone.
    std::ofstream(file() + ".bad") << "old";
    freshGame();
    Globals::GiveMedal(3);
    Globals::setGuid("abc");
    Globals::initialized = true;
    Globals::CurrentDifficulty = 1;
    Globals::CurrentLevel = 4;
    Globals::JustCleared = Globals::Freeze = Globals::PFreeze = true;
    Globals::flushSave();
    ASSERT_TRUE(fs::exists(file()));

    Globals::clearSaves();
    EXPECT_FALSE(fs::exists(file()));
    EXPECT_TRUE(fs::exists(file() + ".bad"));
    EXPECT_FALSE(Globals::initialized);
    EXPECT_EQ(Globals::CurrentMusic, -1);
    EXPECT_EQ(Globals::CurrentDifficulty, 0);
    EXPECT_EQ(Globals::CurrentLevel, -1);
    EXPECT_FALSE(Globals::JustCleared || Globals::Freeze || Globals::PFreeze || Globals::GodMode);
    EXPECT_EQ(Globals::guid(), "");
    EXPECT_FALSE(Globals::unlockedSting());
    // The flag is present and false rather than absent: clearing goes through the same fill-in of
    // missing flags as loading.
    EXPECT_EQ(Globals::saveData().get("unlockedSting"), Value(false));
    EXPECT_FALSE(Globals::hasMedal(3));
    EXPECT_TRUE(Globals::needsFirstRun());
    // One start from freshGame and one from clearSaves loading again. The telemetry counts are not
    // part of what is cleared.
    EXPECT_EQ(Globals::Events->at("start_game"), 2);
}

TEST_F(GlobalsSave, HandWrittenAndGameWrittenFilesLoadAlike) {
    // The game's own file...
    freshGame();
    Globals::CurrentDifficulty = 1;
    Globals::GiveMedal(Globals::MEDAL_NINJA);
    Globals::takePowerUp(1, "12_3_4", "spread");
    Globals::updateHiScore(0, 75);
    Globals::SaveGame(0);
    Globals::initKeys();
    Globals::KEY_BINDS[Globals::KEY_SHOOT] = 90;
    Globals::saveKeys();
    // Kept to compare both reloads against, since staticInit resets the registry in between.
    Value byGame = Globals::saveData();

    // ...and one written by hand from the format rules, members in another order.
    const std::string hand =
        "oy13:unlockedStingfy16:unlockedBossRushfy16:unlockedHardModef"
        "y6:levelsaahathhy12:MedalsEarnedai7hy5:savedty8:Powerupsabhbhhy7:levelsPaazzzzzzhai75zzzzzhh"
        "y13:enabledPowersaffffffftffffh"
        "y4:keysoy2:upi38y4:downi40y4:lefti37y5:righti39y4:jumpi88y5:shooti90y5:pausei80y6:vol_upi107"
        "y8:vol_downi109y8:vol_mutei96g"
        "y4:btnsoR10nR11nR12nR13nR14nR15nR16nR17nR18nR19ng"
        "y9:Powerups0y2:bhy9:Powerups1y32:by6%7C!%7C12_3_4y6%7C!%7Cspreadhg";
    fs::create_directories(dir_ + "/hand");
    std::ofstream(dir_ + "/hand/KVDE-userData.sol", std::ios::binary) << hand;

    Globals::staticInit();
    engine::Save::setStorageFolder(dir_ + "/hand");
    Globals::loadGame();
    // Equality ignores member order, as the hand-written text lists its members differently.
    EXPECT_EQ(Globals::saveData(), byGame);
    EXPECT_TRUE(Globals::powerUpTaken(1, "12_3_4"));
    EXPECT_TRUE(Globals::levelCleared(1, 0));
    EXPECT_EQ(Globals::levelPercent(1, 0), 75);
    EXPECT_TRUE(Globals::powerEnabled(Globals::MEDAL_NINJA));
    Globals::initKeys();
    EXPECT_EQ(Globals::keyBind(Globals::KEY_SHOOT), 90);

    // And the game's file read back is the same again.
    Globals::staticInit();
    engine::Save::setStorageFolder(dir_);
    Globals::loadGame();
    EXPECT_EQ(Globals::saveData(), byGame);
}

TEST(GlobalsPlain, Angles) {
    // The angle runs from the first point to the second and grows with y, so straight towards
    // larger y is pi / 2. The optional third argument asks for degrees.
    EXPECT_DOUBLE_EQ(Globals::angleBetweenPoints({0, 0}, {0, 10}), std::numbers::pi / 2);
    EXPECT_DOUBLE_EQ(Globals::angleBetweenPoints({0, 0}, {0, 10}, true), 90);
    EXPECT_DOUBLE_EQ(Globals::angleBetweenPoints({0, 0}, {-1, 0}), std::numbers::pi);
    // The offset is (1, -1), which gives -45; negative angles are not turned into 315.
    EXPECT_DOUBLE_EQ(Globals::angleBetweenPoints({5, 5}, {6, 4}, true), -45);
}

TEST(GlobalsPlain, TelemetryRecords) {
    // No fixture here, so the test resets the registry itself, before and after.
    Globals::staticInit();
    EXPECT_FALSE(Globals::Events.has_value());
    EXPECT_FALSE(Globals::Deaths.has_value());
    for (int i = 0; i < 3; ++i) Globals::AddEvent("killed_enemy", 1);
    // An amount of 0 still creates the entry, so "recorded with 0" differs from "never recorded".
    Globals::AddEvent("start_boss_rush", 0);
    EXPECT_EQ(Globals::Events->at("killed_enemy"), 3);
    ASSERT_EQ(Globals::Events->count("start_boss_rush"), 1u);
    EXPECT_EQ(Globals::Events->at("start_boss_rush"), 0);
    // 647 below the largest 32-bit int, so adding 2000 would overflow without the clamp.
    Globals::AddEvent("play_time", 2147483000);
    Globals::AddEvent("play_time", 2000);
    EXPECT_EQ(Globals::Events->at("play_time"), 2147483647);  // saturates, never wraps
    Globals::AddDeath(12, 96, 40);
    Globals::AddDeath(3, -8, 0);
    EXPECT_EQ(*Globals::Deaths, (std::vector<std::string>{"12,96,40", "3,-8,0"}));
    Globals::staticInit();
}

TEST_F(GlobalsSave, UnlockAllFlashesAndClearSavesRestartsTheRunningGame) {
    int created = 0;
    // The factory runs each time the game builds its state, so the counter shows when a restart
    // really happens.
    testing_support::HeadlessGame hg([&] {
        ++created;
        return std::make_shared<engine::State>();
    });
    // The first step creates the state, giving the count of 1 that the restart is measured
    // against.
    hg.steps(1);
    ASSERT_EQ(created, 1);
    freshGame();
    Globals::unlockAll();
    EXPECT_DOUBLE_EQ(hg.game().camera.flashAlpha(), 1.0);
    hg.steps(60);  // 0.66 s later the flash is over
    EXPECT_DOUBLE_EQ(hg.game().camera.flashAlpha(), 0.0);

    hg.game().autoPause = true;
    Globals::clearSaves();
    EXPECT_FALSE(hg.game().autoPause);
    // clearSaves only asks for the reset. Code still running in the current state therefore does
    // not lose it midway.
    EXPECT_EQ(created, 1);  // the reset happens at the next step
    hg.steps(1);
    EXPECT_EQ(created, 2);
    EXPECT_FALSE(Globals::hasMedal(0));
}
