// The engine's sound system: game-time positions and completions, the
// device calls it makes, volumes, mute, fades, the music object and state
// switches; the decoders and the SDL_mixer output on the dummy driver.
#include <gtest/gtest.h>

#include <cstdlib>

#include <cmath>

#include "engine/audio.hpp"
#include "engine/audio_recording.hpp"
#include "engine/audio_sdl.hpp"
#include "engine/game.hpp"
#include "engine/sound.hpp"
#include "engine/state.hpp"
#include "sound_fixtures.hpp"
#include "test_support.hpp"

using namespace engine;
using sound_fixtures::oggBytes;
using sound_fixtures::toneScore;
using sound_fixtures::wavBytes;
using Call = RecordingAudioOutput::Call;

namespace {

class EmptyState : public State {};

class SoundSystemTest : public ::testing::Test {
protected:
    SoundSystemTest() : game_([] { return std::make_shared<EmptyState>(); }) {
        assets_->addBytes("fx/quarter.wav", wavBytes(0.25), AssetType::SOUND);
        assets_->addBytes("fx/odd.wav", wavBytes(0.26), AssetType::SOUND);
        assets_->addBytes("fx/long.wav", wavBytes(1.0), AssetType::SOUND);
        assets_->addBytes("music/two.ogg", oggBytes(toneScore(4)), AssetType::MUSIC);  // 2 s
        game_.steps(1);  // the first state is in place
        sound().setOutput(&out_);
    }
    ~SoundSystemTest() override { sound().setOutput(nullptr); }
    SoundSystem& sound() { return *game_.game().sound; }
    // Steps until pred holds; answers how many were run (limit + 1: never).
    template <class Pred>
    int stepsUntil(Pred pred, int limit = 600) {
        for (int i = 1; i <= limit; ++i) {
            game_.steps(1);
            if (pred()) return i;
        }
        return limit + 1;
    }
    int count(Call::Kind kind) const {
        int n = 0;
        for (auto& c : out_.calls()) n += c.kind == kind;
        return n;
    }

    testing_support::ScopedAssets assets_;
    testing_support::HeadlessGame game_;
    RecordingAudioOutput out_;
};

TEST_F(SoundSystemTest, CompletionFiresOnTheStepTheLengthSaysWithOrWithoutADevice) {
    struct Case {
        const char* id;
        int step;  // the sound phase in which it ends: ceil(length x 60)
    } cases[] = {{"fx/quarter.wav", 15}, {"fx/odd.wav", 16}, {"fx/long.wav", 60}, {"music/two.ogg", 120}};
    for (bool device : {true, false}) {
        sound().setOutput(device ? &out_ : nullptr);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.id) + (device ? " with a device" : " without one"));
            int fired = 0;
            auto s = sound().play(c.id, 1, false, true, [&] { ++fired; });
            EXPECT_TRUE(s->playing());
            EXPECT_EQ(stepsUntil([&] { return fired > 0; }), c.step);
            EXPECT_EQ(fired, 1);
            EXPECT_FALSE(s->playing());
            EXPECT_FALSE(s->exists);  // auto-destroyed
            game_.steps(1);
            EXPECT_TRUE(sound().list().empty());
        }
    }
}

TEST_F(SoundSystemTest, EffectsShareAFixedPoolOfVoicesTheOldestOfTheSameSoundGivingWayFirst) {
    const int pool = SoundSystem::EFFECT_VOICES;
    // An enemy fires every step for a second (its one-second shot sound
    // would pile up sixty voices), while a looping hum plays on.
    auto hum = sound().play("fx/quarter.wav", 1, true);
    std::vector<std::shared_ptr<Sound>> shots;
    int shotsDone = 0;
    int most = 0;
    for (int i = 0; i < 60; ++i) {
        shots.push_back(sound().play("fx/long.wav", 1, false, true, [&] { ++shotsDone; }));
        most = std::max(most, sound().effectVoices());
        game_.steps(1);
    }
    EXPECT_EQ(most, pool);
    // The hum kept its voice: each new shot took the oldest shot's.
    EXPECT_NE(hum->voice(), 0u);
    EXPECT_EQ(out_.voicesOf("fx/quarter.wav").size(), 1u);
    EXPECT_EQ(out_.voicesOf("fx/long.wav").size(), std::size_t(pool - 1));
    // Shots that lost their voice still end when their length says.
    game_.steps(60);
    EXPECT_EQ(shotsDone, 60);
    hum->stop();

    // With the pool full of one sound, another sound takes the oldest voice of all.
    std::vector<std::shared_ptr<Sound>> held;
    for (int i = 0; i < pool; ++i) held.push_back(sound().play("fx/long.wav", 1, true));
    auto first = held.front();
    const auto firstVoice = first->voice();
    sound().play("fx/odd.wav");
    EXPECT_EQ(sound().effectVoices(), pool);
    EXPECT_EQ(first->voice(), 0u);
    EXPECT_EQ(out_.voices().count(firstVoice), 0u);
    EXPECT_NE(held[1]->voice(), 0u);
    // Music streams never count.
    sound().playMusic("music/two.ogg");
    EXPECT_EQ(sound().effectVoices(), pool);
    EXPECT_NE(sound().music()->voice(), 0u);
}

