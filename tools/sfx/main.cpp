// sfx: renders a sound effect from its text source to a 16-bit mono WAV.
//
//   sfx SOURCE.txt OUT.wav
//
// A source is a list of layers mixed together, then scaled so that the
// loudest sample sits at the peak the source asks for (so an effect never
// clips, and one that starts many times a second can be made quiet).
//
//   peak -12            loudest sample in dBFS (default -3)
//   seed 7              noise and jitter seed (default 1)
//   layer               starts a layer; its lines follow:
//     wave square|triangle|saw|sine|noise|pnoise
//     length 0.2        seconds the layer sounds (required)
//     delay 0.05        start after the effect begins
//     gain 0.8          level in the mix
//     freq 440 880      pitch in Hz, sliding (exponentially) from the first
//                       to the second over the layer; for noise the rate at
//                       which a new random value is drawn
//     notes C5 E5 G5    a sequence of pitches instead, each for `notetime`
//     notetime 0.05
//     duty 0.5 0.125    pulse width of square, sliding over the layer
//     attack 0.005      envelope: rise, fall to sustain, hold, release at
//     decay 0.1         the end of the layer; `curve` bends the decay and
//     sustain 0.3       release (1 straight, >1 faster at first)
//     release 0.05
//     curve 2
//     vibrato 6 0.3     rate in Hz, depth in semitones
//     tremolo 12 0.5    rate in Hz, depth 0..1
//     lowpass 3000 500  resonant low-pass, cutoff sliding; `resonance` 0.1..4
//     resonance 1
//     highpass 200      one-pole high-pass
//     repeat 4 0.08     the layer again 4 more times, 0.08 s apart,
//     repeatpitch 2     each a number of semitones higher (or lower),
//     repeatgain 0.7    each this much quieter,
//     jitter 0.02 1.5   with random time (s) and pitch (semitones) offsets
//
// Same source, same bytes.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/synth.hpp"

using namespace synth;

