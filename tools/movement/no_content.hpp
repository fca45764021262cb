#pragma once

namespace movement {
// Serves blank images for every id (the tool has no content).
void installBlankImages();
}
