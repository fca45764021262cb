/*
 * Turns a text score into notes, notes into stereo samples and samples into an Ogg Vorbis file.
 * parseScore reads the settings and keeps each pattern's channel text unread; arrange walks the
 * song order, expands the repeat groups and has a fresh MmlReader append each pattern's notes to
 * its channel, in seconds. From that arrangement sectionStats only counts, while render plays
 * every channel into its own buffer, mixes them and sets the loudness for encodeOgg. Errors are
 * thrown as runtime_error, those in the score with the place in front. The noise seeds and the
 * stream serial are fixed, so the order in which channels and notes are visited is part of the
 * result.
 */
#include "music/score.hpp"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace music {

using synth::RATE;

namespace {

[[noreturn]] void fail(const std::string& where, const std::string& what) {
    throw std::runtime_error(where + ": " + what);
}

// The whole word must be a finite number: "12x" stops stod early and "inf" fails isfinite. The
// call to fail stands outside the try, so its own exception is not swallowed by the catch.
double number(const std::string& where, const std::string& s) {
    try {
        std::size_t used = 0;
        const double v = std::stod(s, &used);
        if (used == s.size() && std::isfinite(v)) return v;
    } catch (const std::exception&) {
    }
    fail(where, "'" + s + "' is not a number");
}

// Takes the words of an inst line, a[0] being "inst" itself. Settings may come in any order, and a
// repeated one overwrites the earlier value.
Instrument parseInstrument(const std::string& where, const std::vector<std::string>& a) {
    if (a.size() < 3) fail(where, "inst needs a name and a type");
    Instrument in;
    in.name = a[1];
    in.type = a[2];
    static const char* kTypes[] = {"pulse", "triangle", "saw", "sine", "noise", "drums"};
    if (std::find(std::begin(kTypes), std::end(kTypes), in.type) == std::end(kTypes))
        fail(where, "unknown instrument type '" + in.type + "'");
    for (std::size_t i = 3; i < a.size();) {
        const std::string& k = a[i];
        // Reads the j-th value after the setting's name and fails when the line ends before it.
        auto arg = [&](std::size_t j) {
            if (i + j >= a.size()) fail(where, "'" + k + "' needs more values");
            return number(where, a[i + j]);
        };
        // Words this setting takes up, its name included: 2 for a name and one value, 4 for
        // "vibrato 5 0.3 0.2", 1 for the bare "poly". A wrong count would make the next value be
        // read as a setting name.
        std::size_t used = 2;
        if (k == "vol") in.vol = arg(1);
        else if (k == "pan") in.pan = std::clamp(arg(1), -1.0, 1.0);
        else if (k == "duty") in.duty = arg(1);
        else if (k == "duty2") in.duty2 = arg(1);
        else if (k == "attack") in.env.attack = arg(1);
        else if (k == "decay") in.env.decay = arg(1);
        else if (k == "sustain") in.env.sustain = arg(1);
        else if (k == "release") in.env.release = arg(1);
        else if (k == "curve") in.env.curve = arg(1);
        else if (k == "vibrato") { in.vibRate = arg(1); in.vibDepth = arg(2); in.vibDelay = arg(3); used = 4; }
        else if (k == "bend") { in.bendSemis = arg(1); in.bendTime = arg(2); used = 3; }
        else if (k == "echo") { in.echoBeats = arg(1); in.echoFeedback = arg(2); in.echoMix = arg(3); used = 4; }
        else if (k == "lowpass") in.lowpass = arg(1);
        else if (k == "resonance") in.resonance = arg(1);
        else if (k == "sweep") { in.sweep0 = arg(1); in.sweep1 = arg(2); used = 3; }
        else if (k == "arp") in.arpRate = arg(1);
        else if (k == "detune") in.detune = arg(1);
        else if (k == "poly") { in.poly = true; used = 1; }
        else fail(where, "unknown instrument setting '" + k + "'");
        i += used;
    }
    return in;
}

// Note names within an octave: c d e f g a b.
int pitchClass(char c) {
    switch (c) {
        case 'c': return 0;
        case 'd': return 2;
        case 'e': return 4;
        case 'f': return 5;
        case 'g': return 7;
        case 'a': return 9;
        case 'b': return 11;
        default: return -1;
    }
}

// "(c e g e)4" is "c e g e" four times; groups may nest.
std::string expandRepeats(const std::string& where, const std::string& s, std::size_t& pos, int depth) {
    // The top level is depth 0, so eight groups may nest and a ninth fails.
    if (depth > 8) fail(where, "groups nested too deep");
    std::string out;
    while (pos < s.size()) {
        const char c = s[pos];
        // The ')' is left unread for the caller, which checks and skips it. At depth 0 there is no
        // such caller: arrange sees that pos stopped before the end of the text and reports the
        // stray ')'.
        if (c == ')') return out;
        if (c != '(') {
            out += c;
            ++pos;
            continue;
        }
        ++pos;
        std::string inner = expandRepeats(where, s, pos, depth + 1);
        if (pos >= s.size() || s[pos] != ')') fail(where, "a group without ')'");
        ++pos;
        // No count: the group is only for reading.
        int n = 0;
        bool counted = false;
        // Stops taking digits once n reaches 1000, so a long count cannot overflow the int; the
        // range check below rejects it in any case.
        while (pos < s.size() && std::isdigit(static_cast<unsigned char>(s[pos])) && n < 1000) {
            n = n * 10 + (s[pos++] - '0');
            counted = true;
        }
        if (!counted) n = 1;
        if (n < 1 || n > 64) fail(where, "a group's repeat count must be 1 to 64");
        // The spaces keep a copy from running into its neighbours: without them "(@lead)c" would
        // read as an instrument named "leadc".
        for (int i = 0; i < n; ++i) out += " " + inner + " ";
    }
    return out;
}

// Equal temperament around note 69 at 440 Hz; 12 notes up doubles the frequency, so 81 gives 880
// and 57 gives 220.
double midiFreq(double midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// Reads one channel's notes of one pattern into notes, starting at beat
// `beat0`; answers the length in quarter notes.
class MmlReader {
public:
    // Every pattern and channel gets a new reader, so octave, default length, volume and gate
    // start from their defaults again and do not carry over from the pattern before.
    MmlReader(const Score& score, const std::string& where, const std::string& text, int defaultInst,
              bool drums, int transpose)
        : score_(score), where_(where), s_(text), inst_(defaultInst), drums_(drums), transpose_(transpose) {}

    // beat0 is where the pattern begins in the song, while beat_ counts from the pattern's own
    // start, so bar lines are checked within the pattern. The returned length lets arrange compare
    // it with the declared bars.
    double read(double beat0, std::vector<Note>& notes) {
        beat_ = 0;
        // Seconds per quarter note: 0.5 at tempo 120.
        const double spb = 60.0 / score_.tempo;
        bool tieNext = false;
        // The comma skips blanks before the end test, so trailing spaces end the loop and c below
        // is a real character.
        while (skipSpace(), pos_ < s_.size()) {
            const char c = s_[pos_];
            if (c == '|') {
                ++pos_;
                const double bars = beat_ / score_.meter;
                // The tolerance is for lengths such as 12, a third of a beat, whose sums are not
                // exact. With meter 4, beat 8 is 2 bars and passes; beat 3.5 is 0.875 bars and
                // fails.
                if (std::fabs(bars - std::round(bars)) > 1e-6)
                    err("bar line at beat " + std::to_string(beat_) + ", inside a bar");
                continue;
            }
            // Only for pitched channels: in a drum channel 'o' has to fall through to the drum
            // letters below.
            if (c == 'o' && !drums_) { ++pos_; octave_ = int(readInt("octave")); continue; }
            if (c == '>') { ++pos_; ++octave_; continue; }
            if (c == '<') { ++pos_; --octave_; continue; }
            if (c == 'l') { ++pos_; length_ = readLength(); continue; }
            // v10 is full volume, 1.0; larger numbers go above it.
            if (c == 'v') { ++pos_; vol_ = readInt("volume") / 10.0; continue; }
            // The gate is the sounding part of a note in eighths: q8 holds it for its full length,
            // q4 for half, and q0 is raised to 0.05. The start of the next note does not move.
            if (c == 'q') { ++pos_; gate_ = std::clamp(readInt("gate") / 8.0, 0.05, 1.0); continue; }
            // Only a mark: the next note or rest decides what becomes of it.
            if (c == '&') { ++pos_; tieNext = true; continue; }
            if (c == '@') {
                ++pos_;
                std::string name;
                while (pos_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '_'))
                    name += s_[pos_++];
                // Cleared first, so an unknown name cannot leave the previous instrument in use
                // unnoticed.
                inst_ = -1;
                for (std::size_t i = 0; i < score_.instruments.size(); ++i)
                    if (score_.instruments[i].name == name) inst_ = int(i);
                if (inst_ < 0) err("no instrument '" + name + "'");
                continue;
            }
            std::vector<double> freqs;
            char drum = 0;
            bool rest = false;
            if (c == 'r') {
                ++pos_;
                rest = true;
            } else if (drums_ && std::string("kshoxtu").find(c) != std::string::npos) {
                drum = c;
                ++pos_;
            } else if (!drums_ && c == '[') {
                ++pos_;
                while (skipSpace(), pos_ < s_.size() && s_[pos_] != ']') freqs.push_back(readPitch());
                if (pos_ >= s_.size()) err("an arpeggio without ']'");
                ++pos_;
                if (freqs.empty()) err("an empty arpeggio");
            } else if (!drums_ && pitchClass(c) >= 0) {
                freqs.push_back(readPitch());
            } else {
                err(std::string("unexpected '") + c + "'");
            }
            // Read after the pitch, arpeggio, drum letter or rest, since the length follows it in
            // the text; without digits the l default holds.
            const double len = readOptionalLength();
            const double start = (beat0 + beat_) * spb;
            const double dur = len * spb;
            // Moved on before the rest test, so that rests count towards the bar and the pattern
            // length too.
            beat_ += len;
            if (rest) {
                // A rest breaks a pending tie; the note after it starts afresh.
                tieNext = false;
                continue;
            }
            // Tested only for sounding notes, so a channel not named after an instrument may rest
            // first and choose one with @ later. It also guarantees render a valid index in every
            // note.
            if (inst_ < 0) err("a note before any instrument");
            // The notes list holds the channel's earlier patterns as well. lastNoteOwned_ keeps a
            // '&' at the head of a pattern from lengthening the last note of the pattern before
            // it.
            if (tieNext && !notes.empty() && lastNoteOwned_) {
                // A tie: the note goes on, changing pitch if it must.
                Note& n = notes.back();
                // Segment times count from the start of the whole note. At tempo 120 with the
                // default gate, a quarter c tied to a quarter e gets a second segment at 0.5 s and
                // a gate of 0.5 + 0.5 * 0.875 = 0.9375 s.
                const double at = start - n.start;
                if (n.segments.back().freqs != freqs) n.segments.push_back({at, freqs});
                n.gate = at + dur * gate_;
                tieNext = false;
                continue;
            }
            tieNext = false;
            Note n;
            n.start = start;
            n.gate = dur * gate_;
            n.inst = inst_;
            n.vol = vol_;
            n.drum = drum;
            // Drum hits carry no pitch segments; their letter alone picks the sound in renderDrum.
            if (!drum) n.segments.push_back({0, freqs});
            notes.push_back(n);
            lastNoteOwned_ = true;
        }
        return beat_;
    }

private:
    // The column counts in the text as the reader gets it, with continuation lines joined and
    // repeat groups written out, not in the line of the score.
    void err(const std::string& what) const { fail(where_ + " at column " + std::to_string(pos_ + 1), what); }
    void skipSpace() {
        while (pos_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[pos_]))) ++pos_;
    }
    double readInt(const char* what) {
        std::size_t b = pos_;
        while (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_]))) ++pos_;
        if (b == pos_) err(std::string("a number is missing for the ") + what);
        return std::stod(s_.substr(b, pos_ - b));
    }
    // A length in quarter notes from "8", "4.", "16" ...
    double readLength() {
        // A length is the fraction of a whole note, which is 4 quarters: 8 gives 0.5 and 16 gives
        // 0.25. Zero is refused before it can divide.
        const double n = readInt("length");
        if (n <= 0 || n > 64) err("a length must be 1 to 64");
        return readDots(4.0 / n);
    }
    double readOptionalLength() {
        if (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_]))) return readLength();
        // Dots work on the default length too: after l4, "c." lasts 1.5 quarters.
        return readDots(length_);
    }
    // Each dot after a length adds half of what the previous one added.
    double readDots(double len) {
        // For a quarter note one dot gives 1 + 0.5 = 1.5 and two give 1.75.
        double add = len / 2;
        while (pos_ < s_.size() && s_[pos_] == '.') {
            len += add;
            add /= 2;
            ++pos_;
        }
        return len;
    }
    // Used for single notes as well as inside arpeggios, so the octave marks work on both. It
    // leaves octave_ as it was; the marks move this one pitch only.
    double readPitch() {
        const int pc = pitchClass(s_[pos_]);
        if (pc < 0) err(std::string("'") + s_[pos_] + "' is not a note");
        ++pos_;
        int semis = pc;
        // Signs add up, one semitone each: "b-" is 11 - 1 = 10 and "c++" is 2.
        while (pos_ < s_.size() && (s_[pos_] == '+' || s_[pos_] == '#' || s_[pos_] == '-')) {
            semis += s_[pos_] == '-' ? -1 : 1;
            ++pos_;
        }
        // Inside an arpeggio, ' and , move one note up or down an octave.
        int oct = octave_;
        while (pos_ < s_.size() && (s_[pos_] == '\'' || s_[pos_] == ',')) {
            oct += s_[pos_] == '\'' ? 1 : -1;
            ++pos_;
        }
        // Octave 4 puts c at 12 * 5 + 0 = 60 and a at 69, which is 440 Hz. The transposition is
        // added here, so it reaches every pitch of an arpeggio alike.
        const double midi = 12 * (oct + 1) + semis + transpose_;
        return midiFreq(midi);
    }

    const Score& score_;
    std::string where_;
    // A reference, not a copy: the expanded text must outlive the reader, as the local string in
    // arrange does.
    const std::string& s_;
    std::size_t pos_ = 0;
    int inst_;
    bool drums_;
    int transpose_;
    int octave_ = 4;
    double length_ = 1;
    double vol_ = 1;
    double gate_ = 7.0 / 8;
    double beat_ = 0;
    // True once this reader has added a note of its own.
    bool lastNoteOwned_ = false;
};

}  // namespace

