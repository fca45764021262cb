// One layer of a room's backdrop: a band of random tiles, a random pipe or a
// flat colour. The room builder turns a list of them into backdrop layers.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class BackDef {
public:
    static constexpr std::int32_t TYPE_SOLID = 0;   // a band resting near the room's bottom
    static constexpr std::int32_t TYPE_RANDOM = 1;  // a block covering the room from its top
    static constexpr std::int32_t TYPE_PIPES = 2;   // one random pipe

    // Note the order: the third argument is the height, the fourth the colour.
    explicit BackDef(std::optional<std::string> ImgSet, std::int32_t Empties = 0, std::int32_t height = 0,
                     std::uint32_t Color = 0, std::int32_t tileWidth = 0, std::int32_t tileHeight = 0,
                     std::int32_t type = TYPE_SOLID)
        : ImgSet(std::move(ImgSet)),
          Color(Color),
          Empties(Empties),
          height(height),
          tileHeight(tileHeight),
          tileWidth(tileWidth),
          type(type) {}

    // Image asset id of the tiles a tile layer stamps; none for colour and pipe layers.
    std::optional<std::string> ImgSet;
    // ARGB; any non-zero value makes the entry a colour layer.
    std::uint32_t Color;
    // Blank choices added to the random choice of tiles.
    std::int32_t Empties;
    // Height of a tile band in pixels; 0 means the whole room.
    std::int32_t height;
    // Always 0: nothing sets or reads it.
    std::int32_t width = 0;
    std::int32_t tileHeight;
    std::int32_t tileWidth;
    std::int32_t type;
    // The level's mood for a tile layer: red, green and blue multipliers on
    // top of the darkening by distance (one cave image serves the ice, the
    // jungle and the volcano).
    std::array<double, 3> tint{1, 1, 1};
};

// Rooms share backdrop lists: every room naming a list holds the same object.
using BackList = std::vector<BackDef>;
