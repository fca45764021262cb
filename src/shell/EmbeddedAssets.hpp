// The files linked into the game by the build, and the start-up step that
// registers the catalogue over them.
#pragma once

#include <cstdint>
#include <span>

// One embedded file: the bytes of the asset id's file as the content build
// made it (or the build's placeholder when no content rule made it yet).
struct EmbeddedFile {
    const char* id;
    const std::uint8_t* begin;
    const std::uint8_t* end;
};

// Every embedded file, in catalogue order. Defined by the source that the
// build generates (see cmake/Embed.cmake).
std::span<const EmbeddedFile> embeddedFiles();

// Creates the catalogue, registers it as the default library and lets the
// loop's poll hand over its background loads.
void registerEmbeddedAssets();