// Works line by line. Checks that span several lines wait until the end, so the song line may
// stand before the patterns it names. Notes are not read here: a mistake in them shows only when
// arrange runs.
Score parseScore(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    Score sc;
    sc.path = path;
    std::string line;
    int lineNo = 0;
    // The pattern that channel lines go to; null before the first pattern and after a song line,
    // where a line with a colon is then read as a setting and refused.
    Pattern* current = nullptr;
    std::string lastChannel;
    while (std::getline(in, line)) {
        ++lineNo;
        const std::string where = path + ":" + std::to_string(lineNo);
        synth::stripComment(line);
        // A channel line: "name: notes" (or a continuation ": notes").
        const auto colon = line.find(':');
        // Within a pattern the colon decides first, before any keyword is looked at. Lines without
        // one are still read as settings and do not end the pattern.
        if (current && colon != std::string::npos) {
            std::string ch = line.substr(0, colon);
            ch.erase(std::remove_if(ch.begin(), ch.end(), [](unsigned char c) { return std::isspace(c); }), ch.end());
            if (ch.empty()) ch = lastChannel;
            if (ch.empty()) fail(where, "a continuation line with no channel before it");
            // Has to come before text[ch] below, which creates the entry. channelOrder keeps the
            // order of first appearance, which later sets the order of mixing and seeding.
            if (!current->text.count(ch)) current->channelOrder.push_back(ch);
            // The space keeps the last word of one line apart from the first of the next.
            current->text[ch] += " " + line.substr(colon + 1);
            lastChannel = ch;
            continue;
        }
        std::istringstream ss(line);
        std::vector<std::string> a;
        for (std::string w; ss >> w;) a.push_back(w);
        if (a.empty()) continue;
        const std::string& k = a[0];
        // Counts values without the keyword, hence n + 1 words.
        auto need = [&](std::size_t n) {
            if (a.size() < n + 1) fail(where, "'" + k + "' needs " + std::to_string(n) + " value(s)");
        };
        if (k == "tempo") { need(1); sc.tempo = number(where, a[1]); }
        else if (k == "meter") { need(1); sc.meter = int(number(where, a[1])); }
        else if (k == "loop") { need(1); sc.loop = a[1] == "yes"; }
        else if (k == "loopstart") { need(1); sc.loopStart = a[1]; }
        else if (k == "level") { need(1); sc.level = number(where, a[1]); }
        else if (k == "quality") { need(1); sc.quality = number(where, a[1]); }
        else if (k == "inst") sc.instruments.push_back(parseInstrument(where, a));
        else if (k == "pattern") {
            need(2);
            sc.patterns.push_back({a[1], int(number(where, a[2])), lineNo, {}, {}});
            // Taken after the push_back, which may move the stored patterns; each new pattern sets
            // the pointer again, so it does not outlive a move.
            current = &sc.patterns.back();
            // A continuation line may not reach back into the pattern before.
            lastChannel.clear();
        } else if (k == "song") {
            current = nullptr;
            for (std::size_t i = 1; i < a.size(); ++i) {
                SongEntry e;
                // Splits "A+2" into pattern A and transpose 2, and "B-3" into B and -3; the sign
                // stays with the number. A name holding '+' or '-' therefore cannot be used in a
                // song. Further song lines add to the order.
                const auto sign = a[i].find_first_of("+-");
                e.pattern = a[i].substr(0, sign);
                if (sign != std::string::npos) e.transpose = int(number(where, a[i].substr(sign)));
                sc.song.push_back(e);
            }
        } else {
            fail(where, "unknown line '" + k + "'");
        }
    }
    if (!(sc.tempo >= 20 && sc.tempo <= 400)) fail(path, "tempo must be 20 to 400");
    if (sc.meter < 1 || sc.meter > 16) fail(path, "meter must be 1 to 16");
    if (sc.song.empty()) fail(path, "no song order");
    for (const auto& e : sc.song) {
        bool found = false;
        for (const auto& p : sc.patterns) found = found || p.name == e.pattern;
        // arrange relies on this check: it uses the pattern it looks up without testing for null.
        if (!found) fail(path, "the song names a missing pattern '" + e.pattern + "'");
    }
    if (!sc.loopStart.empty()) {
        bool found = false;
        for (const auto& e : sc.song) found = found || e.pattern == sc.loopStart;
        if (!found || !sc.loop) fail(path, "loopstart must name a pattern of the song of a looping track");
    }
    return sc;
}