TEST_F(SoundSystemTest, TheDeviceHearsOwnTimesGlobalVolumeAndNothingWhileMuted) {
    auto s = sound().play("fx/long.wav", 0.5);
    ASSERT_EQ(out_.calls().size(), 1u);
    EXPECT_EQ(out_.calls()[0].kind, Call::PLAY_EFFECT);
    EXPECT_DOUBLE_EQ(out_.calls()[0].volume, 0.5);
    const auto v = s->voice();
    sound().setVolume(0.5);
    EXPECT_DOUBLE_EQ(out_.volumeOf(v), 0.25);
    sound().toggleMuted();
    EXPECT_DOUBLE_EQ(out_.volumeOf(v), 0.0);
    s->setVolume(2.0);  // clamped to 1
    EXPECT_DOUBLE_EQ(s->volume(), 1.0);
    EXPECT_DOUBLE_EQ(out_.volumeOf(v), 0.0);
    sound().toggleMuted();
    EXPECT_DOUBLE_EQ(out_.volumeOf(v), 0.5);
    s->setVolume(-1);
    EXPECT_DOUBLE_EQ(out_.volumeOf(v), 0.0);
}

TEST_F(SoundSystemTest, StopAndDestroyCutTheVoiceButANaturalEndLetsItRingOut) {
    int stops = 0, completes = 0;
    auto a = sound().play("fx/long.wav", 1, false, false, [&] { ++completes; });
    a->onStop = [&] { ++stops; };
    a->stop();
    EXPECT_EQ(count(Call::STOP), 1);
    EXPECT_EQ(stops, 1);
    EXPECT_TRUE(a->exists);  // not auto-destroy: stopped, kept, playable again
    a->play();
    EXPECT_TRUE(a->playing());
    a->destroy();
    a->destroy();
    EXPECT_EQ(count(Call::STOP), 2);
    EXPECT_EQ(stops, 2);
    EXPECT_EQ(completes, 0);

    auto b = sound().play("fx/quarter.wav");
    b->onStop = [&] { ++stops; };
    stepsUntil([&] { return !b->playing(); });
    EXPECT_EQ(count(Call::STOP), 2);  // the device plays its last samples itself
    EXPECT_EQ(stops, 2);
}

TEST_F(SoundSystemTest, ALoopingSoundWrapsAndCompletesEachPass) {
    int passes = 0;
    auto s = sound().play("fx/quarter.wav", 1, true, true, [&] { ++passes; });
    EXPECT_TRUE(out_.calls().back().looped);
    game_.steps(60);
    EXPECT_EQ(passes, 4);
    EXPECT_TRUE(s->playing());
    EXPECT_NEAR(s->time(), 0.0, 1e-9);
    EXPECT_EQ(count(Call::PLAY_EFFECT), 1);  // the device loops by itself
}

TEST_F(SoundSystemTest, ACompletionMayStartSoundsThatBeginNextStep) {
    std::shared_ptr<Sound> next;
    auto first = sound().play("fx/quarter.wav", 1, false, true, [&] { next = sound().play("fx/quarter.wav"); });
    EXPECT_EQ(stepsUntil([&] { return next != nullptr; }), 15);
    EXPECT_DOUBLE_EQ(next->time(), 0.0);
    EXPECT_EQ(stepsUntil([&] { return !next->playing(); }), 15);
}

