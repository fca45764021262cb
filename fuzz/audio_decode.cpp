// The sound decoder (RIFF WAVE and Ogg Vorbis) on any bytes: it decodes or
// answers false with a message, and what it decodes is whole stereo frames.
#include <cstdint>
#include <string>

#include "engine/audio.hpp"
#include "fuzz_check.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::PcmBuffer pcm;
    std::string error;
    if (!engine::decodeAudio(data, size, pcm, error)) {
        FUZZ_CHECK(!error.empty(), "a refusal has a message");
        return 0;
    }
    FUZZ_CHECK(pcm.samples.size() % engine::audio_format::CHANNELS == 0, "samples come in stereo frames");
    return 0;
}
