// The game's sound front end: music switches with their short fade-out,
// two-part music, the fade-in of the boss remix, the volumes and the volume
// and mute controls, on a recording output.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "engine/audio_recording.hpp"
#include "engine/game.hpp"
#include "engine/log.hpp"
#include "engine/save.hpp"
#include "engine/sound.hpp"
#include "engine/state.hpp"
#include "shell/Globals.hpp"
#include "shell/VemoAPI.hpp"
#include "sound_fixtures.hpp"
#include "test_support.hpp"

using namespace engine;
using Call = RecordingAudioOutput::Call;

namespace {

// A screen: every screen polls the volume controls first in its update.
class Screen : public State {
public:
    void update(double elapsed) override {
        Globals::checkSoundKeys(elapsed);
        State::update(elapsed);
    }
};

const char* kRocket1 = "assets/music/game_5_rocket_1.ogg";
const char* kRocket2 = "assets/music/game_5_rocket_2.ogg";
const char* kIntro = "assets/music/game_intro.ogg";
const char* kBoss = "assets/music/game_boss_battle.ogg";

class GlobalsSound : public ::testing::Test {
protected:
    GlobalsSound() : dir_(testing_support::makeTempDir()) {
        Save::setStorageFolder(dir_);
        VemoAPI::staticInit();
        Globals::staticInit();
        EventLog::setSink([this](const std::string& line) {
            if (line.find("\"type\":\"save\"") != std::string::npos) ++flushes_;
        });
        Globals::loadGame();
        Globals::initKeys();
        game_ = std::make_unique<testing_support::HeadlessGame>([] { return std::make_shared<Screen>(); });
        // Every effect lasts 0.5 s; every track 2 s, but the first part of the rocket music 1.5 s.
        const auto fx = sound_fixtures::wavBytes(0.5);
        const auto track = sound_fixtures::oggBytes(sound_fixtures::toneScore(4));
        const auto part = sound_fixtures::oggBytes(sound_fixtures::toneScore(3, false));
        for (const char* id : {"dash", "jump", "charged", "shoot", "player_hit", "enemy_shot", "death1", "game_over",
                               "power_up", "hit", "coin", "elevator", "big_explosion", "explosion1", "snake",
                               "digging", "roar", "talk", "bubbles"})
            assets_->addBytes(std::string("assets/sounds/") + id + ".wav", fx, AssetType::SOUND);
        for (const char* id : {"game_boss_battle", "game_intro", "game_1_snow_mount", "game_2_snow_cave",
                               "game_3_jungle_cave", "game_4_volcano_lair", "wind", "game_ending", "game_boss_remix",
                               "game_5_rocket_1", "game_5_rocket_2", "game_6_moon_outer_1", "game_6_moon_outer_2",
                               "game_7_moon_inner", "game_8_moon_lower"}) {
            const std::string name = id;
            const bool first = name == "game_5_rocket_1" || name == "game_6_moon_outer_1";
            assets_->addBytes("assets/music/" + name + ".ogg", first ? part : track, AssetType::MUSIC);
        }
        game_->steps(1);
        sound().setOutput(&out_);
        Globals::initSounds();
    }
    ~GlobalsSound() override {
        sound().setOutput(nullptr);
        game_.reset();
        EventLog::setSink(nullptr);
        Globals::staticInit();
        Save::setStorageFolder("");
        std::filesystem::remove_all(dir_);
    }
    SoundSystem& sound() { return *game_->game().sound; }
    void step(int n = 1) { game_->steps(n); }
    template <class Pred>
    int stepsUntil(Pred pred, int limit = 1200) {
        for (int i = 1; i <= limit; ++i) {
            step();
            if (pred()) return i;
        }
        return limit + 1;
    }
    // Stream starts of an asset so far.
    int starts(const std::string& id) const {
        int n = 0;
        for (auto& c : out_.calls()) n += c.kind == Call::PLAY_STREAM && c.id == id;
        return n;
    }
    bool playing(const std::string& id) const { return !out_.voicesOf(id).empty(); }
    void key(int control, bool down) {
        game_->game().handleEvent({down ? InputEvent::KEY_DOWN : InputEvent::KEY_UP, Globals::keyBind(control)});
    }
    // Starts a music with nothing playing before it.
    void startWith(int id) {
        Globals::CurrentMusic = -1;
        Globals::playMusic(id);
        ASSERT_EQ(Globals::CurrentMusic, id);
    }

