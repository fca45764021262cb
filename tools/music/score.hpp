// The music tool's score language, renderer and Ogg Vorbis encoder.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "common/synth.hpp"

namespace music {

struct Instrument {
    std::string name, type;  // pulse triangle saw sine noise drums
    double vol = 0.5, pan = 0;
    double duty = 0.5, duty2 = -1;
    synth::Envelope env;
    double vibRate = 0, vibDepth = 0, vibDelay = 0;
    double bendSemis = 0, bendTime = 0;
    double echoBeats = 0, echoFeedback = 0.4, echoMix = 0;
    double lowpass = -1, resonance = 0.7;
    double sweep0 = 1, sweep1 = 1;  // noise: cutoff multipliers over a note
    double arpRate = 1.0 / 30;
    double detune = 0;  // cents
    bool poly = false;  // notes ring on under the next one
};

// One note (or drum hit) on a channel.
struct Note {
    double start = 0;  // seconds
    double gate = 0;   // seconds it is held before its release
    int inst = 0;
    double vol = 1;
    char drum = 0;  // drums: k s h o x t u
    // Pitch changes inside one note (ties to another pitch); several
    // frequencies in one segment are an arpeggio.
    struct Segment {
        double at = 0;
        std::vector<double> freqs;
    };
    std::vector<Segment> segments;
};

struct Pattern {
    std::string name;
    int bars = 1;
    int line = 0;
    std::vector<std::string> channelOrder;
    std::map<std::string, std::string> text;  // channel -> notes
};

struct SongEntry {
    std::string pattern;
    int transpose = 0;
};

struct Score {
    std::string path;
    double tempo = 120;
    int meter = 4;
    bool loop = true;
    std::string loopStart;
    double level = -18;
    double quality = 0.1;
    std::vector<Instrument> instruments;
    std::vector<Pattern> patterns;
    std::vector<SongEntry> song;
};

struct Rendered {
    std::vector<double> samples;  // interleaved stereo
    std::size_t frames = 0;
    std::size_t loopStartFrame = 0;
};

// The song laid out: each channel's notes in time order, and where each
// song entry (a section) starts.
struct Section {
    std::string pattern;
    double start = 0, length = 0;  // seconds
};
struct Arrangement {
    std::map<std::string, std::vector<Note>> channels;
    std::vector<std::string> channelOrder;  // as first heard
    std::vector<Section> sections;
    double beats = 0, loopBeat = 0;
};

// What a section holds, from its notes: how busy it is (note and drum
// starts a second, a chord counted once), how high it sits (the mean MIDI
// pitch of its pitched notes, a chord's notes each counted) and how many
// channels play in it.
struct SectionStats {
    Section section;
    double notesPerSecond = 0, meanPitch = 0;
    int channels = 0;
};

Score parseScore(const std::string& path);
Arrangement arrange(const Score& score);
std::vector<SectionStats> sectionStats(const Arrangement& arrangement);
Rendered render(const Score& score);
void encodeOgg(const std::string& path, const Rendered& r, const Score& score);

}  // namespace music
