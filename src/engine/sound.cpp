#include "engine/sound.hpp"

#include <algorithm>
#include <cmath>

#include "engine/assets.hpp"
#include "engine/game.hpp"
#include "engine/log.hpp"

namespace engine {

namespace {
double clamp01(double v) {
    if (!(v > 0)) return 0;  // also NaN
    return v > 1 ? 1 : v;
}
// A position this close to the end counts as the end (steps of 1/60 s never
// add up exactly).
constexpr double kEndSlack = 1e-9;
}  // namespace

// ---------------------------------------------------------------- Sound

Sound::Sound(SoundSystem* system, std::string id) : system_(system), id_(std::move(id)) {
    if (!system_) return;
    const auto& e = system_->entry(id_);
    streamed_ = e.streamed;
    if (e.ok) {
        length_ = e.streamed ? e.info.length : e.pcm->seconds();
        loopStart_ = e.streamed ? e.info.loopStart : 0;
    }
}

Sound::~Sound() {
    // The device must not go on playing for an object nobody holds.
    stopVoice();
}

void Sound::setVolume(double v) {
    volume_ = clamp01(v);
    applyVolume();
}

void Sound::applyVolume() {
    if (voice_ && system_ && system_->output_) system_->output_->setVolume(voice_, system_->heard(volume_));
}

void Sound::startVoice() {
    stopVoice();
    if (!system_ || !system_->output_) return;
    const auto& e = system_->entry(id_);
    if (!e.ok) return;
    const double v = system_->heard(volume_);
    if (!e.streamed) system_->makeRoomForEffect(id_);
    voice_ = e.streamed ? system_->output_->playStream(id_, e.bytes, v, looped)
                        : system_->output_->playEffect(id_, e.pcm, v, looped);
    voiceAge_ = ++system_->voiceStarts_;
}

void Sound::stopVoice() {
    if (voice_ && system_ && system_->output_) system_->output_->stop(voice_);
    voice_ = 0;
}

void Sound::play(bool forceRestart, double startTime) {
    if (destroyed() || !exists) return;
    if (playing_ && !forceRestart) return;
    // The device always starts at the top; a start time only moves the
    // game-time position (nothing in the game starts a sound midway).
    time_ = std::max(0.0, startTime);
    playing_ = true;
    active = true;
    startVoice();
}

void Sound::interrupted() {
    if (onStop) {
        auto cb = onStop;  // the handler may drop this sound's last owner
        cb();
    }
}

void Sound::stop() {
    if (destroyed()) return;
    const bool was = playing_;
    playing_ = false;
    time_ = 0;
    stopVoice();
    if (was) interrupted();
    if (autoDestroy) destroy();
}

void Sound::onDestroy() {
    const bool was = playing_;
    playing_ = false;
    stopVoice();
    cancelFade();
    if (was) interrupted();
    onComplete = nullptr;
    onStop = nullptr;
}

void Sound::detach() {
    stopVoice();
    destroy();
    system_ = nullptr;
}

void Sound::cancelFade() {
    if (auto t = std::move(fadeTween)) t->cancel();
    fadeTween.reset();
}

void Sound::startFade(double from, double to, double duration, std::function<void()> onDone) {
    cancelFade();
    if (!system_ || destroyed() || !G::hasGame()) return;
    auto self = std::static_pointer_cast<Sound>(shared_from_this());
    std::weak_ptr<Sound> weak = self;
    TweenOptions opts;
    // Destroying the sound cancels its fade: nothing touches a dead sound.
    opts.owner = self;
    if (onDone) opts.onComplete = [onDone](Tween&) { onDone(); };
    fadeTween = G::tweens().num(from, to, duration, opts, [weak](double v) {
        if (auto s = weak.lock()) s->volumeTween(v);
    });
}

void Sound::fadeOut(double duration, double to, std::function<void()> onDone) {
    startFade(volume_, to, duration, std::move(onDone));
}

void Sound::fadeIn(double duration, double from, double to, std::function<void()> onDone) {
    if (!playing_) play();
    // Heard at the start volume at once, not at the old one until the tween's first step.
    setVolume(from);
    startFade(from, to, duration, std::move(onDone));
}

void Sound::advance(double elapsed) {
    if (!playing_ || destroyed()) return;
    time_ += elapsed;
    if (time_ + kEndSlack < length_) return;
    if (looped && length_ > loopStart_) {
        const double span = length_ - loopStart_;
        time_ = loopStart_ + std::fmod(time_ - length_, span);
        if (onComplete) {
            auto cb = onComplete;
            cb();
        }
        return;
    }
    // The natural end: the device has played (or is playing) its last
    // samples by itself, so the voice is let go, not cut.
    playing_ = false;
    voice_ = 0;
    time_ = length_;
    active = false;
    auto cb = onComplete;
    auto keep = std::static_pointer_cast<Sound>(shared_from_this());
    if (cb) cb();
    if (autoDestroy) destroy();
}

// ---------------------------------------------------------------- SoundSystem

SoundSystem::~SoundSystem() {
    for (auto& s : list_)
        if (s) s->detach();
    if (music_) music_->detach();
    list_.clear();
    music_.reset();
}

void SoundSystem::setOutput(AudioOutput* output) {
    if (output == output_) return;
    for (auto& s : list_)
        if (s) s->stopVoice();
    if (music_) music_->stopVoice();
    output_ = output;
    // Music already playing (the device came late) is heard from here on.
    if (music_ && music_->playing_) music_->startVoice();
}

const SoundSystem::Entry& SoundSystem::entry(const std::string& id) {
    auto it = cache_.find(id);
    if (it != cache_.end()) return it->second;
    Entry e;
    std::string error;
    // Sound and music ids answer to either type; the registered type says
    // whether to stream (music) or decode once (effects). A WAV file is
    // always decoded.
    auto asset = Assets::getSound(id);
    if (!asset) asset = Assets::getMusic(id);
    if (!asset || !asset->data) {
        error = "no such sound or music asset";
    } else {
        const auto bytes = asset->bytes();
        const bool ogg = bytes.size() >= 4 && std::equal(bytes.begin(), bytes.begin() + 4, "OggS");
        if (asset->music && ogg) {
            e.streamed = true;
            // Streamed from where the asset's bytes are (the program's own, or
            // bytes the asset keeps), never copied.
            e.bytes = AudioBytes(bytes.data(), bytes.size(), asset);
            e.ok = probeStream(e.bytes, e.info, error);
        } else {
            auto pcm = std::make_shared<PcmBuffer>();
            e.ok = decodeAudio(bytes.data(), bytes.size(), *pcm, error);
            if (e.ok) e.pcm = std::move(pcm);
        }
    }
    // Traced once; the id then plays as silence that completes at once.
    if (!e.ok) trace("Could not load sound \"" + id + "\": " + error);
    return cache_.emplace(id, std::move(e)).first->second;
}

bool SoundSystem::cache(const std::string& id) { return entry(id).ok; }

void SoundSystem::warmUp(const std::vector<std::string>& ids) {
    warmUp_.insert(warmUp_.end(), ids.begin(), ids.end());
}

bool SoundSystem::warmUpOne() {
    while (warmed_ < warmUp_.size()) {
        const std::string& id = warmUp_[warmed_++];
        if (cache_.count(id)) continue;
        cache(id);
        return true;
    }
    warmUp_.clear();
    warmed_ = 0;
    return false;
}

void SoundSystem::cacheAll() {
    for (const auto& id : Assets::list(AssetType::SOUND)) cache(id);
    for (const auto& id : Assets::list(AssetType::MUSIC)) cache(id);
}

std::shared_ptr<const PcmBuffer> SoundSystem::pcm(const std::string& id) {
    const auto& e = entry(id);
    return e.ok ? e.pcm : nullptr;
}

std::shared_ptr<Sound> SoundSystem::load(const std::string& id, double volume, bool looped, bool autoDestroy,
                                         std::function<void()> onComplete) {
    auto s = std::make_shared<Sound>(this, id);
    s->volume_ = clamp01(volume);
    s->looped = looped;
    s->autoDestroy = autoDestroy;
    s->onComplete = std::move(onComplete);
    list_.push_back(s);
    return s;
}

std::shared_ptr<Sound> SoundSystem::play(const std::string& id, double volume, bool looped, bool autoDestroy,
                                         std::function<void()> onComplete) {
    auto s = load(id, volume, looped, autoDestroy, std::move(onComplete));
    s->play();
    return s;
}

std::shared_ptr<Sound> SoundSystem::playMusic(const std::string& id, double volume, bool looped) {
    // The old music goes first, so that it can never be heard over the new.
    if (auto old = std::move(music_)) old->destroy();
    auto m = std::make_shared<Sound>(this, id);
    m->volume_ = clamp01(volume);
    m->looped = looped;
    m->persist = true;
    music_ = m;
    m->play();
    return m;
}

void SoundSystem::destroyMusic() {
    if (auto m = std::move(music_)) m->destroy();
}

void SoundSystem::update(double elapsed) {
    // Sounds started by a completion during this phase begin next step.
    const std::size_t n = list_.size();
    if (auto m = music_) m->advance(elapsed);
    for (std::size_t i = 0; i < n && i < list_.size(); ++i) {
        auto s = list_[i];  // a completion may destroy or add sounds
        if (s) s->advance(elapsed);
    }
    list_.erase(std::remove_if(list_.begin(), list_.end(), [](const auto& s) { return !s || s->destroyed(); }),
                list_.end());
}

void SoundSystem::onStateSwitch() {
    // Copy first: destroying a sound may run handlers that play others.
    auto sounds = list_;
    for (auto& s : sounds)
        if (s && !s->persist) s->destroy();
    if (music_ && !music_->persist) destroyMusic();
    list_.erase(std::remove_if(list_.begin(), list_.end(), [](const auto& s) { return !s || s->destroyed(); }),
                list_.end());
}

int SoundSystem::effectVoices() const {
    int n = 0;
    for (const auto& s : list_)
        if (s && s->voice_ && !s->streamed_) ++n;
    return n;
}

void SoundSystem::makeRoomForEffect(const std::string& id) {
    if (effectVoices() < EFFECT_VOICES) return;
    Sound* oldestSame = nullptr;
    Sound* oldest = nullptr;
    for (const auto& s : list_) {
        if (!s || !s->voice_ || s->streamed_) continue;
        if (!oldest || s->voiceAge_ < oldest->voiceAge_) oldest = s.get();
        if (s->id_ == id && (!oldestSame || s->voiceAge_ < oldestSame->voiceAge_)) oldestSame = s.get();
    }
    if (Sound* victim = oldestSame ? oldestSame : oldest) victim->stopVoice();
}

void SoundSystem::setVolume(double v) {
    volume_ = clamp01(v);
    applyAll();
}

void SoundSystem::setMuted(bool m) {
    muted_ = m;
    applyAll();
}

void SoundSystem::applyAll() {
    for (auto& s : list_)
        if (s) s->applyVolume();
    if (music_) music_->applyVolume();
}

}  // namespace engine
