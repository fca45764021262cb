// The one way back to the hub: a new MenuState (title card or map, as
// Globals::JustCleared says) replaces the current state at the start of the
// next frame. The splash, the cut-scenes, the credits and the end of a level
// all leave through it.
#pragma once

void switchToMenu();
