// Sound and music: effects by sound id at the effect volume, music by music
// id with a short fade-out before every switch, an optional fade-in, two-part
// music (a first part played once that hands over to a looping track), the
// two volumes and the volume and mute controls.
//
// Two things differ from a plain reading of how the music was first built:
// - CurrentMusic never names music that is no longer playing. Whenever the
//   music (or a first part) is stopped or destroyed, CurrentMusic is cleared
//   if it still names that track. Otherwise stopping the boss music after the
//   mid-boss and asking for it again in the next room would be taken for
//   "already playing" and the fight would run in silence.
// - Starting a first part stops the music object it replaces (already faded
//   to silence), and switching away from a first part fades it out with the
//   music. Otherwise a volume key during the first part brings the previous
//   track back at full volume, and a first part still playing when the next
//   room asks for other music plays on under it.
#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/game.hpp"
#include "engine/log.hpp"
#include "engine/sound.hpp"
#include "engine/tween.hpp"
#include "shell/Globals.hpp"
#include "shell/UIControl.hpp"

namespace {

engine::SoundSystem* soundSystem() { return engine::G::hasGame() ? &engine::G::sound() : nullptr; }

double clampVolume(double v) {
    if (!(v > 0)) return 0;  // negative or NaN
    return v > 1 ? 1 : v;
}

// The first part of a two-part music while it plays.
std::weak_ptr<engine::Sound> g_firstPart;

// CurrentMusic forgets a track once it no longer plays.
std::function<void()> forgetWhenStopped(int id) {
    return [id] {
        if (Globals::CurrentMusic == id) Globals::CurrentMusic = -1;
    };
}

// The volume controls, by control id: bound keys, pad buttons.
bool controlPressed(int control) { return engine::G::hasGame() && UIControl::isPressed({control}); }
bool controlJustPressed(int control) { return engine::G::hasGame() && UIControl::wasJustPressed({control}); }
bool controlJustReleased(int control) { return engine::G::hasGame() && UIControl::wasJustReleased({control}); }

void bothVolumes(double delta) {
    Globals::set_volumeFX(Globals::volumeFX + delta);
    Globals::set_volumeMusic(Globals::volumeMusic + delta);
}

}  // namespace

void Globals::initSounds() {
    sounds.clear();
    musics.clear();
    if (auto* ss = soundSystem()) ss->setVolume(1);
    set_volumeFX(storedVolumeFX());
    set_volumeMusic(storedVolumeMusic());
    sounds = {
        "assets/sounds/dash.wav",       "assets/sounds/jump.wav",          "assets/sounds/charged.wav",
        "assets/sounds/shoot.wav",      "assets/sounds/player_hit.wav",    "assets/sounds/enemy_shot.wav",
        "assets/sounds/death1.wav",     "assets/sounds/game_over.wav",     "assets/sounds/power_up.wav",
        "assets/sounds/hit.wav",        "assets/sounds/coin.wav",          "assets/sounds/elevator.wav",
        "assets/sounds/big_explosion.wav", "assets/sounds/explosion1.wav", "assets/sounds/snake.wav",
        "assets/sounds/digging.wav",    "assets/sounds/roar.wav",          "assets/sounds/talk.wav",
        "assets/sounds/bubbles.wav",
    };
    musics = {
        "assets/music/game_boss_battle.ogg",    "assets/music/game_intro.ogg",
        "assets/music/game_1_snow_mount.ogg",   "assets/music/game_2_snow_cave.ogg",
        "assets/music/game_3_jungle_cave.ogg",  "assets/music/game_4_volcano_lair.ogg",
        "assets/music/wind.ogg",                "assets/music/game_ending.ogg",
        "assets/music/game_boss_remix.ogg",     "assets/music/game_5_rocket_1.ogg",
        "assets/music/game_5_rocket_2.ogg",     "assets/music/game_6_moon_outer_1.ogg",
        "assets/music/game_6_moon_outer_2.ogg", "assets/music/game_7_moon_inner.ogg",
        "assets/music/game_8_moon_lower.ogg",
    };
    // The game's own effects and tracks are decoded ahead of use once the
    // game runs (not before its first frame); the framework's two jingles,
    // which nothing plays, never are.
    if (auto* ss = soundSystem()) {
        ss->warmUp(sounds);
        ss->warmUp(musics);
    }
}

