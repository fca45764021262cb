#include "engine/audio_sdl.hpp"

#include <SDL.h>
#include <SDL_mixer.h>


#include <algorithm>
#include <cstdio>
#include <atomic>
#include <map>
#include <mutex>
#include <vector>

#include "engine/log.hpp"
#include "engine/mix_bus.hpp"

namespace engine {

namespace {
// More channels than the sound system ever gives effects at once
// (SoundSystem::EFFECT_VOICES), so the mixer never has to refuse one.
constexpr int kChannels = 64;

// Effects enter the mix at half level; the limiter after the mix brings the
// sum back up (mix_bus.hpp).
int mixerVolume(double v) {
    if (!(v > 0)) return 0;
    return int(std::min(v, 1.0) * MixLimiter::MIX_INPUT_GAIN * MIX_MAX_VOLUME + 0.5);
}
}  // namespace

struct StreamVoice {
    AudioOutput::VoiceId id = 0;
    OggStream stream;
    float volume = 1;
    bool looped = false;
    bool done = false;
};

struct SdlAudioOutput::Impl {
    // Effects: the chunk made once for each decoded buffer.
    std::map<const PcmBuffer*, std::pair<std::shared_ptr<const PcmBuffer>, Mix_Chunk*>> chunks;
    // Which voice last started on each channel (only the main thread writes).
    VoiceId owner[kChannels] = {};
    std::map<VoiceId, int> effectChannel;
    // Streams, mixed in the hook on the audio thread.
    std::mutex lock;
    std::vector<std::unique_ptr<StreamVoice>> streams;
    std::vector<std::int16_t> scratch;
    VoiceId next = 1;
    // Runs on the audio thread only, after every voice is mixed.
    MixLimiter limiter;

    static void hook(void* udata, Uint8* stream, int len) {
        auto* self = static_cast<Impl*>(udata);
        self->mix(reinterpret_cast<std::int16_t*>(stream), std::size_t(len) / (sizeof(std::int16_t) * 2));
    }
    static void postMix(void* udata, Uint8* stream, int len) {
        static_cast<Impl*>(udata)->limiter.process(reinterpret_cast<std::int16_t*>(stream),
                                                   std::size_t(len) / (sizeof(std::int16_t) * 2));
    }

