// Sound effects and music. Every sound's position is kept in game time by
// the engine, so a sound completes on the step its length says, whether an
// audio device plays it or not; the device only makes it audible.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio.hpp"
#include "engine/basic.hpp"

namespace engine {

class SoundSystem;
class Tween;

// One playing (or stopped) sound: an effect, a streamed track, or the music.
class Sound : public Basic {
public:
    // Use SoundSystem::play / playMusic / load.
    Sound(SoundSystem* system, std::string id);
    ~Sound() override;

    const std::string& id() const { return id_; }

    // Own volume, 0 to 1 (clamped). What is heard is volume x the global
    // volume, and nothing while muted.
    double volume() const { return volume_; }
    void setVolume(double v);
    // Sets the volume from a tween's value (clamped like setVolume).
    void volumeTween(double v) { setVolume(v); }

    // Starts the sound; while it plays, only forceRestart starts it again.
    void play(bool forceRestart = false, double startTime = 0);
    // Stops it and rewinds; an auto-destroy sound is destroyed.
    void stop();
    bool playing() const { return playing_; }

    // Seconds: the whole sound, the position in it, and where a loop resumes.
    double length() const { return length_; }
    double time() const { return time_; }
    double loopStart() const { return loopStart_; }
    // The device's voice while it plays (0: none).
    AudioOutput::VoiceId voice() const { return voice_; }

    bool looped = false;
    // Destroyed when it ends or is stopped.
    bool autoDestroy = false;
    // Survives state switches (the music does).
    bool persist = false;
    // Runs when the sound reaches its natural end (for a looping sound, at
    // the end of every pass); never on stop or destroy.
    std::function<void()> onComplete;
    // Runs when the sound is stopped or destroyed before its natural end.
    std::function<void()> onStop;
    // The running volume fade, if any; destroying the sound cancels it.
    std::shared_ptr<Tween> fadeTween;

    // Cancels a running fade and tweens the volume from where it is to `to`
    // over duration seconds; onDone runs when the fade completes.
    void fadeOut(double duration, double to = 0, std::function<void()> onDone = nullptr);
    // Starts the sound if it is not playing, cancels a running fade and
    // tweens the volume from `from` (set at once) to `to`.
    void fadeIn(double duration, double from = 0, double to = 1, std::function<void()> onDone = nullptr);
    // A fade between any two volumes (the tween is kept in fadeTween).
    void startFade(double from, double to, double duration, std::function<void()> onDone = nullptr);
    // Cancels the running fade, if any.
    void cancelFade();

    // Ran the sound system's last step (advances the position, completes).
    // Not for game code.
    void advance(double elapsed);
    // The volume heard changed (own, global or mute): tell the device.
    void applyVolume();
    // The sound system is going away: let go of it.
    void detach();

protected:
    void onDestroy() override;

private:
    friend class SoundSystem;
    void startVoice();
    void stopVoice();
    void interrupted();

    SoundSystem* system_;
    std::string id_;
    double volume_ = 1;
    double length_ = 0, loopStart_ = 0, time_ = 0;
    bool playing_ = false;
    bool streamed_ = false;
    AudioOutput::VoiceId voice_ = 0;
    // When the device voice started, counted in voice starts (older is smaller).
    std::uint64_t voiceAge_ = 0;
};

// The sound front end of the game object: the cache of decoded effects, the
// list of live sounds, the one music object, the global volume and mute.
class SoundSystem {
public:
    SoundSystem() = default;
    virtual ~SoundSystem();
    SoundSystem(const SoundSystem&) = delete;
    SoundSystem& operator=(const SoundSystem&) = delete;

    // Where sounds are heard; nullptr for nowhere. Sounds already playing
    // stay silent until they are started again.
    void setOutput(AudioOutput* output);
    AudioOutput* output() const { return output_; }

    // The sound phase of a step: advances every sound by elapsed and runs
    // the completions that fall due, then forgets destroyed sounds.
    virtual void update(double elapsed);
    // A state switch: sounds that do not persist are destroyed.
    virtual void onStateSwitch();

    // Decodes every sound asset of the registry and reads every music
    // asset's header once; later plays take them from the cache.
    void cacheAll();
    // Decodes or reads one asset now; false when it cannot be played.
    bool cache(const std::string& id);
    // Asks for these assets to be decoded ahead of their first use, one per
    // warmUpOne call (the real-time loop makes one after each frame). A sound
    // played before its turn is decoded then; either way it plays the same.
    void warmUp(const std::vector<std::string>& ids);
    // Decodes the next asset asked for, if any; true when one was.
    bool warmUpOne();
    // Whether the asset was decoded or read already (played, cached or warmed up).
    bool cached(const std::string& id) const { return cache_.count(id) != 0; }

    // Plays an effect (or a music asset as a one-off track).
    std::shared_ptr<Sound> play(const std::string& id, double volume = 1, bool looped = false,
                                bool autoDestroy = true, std::function<void()> onComplete = nullptr);
    // Makes a sound without starting it.
    std::shared_ptr<Sound> load(const std::string& id, double volume = 1, bool looped = false,
                                bool autoDestroy = false, std::function<void()> onComplete = nullptr);
    // Replaces the music object by a new one playing id; it persists.
    std::shared_ptr<Sound> playMusic(const std::string& id, double volume = 1, bool looped = true);
    // The music object: may be none, or one that no longer exists.
    std::shared_ptr<Sound> music() const { return music_; }
    // Destroys the music object (when there is one) and leaves none.
    void destroyMusic();

    // The effects and tracks started with play or load that still exist.
    const std::vector<std::shared_ptr<Sound>>& list() const { return list_; }

    double volume() const { return volume_; }
    void setVolume(double v);
    bool muted() const { return muted_; }
    void setMuted(bool m);
    void toggleMuted() { setMuted(!muted_); }

    // What the listener hears of a sound at own volume v.
    double heard(double v) const { return muted_ ? 0.0 : v * volume_; }

    // Effects are heard on at most this many device voices at once. Starting
    // one more takes a voice from the oldest playing instance of the same
    // effect, or failing that from the oldest effect of all: an enemy that
    // fires every step keeps a few voices, never all of them. A sound whose
    // voice was taken goes on in game time and completes when its length
    // says; only the device stops playing it. Streams (music) do not count.
    static constexpr int EFFECT_VOICES = 16;
    // Effects holding a device voice now.
    int effectVoices() const;

    // A decoded asset, for the one who needs the samples (nullptr when it
    // cannot be decoded).
    std::shared_ptr<const PcmBuffer> pcm(const std::string& id);

private:
    friend class Sound;
    struct Entry {
        bool ok = false;
        bool streamed = false;
        std::shared_ptr<const PcmBuffer> pcm;
        AudioBytes bytes;
        StreamInfo info;
    };
    const Entry& entry(const std::string& id);
    void applyAll();
    // Frees a device voice for an effect of this id when all are taken.
    void makeRoomForEffect(const std::string& id);
    std::uint64_t voiceStarts_ = 0;

    AudioOutput* output_ = nullptr;
    std::map<std::string, Entry> cache_;
    std::vector<std::string> warmUp_;
    std::size_t warmed_ = 0;
    std::vector<std::shared_ptr<Sound>> list_;
    std::shared_ptr<Sound> music_;
    double volume_ = 1;
    bool muted_ = false;
};

}  // namespace engine
