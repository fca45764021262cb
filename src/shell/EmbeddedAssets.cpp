/*
 * Registers the embedded asset library as "default" and hooks its static poll into the engine.
 */
#include "shell/EmbeddedAssets.hpp"

#include <memory>

#include "engine/assets.hpp"
#include "shell/DefaultAssetLibrary.hpp"

void registerEmbeddedAssets() {
    engine::Assets::registerLibrary("default", std::make_shared<DefaultAssetLibrary>());
    engine::Assets::setPollHandler(&DefaultAssetLibrary::poll);
}