namespace {

struct Layer {
    std::string wave = "square";
    double length = 0, delay = 0, gain = 1;
    double f0 = 440, f1 = -1;
    std::vector<double> notes;
    double notetime = 0.05;
    double duty0 = 0.5, duty1 = -1;
    Envelope env;
    double vibRate = 0, vibDepth = 0, tremRate = 0, tremDepth = 0;
    double lp0 = -1, lp1 = -1, res = 0.7, hp = -1;
    int repeat = 0;
    double repeatInterval = 0.1, repeatPitch = 0, repeatGain = 1;
    double jitterTime = 0, jitterPitch = 0;
};

struct Effect {
    double peakDb = -3;
    std::uint32_t seed = 1;
    std::vector<Layer> layers;
};

Effect parse(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    Effect fx;
    std::string line;
    int lineNo = 0;
    auto fail = [&](const std::string& what) {
        throw std::runtime_error(path + ":" + std::to_string(lineNo) + ": " + what);
    };
    while (std::getline(in, line)) {
        ++lineNo;
        synth::stripComment(line);
        std::istringstream ss(line);
        std::string key;
        if (!(ss >> key)) continue;
        std::vector<std::string> args;
        for (std::string a; ss >> a;) args.push_back(a);
        auto num = [&](std::size_t i) {
            if (i >= args.size()) fail("'" + key + "' needs more values");
            try {
                std::size_t used = 0;
                double v = std::stod(args[i], &used);
                if (used != args[i].size() || !std::isfinite(v)) throw std::invalid_argument("x");
                return v;
            } catch (const std::exception&) {
                fail("'" + args[i] + "' is not a number");
            }
            return 0.0;
        };
        auto opt = [&](std::size_t i, double def) { return i < args.size() ? num(i) : def; };
        if (key == "peak") { fx.peakDb = num(0); continue; }
        if (key == "seed") { fx.seed = std::uint32_t(num(0)); continue; }
        if (key == "layer") { fx.layers.emplace_back(); continue; }
        if (fx.layers.empty()) fail("'" + key + "' outside a layer");
        Layer& l = fx.layers.back();
        if (key == "wave") {
            if (args.empty()) fail("wave needs a name");
            l.wave = args[0];
            if (l.wave != "square" && l.wave != "triangle" && l.wave != "saw" && l.wave != "sine" &&
                l.wave != "noise" && l.wave != "pnoise")
                fail("unknown wave '" + l.wave + "'");
        } else if (key == "length") l.length = num(0);
        else if (key == "delay") l.delay = num(0);
        else if (key == "gain") l.gain = num(0);
        else if (key == "freq") { l.f0 = num(0); l.f1 = opt(1, -1); }
        else if (key == "notes") {
            l.notes.clear();
            for (auto& a : args) {
                double f = noteFrequency(a);
                if (f <= 0) fail("'" + a + "' is not a note");
                l.notes.push_back(f);
            }
        } else if (key == "notetime") l.notetime = num(0);
        else if (key == "duty") { l.duty0 = num(0); l.duty1 = opt(1, -1); }
        else if (key == "attack") l.env.attack = num(0);
        else if (key == "decay") l.env.decay = num(0);
        else if (key == "sustain") l.env.sustain = num(0);
        else if (key == "release") l.env.release = num(0);
        else if (key == "curve") l.env.curve = num(0);
        else if (key == "vibrato") { l.vibRate = num(0); l.vibDepth = num(1); }
        else if (key == "tremolo") { l.tremRate = num(0); l.tremDepth = num(1); }
        else if (key == "lowpass") { l.lp0 = num(0); l.lp1 = opt(1, -1); }
        else if (key == "resonance") l.res = num(0);
        else if (key == "highpass") l.hp = num(0);
        else if (key == "repeat") { l.repeat = int(num(0)); l.repeatInterval = num(1); }
        else if (key == "repeatpitch") l.repeatPitch = num(0);
        else if (key == "repeatgain") l.repeatGain = num(0);
        else if (key == "jitter") { l.jitterTime = num(0); l.jitterPitch = opt(1, 0); }
        else fail("unknown setting '" + key + "'");
    }
    if (fx.layers.empty()) throw std::runtime_error(path + ": no layer");
    for (auto& l : fx.layers)
        if (!(l.length > 0) || l.length > 10 || l.repeat < 0 || l.repeat > 200)
            throw std::runtime_error(path + ": every layer needs a length of 0 to 10 s and at most 200 repeats");
    return fx;
}

// One pass of a layer, added into out from sample `start`.
void renderLayer(const Layer& l, std::vector<double>& out, double start, double pitchMul, double gain,
                 Rng& rng) {
    const int n = int(l.length * RATE);
    const long first = long(std::lround(start * RATE));
    Oscillator osc(waveFromName(l.wave), rng.next());
    SvFilter lp;
    OnePoleHighpass hp;
    for (int i = 0; i < n; ++i) {
        const long at = first + i;
        if (at < 0) continue;
        const double t = double(i) / RATE;
        const double u = double(i) / n;
        double f;
        if (!l.notes.empty()) {
            std::size_t k = std::size_t(t / l.notetime);
            if (k >= l.notes.size()) k = l.notes.size() - 1;
            f = l.notes[k];
        } else {
            f = l.f1 > 0 ? l.f0 * std::pow(l.f1 / l.f0, u) : l.f0;
        }
        f *= pitchMul;
        if (l.vibDepth != 0) f *= std::pow(2.0, l.vibDepth * std::sin(2 * M_PI * l.vibRate * t) / 12.0);
        const double duty = l.duty1 >= 0 ? l.duty0 + (l.duty1 - l.duty0) * u : l.duty0;
        double s = osc.next(f, duty);
        if (l.lp0 > 0) {
            const double cut = l.lp1 > 0 ? l.lp0 * std::pow(l.lp1 / l.lp0, u) : l.lp0;
            s = lp.lowpass(s, cut, l.res);
        }
        if (l.hp > 0) s = hp.process(s, l.hp);
        double a = l.env.at(t, l.length);
        if (l.tremDepth > 0) a *= 1 - l.tremDepth * 0.5 * (1 - std::cos(2 * M_PI * l.tremRate * t));
        if (std::size_t(at) >= out.size()) out.resize(std::size_t(at) + 1, 0.0);
        out[std::size_t(at)] += s * a * gain;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: sfx SOURCE.txt OUT.wav\n");
        return 2;
    }
    try {
        const Effect fx = parse(argv[1]);
        Rng rng(fx.seed);
        std::vector<double> mix;
        for (const Layer& l : fx.layers) {
            double gain = l.gain;
            for (int r = 0; r <= l.repeat; ++r) {
                double start = l.delay + r * l.repeatInterval;
                double semis = r * l.repeatPitch;
                if (r > 0 || l.jitterTime > 0) {
                    start += l.jitterTime * rng.uniform();
                    semis += l.jitterPitch * (2 * rng.uniform() - 1);
                }
                renderLayer(l, mix, start, std::pow(2.0, semis / 12.0), gain, rng);
                gain *= l.repeatGain;
            }
        }
        normalizePeak(mix, std::pow(10.0, fx.peakDb / 20.0));
        writeWav16(argv[2], mix, 1);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sfx: %s\n", e.what());
        return 1;
    }
    return 0;
}