namespace {

// -1 means that no instrument has the channel's name; the channel must then choose one with @
// before its first note.
int findInstrument(const Score& sc, const std::string& name) {
    for (std::size_t i = 0; i < sc.instruments.size(); ++i)
        if (sc.instruments[i].name == name) return int(i);
    return -1;
}

// Drum hits, from noise and swept sines: the old consoles' way.
void renderDrum(char d, double vol, std::vector<double>& out, long at, std::uint32_t seed) {
    // One layer of a hit: a wave gliding from f0 to f1 Hz over len seconds, with its attack time,
    // decay curve, gain and high-pass cutoff. A negative hp leaves the filter out.
    struct Part {
        synth::Wave wave;
        double f0, f1, len, attack, curve, gain, hp;
    };
    std::vector<Part> parts;
    switch (d) {
        case 'k':
            parts = {{synth::Wave::SINE, 160, 42, 0.22, 0.001, 2.2, 1.0, -1},
                     {synth::Wave::NOISE, 9000, 3000, 0.012, 0.0005, 2, 0.35, -1}};
            break;
        case 's':
            parts = {{synth::Wave::NOISE, 12000, 7000, 0.18, 0.001, 2.4, 0.55, 400},
                     {synth::Wave::TRIANGLE, 220, 150, 0.07, 0.001, 1.5, 0.6, -1}};
            break;
        case 'h': parts = {{synth::Wave::NOISE, 22000, 22000, 0.045, 0.0005, 2.5, 0.32, 6000}}; break;
        case 'o': parts = {{synth::Wave::NOISE, 22000, 22000, 0.28, 0.001, 1.6, 0.28, 5000}}; break;
        case 'x': parts = {{synth::Wave::NOISE, 20000, 14000, 1.3, 0.002, 1.4, 0.38, 2500}}; break;
        case 't': parts = {{synth::Wave::SINE, 260, 150, 0.25, 0.001, 1.8, 0.8, -1}}; break;
        case 'u': parts = {{synth::Wave::SINE, 150, 80, 0.3, 0.001, 1.8, 0.9, -1}}; break;
        default: return;
    }
    for (const Part& p : parts) {
        synth::Oscillator osc(p.wave, seed);
        synth::OnePoleHighpass hp;
        const int n = int(p.len * RATE);
        // A hit near the end of the song may run past it; render folds the surplus into the loop
        // or cuts it off.
        if (std::size_t(at + n) > out.size()) out.resize(std::size_t(at + n), 0.0);
        for (int i = 0; i < n; ++i) {
            const double u = double(i) / n;
            // Glides by equal ratios, not equal steps: the 'k' sine from 160 to 42 Hz is at about
            // 82 Hz halfway, the geometric mean, and not at 101.
            const double f = p.f0 * std::pow(p.f1 / p.f0, u);
            double s = osc.next(f);
            if (p.hp > 0) s = hp.process(s, p.hp);
            const double t = double(i) / RATE;
            // A straight rise over the attack times a fall that reaches zero at the end of the
            // part. With curve 2.2 the level is down to about 0.22 halfway.
            const double env = (t < p.attack ? t / p.attack : 1.0) * std::pow(1 - u, p.curve);
            out[std::size_t(at + i)] += s * env * p.gain * vol;
        }
    }
}

// Adds one pitched or noise note to out from frame at on. cutAfter is the time in seconds until
// the channel's next note; a note that would ring longer is stopped there, which keeps a channel
// to one voice.
void renderNote(const Instrument& in, const Note& n, double cutAfter, std::vector<double>& out, long at,
                std::uint32_t seed) {
    const double total = n.gate + in.env.release;
    const double end = std::min(total, cutAfter);
    const int count = int(end * RATE);
    // Happens when the next note starts at the same moment: cutAfter is then 0 and this note gives
    // no sound.
    if (count <= 0) return;
    if (std::size_t(at + count) > out.size()) out.resize(std::size_t(at + count), 0.0);
    const bool noise = in.type == "noise";
    // The score says "pulse" where the synth's wave is named "square"; the other names are passed
    // on unchanged.
    synth::Oscillator osc(noise ? synth::Wave::NOISE : synth::waveFromName(in.type == "pulse" ? "square" : in.type),
                          seed);
    synth::SvFilter lp;
    // Detune is in cents, 1200 to the octave, so 1200 doubles the frequency.
    const double detune = std::pow(2.0, in.detune / 1200.0);
    const double fade = 0.003;  // a cut note fades this fast instead of clicking
    std::size_t seg = 0;
    for (int i = 0; i < count; ++i) {
        const double t = double(i) / RATE;
        while (seg + 1 < n.segments.size() && t >= n.segments[seg + 1].at) ++seg;
        const auto& fs = n.segments[seg].freqs;
        // arpRate is the seconds each pitch lasts. With 0.02 and three pitches, t = 0.05 plays the
        // third and t = 0.07 is back at the first. The count runs from the start of the note, not
        // of the segment.
        double f = fs.size() == 1 ? fs[0] : fs[std::size_t(t / in.arpRate) % fs.size()];
        // The note starts bendSemis away and slides to its own pitch: with -12 over 0.1 s it
        // begins an octave low and is 6 semitones low at 0.05 s.
        if (in.bendTime > 0 && t < in.bendTime) f *= std::pow(2.0, in.bendSemis * (1 - t / in.bendTime) / 12.0);
        if (in.vibDepth > 0 && t > in.vibDelay) {
            // The vibrato grows to its full depth over 0.15 s. Its sine also starts from zero at
            // vibDelay, so the pitch does not jump when it sets in.
            const double ramp = std::min(1.0, (t - in.vibDelay) / 0.15);
            f *= std::pow(2.0, ramp * in.vibDepth * std::sin(2 * M_PI * in.vibRate * (t - in.vibDelay)) / 12.0);
        }
        f *= detune;
        double s;
        if (noise) {
            // The noise source runs at a fixed rate; the written pitch acts through the low-pass
            // cutoff below.
            s = osc.next(RATE * 0.5);
            const double u = t / std::max(total, 1e-6);
            // The cutoff glides from sweep0 to sweep1 times the note's frequency by equal ratios:
            // from 8 to 2 it passes 4 halfway.
            const double mul = in.sweep0 * std::pow(in.sweep1 / in.sweep0, u);
            s = lp.lowpass(s, f * mul, in.resonance);
        } else {
            // A negative duty2 keeps the pulse width steady; otherwise it moves evenly over the
            // note, from 0.5 to 0.25 by way of 0.375.
            const double duty = in.duty2 >= 0 ? in.duty + (in.duty2 - in.duty) * std::min(1.0, t / total) : in.duty;
            s = osc.next(f, duty);
            if (in.lowpass > 0) s = lp.lowpass(s, in.lowpass, in.resonance);
        }
        // The envelope gets the uncut length, so a note that is cut keeps its shape up to the cut
        // and needs the fade below.
        double a = in.env.at(t, total);
        if (end < total && t > end - fade) a *= std::max(0.0, (end - t) / fade);
        out[std::size_t(at + i)] += s * a * n.vol;
    }
}

}  // namespace