    std::string dir_;
    int flushes_ = 0;
    testing_support::ScopedAssets assets_;
    std::unique_ptr<testing_support::HeadlessGame> game_;
    RecordingAudioOutput out_;
};

TEST_F(GlobalsSound, InitSoundsBuildsTheTablesAndWritesTheVolumesOfAFreshSave) {
    ASSERT_EQ(Globals::sounds.size(), 19u);
    ASSERT_EQ(Globals::musics.size(), 15u);
    EXPECT_EQ(Globals::sounds[Globals::SOUND_ROAR], "assets/sounds/roar.wav");
    EXPECT_EQ(Globals::musics[Globals::MUSIC_MOON_LOWER], "assets/music/game_8_moon_lower.ogg");
    EXPECT_TRUE(Globals::saveData().has("volFX"));
    EXPECT_TRUE(Globals::saveData().has("volMusic"));
    EXPECT_EQ(flushes_, 0);
    // Nothing is decoded before the first frame; the warm-up after it takes
    // every effect and track once, never the framework's two jingles.
    EXPECT_FALSE(sound().cached("assets/sounds/talk.wav"));
    EXPECT_FALSE(sound().cached(Globals::musics[Globals::MUSIC_INTRO]));
    int warmed = 0;
    while (sound().warmUpOne()) ++warmed;
    EXPECT_EQ(warmed, 19 + 15);
    EXPECT_TRUE(sound().cached("assets/sounds/talk.wav"));
    EXPECT_TRUE(sound().cached(Globals::musics[Globals::MUSIC_MOON_LOWER]));
    EXPECT_FALSE(sound().cached("flixel/sounds/beep.ogg"));
    EXPECT_FALSE(sound().cached("flixel/sounds/flixel.ogg"));
}

TEST_F(GlobalsSound, ASwitchFadesTheMusicOutForATenthOfASecondFirst) {
    startWith(Globals::MUSIC_INTRO);
    EXPECT_TRUE(playing(kIntro));
    auto intro = sound().music();
    Globals::playMusic(Globals::MUSIC_LV1_SNOW);
    EXPECT_EQ(Globals::CurrentMusic, Globals::MUSIC_INTRO);  // until the fade is over
    EXPECT_EQ(Globals::NewMusic, Globals::MUSIC_LV1_SNOW);
    step(3);
    EXPECT_NEAR(intro->volume(), 0.5, 1e-9);
    const int at = stepsUntil([&] { return Globals::CurrentMusic == Globals::MUSIC_LV1_SNOW; });
    EXPECT_GE(at, 3);  // six steps in all (seven when the steps' sum falls a hair short)
    EXPECT_LE(at, 4);
    EXPECT_FALSE(playing(kIntro));
    const auto& c = out_.calls().back();
    EXPECT_EQ(c.id, "assets/music/game_1_snow_mount.ogg");
    EXPECT_TRUE(c.looped);
    EXPECT_DOUBLE_EQ(c.volume, Globals::volumeMusic);
}

TEST_F(GlobalsSound, TheCurrentMusicIsNotRestartedAndOnlyTheLastRequestSwitches) {
    startWith(Globals::MUSIC_INTRO);
    Globals::playMusic(Globals::MUSIC_INTRO);
    step(20);
    EXPECT_EQ(starts(kIntro), 1);

    // While a fade runs, asking again for the track still current changes nothing.
    Globals::playMusic(Globals::MUSIC_LV2);
    step(2);
    Globals::playMusic(Globals::MUSIC_INTRO);
    step(10);
    EXPECT_EQ(Globals::CurrentMusic, Globals::MUSIC_LV2);

    // A pending switch is replaced by a later one.
    Globals::playMusic(Globals::MUSIC_LV3);
    step(2);
    Globals::playMusic(Globals::MUSIC_ENDING);
    step(10);
    EXPECT_EQ(Globals::CurrentMusic, Globals::MUSIC_ENDING);
    EXPECT_EQ(starts("assets/music/game_4_volcano_lair.ogg"), 0);
    EXPECT_EQ(starts("assets/music/game_ending.ogg"), 1);

    // At start-up CurrentMusic is 0, so a first request for the boss music is ignored.
    Globals::CurrentMusic = 0;
    Globals::playMusic(Globals::MUSIC_BOSS);
    step(10);
    EXPECT_EQ(starts(kBoss), 0);
}

TEST_F(GlobalsSound, TwoPartMusicPlaysItsFirstPartOnceThenLoopsTheSecond) {
    startWith(Globals::MUSIC_INTRO);
    Globals::playMusic(Globals::MUSIC_ROCKET_1, -1, Globals::MUSIC_ROCKET_2);
    stepsUntil([&] { return Globals::CurrentMusic == Globals::MUSIC_ROCKET_1; });
    ASSERT_TRUE(playing(kRocket1));
    EXPECT_FALSE(out_.calls().back().looped);
    EXPECT_EQ(sound().list().size(), 1u);  // an effect, not the music object
    EXPECT_FALSE(playing(kIntro));         // the faded-out music is stopped, not left silent

    // A volume change during the first part cannot bring the old music back.
    Globals::set_volumeMusic(0.7);
    EXPECT_FALSE(playing(kIntro));
    Globals::set_volumeFX(0.6);  // the first part is an effect: it follows the effect volume
    EXPECT_DOUBLE_EQ(out_.volumeOf(out_.voicesOf(kRocket1).front()), 0.6);

    // The same pair again (another room of the level) changes nothing.
    Globals::playMusic(Globals::MUSIC_ROCKET_1, -1, Globals::MUSIC_ROCKET_2);
    const int left = stepsUntil([&] { return Globals::CurrentMusic == Globals::MUSIC_ROCKET_2; });
    EXPECT_EQ(starts(kRocket1), 1);
    EXPECT_EQ(left, 90);  // the first part's 1.5 s
    EXPECT_EQ(Globals::NewMusic, Globals::MUSIC_ROCKET_2);
    auto m = sound().music();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->id(), kRocket2);
    EXPECT_TRUE(m->looped);
    EXPECT_DOUBLE_EQ(m->volume(), 0.7);

