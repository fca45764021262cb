// The game's sound effects and music as built: every file decodes, no effect
// clips, effects fit how often and how long they play, looping tracks join
// their loop start without a jump, first parts end cleanly, the effects that
// matter in play are heard over every track that plays under them, each
// level track has a lighter and a fuller section, the score stays small,
// and the tools give the same bytes every time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets.hpp"
#include "engine/audio.hpp"
#include "engine/audio_recording.hpp"
#include "engine/mix_bus.hpp"
#include "engine/sound.hpp"
#include "mix_measure.hpp"
#include "shell/DefaultAssetLibrary.hpp"
#include "shell/Globals.hpp"
#include "test_support.hpp"

namespace fs = std::filesystem;

namespace {

std::string built(const std::string& id) { return std::string(KORVENAL_BINARY_DIR) + "/content/" + id; }

std::vector<std::uint8_t> readFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary | std::ios::ate);
    if (!f) return {};
    std::vector<std::uint8_t> bytes(std::size_t(f.tellg()));
    f.seekg(0);
    f.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!f) bytes.clear();
    return bytes;
}

struct Decoded {
    engine::PcmBuffer pcm;
    engine::StreamInfo info;
};

::testing::AssertionResult decode(const std::string& id, Decoded& out) {
    const auto bytes = readFile(built(id));
    if (bytes.empty()) return ::testing::AssertionFailure() << id << " was not built";
    std::string error;
    if (!engine::decodeAudio(bytes.data(), bytes.size(), out.pcm, error))
        return ::testing::AssertionFailure() << id << ": " << error;
    if (bytes[0] == 'O') {
        auto shared = std::make_shared<const std::vector<std::uint8_t>>(bytes);
        if (!engine::probeStream(shared, out.info, error)) return ::testing::AssertionFailure() << id << ": " << error;
    }
    return ::testing::AssertionSuccess();
}

int peakOf(const std::vector<std::int16_t>& s) {
    int p = 0;
    for (auto v : s) p = std::max(p, std::abs(int(v)));
    return p;
}

double dbfs(int peak) { return 20 * std::log10(std::max(peak, 1) / 32768.0); }

struct Effect {
    const char* file;
    double minLength, maxLength;  // seconds
    double maxPeakDb;             // loudest sample allowed
};

// Lengths and levels follow how the game uses each effect.
const Effect kEffects[] = {
    {"dash.wav", 0.08, 0.25, -3},
    {"jump.wav", 0.04, 0.15, -10},          // every jump: soft
    {"charged.wav", 0.3, 0.5, -12},         // six starts on consecutive steps
    {"shoot.wav", 0.04, 0.15, -6},
    {"player_hit.wav", 0.1, 0.3, -3},
    {"enemy_shot.wav", 0.02, 0.15, -15},    // dozens overlap
    {"death1.wav", 0.15, 0.5, -3},
    {"game_over.wav", 1.0, 1.5, -3},
    {"power_up.wav", 0.15, 0.6, -3},
    {"hit.wav", 0.02, 0.15, -6},
    {"coin.wav", 0.1, 0.6, -6},
    {"elevator.wav", 0.02, 0.1, -15},       // about twelve starts a second
    {"big_explosion.wav", 1.5, 2.5, -1},
    {"explosion1.wav", 0.3, 0.7, -3},
    {"snake.wav", 1.0, 2.0, -3},
    {"digging.wav", 0.2, 1.0, -3},
    {"roar.wav", 1.9, 2.1, -3},             // its length is the freeze that follows it
    {"talk.wav", 0.01, 0.06, -10},          // under 60 ms, fifteen a second
    {"bubbles.wav", 1.0, 2.0, -3},
};

TEST(AudioContent, EveryEffectDecodesFitsItsUseAndNeverClips) {
    for (const Effect& e : kEffects) {
        const std::string id = std::string("assets/sounds/") + e.file;
        SCOPED_TRACE(id);
        Decoded d;
        ASSERT_TRUE(decode(id, d));
        EXPECT_GE(d.pcm.seconds(), e.minLength);
        EXPECT_LE(d.pcm.seconds(), e.maxLength);
        const int peak = peakOf(d.pcm.samples);
        EXPECT_LT(peak, 32767);
        EXPECT_LE(dbfs(peak), e.maxPeakDb + 0.05);
        EXPECT_GT(dbfs(peak), -30.0);  // and it is heard at all
    }
}