// Lays the song out in time. A pattern played twice is read twice, each time at its own beat and
// transposition.
Arrangement arrange(const Score& sc) {
    const double spb = 60.0 / sc.tempo;
    // Collect every channel's notes over the whole song.
    Arrangement a;
    double beat = 0;
    bool loopFound = false;
    for (const SongEntry& e : sc.song) {
        // The first entry with this name counts: in "A B A B" with 16-beat patterns and loopstart
        // B, the loop begins at beat 16. Without a loopstart it stays at the value the Arrangement
        // starts with.
        if (!loopFound && e.pattern == sc.loopStart) {
            a.loopBeat = beat;
            loopFound = true;
        }
        const Pattern* p = nullptr;
        // Runs through to the end, so of two patterns with the same name the later one is played.
        for (const auto& q : sc.patterns)
            if (q.name == e.pattern) p = &q;
        const double beats = double(p->bars) * sc.meter;
        a.sections.push_back({e.pattern, beat * spb, beats * spb});
        for (const std::string& ch : p->channelOrder) {
            if (!a.channels.count(ch)) a.channelOrder.push_back(ch);
            const std::string where = sc.path + ": pattern " + p->name + " (line " + std::to_string(p->line) +
                                      "), channel " + ch;
            const int inst = findInstrument(sc, ch);
            // A channel is a drum channel when the instrument it is named after has the type
            // drums; its letters are then hits, and the transposition is left out.
            const bool drums = inst >= 0 && sc.instruments[std::size_t(inst)].type == "drums";
            std::size_t pos = 0;
            const std::string text = expandRepeats(where, p->text.at(ch), pos, 0);
            if (pos < p->text.at(ch).size()) fail(where, "a ')' without '('");
            MmlReader r(sc, where, text, inst, drums, drums ? 0 : e.transpose);
            const double got = r.read(beat, a.channels[ch]);
            // Every channel must fill its pattern exactly. A short one would leave a hole and a
            // long one would overlap the next pattern, as beat moves on by the declared length.
            if (std::fabs(got - beats) > 1e-6)
                fail(where, "holds " + std::to_string(got) + " beats, the pattern " + std::to_string(beats));
        }
        beat += beats;
    }
    a.beats = beat;
    // render takes the following entry as the next note and the first match as the start of the
    // loop, so the starts must rise.
    for (auto& [name, notes] : a.channels)
        std::sort(notes.begin(), notes.end(), [](const Note& x, const Note& y) { return x.start < y.start; });
    return a;
}