void Globals::playSound(int id, std::function<void()> onComplete) {
    auto* ss = soundSystem();
    if (!ss) {
        // No game runs: nothing can wait for a later step.
        if (onComplete) onComplete();
        return;
    }
    if (id < 0 || static_cast<std::size_t>(id) >= sounds.size()) {
        engine::trace("No sound with id " + std::to_string(id));
        // Whoever waits for the sound's end still gets it, on the next step.
        if (onComplete) engine::G::timers().start(0, [cb = std::move(onComplete)](engine::Timer&) { cb(); });
        return;
    }
    // A sound that could not be loaded plays as silence of length 0; a
    // muted one, or one without an audio device, still runs in game time:
    // either way its completion comes when its length says.
    ss->play(sounds[static_cast<std::size_t>(id)], volumeFX, false, true, std::move(onComplete));
}

void Globals::playMusic(int id, double fadeIn, int nextTrack) {
    if (CurrentMusic == id && id != -1) return;
    NewMusic = id;
    auto* ss = soundSystem();
    if (!ss) return;
    auto m = ss->music();
    // A music object that was destroyed but not cleared: the music stays as it is.
    if (m && !m->exists) return;
    // A first part still playing goes out with the music it belonged to.
    if (auto part = g_firstPart.lock(); part && part->playing()) {
        part->fadeOut(0.1, 0, [weak = std::weak_ptr<engine::Sound>(part)] {
            if (auto p = weak.lock()) p->destroy();
        });
    }
    if (!m) {
        switchToMusic(id, fadeIn, nextTrack);
        return;
    }
    // A later request replaces a pending one: fadeOut cancels the old fade.
    m->fadeOut(0.1, 0, [id, fadeIn, nextTrack] { switchToMusic(id, fadeIn, nextTrack); });
}

void Globals::switchToMusic(int id, double fadeIn, int nextTrack) {
    if (musics.empty() || id < 0 || static_cast<std::size_t>(id) >= musics.size()) return;
    auto* ss = soundSystem();
    if (!ss) return;
    const std::string& asset = musics[static_cast<std::size_t>(id)];
    if (nextTrack > -1) {
        // The music object was faded to silence before this; stop it, so that a
        // volume change cannot bring it back under the first part.
        if (auto m = ss->music(); m && m->exists && m->playing()) m->stop();
        auto part = ss->play(asset, volumeMusic, false, true, [id, fadeIn, nextTrack] {
            if (CurrentMusic != id) return;
            NewMusic = nextTrack;
            switchToMusic(nextTrack, fadeIn, -1);
        });
        part->onStop = forgetWhenStopped(id);
        g_firstPart = part;
        CurrentMusic = id;
        return;
    }
    auto m = ss->playMusic(asset, volumeMusic, true);
    m->onStop = forgetWhenStopped(id);
    if (fadeIn != -1) m->fadeIn(fadeIn, 0.000001, volumeMusic);
    CurrentMusic = id;
}

void Globals::stopMusic() {
    CurrentMusic = -1;
    if (auto* ss = soundSystem()) ss->destroyMusic();
}

double Globals::set_volumeFX(double v) {
    volumeFX = clampVolume(v);
    if (auto* ss = soundSystem()) {
        // Copy: a volume change runs no callbacks, but the list is the engine's.
        auto list = ss->list();
        for (auto& s : list)
            if (s && s->exists && s->playing()) s->setVolume(volumeFX);
    }
    storeVolumeFX(volumeFX);
    return volumeFX;
}

double Globals::set_volumeMusic(double v) {
    volumeMusic = clampVolume(v);
    if (auto* ss = soundSystem()) {
        auto m = ss->music();
        if (m && m->exists && m->alive && m->playing()) m->setVolume(volumeMusic);
    }
    storeVolumeMusic(volumeMusic);
    return volumeMusic;
}

void Globals::checkSoundKeys(double elapsed) {
    if (keyDelay > 0) keyDelay -= elapsed;
    if (controlJustReleased(KEY_VOL_MUTE)) {
        if (auto* ss = soundSystem()) ss->toggleMuted();
    }
    if (controlJustPressed(KEY_VOL_DOWN)) {
        keyDelay = KEY_DELAY_BIG;
        bothVolumes(-0.1);
        return;
    }
    if (controlPressed(KEY_VOL_DOWN)) {
        // Held with the delay still running: nothing, and volume up waits.
        if (keyDelay <= 0) {
            keyDelay = KEY_DELAY_SMALL;
            bothVolumes(-0.1);
        }
        return;
    }
    if (controlJustPressed(KEY_VOL_UP)) {
        keyDelay = KEY_DELAY_BIG;
        bothVolumes(0.1);
    } else if (controlPressed(KEY_VOL_UP) && keyDelay <= 0) {
        keyDelay = KEY_DELAY_SMALL;
        bothVolumes(0.1);
    }
}
