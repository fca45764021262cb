/*
 * Finds assets by id in registered libraries and wraps their bytes as images, text, sounds or
 * fonts. Assets splits the id, checks that the library has it as the wanted type and calls the
 * library's getter, whose default versions build everything on getBytes(). Graphics sits on top
 * and caches decoded images, while the fonts have a table of their own. All of these tables are
 * function-local statics, created on first use and shared by the whole program.
 */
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
    // Reached only by a value outside the enum; without a default case, a compiler can warn about
    // an enumerator left out.
    return "?";
}

void AssetData::own(AssetData& into, std::vector<std::uint8_t> bytes) {
    // The vector goes to its final place on the heap before its address is taken. Copies of the
    // AssetData share it, so data stays valid as long as one of them lives.
    auto owned = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
    into.data = owned->data();
    into.size = owned->size();
    into.owned = std::move(owned);
}

std::shared_ptr<Image> AssetLibrary::getImage(const std::string& id) const {
    if (!exists(id, AssetType::IMAGE)) return nullptr;
    auto bytes = getBytes(id);
    if (!bytes) return nullptr;
    // An exception thrown while decoding passes through to the caller; Graphics::get() catches it,
    // Assets::getImage() does not.
    return decodeImage(*bytes, id);
}

std::optional<std::string> AssetLibrary::getText(const std::string& id) const {
    // No type check here, unlike the image, sound and font getters; Assets::getText() makes it
    // beforehand.
    auto bytes = getBytes(id);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

namespace {
template <class T>
std::shared_ptr<T> wrapBytes(const AssetLibrary& lib, const std::string& id) {
    auto bytes = lib.getBytes(id);
    if (!bytes) return nullptr;
    auto out = std::make_shared<T>();
    // The id is the one the library was asked for, so through Assets it comes without a recognised
    // library prefix.
    out->id = id;
    AssetData::own(*out, std::move(*bytes));
    return out;
}
}  // namespace

std::shared_ptr<SoundAsset> AssetLibrary::getSound(const std::string& id) const {
    if (!exists(id, AssetType::SOUND)) return nullptr;
    return wrapBytes<SoundAsset>(*this, id);
}

std::shared_ptr<SoundAsset> AssetLibrary::getMusic(const std::string& id) const {
    if (!exists(id, AssetType::MUSIC)) return nullptr;
    auto s = wrapBytes<SoundAsset>(*this, id);
    // The bytes are the same as for a sound; only this flag tells the two apart.
    if (s) s->music = true;
    return s;
}

std::shared_ptr<FontAsset> AssetLibrary::getFont(const std::string& id) const {
    if (!exists(id, AssetType::FONT)) return nullptr;
    return wrapBytes<FontAsset>(*this, id);
}

namespace {
struct FontTable {
    std::mutex mutex;
    std::vector<std::shared_ptr<const FontAsset>> fonts;
};
FontTable& fontTable() {
    static FontTable table;
    return table;
}
}  // namespace

void FontRegistry::registerFont(std::shared_ptr<const FontAsset> font) {
    // A null font is ignored, so the id comparisons here and in find() can dereference every
    // entry.
    if (!font) return;
    auto& t = fontTable();
    std::lock_guard lock(t.mutex);
    for (auto& f : t.fonts)
        if (f->id == font->id) {
            // Whoever still holds the old font keeps it alive through its own pointer.
            f = std::move(font);
            return;
        }
    t.fonts.push_back(std::move(font));
}

std::shared_ptr<const FontAsset> FontRegistry::find(const std::string& id) {
    auto& t = fontTable();
    std::lock_guard lock(t.mutex);
    for (auto& f : t.fonts)
        if (f->id == id) return f;
    return nullptr;
}

std::vector<std::string> FontRegistry::ids() {
    auto& t = fontTable();
    std::lock_guard lock(t.mutex);
    // The ids are copied under the lock, so the caller can walk them while fonts are being
    // registered.
    std::vector<std::string> out;
    for (auto& f : t.fonts) out.push_back(f->id);
    return out;
}

void FontRegistry::clear() {
    auto& t = fontTable();
    std::lock_guard lock(t.mutex);
    t.fonts.clear();
}

namespace {
// Unlike the font table, this handler and the two maps below have no lock, so callers must not use
// them from several threads at once.
std::function<void()>& pollHandler() {
    static std::function<void()> handler;
    return handler;
}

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
    // Replaces a library of the same name. Images that Graphics has already cached are not
    // dropped, so they keep coming from the old one until Graphics::clear().
    libraries()[name] = std::move(lib);
}
void Assets::unregisterLibrary(const std::string& name) { libraries().erase(name); }

std::shared_ptr<AssetLibrary> Assets::library(const std::string& name) {
    auto it = libraries().find(name);
    return it == libraries().end() ? nullptr : it->second;
}

std::pair<std::shared_ptr<AssetLibrary>, std::string> Assets::resolve(const std::string& id) {
    // Splits at the first colon only: "a:b:c" asks library "a" for "b:c". If no library "a" is
    // registered, the whole id goes to the default one, so ids containing a colon still work
    // there. The library returned may be null, which callers must test.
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
    // Only the default library is listed; the others have to be asked through library().
    auto lib = library("default");
    return lib ? lib->list(type) : std::vector<std::string>{};
}

std::optional<std::vector<std::uint8_t>> Assets::getBytes(const std::string& id) {
    auto [lib, key] = resolve(id);
    if (!lib) return std::nullopt;
    // No type is asked for, so this serves an id of any kind.
    return lib->getBytes(key);
}

// Like the platform's asset access: a getter is only asked for an id that
// exists as the wanted type, so a wrong kind never reaches it.
std::optional<std::string> Assets::getText(const std::string& id) {
    auto [lib, key] = resolve(id);
    if (!lib || !lib->exists(key, AssetType::TEXT)) return std::nullopt;
    return lib->getText(key);
}

std::shared_ptr<Image> Assets::getImage(const std::string& id) {
    auto [lib, key] = resolve(id);
    if (!lib || !lib->exists(key, AssetType::IMAGE)) return nullptr;
    return lib->getImage(key);
}

std::shared_ptr<SoundAsset> Assets::getSound(const std::string& id) {
    auto [lib, key] = resolve(id);
    if (!lib || !lib->exists(key, AssetType::SOUND)) return nullptr;
    return lib->getSound(key);
}

std::shared_ptr<SoundAsset> Assets::getMusic(const std::string& id) {
    auto [lib, key] = resolve(id);
    if (!lib || !lib->exists(key, AssetType::MUSIC)) return nullptr;
    return lib->getMusic(key);
}

std::shared_ptr<FontAsset> Assets::getFont(const std::string& id) {
    auto [lib, key] = resolve(id);
    if (!lib || !lib->exists(key, AssetType::FONT)) return nullptr;
    return lib->getFont(key);
}

void Assets::setPollHandler(std::function<void()> handler) { pollHandler() = std::move(handler); }

void Assets::poll() {
    // An unset handler is skipped. It runs in place, not from a copy, so it must not replace
    // itself through setPollHandler().
    if (auto& h = pollHandler()) h();
}

std::shared_ptr<Image> Graphics::get(const std::string& id) {
    // The key is the id as given, prefix included: "default:a.png" and "a.png" are decoded and
    // cached separately.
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
        // Squares of two by two pixels: at (0, 0) the sum is 0 and the pixel black, at (2, 0) it
        // is 1 and the pixel magenta.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) img->set(x, y, ((x / 2 + y / 2) % 2) ? 0xFFFF00FF : 0xFF000000);
    }
    // The placeholder is cached as well, which keeps the trace to one per id. An asset that turns
    // up later is not seen until clear() or add().
    cache[id] = img;
    return img;
}

// Also true for an id that got the placeholder.
bool Graphics::cached(const std::string& id) { return graphicCache().count(id) != 0; }
// Replaces the entry for later lookups only; holders of the earlier image keep it.
void Graphics::add(const std::string& key, std::shared_ptr<Image> image) { graphicCache()[key] = std::move(image); }
void Graphics::clear() { graphicCache().clear(); }

std::shared_ptr<Image> Graphics::solid(int w, int h, Color c) {
    // A 16 by 9 image of colour 255 gets the key "solid:16x9:255". It lies in the same cache as
    // the assets, so clear() drops it too.
    std::string key = "solid:" + std::to_string(w) + "x" + std::to_string(h) + ":" + std::to_string(c);
    auto& cache = graphicCache();
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    auto img = std::make_shared<Image>(w, h, c);
    cache[key] = img;
    // Later calls with the same size and colour return this very object, so drawing on it would
    // show everywhere it is used.
    return img;
}

}  // namespace engine