TEST_F(SoundSystemTest, FadesTweenTheVolumeAndDieWithTheSound) {
    auto s = sound().play("fx/long.wav");
    bool done = false;
    s->fadeOut(0.1, 0, [&] { done = true; });
    ASSERT_TRUE(s->fadeTween);
    game_.steps(3);
    EXPECT_NEAR(s->volume(), 0.5, 1e-9);
    game_.steps(2);
    EXPECT_FALSE(done);
    // 0.1 s is six steps; summed steps may fall short of it by a rounding error.
    EXPECT_LE(stepsUntil([&] { return done; }), 2);
    EXPECT_NEAR(s->volume(), 0.0, 1e-9);

    auto t = sound().play("fx/long.wav");
    bool called = false;
    t->fadeOut(0.5, 0, [&] { called = true; });
    auto tween = t->fadeTween;
    game_.steps(2);
    t->destroy();
    EXPECT_TRUE(tween->cancelled());
    EXPECT_FALSE(t->fadeTween);
    game_.steps(40);
    EXPECT_FALSE(called);

    auto m = sound().playMusic("music/two.ogg", 1);
    m->fadeIn(1.0, 0.000001, 0.8);
    EXPECT_DOUBLE_EQ(m->volume(), 0.000001);  // heard quietly from the start
    game_.steps(30);
    EXPECT_NEAR(m->volume(), 0.4, 1e-6);
    game_.steps(30);
    EXPECT_NEAR(m->volume(), 0.8, 1e-9);
}

TEST_F(SoundSystemTest, MusicIsStreamedReplacedAsAWholeAndOutlivesStateSwitches) {
    auto m1 = sound().playMusic("music/two.ogg", 0.7);
    EXPECT_EQ(sound().music(), m1);
    EXPECT_EQ(out_.calls().back().kind, Call::PLAY_STREAM);
    EXPECT_TRUE(out_.calls().back().looped);
    EXPECT_NEAR(m1->length(), 2.0, 1e-6);
    EXPECT_TRUE(sound().list().empty());  // the music is not one of the effects
    int stops = 0;
    m1->onStop = [&] { ++stops; };
    auto m2 = sound().playMusic("music/two.ogg", 0.7);
    EXPECT_FALSE(m1->exists);
    EXPECT_EQ(stops, 1);
    EXPECT_TRUE(out_.voicesOf("music/two.ogg") == std::vector<AudioOutput::VoiceId>{m2->voice()});

    auto fx = sound().play("fx/long.wav");
    auto kept = sound().play("fx/long.wav");
    kept->persist = true;
    game_.game().switchState(std::make_shared<EmptyState>());
    game_.steps(1);
    EXPECT_FALSE(fx->exists);
    EXPECT_TRUE(kept->playing());
    EXPECT_TRUE(m2->playing());
    EXPECT_EQ(sound().list().size(), 1u);

    sound().destroyMusic();
    EXPECT_EQ(sound().music(), nullptr);
    EXPECT_FALSE(m2->exists);
}

TEST_F(SoundSystemTest, AnUnknownOrBrokenSoundIsSilentAndEndsAtOnce) {
    assets_->addBytes("fx/broken.wav", {'R', 'I', 'F', 'F', 1, 2, 3, 4, 5, 6, 7, 8, 9}, AssetType::SOUND);
    assets_->addBytes("music/broken.ogg", {'O', 'g', 'g', 'S', 0, 0, 0, 0, 0, 0, 0, 0}, AssetType::MUSIC);
    for (const char* id : {"fx/none.wav", "fx/broken.wav", "music/broken.ogg"}) {
        SCOPED_TRACE(id);
        out_.clearCalls();
        bool fired = false;
        EXPECT_FALSE(sound().cache(id));
        auto s = sound().play(id, 1, false, true, [&] { fired = true; });
        EXPECT_TRUE(out_.calls().empty());
        EXPECT_EQ(stepsUntil([&] { return fired; }), 1);
    }
}

TEST_F(SoundSystemTest, CacheAllDecodesEffectsAndReadsOnlyTheHeadersOfMusic) {
    sound().cacheAll();
    auto pcm = sound().pcm("fx/quarter.wav");
    ASSERT_TRUE(pcm);
    EXPECT_EQ(pcm->frames(), 11025u);
    EXPECT_EQ(sound().pcm("music/two.ogg"), nullptr);  // streamed, never decoded whole
    EXPECT_EQ(pcm, sound().pcm("fx/quarter.wav"));     // decoded once
}

