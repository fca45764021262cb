#include "engine/assets.hpp"

#include <mutex>
#include <set>

#include "engine/log.hpp"

namespace engine {

const char* assetTypeName(AssetType t) {
    switch (t) {
        case AssetType::BINARY: return "BINARY";
        case AssetType::FONT: return "FONT";
        case AssetType::IMAGE: return "IMAGE";
        case AssetType::MOVIE_CLIP: return "MOVIE_CLIP";
        case AssetType::MUSIC: return "MUSIC";
        case AssetType::SOUND: return "SOUND";
        case AssetType::TEMPLATE: return "TEMPLATE";
        case AssetType::TEXT: return "TEXT";
    }
    return "?";
}

std::shared_ptr<Image> AssetLibrary::getImage(const std::string& id) const {
    if (!exists(id, AssetType::IMAGE)) return nullptr;
    auto bytes = getBytes(id);
    if (!bytes) return nullptr;
    return decodeImage(*bytes, id);
}

std::optional<std::string> AssetLibrary::getText(const std::string& id) const {
    auto bytes = getBytes(id);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

namespace {
std::map<std::string, std::shared_ptr<AssetLibrary>>& libraries() {
    static std::map<std::string, std::shared_ptr<AssetLibrary>> libs;
    return libs;
}
std::map<std::string, std::shared_ptr<Image>>& graphicCache() {
    static std::map<std::string, std::shared_ptr<Image>> cache;
    return cache;
}
}  // namespace

void Assets::registerLibrary(const std::string& name, std::shared_ptr<AssetLibrary> lib) {
    libraries()[name] = std::move(lib);
}
void Assets::unregisterLibrary(const std::string& name) { libraries().erase(name); }

std::shared_ptr<AssetLibrary> Assets::library(const std::string& name) {
    auto it = libraries().find(name);
    return it == libraries().end() ? nullptr : it->second;
}

std::pair<std::shared_ptr<AssetLibrary>, std::string> Assets::resolve(const std::string& id) {
    auto colon = id.find(':');
    if (colon != std::string::npos) {
        auto lib = library(id.substr(0, colon));
        if (lib) return {lib, id.substr(colon + 1)};
    }
    return {library("default"), id};
}

bool Assets::exists(const std::string& id, std::optional<AssetType> type) {
    auto [lib, key] = resolve(id);
    return lib && lib->exists(key, type);
}

std::vector<std::string> Assets::list(std::optional<AssetType> type) {
    auto lib = library("default");
    return lib ? lib->list(type) : std::vector<std::string>{};
}

std::optional<std::vector<std::uint8_t>> Assets::getBytes(const std::string& id) {
    auto [lib, key] = resolve(id);
    if (!lib) return std::nullopt;
    return lib->getBytes(key);
}

std::optional<std::string> Assets::getText(const std::string& id) {
    auto [lib, key] = resolve(id);
    if (!lib) return std::nullopt;
    return lib->getText(key);
}

std::shared_ptr<Image> Assets::getImage(const std::string& id) {
    auto [lib, key] = resolve(id);
    if (!lib) return nullptr;
    return lib->getImage(key);
}

std::shared_ptr<Image> Graphics::get(const std::string& id) {
    auto& cache = graphicCache();
    auto it = cache.find(id);
    if (it != cache.end()) return it->second;
    std::shared_ptr<Image> img;
    try {
        img = Assets::getImage(id);
        if (!img) trace("Could not find image asset \"" + id + "\"");
    } catch (const std::exception& e) {
        trace(e.what());
    }
    if (!img) {
        // A checkerboard that nobody mistakes for finished art.
        img = std::make_shared<Image>(8, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) img->set(x, y, ((x / 2 + y / 2) % 2) ? 0xFFFF00FF : 0xFF000000);
    }
    cache[id] = img;
    return img;
}

bool Graphics::cached(const std::string& id) { return graphicCache().count(id) != 0; }
void Graphics::add(const std::string& key, std::shared_ptr<Image> image) { graphicCache()[key] = std::move(image); }
void Graphics::clear() { graphicCache().clear(); }

std::shared_ptr<Image> Graphics::solid(int w, int h, Color c) {
    std::string key = "solid:" + std::to_string(w) + "x" + std::to_string(h) + ":" + std::to_string(c);
    auto& cache = graphicCache();
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    auto img = std::make_shared<Image>(w, h, c);
    cache[key] = img;
    return img;
}

}  // namespace engine
