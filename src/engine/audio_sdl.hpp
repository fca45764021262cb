// The audio device through SDL2_mixer: effects on mixer channels, streamed
// tracks mixed by our own decoder in the mixer's music hook (so a one-off
// track and the music can play at once), gapless loops.
#pragma once

#include <memory>

#include "engine/audio.hpp"

namespace engine {

class SdlAudioOutput : public AudioOutput {
public:
    // Opens the default device; nullptr when there is none, after one line
    // on stderr, NO_DEVICE_MESSAGE (the sound libraries' own noise while
    // they search is kept off stderr).
    static std::unique_ptr<SdlAudioOutput> open();
    static constexpr const char* NO_DEVICE_MESSAGE = "no audio device: playing silent";
    ~SdlAudioOutput() override;

    VoiceId playEffect(const std::string& id, std::shared_ptr<const PcmBuffer> pcm, double volume,
                       bool looped) override;
    VoiceId playStream(const std::string& id, AudioBytes bytes, double volume, bool looped) override;
    void setVolume(VoiceId voice, double volume) override;
    void stop(VoiceId voice) override;

    // Voices the device is still playing (for diagnostics and tests).
    int activeVoices() const;

private:
    SdlAudioOutput();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
