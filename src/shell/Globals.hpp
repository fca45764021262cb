// The global state registry. Until the registry and save-slot work lands,
// this holds only what start-up and the first screen call, as stand-ins
// with the real signatures.
#pragma once

#include <optional>

class Globals {
public:
    // Whether the one-time set-up (keys, sounds) has run.
    static bool initialized;

    // Stand-in: binds the save slot and records the start event once the
    // save slot exists; does nothing yet.
    static void loadGame();
    // Stand-in: the control bindings are set up with the registry.
    static void initKeys();
    // Stand-in: the sound front end is set up with the audio work.
    static void initSounds();
    // Stand-in for reading the save key "startFullscreen": nothing stored yet.
    static std::optional<bool> storedStartFullscreen();

    // Restores every static to its start-up value (tests run several games in one process).
    static void staticInit();
};