    // After the hand-over the same pair starts over with its first part.
    Globals::playMusic(Globals::MUSIC_ROCKET_1, -1, Globals::MUSIC_ROCKET_2);
    stepsUntil([&] { return Globals::CurrentMusic == Globals::MUSIC_ROCKET_1; }, 10);
    EXPECT_EQ(starts(kRocket1), 2);
}

TEST_F(GlobalsSound, LeavingForOtherMusicFadesAFirstPartOutAndNothingHandsOver) {
    startWith(Globals::MUSIC_INTRO);
    Globals::playMusic(Globals::MUSIC_ROCKET_1, -1, Globals::MUSIC_ROCKET_2);
    stepsUntil([&] { return Globals::CurrentMusic == Globals::MUSIC_ROCKET_1; });
    step(20);
    Globals::playMusic(Globals::MUSIC_ROCKET_2);  // the next room plays the loop alone
    step(10);
    EXPECT_FALSE(playing(kRocket1));
    EXPECT_EQ(Globals::CurrentMusic, Globals::MUSIC_ROCKET_2);
    step(120);
    EXPECT_EQ(starts(kRocket2), 1);
    EXPECT_EQ(Globals::CurrentMusic, Globals::MUSIC_ROCKET_2);
}

TEST_F(GlobalsSound, StoppedOrDestroyedMusicIsNoLongerCurrent) {
    // The boss flow stops the boss music after the mid-boss and asks for it
    // again in the next room: it must play again.
    startWith(Globals::MUSIC_BOSS);
    step(30);
    sound().music()->stop();
    EXPECT_EQ(Globals::CurrentMusic, -1);
    Globals::playMusic(Globals::MUSIC_BOSS);
    stepsUntil([&] { return Globals::CurrentMusic == Globals::MUSIC_BOSS; }, 10);
    EXPECT_EQ(starts(kBoss), 2);
    EXPECT_TRUE(playing(kBoss));

    // A first part ended by a state switch is forgotten too.
    Globals::playMusic(Globals::MUSIC_ROCKET_1, -1, Globals::MUSIC_ROCKET_2);
    stepsUntil([&] { return Globals::CurrentMusic == Globals::MUSIC_ROCKET_1; }, 10);
    game_->game().switchState(std::make_shared<Screen>());
    step();
    EXPECT_EQ(Globals::CurrentMusic, -1);
    EXPECT_FALSE(playing(kRocket1));
}