TEST_F(SoundSystemTest, WarmingUpDecodesOneAssetPerCallSkippingThoseAlreadyPlayed) {
    sound().warmUp({"fx/quarter.wav", "fx/odd.wav", "music/two.ogg", "fx/none.wav"});
    EXPECT_FALSE(sound().cached("fx/quarter.wav"));  // nothing is decoded when asked
    auto early = sound().play("fx/odd.wav");          // played before its turn: decoded now
    EXPECT_TRUE(sound().cached("fx/odd.wav"));
    EXPECT_EQ(out_.calls().back().kind, Call::PLAY_EFFECT);

    EXPECT_TRUE(sound().warmUpOne());
    EXPECT_TRUE(sound().cached("fx/quarter.wav"));
    EXPECT_FALSE(sound().cached("music/two.ogg"));
    EXPECT_TRUE(sound().warmUpOne());  // odd.wav is skipped: the track is next
    EXPECT_TRUE(sound().cached("music/two.ogg"));
    EXPECT_EQ(sound().pcm("music/two.ogg"), nullptr);  // streamed, never decoded whole
    EXPECT_TRUE(sound().warmUpOne());                  // a missing asset is tried once
    EXPECT_FALSE(sound().warmUpOne());
    EXPECT_FALSE(sound().warmUpOne());
    EXPECT_EQ(sound().pcm("fx/quarter.wav")->frames(), 11025u);
}

TEST_F(SoundSystemTest, MusicStartedBeforeTheDeviceOpensIsHeardOnceItDoes) {
    sound().setOutput(nullptr);
    auto fx = sound().play("fx/long.wav");
    auto m = sound().playMusic("music/two.ogg", 0.5);
    game_.steps(3);
    out_.clearCalls();
    sound().setOutput(&out_);
    // The music is the one thing a player would miss: the effect under way stays silent.
    ASSERT_EQ(out_.calls().size(), 1u);
    EXPECT_EQ(out_.calls()[0].kind, Call::PLAY_STREAM);
    EXPECT_TRUE(out_.voicesOf("music/two.ogg") == std::vector<AudioOutput::VoiceId>{m->voice()});
    EXPECT_TRUE(fx->playing());
}

// ---- decoders ----

TEST(AudioDecode, WavOfAnyLayoutBecomesStereoAtTheEngineRate) {
    struct Case {
        int rate, channels, bits;
        double seconds;
    } cases[] = {{44100, 1, 16, 0.5}, {22050, 1, 8, 0.5}, {48000, 2, 16, 0.25}, {11025, 2, 8, 1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rate) + " Hz, " + std::to_string(c.channels) + " ch, " + std::to_string(c.bits));
        auto bytes = wavBytes(c.seconds, c.rate, c.channels, c.bits, 300, 0.5);
        PcmBuffer pcm;
        std::string error;
        ASSERT_TRUE(decodeAudio(bytes.data(), bytes.size(), pcm, error)) << error;
        EXPECT_NEAR(pcm.seconds(), c.seconds, 0.005);
        int peak = 0;
        for (auto s : pcm.samples) peak = std::max(peak, std::abs(int(s)));
        EXPECT_NEAR(peak, 16384, 800);
    }
}

