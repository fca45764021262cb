// Registers the game's embedded asset catalogue as the default library.
#pragma once

// Stand-in until the catalogue is built: registers nothing, so every image
// lookup draws the engine's placeholder.
void registerEmbeddedAssets();