TEST(AudioContent, SixChargeChimesOneStepApartDoNotClip) {
    Decoded d;
    ASSERT_TRUE(decode("assets/sounds/charged.wav", d));
    const std::size_t frames = d.pcm.frames(), step = engine::audio_format::RATE / 60;
    std::vector<int> sum((frames + 6 * step) * 2, 0);
    for (std::size_t k = 0; k < 6; ++k)
        for (std::size_t i = 0; i < d.pcm.samples.size(); ++i) sum[k * step * 2 + i] += d.pcm.samples[i];
    int peak = 0;
    for (int v : sum) peak = std::max(peak, std::abs(v));
    EXPECT_LT(peak, 32767);
}

struct Track {
    const char* file;
    bool loops;
};

const Track kTracks[] = {
    {"game_boss_battle.ogg", true},    {"game_intro.ogg", true},         {"game_1_snow_mount.ogg", true},
    {"game_2_snow_cave.ogg", true},    {"game_3_jungle_cave.ogg", true}, {"game_4_volcano_lair.ogg", true},
    {"wind.ogg", true},                {"game_ending.ogg", true},        {"game_boss_remix.ogg", true},
    {"game_5_rocket_1.ogg", false},    {"game_5_rocket_2.ogg", true},    {"game_6_moon_outer_1.ogg", false},
    {"game_6_moon_outer_2.ogg", true}, {"game_7_moon_inner.ogg", true},  {"game_8_moon_lower.ogg", true},
};

// The largest step between neighbouring samples that the track itself makes
// now and then (its 99.9th percentile), per channel.
int usualJump(const std::vector<std::int16_t>& s, int channel) {
    std::vector<std::uint32_t> histogram(65536, 0);
    std::size_t n = 0;
    for (std::size_t i = std::size_t(channel) + 2; i < s.size(); i += 2, ++n) ++histogram[std::size_t(std::abs(s[i] - s[i - 2]))];
    std::size_t seen = 0;
    for (std::size_t d = 0; d < histogram.size(); ++d)
        if ((seen += histogram[d]) >= n * 999 / 1000) return int(d);
    return 65535;
}

TEST(AudioContent, EveryTrackDecodesLoopsWithoutAJumpAndFirstPartsEndCleanly) {
    for (const Track& t : kTracks) {
        const std::string id = std::string("assets/music/") + t.file;
        SCOPED_TRACE(id);
        Decoded d;
        ASSERT_TRUE(decode(id, d));
        const auto& s = d.pcm.samples;
        EXPECT_GE(d.pcm.seconds(), 30.0);
        EXPECT_LE(d.pcm.seconds(), 90.0);
        EXPECT_EQ(d.pcm.frames(), d.info.frames);
        EXPECT_LT(peakOf(s), 32767);
        const std::size_t n = d.pcm.frames();
        if (t.loops) {
            // The end must run on into the loop start as if it were the next sample.
            const std::size_t ls = d.info.loopStartFrame;
            for (int c = 0; c < 2; ++c) {
                const int seam = std::abs(s[2 * ls + std::size_t(c)] - s[2 * (n - 1) + std::size_t(c)]);
                EXPECT_LE(seam, std::max(usualJump(s, c), 200)) << "channel " << c;
            }
        } else {
            // A first part hands over on its last sample: it must end in
            // silence (below -45 dBFS over its last 5 ms, what lossy coding
            // leaves of the silence the score ends on), not with a click.
            double sum = 0;
            const std::size_t w = 220;
            for (std::size_t i = 2 * (n - w); i < 2 * n; ++i) sum += double(s[i]) * s[i];
            EXPECT_LT(20 * std::log10(std::sqrt(sum / (2 * w)) / 32768 + 1e-9), -45.0);
            EXPECT_LT(std::abs(s[2 * (n - 1)]), 256);
            EXPECT_LT(std::abs(s[2 * (n - 1) + 1]), 256);
            EXPECT_EQ(d.info.loopStartFrame, 0u);
        }
    }
}

using mix_measure::deviceSum;
using mix_measure::Mixed;