TEST_F(GlobalsSound, ADestroyedButUncollectedMusicObjectLeavesTheMusicAsItIs) {
    startWith(Globals::MUSIC_INTRO);
    sound().music()->destroy();
    EXPECT_EQ(Globals::CurrentMusic, -1);
    Globals::playMusic(Globals::MUSIC_LV2);
    EXPECT_EQ(Globals::NewMusic, Globals::MUSIC_LV2);
    step(30);
    EXPECT_EQ(starts("assets/music/game_3_jungle_cave.ogg"), 0);
    EXPECT_EQ(Globals::CurrentMusic, -1);
}

TEST_F(GlobalsSound, TheBossRemixFadesInOverTwelveSecondsFromAlmostSilence) {
    startWith(Globals::MUSIC_BOSS);
    Globals::set_volumeMusic(0.8);
    // The final boss's second phase: forget the music, destroy it, ask for the remix.
    Globals::CurrentMusic = -1;
    sound().destroyMusic();
    Globals::playMusic(Globals::MUSIC_BOSS_REMIX, 12);
    auto m = sound().music();
    ASSERT_TRUE(m);  // at once: there was no music object to fade out
    EXPECT_EQ(m->id(), "assets/music/game_boss_remix.ogg");
    EXPECT_TRUE(m->looped);
    EXPECT_TRUE(m->playing());
    EXPECT_DOUBLE_EQ(m->volume(), 0.000001);
    EXPECT_EQ(Globals::CurrentMusic, Globals::MUSIC_BOSS_REMIX);
    step(360);
    EXPECT_NEAR(m->volume(), 0.000001 + (0.8 - 0.000001) * 0.5, 1e-6);
    step(361);
    EXPECT_NEAR(m->volume(), 0.8, 1e-9);
}

TEST_F(GlobalsSound, VolumesAreClampedAppliedToWhatPlaysAndStoredWithoutAFlush) {
    struct Case {
        double in, out;
    } cases[] = {{0.95 + 0.1, 1.0}, {0.05 - 0.1, 0.0}, {0.5, 0.5}, {7, 1}, {-3, 0}, {std::nan(""), 0}};
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(Globals::set_volumeFX(c.in), c.out);
        EXPECT_DOUBLE_EQ(Globals::volumeFX, c.out);
        EXPECT_DOUBLE_EQ(Globals::storedVolumeFX(), c.out);
        EXPECT_DOUBLE_EQ(Globals::set_volumeMusic(c.in), c.out);
        EXPECT_DOUBLE_EQ(Globals::storedVolumeMusic(), c.out);
    }
    EXPECT_EQ(flushes_, 0);

    startWith(Globals::MUSIC_INTRO);
    Globals::playSound(Globals::SOUND_COIN);
    const auto coin = out_.voicesOf("assets/sounds/coin.wav").front();
    const auto music = out_.voicesOf(kIntro).front();
    Globals::set_volumeFX(0.3);
    EXPECT_DOUBLE_EQ(out_.volumeOf(coin), 0.3);
    EXPECT_DOUBLE_EQ(out_.volumeOf(music), 0.0);
    Globals::set_volumeMusic(0.4);
    EXPECT_DOUBLE_EQ(out_.volumeOf(music), 0.4);
    EXPECT_DOUBLE_EQ(out_.volumeOf(coin), 0.3);
}

