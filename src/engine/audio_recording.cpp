/*
 * Keeps two records: calls_, a log in call order, and voices_, the voices started and not yet
 * stopped. Both play methods number voices from the same counter, so effect and stream ids never
 * collide. setVolume and stop log calls for unknown voices too, but change only known ones.
 */
#include "engine/audio_recording.hpp"

namespace engine {

AudioOutput::VoiceId RecordingAudioOutput::playEffect(const std::string& id, std::shared_ptr<const PcmBuffer>,
                                                      double volume, bool looped) {
    const VoiceId v = next_++;
    calls_.push_back({Call::PLAY_EFFECT, v, id, volume, looped});
    voices_[v] = {id, volume, looped, false};
    return v;
}

AudioOutput::VoiceId RecordingAudioOutput::playStream(const std::string& id, AudioBytes, double volume,
                                                      bool looped) {
    const VoiceId v = next_++;
    calls_.push_back({Call::PLAY_STREAM, v, id, volume, looped});
    voices_[v] = {id, volume, looped, true};
    return v;
}

void RecordingAudioOutput::setVolume(VoiceId voice, double volume) {
    auto it = voices_.find(voice);
    // An unknown voice is logged with an empty id.
    calls_.push_back({Call::SET_VOLUME, voice, it != voices_.end() ? it->second.id : "", volume, false});
    if (it != voices_.end()) it->second.volume = volume;
}

void RecordingAudioOutput::stop(VoiceId voice) {
    auto it = voices_.find(voice);
    // Logged before the erase, because the id is read from the entry.
    calls_.push_back({Call::STOP, voice, it != voices_.end() ? it->second.id : "", 0, false});
    if (it != voices_.end()) voices_.erase(it);
}

std::vector<AudioOutput::VoiceId> RecordingAudioOutput::voicesOf(const std::string& id) const {
    std::vector<VoiceId> out;
    // The map is ordered by voice number, so the oldest voice comes first.
    for (const auto& [v, voice] : voices_)
        if (voice.id == id) out.push_back(v);
    return out;
}

double RecordingAudioOutput::volumeOf(VoiceId voice) const {
    auto it = voices_.find(voice);
    return it != voices_.end() ? it->second.volume : -1;
}

}  // namespace engine