TEST(AudioContent, TheLoudestPairsMixBelowFullScale) {
    // The loudest music under the loudest effects, and those effects
    // together, started at points all through the track.
    struct Loud {
        std::string id;
        Decoded d;
        int peak;
    };
    auto loudest = [](std::vector<std::string> ids, std::size_t count) {
        std::vector<Loud> all;
        for (auto& id : ids) {
            Loud l{id, {}, 0};
            EXPECT_TRUE(decode(id, l.d));
            l.peak = peakOf(l.d.pcm.samples);
            all.push_back(std::move(l));
        }
        std::sort(all.begin(), all.end(), [](const Loud& x, const Loud& y) { return x.peak > y.peak; });
        all.resize(std::min(count, all.size()));
        return all;
    };
    std::vector<std::string> trackIds, effectIds;
    for (const Track& t : kTracks) trackIds.push_back(std::string("assets/music/") + t.file);
    for (const Effect& e : kEffects) effectIds.push_back(std::string("assets/sounds/") + e.file);
    const auto tracks = loudest(trackIds, 3);
    const auto effects = loudest(effectIds, 3);

    int overFullScale = 0, starts = 0;
    for (const auto* group : {&tracks, &effects})
        for (const Loud& a : *group)
            for (const Loud& b : effects) {
                SCOPED_TRACE(a.id + " + " + b.id);
                const std::size_t step = engine::audio_format::RATE / 4;
                for (std::size_t at = 0; at < a.d.pcm.frames(); at += step) {
                    auto sum = deviceSum(a.d.pcm.samples, b.d.pcm.samples, at);
                    ++starts;
                    if (sum.rawPeak > 32767) ++overFullScale;
                    // A sum that stays under the limit once brought back up
                    // leaves the limiter at rest (TheLimiterLeavesALoneSoundAsItIs):
                    // only the others go through it, which keeps this test cheap.
                    if (sum.peak / engine::MixLimiter::MIX_INPUT_GAIN <= engine::MixLimiter::LIMIT) continue;
                    engine::MixLimiter limiter;
                    const Mixed m = mix_measure::limit(std::move(sum), limiter);
                    ASSERT_EQ(m.fullScaleSamples, 0) << "started at frame " << at;
                    ASSERT_LE(m.peak, int(engine::MixLimiter::LIMIT) + 1) << "started at frame " << at;
                }
            }
    // The pairs are loud enough to need the limiter: added plainly, a good
    // share of them would pass full scale.
    EXPECT_GT(overFullScale, starts / 10);
}

TEST(AudioContent, TheLimiterLeavesALoneSoundAsItIs) {
    for (const char* id : {"assets/sounds/big_explosion.wav", "assets/music/game_boss_remix.ogg"}) {
        SCOPED_TRACE(id);
        Decoded d;
        ASSERT_TRUE(decode(id, d));
        engine::MixLimiter limiter;
        const Mixed m = mix_measure::limit(deviceSum(d.pcm.samples, {}, 0), limiter);
        EXPECT_DOUBLE_EQ(limiter.gain(), 1.0);
        EXPECT_NEAR(m.peak, peakOf(d.pcm.samples), 1);
    }
}

// The `song` line of a score as pattern names (transpositions dropped) and
// the index of its loop start.
struct Song {
    std::vector<std::string> sections;
    std::size_t loopStart = 0;
    bool loops = false;
};
Song readSong(const std::string& path) {
    std::ifstream f(path);
    std::string line, loopName;
    Song song;
    while (std::getline(f, line)) {
        std::istringstream words(line);
        std::string key;
        words >> key;
        if (key == "loop") {
            std::string v;
            words >> v;
            song.loops = v == "yes";
        } else if (key == "loopstart") {
            words >> loopName;
        } else if (key == "song") {
            for (std::string entry; words >> entry;) {
                if (entry[0] == '#') break;
                song.sections.push_back(entry.substr(0, entry.find_first_of("+-")));
            }
        }
    }
    for (std::size_t i = 0; i < song.sections.size(); ++i)
        if (song.sections[i] == loopName) {
            song.loopStart = i;
            break;
        }
    return song;
}

