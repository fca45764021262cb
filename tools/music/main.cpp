// music: renders a track from its text score and encodes it as Ogg Vorbis.
//
//   music SCORE.txt OUT.ogg [--wav OUT.wav]
//   music --stats SCORE.txt
//
// --stats renders nothing: it prints one line a song entry, what the
// section holds (how a track's sections contrast is read from it):
//
//   section NAME start SECONDS length SECONDS density NOTES_A_SECOND pitch MEAN_MIDI channels N
//
// A score (see content/music/README.md for the whole language):
//
//   tempo 140                quarter notes per minute
//   meter 4                  quarter notes per bar (bar checks)
//   loop yes                 yes: the file loops seamlessly; no: plays once
//   loopstart B              with loop yes: the order entry where the loop
//                            begins (what comes before is an intro)
//   level -18                loudness of the mix (RMS, dBFS); peaks stay
//                            below -1 dBFS
//   quality 0.1              Vorbis quality (-0.1 .. 1)
//   inst NAME TYPE settings  an instrument (TYPE pulse, triangle, saw, sine,
//                            noise or drums)
//   pattern NAME BARS        a pattern; its lines are CHANNEL: notes
//   song A A B A+2           the order (a pattern name may carry a
//                            transposition in semitones)
//
// Same score, same bytes.
#include <vorbis/vorbisenc.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/synth.hpp"
#include "music/score.hpp"

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--stats") {
        try {
            for (const auto& st : music::sectionStats(music::arrange(music::parseScore(argv[2]))))
                std::printf("section %s start %.3f length %.3f density %.2f pitch %.1f channels %d\n",
                            st.section.pattern.c_str(), st.section.start, st.section.length, st.notesPerSecond,
                            st.meanPitch, st.channels);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "music: %s\n", e.what());
            return 1;
        }
        return 0;
    }
    if (argc != 3 && !(argc == 5 && std::string(argv[3]) == "--wav")) {
        std::fprintf(stderr, "usage: music SCORE.txt OUT.ogg [--wav OUT.wav] | music --stats SCORE.txt\n");
        return 2;
    }
    try {
        music::Score score = music::parseScore(argv[1]);
        music::Rendered r = music::render(score);
        if (argc == 5) synth::writeWav16(argv[4], r.samples, 2);
        music::encodeOgg(argv[2], r, score);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "music: %s\n", e.what());
        return 1;
    }
    return 0;
}
