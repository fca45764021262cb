// The ids of every asset embedded in the game, with their types, in the
// catalogue's registration order. The embedding tool reads the same table, so
// the build and the game agree on what exists.
#pragma once

#include <string>
#include <vector>

#include "engine/assets.hpp"

struct CatalogueEntry {
    std::string id;
    engine::AssetType type;
};

// The 441 ids: map texts, images, music, sound effects, bitmap fonts, the
// TrueType font and the framework's own defaults.
const std::vector<CatalogueEntry>& catalogueEntries();

// The name of an id's embedded asset class: "__ASSET__" and the id in lower
// case with every character other than a-z and 0-9 turned into "_".
std::string assetClassName(const std::string& id);
// The name of the resource that holds the id's file: a prefix by kind and
// the class name (for example "__ASSET__:file___ASSET__data_map_1_01_back_txt").
std::string assetResourceName(const std::string& id, engine::AssetType type);
