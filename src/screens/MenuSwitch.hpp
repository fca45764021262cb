// The one way back to the hub: a new MenuState (title card or map, as
// Globals::JustCleared says) replaces the current state at the start of the
// next frame. The splash, the cut-scenes, the credits and the end of a level
// all leave through it.
#pragma once

#include <memory>

#include "engine/state.hpp"

// The new menu, for a caller that hands it to the switch itself (the route
// out of a level).
std::shared_ptr<engine::State> newMenu();
// Lets go of the menu cursor and switches to a new menu.
void switchToMenu();
// The way back from the options and the medals list: a fade to the screens'
// black over `seconds`, then a new menu opened on the map. The fade is
// forced, so it is never lost to a fade still running.
void fadeToMap(double seconds);
