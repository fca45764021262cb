// First versions of catalogue assets that no content rule makes yet: valid
// files of the right type and size, plain enough that nobody mistakes them
// for finished work. Every function is deterministic (same bytes every run).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets.hpp"

namespace placeholders {

using Bytes = std::vector<std::uint8_t>;

struct Size {
    int width = 0, height = 0;
};

// The size an art source (content/art/<id>.txt) gives its image: its
// 'size W H' line; nothing when it has none.
std::optional<Size> artSize(const std::string& source);
// The size of an image id's file, read from its art source under `artDir`
// (a font page: any small page); nothing when there is no such source.
std::optional<Size> imageSize(const std::string& id, const std::string& artDir);
// The cells (columns x rows) of a map text id's grids; nothing when unknown.
std::optional<Size> gridSize(const std::string& id);

// The placeholder file for a catalogue id, or an error message.
struct Result {
    Bytes bytes;
    std::string error;
};
// Images take their size from their art source under `artDir`.
Result make(const std::string& id, engine::AssetType type, const std::string& artDir);

// Building blocks, exposed for the tool's own checks.
Bytes png(int width, int height);
Bytes jpeg(int width, int height);
Bytes silentWav(double seconds);
Bytes silentOgg(double seconds);
// Rows of zeros separated by commas, every row ended by CR LF.
std::string zeroGrid(int columns, int rows);

}  // namespace placeholders
