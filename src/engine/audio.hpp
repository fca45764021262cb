// Audio data and the output device. The engine decodes effects itself (so it
// knows every length with or without a device) into one PCM format, keeps
// music as its encoded bytes and streams it, and hands both to an
// AudioOutput: SDL2_mixer on a real machine, a recorder in tests, none at all
// on the headless back end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

namespace audio_format {
// Everything the engine plays is 16-bit, interleaved stereo at this rate.
constexpr int RATE = 44100;
constexpr int CHANNELS = 2;
}  // namespace audio_format

// Decoded sound: interleaved signed 16-bit stereo at audio_format::RATE.
struct PcmBuffer {
    std::vector<std::int16_t> samples;
    std::size_t frames() const { return samples.size() / audio_format::CHANNELS; }
    double seconds() const { return double(frames()) / audio_format::RATE; }
};

// Encoded sound bytes: a view of them and whatever keeps them alive. Bytes
// linked into the program need nothing (a track is streamed straight from
// them, never copied); bytes of its own keep their vector.
class AudioBytes {
public:
    AudioBytes() = default;
    AudioBytes(std::shared_ptr<const std::vector<std::uint8_t>> bytes)  // NOLINT(implicit): bytes of its own
        : data_(bytes ? bytes->data() : nullptr), size_(bytes ? bytes->size() : 0), keep_(std::move(bytes)) {}
    AudioBytes(const std::uint8_t* data, std::size_t size, std::shared_ptr<const void> keep = nullptr)
        : data_(data), size_(size), keep_(std::move(keep)) {}
    const std::uint8_t* data() const { return data_; }
    std::size_t size() const { return size_; }
    explicit operator bool() const { return data_ != nullptr; }

private:
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    std::shared_ptr<const void> keep_;
};

// Decodes a whole RIFF WAVE or Ogg Vorbis file into the engine's format.
// Answers false with a message in error on anything it cannot read.
bool decodeAudio(const std::uint8_t* data, std::size_t size, PcmBuffer& out, std::string& error);

// What a stream is, found without decoding it.
struct StreamInfo {
    double length = 0;     // seconds, the whole file
    double loopStart = 0;  // seconds: where a looping play goes back to
    std::uint64_t frames = 0;
    std::uint64_t loopStartFrame = 0;
};
// Reads an Ogg Vorbis file's header; the optional comment LOOPSTART (a frame
// number) marks an intro that plays once before the loop. False with a
// message on anything it cannot read.
bool probeStream(const AudioBytes& bytes, StreamInfo& info, std::string& error);

// Decodes an Ogg Vorbis file piece by piece into the engine's format, going
// back to its loop start at the end when looping.
class OggStream {
public:
    OggStream();
    ~OggStream();
    OggStream(const OggStream&) = delete;
    OggStream& operator=(const OggStream&) = delete;

    bool open(AudioBytes bytes, std::string& error);
    // Fills up to frames frames; answers how many it wrote (fewer only at the
    // end of a stream that does not loop).
    std::size_t read(std::int16_t* out, std::size_t frames, bool loop);
    bool finished() const { return finished_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    bool finished_ = false;
};

// The device side. Every call comes from the main thread; an implementation
// that mixes on another thread does its own locking. Voice ids are never 0
// and never reused; a call for a voice that has ended is ignored.
class AudioOutput {
public:
    using VoiceId = std::uint32_t;
    virtual ~AudioOutput() = default;

    // Starts a decoded effect. The buffer stays alive while it plays.
    virtual VoiceId playEffect(const std::string& id, std::shared_ptr<const PcmBuffer> pcm, double volume,
                               bool looped) = 0;
    // Starts streaming an Ogg Vorbis file from its beginning.
    virtual VoiceId playStream(const std::string& id, AudioBytes bytes, double volume, bool looped) = 0;
    // volume is what the listener should hear, 0 to 1 (the engine has
    // already applied the global volume and mute).
    virtual void setVolume(VoiceId voice, double volume) = 0;
    virtual void stop(VoiceId voice) = 0;
};

}  // namespace engine