std::vector<SectionStats> sectionStats(const Arrangement& a) {
    std::vector<SectionStats> out;
    for (const Section& s : a.sections) {
        SectionStats st;
        st.section = s;
        double pitchSum = 0;
        int pitched = 0, notes = 0;
        for (const auto& [name, list] : a.channels) {
            bool sounds = false;
            for (const Note& n : list) {
                // A note belongs to the section it starts in. The small margin, the same at both
                // ends, keeps a note on the border out of the earlier section despite rounding.
                if (n.start < s.start - 1e-9 || n.start >= s.start + s.length - 1e-9) continue;
                sounds = true;
                ++notes;
                // Drum hits count for density and channels but have no pitch to average.
                if (n.drum || n.segments.empty()) continue;
                // Only the pitches a note begins with are averaged, not those it is tied on to;
                // each pitch of an arpeggio weighs as much as a single note.
                for (double f : n.segments.front().freqs) {
                    // The inverse of midiFreq: 440 Hz gives 69 and 880 Hz gives 81.
                    pitchSum += 69 + 12 * std::log2(f / 440.0);
                    ++pitched;
                }
            }
            st.channels += sounds ? 1 : 0;
        }
        st.notesPerSecond = s.length > 0 ? notes / s.length : 0;
        st.meanPitch = pitched ? pitchSum / pitched : 0;
        out.push_back(st);
    }
    return out;
}