TEST_F(GlobalsSound, HeldVolumeKeysRepeatAfterHalfASecondThenEveryTwentiethAndDownWins) {
    std::vector<int> changes;
    double last = Globals::volumeFX;
    key(Globals::KEY_VOL_DOWN, true);
    key(Globals::KEY_VOL_UP, true);  // both held: down wins
    for (int i = 0; i < 60; ++i) {
        step();
        if (Globals::volumeFX != last) {
            changes.push_back(i);
            EXPECT_LT(Globals::volumeFX, last);
            EXPECT_DOUBLE_EQ(Globals::volumeMusic, Globals::volumeFX);
            last = Globals::volumeFX;
        }
    }
    ASSERT_GE(changes.size(), 4u);
    EXPECT_EQ(changes[0], 0);
    EXPECT_NEAR(changes[1], 30, 1);  // 0.5 s
    for (std::size_t i = 2; i < changes.size(); ++i) EXPECT_NEAR(changes[i] - changes[i - 1], 3, 1);  // 0.05 s
    step(60);
    EXPECT_DOUBLE_EQ(Globals::volumeFX, 0.0);
    EXPECT_DOUBLE_EQ(Globals::volumeMusic, 0.0);
    key(Globals::KEY_VOL_DOWN, false);
    step(2);
    const double before = Globals::volumeFX;
    step(40);  // up still held: it repeats on its own now
    EXPECT_GT(Globals::volumeFX, before);
    key(Globals::KEY_VOL_UP, false);
    key(Globals::KEY_VOL_UP, true);
    step();
    key(Globals::KEY_VOL_UP, false);
    step(20);
    EXPECT_DOUBLE_EQ(Globals::volumeFX, 1.0);  // up to 1, never beyond
}

TEST_F(GlobalsSound, MuteTogglesOnReleaseNotOnPress) {
    key(Globals::KEY_VOL_MUTE, true);
    step(5);
    EXPECT_FALSE(sound().muted());
    key(Globals::KEY_VOL_MUTE, false);
    step();
    EXPECT_TRUE(sound().muted());
    key(Globals::KEY_VOL_MUTE, true);
    step();
    key(Globals::KEY_VOL_MUTE, false);
    step();
    EXPECT_FALSE(sound().muted());
}

TEST_F(GlobalsSound, AnEffectsCompletionAlwaysComes) {
    // Bosses wait for a sound's end to go on (a roar before the charge): the
    // completion must come whatever happens to the sound itself.
    Globals::sounds[Globals::SOUND_TALK] = "assets/sounds/not-there.wav";
    struct Case {
        const char* what;
        int id;
        bool device, muted;
        int steps;
    };
    const Case cases[] = {
        {"played", Globals::SOUND_ROAR, true, false, 30},  // 0.5 s
        {"muted", Globals::SOUND_ROAR, true, true, 30},
        {"no audio device", Globals::SOUND_ROAR, false, false, 30},
        {"could not be loaded", Globals::SOUND_TALK, true, false, 1},
        {"no such id", 99, true, false, 1},
        {"negative id", -1, true, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sound().setOutput(c.device ? &out_ : nullptr);
        sound().setMuted(c.muted);
        int done = 0;
        Globals::playSound(c.id, [&] { ++done; });
        EXPECT_EQ(done, 0);  // never during the call
        EXPECT_EQ(stepsUntil([&] { return done > 0; }), c.steps);
        step(40);
        EXPECT_EQ(done, 1);
    }
    sound().setMuted(false);
    sound().setOutput(&out_);
    // Ids outside the tables play nothing and fail nothing.
    Globals::playSound(99);
    Globals::playSound(-1);
    startWith(Globals::MUSIC_INTRO);
    Globals::playMusic(99);  // fades the music out, then finds nothing to play
    step(10);
    EXPECT_EQ(Globals::CurrentMusic, Globals::MUSIC_INTRO);
}

}  // namespace