TEST(AudioContent, LevelTracksHaveThreeSectionsAndLoopsNeverRepeatOne) {
    for (const Track& t : kTracks) {
        std::string name = t.file;
        name = name.substr(0, name.size() - 4);
        SCOPED_TRACE(name);
        const Song song = readSong(std::string(KORVENAL_SOURCE_DIR) + "/content/music/" + name + ".txt");
        ASSERT_FALSE(song.sections.empty());
        EXPECT_EQ(song.loops, t.loops);
        if (name.starts_with("game_") && name[5] >= '1' && name[5] <= '8') {
            std::set<std::string> distinct(song.sections.begin(), song.sections.end());
            EXPECT_GE(distinct.size(), 3u);
        }
        // The wind is one bed of noise; every other loop, wrapping round
        // included, moves on to another section at every seam.
        if (!song.loops || name == "wind") continue;
        const std::vector<std::string> loop(song.sections.begin() + std::ptrdiff_t(song.loopStart),
                                            song.sections.end());
        ASSERT_GE(loop.size(), 2u);
        for (std::size_t i = 0; i < loop.size(); ++i)
            EXPECT_NE(loop[i], loop[(i + 1) % loop.size()]) << "entry " << i << " of the loop";
    }
}

TEST(AudioContent, NoLoopingTrackFallsSilent) {
    // 50 ms windows: a rest on every channel at once shows as one of them
    // at the coding noise floor.
    const std::size_t window = engine::audio_format::RATE / 20;
    for (const Track& t : kTracks) {
        if (!t.loops) continue;
        const std::string id = std::string("assets/music/") + t.file;
        SCOPED_TRACE(id);
        Decoded d;
        ASSERT_TRUE(decode(id, d));
        const auto& s = d.pcm.samples;
        double quietest = 1e300;
        std::size_t at = 0;
        for (std::size_t f = 0; f + window <= d.pcm.frames(); f += window / 2) {
            double sum = 0;
            for (std::size_t i = 2 * f; i < 2 * (f + window); ++i) sum += double(s[i]) * s[i];
            if (sum < quietest) {
                quietest = sum;
                at = f;
            }
        }
        const double db = 20 * std::log10(std::sqrt(quietest / (2.0 * window)) / 32768 + 1e-12);
        EXPECT_GT(db, -55.0) << "at " << double(at) / engine::audio_format::RATE << " s";
    }
}

// The gains the game mixes an effect and a track with at the default
// volumes: each voice at half level into the device's sum (an effect
// through the mixer's whole-number channel volume), the limiter bringing
// the sum back up by the same factor for both. The limiter's one gain never
// changes how far one stands above the other.
double effectGain() {
    const int channelVolume = int(std::min(Globals::volumeFX, 1.0) * engine::MixLimiter::MIX_INPUT_GAIN * 128 + 0.5);
    return channelVolume / 128.0 / engine::MixLimiter::MIX_INPUT_GAIN;
}
double musicGain() { return Globals::volumeMusic; }
double gainDb(double g) { return 20 * std::log10(g); }

bool isLevelTrack(const std::string& file) {
    return file.starts_with("game_") && file[5] >= '1' && file[5] <= '8';
}

TEST(AudioMix, EffectsThatMatterStandSixDecibelsOverEveryTrackOfPlayInTheirBand) {
    // Jump, shot, enemy shot, hurt and the two pickups, against every track
    // that plays in a level (the title and the ending play in menus). Each
    // effect is measured in the octave band holding most of its energy, its
    // loudest 50 ms against the level the track's 50 ms moments stay under
    // nine times in ten in that band.
    namespace mm = mix_measure;
    const std::size_t window = std::size_t(mm::RATE / 20);
    struct Heard {
        std::string file;
        std::size_t band;
        double db;
    };
    std::vector<Heard> effects;
    for (const char* file : {"jump.wav", "shoot.wav", "enemy_shot.wav", "player_hit.wav", "coin.wav", "power_up.wav"}) {
        Decoded d;
        ASSERT_TRUE(decode(std::string("assets/sounds/") + file, d));
        const auto x = mm::split(d.pcm.samples).mid;
        const std::size_t band = mm::strongestBand(x);
        effects.push_back({file, band, mm::loudestWindowDb(mm::octave(x, band), window) + gainDb(effectGain())});
    }
    std::printf("%-24s", "effect margin, dB");
    for (const Heard& e : effects) std::printf(" %9.9s", e.file.c_str());
    std::printf("\n%-24s", "  band, Hz");
    for (const Heard& e : effects) std::printf(" %9.0f", mm::BANDS[e.band]);
    std::printf("\n");
    for (const Track& t : kTracks) {
        const std::string file = t.file;
        if (file == "game_intro.ogg" || file == "game_ending.ogg") continue;
        SCOPED_TRACE(file);
        Decoded d;
        ASSERT_TRUE(decode("assets/music/" + file, d));
        const auto mid = mm::split(d.pcm.samples).mid;
        std::vector<double> musicDb(mm::BAND_COUNT, 0);
        std::vector<bool> measured(mm::BAND_COUNT, false);
        std::printf("%-24s", file.c_str());
        for (const Heard& e : effects) {
            if (!measured[e.band]) {
                musicDb[e.band] = mm::windowPercentileDb(mm::octave(mid, e.band), window, 0.9) + gainDb(musicGain());
                measured[e.band] = true;
            }
            const double margin = e.db - musicDb[e.band];
            std::printf(" %+9.1f", margin);
            EXPECT_GE(margin, 6.0) << e.file << " in the " << mm::BANDS[e.band] << " Hz band";
        }
        std::printf("\n");
    }
}