// Each channel goes through the same steps in its own buffer: notes, echo, wrapping, pan. Wrapping
// has to follow the echo so that late echoes reach the loop as well. The loudness is set last, on
// the full mix.
Rendered render(const Score& sc) {
    const double spb = 60.0 / sc.tempo;
    Arrangement arrangement = arrange(sc);
    auto& channels = arrangement.channels;
    const auto& channelOrder = arrangement.channelOrder;
    const double beat = arrangement.beats, loopBeat = arrangement.loopBeat;
    Rendered r;
    r.frames = std::size_t(std::lround(beat * spb * RATE));
    r.loopStartFrame = std::size_t(std::lround(loopBeat * spb * RATE));
    const double loopLen = double(r.frames - r.loopStartFrame) / RATE;
    const double songLen = double(r.frames) / RATE;
    const double loopStartSec = double(r.loopStartFrame) / RATE;

    std::vector<double> left(r.frames, 0.0), right(r.frames, 0.0);
    // Fixed at the start and stepped once per note, drum hits included, with unsigned wrap-around.
    // Adding or moving a note thus changes the seeds of those rendered after it.
    std::uint32_t seed = 1;
    for (const std::string& ch : channelOrder) {
        const auto& notes = channels[ch];
        std::vector<double> buf(r.frames, 0.0);
        // What follows the last note when the track loops: the first note
        // of the loop, one loop later.
        double wrapNext = 1e9;
        // With a 32 s song looping from 8 s and a first loop note at 8.5 s, the last note is cut
        // at 32.5 s. A track that plays once keeps 1e9 and lets its last note ring for its full
        // length.
        if (sc.loop)
            for (const Note& n : notes)
                if (n.start >= loopStartSec - 1e-9) {
                    wrapNext = songLen + (n.start - loopStartSec);
                    break;
                }
        const Instrument* echoInst = nullptr;
        for (std::size_t i = 0; i < notes.size(); ++i) {
            const Note& n = notes[i];
            const Instrument& in = sc.instruments[std::size_t(n.inst)];
            const long at = std::lround(n.start * RATE);
            seed = seed * 1664525u + 1013904223u;
            if (in.type == "drums") {
                renderDrum(n.drum, in.vol * n.vol, buf, at, seed);
                continue;
            }
            const double next = i + 1 < notes.size() ? notes[i + 1].start : wrapNext;
            // A poly instrument is not cut, so its notes may overlap.
            const double cut = in.poly ? 1e9 : next - n.start;
            Note scaled = n;
            scaled.vol *= in.vol;
            renderNote(in, scaled, cut, buf, at, seed);
            // The echo is made once for the whole channel, with the settings of the last note
            // whose instrument has one.
            if (in.echoMix > 0) echoInst = &in;
        }
        // Echo: delayed, fading copies of the whole channel.
        if (echoInst) {
            // Half a beat at tempo 120 is a delay of 0.25 s.
            const long d = std::lround(echoInst->echoBeats * spb * RATE);
            // The echoes are taken from this copy. Reading from buf while adding to it would echo
            // the echoes; the feedback works through the falling gain instead.
            std::vector<double> dry = buf;
            double g = echoInst->echoMix;
            // At most four copies: mix 0.5 and feedback 0.5 give gains of 0.5, 0.25, 0.125 and
            // 0.0625. A delay that rounds to zero frames adds none.
            for (int k = 1; k <= 4 && g > 0.01 && d > 0; ++k, g *= echoInst->echoFeedback) {
                const std::size_t off = std::size_t(d * k);
                if (buf.size() < dry.size() + off) buf.resize(dry.size() + off, 0.0);
                for (std::size_t i = 0; i < dry.size(); ++i) buf[i + off] += dry[i] * g;
            }
        }
        // Sound past the end wraps onto the loop when looping, else stops.
        if (sc.loop && buf.size() > r.frames) {
            // The remainder carries a tail longer than the loop round again. With 1000 frames and
            // a loop from 400, frame 1650 lands on 400 + 650 % 600 = 450.
            const std::size_t span = r.frames - r.loopStartFrame;
            for (std::size_t i = r.frames; i < buf.size(); ++i)
                buf[r.loopStartFrame + (i - r.frames) % span] += buf[i];
        }
        // Cuts the tail, by now folded into the loop if there is one, so that the mixing below
        // finds exactly r.frames samples.
        buf.resize(r.frames);
        // Pan: the channel's first instrument decides.
        double pan = 0;
        if (!notes.empty()) pan = sc.instruments[std::size_t(notes.front().inst)].pan;
        // Pan lowers the far side only: 0 leaves both at 1, and 0.5 gives 0.5 on the left and 1 on
        // the right.
        const double gl = std::min(1.0, 1.0 - pan), gr = std::min(1.0, 1.0 + pan);
        for (std::size_t i = 0; i < r.frames; ++i) {
            left[i] += buf[i] * gl;
            right[i] += buf[i] * gr;
        }
    }
    (void)loopLen;
    if (!sc.loop) {
        // A track that plays once ends without a click: its last 30 ms fade
        // out and its last 5 ms are silent, so that even after lossy
        // encoding the hand-over to the next track starts from silence.
        const std::size_t silent = std::min<std::size_t>(r.frames, RATE / 200);
        // Both lengths are bounded by the frames there are, so a very short track cannot index
        // before its start.
        const std::size_t fade = std::min<std::size_t>(r.frames - silent, RATE * 3 / 100);
        for (std::size_t i = 0; i < silent; ++i) left[r.frames - 1 - i] = right[r.frames - 1 - i] = 0;
        for (std::size_t i = 0; i < fade; ++i) {
            // i counts backwards from the silent part: the gain is 0 next to it and nears 1 at the
            // far end of the fade.
            const double g = double(i) / fade;
            left[r.frames - 1 - silent - i] *= g;
            right[r.frames - 1 - silent - i] *= g;
        }
    }
    // Loudness: RMS to the asked level, peaks kept below -1 dBFS.
    double sum = 0, peak = 0;
    for (std::size_t i = 0; i < r.frames; ++i) {
        sum += left[i] * left[i] + right[i] * right[i];
        peak = std::max({peak, std::fabs(left[i]), std::fabs(right[i])});
    }
    const double rms = std::sqrt(sum / std::max<std::size_t>(1, 2 * r.frames));
    // The level is turned from decibels into a factor: -20 asks for an RMS of 0.1, so a mix at 0.2
    // gets a gain of 0.5. A silent mix keeps 1 and avoids dividing by zero.
    double gain = rms > 0 ? std::pow(10.0, sc.level / 20.0) / rms : 1.0;
    // 0.89 is about -1 dBFS. The peak limit wins over the asked level: a peak of 2.0 at gain 0.5
    // would reach 1.0, so the gain drops to 0.445 and the track comes out quieter.
    if (peak * gain > 0.89) gain = 0.89 / peak;
    // Left and right alternate, so there are two samples to a frame.
    r.samples.resize(2 * r.frames);
    for (std::size_t i = 0; i < r.frames; ++i) {
        r.samples[2 * i] = left[i] * gain;
        r.samples[2 * i + 1] = right[i] * gain;
    }
    return r;
}

