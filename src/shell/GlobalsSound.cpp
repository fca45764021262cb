#include "shell/Globals.hpp"

// Stand-ins until the audio work fills in the sound and music front end.

void Globals::initSounds() {}
void Globals::checkSoundKeys(double) {}
void Globals::playSound(int, std::function<void()>) {}
void Globals::playMusic(int, double, int) {}
void Globals::switchToMusic(int, double, int) {}
double Globals::set_volumeFX(double) { return volumeFX; }
double Globals::set_volumeMusic(double) { return volumeMusic; }