TEST(AudioMix, EveryLevelTrackHasALighterAndAFullerSection) {
    // Sections are the song's entries, found by the music tool from the
    // score; their loudness, brightness and density are measured apart.
    // The fullest and the lightest must differ by 3 LU, and the lightest
    // must be the sparser by half again, so a loop builds and breaks down
    // instead of droning on at one level.
    namespace mm = mix_measure;
    const std::string tool = std::string(KORVENAL_BINARY_DIR) + "/tools/music/korvenal-music";
    for (const Track& t : kTracks) {
        std::string name = t.file;
        if (!isLevelTrack(name)) continue;
        name = name.substr(0, name.size() - 4);
        SCOPED_TRACE(name);
        auto r = testing_support::runProcess(tool + " --stats " + KORVENAL_SOURCE_DIR + "/content/music/" + name +
                                             ".txt");
        ASSERT_EQ(r.exitCode, 0) << r.err;
        struct Section {
            std::string name;
            double start = 0, length = 0, density = 0, pitch = 0, lufs = 0, bright = 0;
        };
        std::vector<Section> sections;
        std::istringstream lines(r.out);
        for (std::string line; std::getline(lines, line);) {
            std::istringstream w(line);
            Section s;
            std::string key, k;
            int channels = 0;
            w >> key >> s.name >> k >> s.start >> k >> s.length >> k >> s.density >> k >> s.pitch >> k >> channels;
            ASSERT_TRUE(key == "section" && w) << line;
            sections.push_back(s);
        }
        ASSERT_GE(sections.size(), 3u);
        Decoded d;
        ASSERT_TRUE(decode("assets/music/" + std::string(t.file), d));
        const mm::Stereo stereo = mm::split(d.pcm.samples);
        const mm::Loudness loudness(stereo);
        const mm::Brightness brightness(stereo.mid);
        std::printf("%s\n", name.c_str());
        for (Section& s : sections) {
            const auto from = std::size_t(s.start * mm::RATE), to = std::size_t((s.start + s.length) * mm::RATE);
            s.lufs = loudness.lufs(from, to);
            s.bright = brightness.percent(from, to);
            std::printf("  %-8s %5.1f s  %6.1f LUFS  %4.1f%% above 1.5 kHz  %5.1f notes/s  mean pitch %5.1f\n",
                        s.name.c_str(), s.length, s.lufs, s.bright, s.density, s.pitch);
        }
        const auto byLoudness = [](const Section& a, const Section& b) { return a.lufs < b.lufs; };
        const Section& lightest = *std::min_element(sections.begin(), sections.end(), byLoudness);
        const Section& fullest = *std::max_element(sections.begin(), sections.end(), byLoudness);
        EXPECT_GE(fullest.lufs - lightest.lufs, 3.0) << lightest.name << " against " << fullest.name;
        EXPECT_GE(fullest.density, 1.5 * lightest.density) << lightest.name << " against " << fullest.name;
    }
}

TEST(AudioContent, TheFrameworkJinglesAreShortSoundsAndTheScoreIsSmall) {
    for (const char* id : {"flixel/sounds/beep.ogg", "flixel/sounds/flixel.ogg"}) {
        SCOPED_TRACE(id);
        Decoded d;
        ASSERT_TRUE(decode(id, d));
        EXPECT_GT(d.pcm.seconds(), 0.05);
        EXPECT_LT(d.pcm.seconds(), 3.0);
        EXPECT_LT(peakOf(d.pcm.samples), 32767);
    }
    std::uintmax_t total = 0;
    for (const auto& e : fs::directory_iterator(built("assets/music"))) total += e.file_size();
    EXPECT_LT(total, 14u * 1024 * 1024);
}