void encodeOgg(const std::string& path, const Rendered& r, const Score& score) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 2, RATE, float(score.quality)) != 0) {
        vorbis_info_clear(&vi);
        throw std::runtime_error("the Vorbis encoder refused the settings");
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    // Gives the loop start in frames. A track looping from its very beginning gets no tag, the
    // same as one that plays once.
    if (r.loopStartFrame > 0) vorbis_comment_add_tag(&vc, "LOOPSTART", std::to_string(r.loopStartFrame).c_str());
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    // A fixed serial number: the same score gives the same bytes.
    ogg_stream_init(&os, 0x4B56u);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write " + path);
    auto writePage = [&](ogg_page& og) {
        std::fwrite(og.header, 1, std::size_t(og.header_len), f);
        std::fwrite(og.body, 1, std::size_t(og.body_len), f);
    };
    ogg_packet hdr, hdrComm, hdrCode;
    // Vorbis wants its three header packets first and in this order. The flush below closes their
    // last page even if it is not full, so that the audio begins on a new page.
    vorbis_analysis_headerout(&vd, &vc, &hdr, &hdrComm, &hdrCode);
    ogg_stream_packetin(&os, &hdr);
    ogg_stream_packetin(&os, &hdrComm);
    ogg_stream_packetin(&os, &hdrCode);
    ogg_page og;
    while (ogg_stream_flush(&os, &og)) writePage(og);
    const std::size_t block = 4096;
    std::size_t done = 0;
    ogg_packet op;
    bool eos = false;
    // Feeds the encoder up to 4096 frames a turn and writes whatever pages are ready. After the
    // last frames one more turn with n = 0 ends the stream.
    while (!eos) {
        const std::size_t n = std::min(block, r.frames - done);
        if (n == 0) {
            // Zero frames tell the encoder that the input is over, so that it marks the last
            // packet as the end of the stream.
            vorbis_analysis_wrote(&vd, 0);
        } else {
            // The encoder lends a buffer with one array per channel, so the alternating samples
            // are split here.
            float** buf = vorbis_analysis_buffer(&vd, int(n));
            for (std::size_t i = 0; i < n; ++i) {
                buf[0][i] = float(std::clamp(r.samples[2 * (done + i)], -1.0, 1.0));
                buf[1][i] = float(std::clamp(r.samples[2 * (done + i) + 1], -1.0, 1.0));
            }
            vorbis_analysis_wrote(&vd, int(n));
            done += n;
        }
        // The encoder holds samples back until a block is complete, so a turn may give no block or
        // several.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                // Gives out full pages only; what is left over at the end is flushed below.
                while (!eos && ogg_stream_pageout(&os, &og)) {
                    writePage(og);
                    if (ogg_page_eos(&og)) eos = true;
                }
            }
        }
        if (n == 0) {
            while (ogg_stream_flush(&os, &og)) {
                writePage(og);
                if (ogg_page_eos(&og)) eos = true;
            }
            // Ends the loop even if no page carried the end mark.
            eos = true;
        }
    }
    // The flush result is kept until the encoder's state is freed, so the error is thrown with
    // nothing left open.
    const bool ok = std::fflush(f) == 0;
    std::fclose(f);
    // The info is cleared last because the encoder state was set up on it and points to it.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    if (!ok) throw std::runtime_error("cannot write " + path);
}

}  // namespace music
