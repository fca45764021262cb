// An audio output that plays nothing and remembers every call, for tests:
// what was started, at which volume, looped or not, and what is still on.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/audio.hpp"

namespace engine {

class RecordingAudioOutput : public AudioOutput {
public:
    struct Call {
        enum Kind { PLAY_EFFECT, PLAY_STREAM, SET_VOLUME, STOP } kind;
        VoiceId voice = 0;
        std::string id;
        double volume = 0;
        bool looped = false;
    };
    struct Voice {
        std::string id;
        double volume = 0;
        bool looped = false;
        bool stream = false;
    };

    VoiceId playEffect(const std::string& id, std::shared_ptr<const PcmBuffer> pcm, double volume,
                       bool looped) override;
    VoiceId playStream(const std::string& id, AudioBytes bytes, double volume, bool looped) override;
    void setVolume(VoiceId voice, double volume) override;
    void stop(VoiceId voice) override;

    const std::vector<Call>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }
    // Voices started and not stopped (a voice that ended by itself stays
    // here: the recorder does not play, so it cannot know).
    const std::map<VoiceId, Voice>& voices() const { return voices_; }
    // The started voices of an id that were not stopped.
    std::vector<VoiceId> voicesOf(const std::string& id) const;
    // The last volume set for a voice (-1 when unknown).
    double volumeOf(VoiceId voice) const;

private:
    std::vector<Call> calls_;
    std::map<VoiceId, Voice> voices_;
    VoiceId next_ = 1;
};

}  // namespace engine