TEST(AudioContent, TheGameDecodesEveryEffectOnceAndStreamsEveryTrack) {
    // Through the game's own catalogue, where sound and music ids answer to
    // either type: the registered type decides.
    auto previous = engine::Assets::library("default");
    engine::Assets::registerLibrary("default", std::make_shared<DefaultAssetLibrary>());
    {
        engine::SoundSystem sound;
        engine::RecordingAudioOutput out;
        sound.setOutput(&out);
        sound.cacheAll();
        std::vector<std::string> effects = {"flixel/sounds/beep.ogg", "flixel/sounds/flixel.ogg"};
        for (const Effect& e : kEffects) effects.push_back(std::string("assets/sounds/") + e.file);
        for (const auto& id : effects) {
            SCOPED_TRACE(id);
            EXPECT_TRUE(sound.pcm(id));
            sound.play(id);
            EXPECT_EQ(out.calls().back().kind, engine::RecordingAudioOutput::Call::PLAY_EFFECT);
        }
        for (const Track& t : kTracks) {
            const std::string id = std::string("assets/music/") + t.file;
            SCOPED_TRACE(id);
            EXPECT_TRUE(sound.cache(id));
            EXPECT_FALSE(sound.pcm(id));  // never decoded whole
            auto m = sound.playMusic(id);
            EXPECT_EQ(out.calls().back().kind, engine::RecordingAudioOutput::Call::PLAY_STREAM);
            EXPECT_GE(m->length(), 30.0);
        }
        sound.setOutput(nullptr);
    }
    if (previous) engine::Assets::registerLibrary("default", previous);
    else engine::Assets::unregisterLibrary("default");
}

TEST(AudioContent, TheToolsGiveTheSameBytesEveryTime) {
    const std::string src = KORVENAL_SOURCE_DIR;
    const std::string bin = KORVENAL_BINARY_DIR;
    const std::string dir = testing_support::makeTempDir();
    struct Case {
        std::string tool, source, output, built;
    } cases[] = {
        {bin + "/tools/sfx/korvenal-sfx", src + "/content/sfx/bubbles.txt", dir + "/b.wav",
         built("assets/sounds/bubbles.wav")},
        {bin + "/tools/music/korvenal-music", src + "/content/music/game_2_snow_cave.txt", dir + "/c.ogg",
         built("assets/music/game_2_snow_cave.ogg")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        auto r = testing_support::runProcess(c.tool + " " + c.source + " " + c.output);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const auto again = readFile(c.output);
        EXPECT_FALSE(again.empty());
        EXPECT_TRUE(again == readFile(c.built));
    }
    fs::remove_all(dir);
}

TEST(AudioContent, TheToolsRejectBrokenSourcesWithTheLine) {
    const std::string bin = KORVENAL_BINARY_DIR;
    const std::string dir = testing_support::makeTempDir();
    struct Case {
        std::string tool, text, message;
    } cases[] = {
        {"sfx/korvenal-sfx", "layer\n  wave kazoo\n  length 0.1\n", ":2: unknown wave"},
        {"sfx/korvenal-sfx", "peak -6\n", "no layer"},
        {"sfx/korvenal-sfx", "layer\n  freq 4x0\n  length 0.1\n", ":2: '4x0' is not a number"},
        {"music/korvenal-music", "tempo 120\ninst a pulse\npattern p 1\na: c4 d4 e4\nsong p\n", "holds 3.0"},
        {"music/korvenal-music", "tempo 120\ninst a pulse\npattern p 1\na: c4 d4 e4 f4 |\nsong q\n",
         "missing pattern"},
        {"music/korvenal-music", "tempo 120\ninst a pulse\npattern p 1\na: c4 d4 z4 f4 |\nsong p\n", "'z'"},
        {"music/korvenal-music", "tempo 120\ninst a pulse\npattern p 2\na: c2 d2 e4 | f2 g4 a4 |\nsong p\n",
         "bar line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        {
            std::ofstream f(dir + "/src.txt");
            f << c.text;
        }
        auto r = testing_support::runProcess(bin + "/tools/" + c.tool + " " + dir + "/src.txt " + dir + "/out");
        EXPECT_NE(r.exitCode, 0);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(dir + "/out"));
    }
    fs::remove_all(dir);
}

}  // namespace