    void mix(std::int16_t* out, std::size_t frames) {
        std::lock_guard<std::mutex> g(lock);
        if (scratch.size() < frames * 2) scratch.resize(frames * 2);
        for (auto& v : streams) {
            if (v->done) continue;
            const std::size_t got = v->stream.read(scratch.data(), frames, v->looped);
            const float vol = v->volume * float(MixLimiter::MIX_INPUT_GAIN);
            for (std::size_t i = 0; i < got * 2; ++i) {
                const int s = int(out[i]) + int(float(scratch[i]) * vol);
                out[i] = std::int16_t(std::clamp(s, -32768, 32767));
            }
            if (got < frames) v->done = true;
        }
        streams.erase(std::remove_if(streams.begin(), streams.end(), [](const auto& v) { return v->done; }),
                      streams.end());
    }
};

SdlAudioOutput::SdlAudioOutput() : impl_(std::make_unique<Impl>()) {}

std::unique_ptr<SdlAudioOutput> SdlAudioOutput::open() {
    bool opened = false;
    {
        // The sound libraries below SDL write their own complaints straight to
        // stderr while they look for a device (ALSA alone writes a screenful
        // on a machine without a sound card); the player gets one line instead.
        QuietStderr quiet;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
            // No format changes allowed: SDL converts for us, so the hook
            // always gets the engine's own format.
            opened = Mix_OpenAudioDevice(audio_format::RATE, AUDIO_S16SYS, audio_format::CHANNELS, 1024, nullptr, 0) == 0;
            if (!opened) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }
    if (!opened) {
        trace(NO_DEVICE_MESSAGE);
        return nullptr;
    }
    std::unique_ptr<SdlAudioOutput> out(new SdlAudioOutput());
    Mix_AllocateChannels(kChannels);
    Mix_HookMusic(&Impl::hook, out->impl_.get());
    Mix_SetPostMix(&Impl::postMix, out->impl_.get());
    return out;
}

SdlAudioOutput::~SdlAudioOutput() {
    Mix_HookMusic(nullptr, nullptr);
    Mix_SetPostMix(nullptr, nullptr);
    Mix_HaltChannel(-1);
    for (auto& [key, c] : impl_->chunks) Mix_FreeChunk(c.second);
    impl_->chunks.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

AudioOutput::VoiceId SdlAudioOutput::playEffect(const std::string& id, std::shared_ptr<const PcmBuffer> pcm,
                                                double volume, bool looped) {
    (void)id;
    if (!pcm || pcm->samples.empty()) return 0;
    auto it = impl_->chunks.find(pcm.get());
    if (it == impl_->chunks.end()) {
        // The chunk points into our buffer, which the map keeps alive.
        auto* bytes = reinterpret_cast<Uint8*>(const_cast<std::int16_t*>(pcm->samples.data()));
        Mix_Chunk* c = Mix_QuickLoad_RAW(bytes, Uint32(pcm->samples.size() * sizeof(std::int16_t)));
        if (!c) return 0;
        it = impl_->chunks.emplace(pcm.get(), std::make_pair(pcm, c)).first;
    }
    const int ch = Mix_PlayChannel(-1, it->second.second, looped ? -1 : 0);
    if (ch < 0 || ch >= kChannels) return 0;  // every channel busy: this one is not heard
    Mix_Volume(ch, mixerVolume(volume));
    const VoiceId v = impl_->next++;
    // Forget voices whose channel has moved on, so the map stays small.
    for (auto e = impl_->effectChannel.begin(); e != impl_->effectChannel.end();)
        e = impl_->owner[e->second] != e->first ? impl_->effectChannel.erase(e) : std::next(e);
    impl_->owner[ch] = v;
    impl_->effectChannel[v] = ch;
    return v;
}

AudioOutput::VoiceId SdlAudioOutput::playStream(const std::string& id, AudioBytes bytes, double volume,
                                                bool looped) {
    auto voice = std::make_unique<StreamVoice>();
    std::string error;
    if (!voice->stream.open(std::move(bytes), error)) {
        trace("Could not stream \"" + id + "\": " + error);
        return 0;
    }
    voice->volume = float(std::clamp(volume, 0.0, 1.0));
    voice->looped = looped;
    voice->id = impl_->next++;
    const VoiceId v = voice->id;
    std::lock_guard<std::mutex> g(impl_->lock);
    impl_->streams.push_back(std::move(voice));
    return v;
}

void SdlAudioOutput::setVolume(VoiceId voice, double volume) {
    auto e = impl_->effectChannel.find(voice);
    if (e != impl_->effectChannel.end()) {
        if (impl_->owner[e->second] == voice) Mix_Volume(e->second, mixerVolume(volume));
        return;
    }
    std::lock_guard<std::mutex> g(impl_->lock);
    for (auto& s : impl_->streams)
        if (s->id == voice) s->volume = float(std::clamp(volume, 0.0, 1.0));
}

void SdlAudioOutput::stop(VoiceId voice) {
    auto e = impl_->effectChannel.find(voice);
    if (e != impl_->effectChannel.end()) {
        if (impl_->owner[e->second] == voice) {
            Mix_HaltChannel(e->second);
            impl_->owner[e->second] = 0;
        }
        impl_->effectChannel.erase(e);
        return;
    }
    std::unique_ptr<StreamVoice> dead;  // decoder freed outside the lock
    {
        std::lock_guard<std::mutex> g(impl_->lock);
        for (auto& s : impl_->streams)
            if (s->id == voice) {
                dead = std::move(s);
                break;
            }
        impl_->streams.erase(std::remove(impl_->streams.begin(), impl_->streams.end(), nullptr), impl_->streams.end());
    }
}

int SdlAudioOutput::activeVoices() const {
    int n = Mix_Playing(-1);
    std::lock_guard<std::mutex> g(impl_->lock);
    return n + int(impl_->streams.size());
}

}  // namespace engine
