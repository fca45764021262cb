// Asset access by id. The game registers its catalogue as the default
// library at start-up; every lookup without a "library:" prefix reaches it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/image.hpp"

namespace engine {

enum class AssetType { BINARY, FONT, IMAGE, MOVIE_CLIP, MUSIC, SOUND, TEMPLATE, TEXT };
const char* assetTypeName(AssetType t);

// The stored bytes of one asset file, as the audio and text code take them:
// a view of bytes linked into the program, or bytes of its own when they were
// read from a file.
struct AssetData {
    std::string id;
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    // Set when the bytes were read at run time; keeps them alive.
    std::shared_ptr<const std::vector<std::uint8_t>> owned;

    std::span<const std::uint8_t> bytes() const { return {data, size}; }
    // Wraps a copy of the given bytes.
    static void own(AssetData& into, std::vector<std::uint8_t> bytes);
};

// A sound effect or music track, still encoded (RIFF WAVE or Ogg Vorbis).
// `music` is a hint for the audio code: the id is a music track or was asked
// for as music, so streaming suits it better than decoding it whole.
struct SoundAsset : AssetData {
    bool music = false;
};

// A TrueType font file.
struct FontAsset : AssetData {};

// One source of assets. Every getter builds a new object on every call.
class AssetLibrary {
public:
    virtual ~AssetLibrary() = default;
    // Whether the id exists and can be served as the given type (no type: any).
    virtual bool exists(const std::string& id, std::optional<AssetType> type = std::nullopt) const = 0;
    virtual bool isLocal(const std::string& id, std::optional<AssetType> type = std::nullopt) const {
        (void)type;
        return exists(id);
    }
    virtual std::vector<std::string> list(std::optional<AssetType> type = std::nullopt) const = 0;
    // A file path for the id, or nothing for embedded assets.
    virtual std::optional<std::string> getPath(const std::string& id) const {
        (void)id;
        return std::nullopt;
    }
    // The stored bytes of the id; nothing when it does not exist.
    virtual std::optional<std::vector<std::uint8_t>> getBytes(const std::string& id) const = 0;
    // Decoded image; nullptr when it is not an image of this library.
    virtual std::shared_ptr<Image> getImage(const std::string& id) const;
    // The bytes as text, unchanged (line ends kept).
    virtual std::optional<std::string> getText(const std::string& id) const;
    // Sounds, music and fonts as stored; nullptr when the id is not one.
    virtual std::shared_ptr<SoundAsset> getSound(const std::string& id) const;
    virtual std::shared_ptr<SoundAsset> getMusic(const std::string& id) const;
    virtual std::shared_ptr<FontAsset> getFont(const std::string& id) const;
};

// TrueType fonts known to the text code by id, in registration order.
// Registering an id again replaces its font and keeps its place.
class FontRegistry {
public:
    static void registerFont(std::shared_ptr<const FontAsset> font);
    static std::shared_ptr<const FontAsset> find(const std::string& id);
    static std::vector<std::string> ids();
    static void clear();
};

// The registry of libraries (the platform's asset access).
class Assets {
public:
    static void registerLibrary(const std::string& name, std::shared_ptr<AssetLibrary> lib);
    static void unregisterLibrary(const std::string& name);
    static std::shared_ptr<AssetLibrary> library(const std::string& name = "default");
    // Splits "lib:id" into its library and id; no prefix means "default".
    static std::pair<std::shared_ptr<AssetLibrary>, std::string> resolve(const std::string& id);

    static bool exists(const std::string& id, std::optional<AssetType> type = std::nullopt);
    static std::vector<std::string> list(std::optional<AssetType> type = std::nullopt);
    static std::optional<std::vector<std::uint8_t>> getBytes(const std::string& id);
    static std::optional<std::string> getText(const std::string& id);
    static std::shared_ptr<Image> getImage(const std::string& id);
    static std::shared_ptr<SoundAsset> getSound(const std::string& id);
    static std::shared_ptr<SoundAsset> getMusic(const std::string& id);
    static std::shared_ptr<FontAsset> getFont(const std::string& id);

    // Libraries that finish work in the background hand their results over
    // here: the loop calls poll() once per pass, on the main thread.
    static void setPollHandler(std::function<void()> handler);
    static void poll();
};

// Images by asset id, decoded once and shared by every sprite that loads
// them (a sprite that draws on its own pixels asks for a unique copy).
class Graphics {
public:
    // The shared image for the id. An id that is missing or fails to decode
    // is traced once and drawn as a visible placeholder, never a crash.
    static std::shared_ptr<Image> get(const std::string& id);
    static bool cached(const std::string& id);
    static void add(const std::string& key, std::shared_ptr<Image> image);
    static void clear();
    // A flat colour image shared under a key made of its size and colour.
    static std::shared_ptr<Image> solid(int w, int h, Color c);
};

}  // namespace engine