TEST(AudioDecode, BadBytesFailWithAMessage) {
    const std::vector<std::vector<std::uint8_t>> cases = {
        {},
        {'R', 'I', 'F', 'F'},
        {'R', 'I', 'F', 'F', 0xFF, 0xFF, 0xFF, 0x7F, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '},
        {'O', 'g', 'g', 'S', 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 1, 0, 96},
        // A well-formed WAV at one frame a second: brought to our rate it would grow 44100 times.
        {'R', 'I', 'F', 'F', 40, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 1, 0,
         1, 0, 0, 0, 2, 0, 0, 0, 2, 0, 16, 0, 'd', 'a', 't', 'a', 4, 0, 0, 0, 1, 2, 3, 4},
        // A data chunk that claims a gigabyte in a file of 48 bytes.
        {'R', 'I', 'F', 'F', 40, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 1, 0,
         0x44, 0xAC, 0, 0, 0x88, 0x58, 1, 0, 2, 0, 16, 0, 'd', 'a', 't', 'a', 0, 0, 0, 0x40, 1, 2, 3, 4},
    };
    for (const auto& bytes : cases) {
        PcmBuffer pcm;
        std::string error;
        EXPECT_FALSE(decodeAudio(bytes.data(), bytes.size(), pcm, error));
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(pcm.samples.empty());
    }
    // A WAV cut short in its data still decodes what is there or fails; it never reads past the end.
    auto wav = wavBytes(0.5);
    wav.resize(wav.size() / 2);
    PcmBuffer pcm;
    std::string error;
    if (decodeAudio(wav.data(), wav.size(), pcm, error)) {
        EXPECT_LT(pcm.seconds(), 0.5);
    }
}

TEST(AudioDecode, AnOggStreamLoopsBackToItsLoopStart) {
    // One bar of intro, then a bar that loops: LOOPSTART sits at 2 s.
    const std::string score =
        "tempo 120\nmeter 4\nloop yes\nloopstart b\ninst lead pulse vol 0.5 attack 0.01 release 0.05\n"
        "pattern a 1\nlead: o4 l4 c c c c |\npattern b 1\nlead: o4 l4 e g e g |\nsong a b\n";
    auto bytes = std::make_shared<const std::vector<std::uint8_t>>(oggBytes(score));
    StreamInfo info;
    std::string error;
    ASSERT_TRUE(probeStream(bytes, info, error)) << error;
    EXPECT_NEAR(info.length, 4.0, 1e-6);
    EXPECT_NEAR(info.loopStart, 2.0, 1e-6);
    EXPECT_EQ(info.frames, 176400u);

    OggStream whole, looped;
    ASSERT_TRUE(whole.open(bytes, error));
    ASSERT_TRUE(looped.open(bytes, error));
    std::vector<std::int16_t> a(info.frames * 2), b(2 * 2 * info.frames);
    EXPECT_EQ(whole.read(a.data(), info.frames + 100, false), info.frames);
    EXPECT_TRUE(whole.finished());
    EXPECT_EQ(looped.read(b.data(), 2 * info.frames, true), 2 * info.frames);
    EXPECT_FALSE(looped.finished());
    // The second pass starts over at the loop start.
    const std::size_t ls = info.loopStartFrame;
    for (std::size_t i = 0; i < 1000; ++i) EXPECT_EQ(b[2 * (info.frames + i)], a[2 * (ls + i)]) << i;
    PcmBuffer pcm;
    ASSERT_TRUE(decodeAudio(bytes->data(), bytes->size(), pcm, error));
    EXPECT_EQ(pcm.frames(), info.frames);
}

// ---- the SDL_mixer output, on SDL's dummy driver (no sound card needed) ----

TEST(SdlAudioOutput, WithoutADeviceOneLineSaysSo) {
    // ALSA on a machine without a sound card (as CI is) writes a screenful
    // of its own while SDL looks for a device; a driver SDL does not know
    // fails before any library speaks. Either way the player reads one line.
    for (const char* driver : {"alsa", "no-such-driver"}) {
        SCOPED_TRACE(driver);
        ::setenv("SDL_AUDIODRIVER", driver, 1);
        testing::internal::CaptureStderr();
        auto out = SdlAudioOutput::open();
        const std::string err = testing::internal::GetCapturedStderr();
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (out) {
            EXPECT_EQ(err, "");  // this machine has a sound card after all
            continue;
        }
        EXPECT_EQ(err, std::string(SdlAudioOutput::NO_DEVICE_MESSAGE) + "\n");
    }
}

TEST(SdlAudioOutput, PlaysStopsAndMixesStreamsOnTheDummyDriver) {
    auto out = SdlAudioOutput::open();
    if (!out) GTEST_SKIP() << "SDL could not open even its dummy audio driver here";
    // Everything is made before anything starts: the device plays in real time.
    auto music = std::make_shared<const std::vector<std::uint8_t>>(oggBytes(toneScore(4)));
    auto pcm = std::make_shared<PcmBuffer>();
    auto wav = wavBytes(20.0);
    std::string error;
    ASSERT_TRUE(decodeAudio(wav.data(), wav.size(), *pcm, error));
    const auto a = out->playEffect("a", pcm, 0.5, false);
    const auto b = out->playEffect("b", pcm, 0.5, true);
    const auto m = out->playStream("m", music, 0.5, true);
    EXPECT_NE(a, 0u);
    EXPECT_NE(b, a);
    EXPECT_NE(m, 0u);
    EXPECT_EQ(out->activeVoices(), 3);
    out->setVolume(a, 0.1);
    out->setVolume(m, 0.2);
    out->stop(a);
    out->stop(m);
    out->stop(m);      // twice: ignored
    out->stop(9999);   // unknown: ignored
    EXPECT_EQ(out->activeVoices(), 1);
    // A broken stream is refused, never played.
    auto junk = std::make_shared<const std::vector<std::uint8_t>>(std::vector<std::uint8_t>(64, 7));
    EXPECT_EQ(out->playStream("junk", junk, 1, false), 0u);
    out->stop(b);
    EXPECT_EQ(out->activeVoices(), 0);
}

}  // namespace
