#include "shell/Globals.hpp"

bool Globals::initialized = false;

void Globals::loadGame() {}
void Globals::initKeys() {}
void Globals::initSounds() {}
std::optional<bool> Globals::storedStartFullscreen() { return std::nullopt; }

void Globals::staticInit() { initialized = false; }
