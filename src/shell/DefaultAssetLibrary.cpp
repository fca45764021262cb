/*
 * Serves assets by id from two sources: files built into the program, and files on disk named by a
 * manifest. Built-in ids come first, and an id found there does not fall back to disk. The getters
 * work at once on the calling thread. The load calls queue a getter for one shared worker thread,
 * and poll() must be called regularly to start that worker, run the handlers on its own caller's
 * thread and stop the worker when nothing is outstanding. The manifest maps are guarded by
 * manifestLock_, because the worker may read them during a manifest load.
 */
#include "shell/DefaultAssetLibrary.hpp"

#include <fstream>
#include <iterator>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <unordered_map>

#include "engine/log.hpp"
#include "engine/serializer.hpp"
#include "engine/thread_queue.hpp"
#include "shell/CatalogueIds.hpp"
#include "shell/EmbeddedAssets.hpp"

using engine::AssetType;

namespace {

// The three TrueType fonts, in the order the font registry learns them.
const char* const EMBEDDED_FONTS[] = {"assets/fonts/Raleway-Bold.ttf", "flixel/fonts/nokiafc22.ttf",
                                      "flixel/fonts/monsterrat.ttf"};

// Supplies the words for the cast message; sound and music read alike because getSound() accepts
// both.
const char* kindName(AssetType kind) {
    switch (kind) {
        case AssetType::IMAGE: return "a bitmap";
        case AssetType::SOUND:
        case AssetType::MUSIC: return "a sound";
        case AssetType::FONT: return "a font";
        case AssetType::TEXT: return "a byte array";
        default: return engine::assetTypeName(kind);
    }
}

// Only logs, for example: Invalid Cast: asset "assets/images/guy.png" is a bitmap, not a sound.
// The caller still has to return null itself.
void invalidCast(const std::string& id, AssetType kind, const char* wanted) {
    engine::trace(std::string("Invalid Cast: asset \"") + id + "\" is " + kindName(kind) + ", not " + wanted);
}

// The background-load machinery shared by every catalogue: two queues, the
// counters and the worker. It lives for the whole program; at exit a current
// worker is told to stop and every worker is joined.
struct Worker {
    // A request is four items in a row: "WORK", getter, id, handler. std::any lets one queue carry
    // them all.
    engine::ThreadQueue<std::any> incoming;  // main thread to worker
    // An answer is three items in a row: "RESULT", the value, the handler.
    engine::ThreadQueue<std::any> results;   // worker to main thread
    // The worker thread touches neither counter; they change in load() and poll(), which therefore
    // belong on one thread. Neither is reset, so loading minus loaded is what is still
    // outstanding.
    std::int32_t loaded = 0;
    std::int32_t loading = 0;
    std::optional<std::thread> current;
    // Told to exit but maybe not yet ended; joined before the next worker
    // starts, so only one worker ever takes from `incoming`.
    std::vector<std::thread> retiring;

    // Waits for the threads to end before dropping them, since destroying a std::thread that is
    // still joinable terminates the program.
    void joinRetiring() {
        for (auto& t : retiring)
            if (t.joinable()) t.join();
        retiring.clear();
    }

    // "EXIT" queues behind requests already waiting, so the worker serves those first and program
    // exit waits for it. The queues are destroyed after this body, when no thread uses them any
    // more.
    ~Worker() {
        if (current) {
            incoming.push(std::string("EXIT"));
            retiring.push_back(std::move(*current));
            current.reset();
        }
        joinRetiring();
    }
};

Worker& worker() {
    static Worker w;
    return w;
}

// any_cast matches the exact type, so the control words must be pushed as std::string; a bare
// literal would not be recognised.
bool isWord(const std::any& v, const char* word) {
    const auto* s = std::any_cast<std::string>(&v);
    return s && *s == word;
}

// The typed value inside a result; empty when the getter failed.
template <class T>
T resultAs(const std::any& r) {
    // The match is exact here too: a getter must return precisely the T its handler takes, or the
    // handler receives an empty T (a null pointer or nullopt).
    if (const auto* v = std::any_cast<T>(&r)) return *v;
    return T{};
}

template <class T>
DefaultAssetLibrary::Handler typedHandler(std::function<void(T)> handler) {
    // An empty handler must stay empty so that poll() can skip it; wrapped in the lambda it would
    // look callable and throw when run.
    if (!handler) return {};
    return [handler = std::move(handler)](const std::any& r) { handler(resultAs<T>(r)); };
}

// Copies the bytes unchanged, with no decoding. An empty file gives an empty string, and only a
// failed read gives nullopt.
std::optional<std::string> bytesToText(const std::optional<DefaultAssetLibrary::Bytes>& bytes) {
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

}  // namespace

// Matches the catalogue against the embedded files by id. The assets point into the embedded data
// without copying it. A catalogued id with no file is still entered, with present left unset, so a
// getter can log it as missing from the build.
DefaultAssetLibrary::DefaultAssetLibrary() {
    std::unordered_map<std::string, const EmbeddedFile*> files;
    for (const EmbeddedFile& f : embeddedFiles()) files.emplace(f.id, &f);

    for (const CatalogueEntry& e : catalogueEntries()) {
        EmbeddedAsset a;
        a.className = assetClassName(e.id);
        a.resourceName = assetResourceName(e.id, e.type);
        a.kind = e.type;
        auto f = files.find(e.id);
        if (f != files.end()) {
            a.data = f->second->begin;
            a.size = static_cast<std::size_t>(f->second->end - f->second->begin);
            a.present = true;
        }
        className_.emplace(e.id, std::move(a));
        type_.emplace(e.id, e.type);
    }
    // Has to follow the loop, because getFont() looks the fonts up in className_.
    for (const char* font : EMBEDDED_FONTS) engine::FontRegistry::registerFont(getFont(font));
}

// Without a type any registered id will do. Otherwise sound and music stand in for each other, a
// request for BINARY accepts whatever is registered, and a BINARY asset also passes as TEXT. The
// reverse does not hold: a TEXT request for an image is false.
bool DefaultAssetLibrary::exists(const std::string& id, std::optional<AssetType> type) const {
    std::shared_lock lock(manifestLock_);
    auto it = type_.find(id);
    if (it == type_.end()) return false;
    const AssetType registered = it->second;
    if (!type) return true;
    const AssetType asked = *type;
    if (registered == asked) return true;
    const auto isAudio = [](AssetType t) { return t == AssetType::SOUND || t == AssetType::MUSIC; };
    if (isAudio(asked) && isAudio(registered)) return true;
    if (asked == AssetType::BINARY) return true;
    if (registered == AssetType::BINARY && asked == AssetType::TEXT) return true;
    return false;
}

// Both sources, program and disk, are on this machine, so the id is not even looked up.
bool DefaultAssetLibrary::isLocal(const std::string&, std::optional<AssetType>) const { return true; }

std::vector<std::string> DefaultAssetLibrary::list(std::optional<AssetType> type) const {
    std::vector<std::string> ids;
    {
        // The lock ends with this block because exists() takes it again below, and a thread must
        // not lock a shared mutex it already holds.
        std::shared_lock lock(manifestLock_);
        for (const auto& [id, t] : type_) ids.push_back(id);
    }
    if (!type) return ids;
    std::vector<std::string> out;
    for (auto& id : ids)
        if (exists(id, type)) out.push_back(std::move(id));
    return out;
}

// Knows manifest files only: embedded ids are skipped by loadManifest() and so give nullopt.
std::optional<std::string> DefaultAssetLibrary::getPath(const std::string& id) const {
    std::shared_lock lock(manifestLock_);
    auto it = path_.find(id);
    if (it == path_.end()) return std::nullopt;
    return it->second;
}

// Null has two meanings: an id not in the catalogue, passed over silently, or a catalogued one
// without data, which is logged. className_ is not changed after the constructor, so it is read
// without the lock.
const DefaultAssetLibrary::EmbeddedAsset* DefaultAssetLibrary::embedded(const std::string& id) const {
    auto it = className_.find(id);
    if (it == className_.end()) return nullptr;
    if (!it->second.present) {
        engine::trace("Asset \"" + id + "\" was not embedded by the build");
        return nullptr;
    }
    return &it->second;
}

// getPath() has released the lock before the disk is touched, so a slow read holds up nobody. An
// empty file gives empty bytes, not nullopt.
std::optional<DefaultAssetLibrary::Bytes> DefaultAssetLibrary::readFile(const std::string& id) const {
    auto p = getPath(id);
    if (!p) return std::nullopt;
    std::ifstream in(*p, std::ios::binary);
    if (!in) {
        engine::trace("Could not read asset \"" + id + "\" from \"" + *p + "\"");
        return std::nullopt;
    }
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::shared_ptr<engine::Image> DefaultAssetLibrary::getBitmapData(const std::string& id) const {
    std::span<const std::uint8_t> bytes;
    // Declared outside the branch because bytes only refers to its contents, which must last until
    // the decoding.
    std::optional<Bytes> file;
    if (className_.count(id)) {
        const EmbeddedAsset* a = embedded(id);
        if (!a) return nullptr;
        // Only embedded assets are checked by kind; for a disk file the decoder decides.
        if (a->kind != AssetType::IMAGE) {
            invalidCast(id, a->kind, "a bitmap");
            return nullptr;
        }
        bytes = {a->data, a->size};
    } else {
        file = readFile(id);
        if (!file) return nullptr;
        bytes = *file;
    }
    // Damaged data becomes a logged null, the same answer as for a missing asset.
    try {
        return engine::decodeImage(bytes, id);
    } catch (const std::exception& e) {
        engine::trace(e.what());
        return nullptr;
    }
}

// Makes no check of the kind, so an image's or font's raw bytes can be read too, in line with
// exists() accepting BINARY. The caller gets a copy.
std::optional<DefaultAssetLibrary::Bytes> DefaultAssetLibrary::getBytes(const std::string& id) const {
    if (className_.count(id)) {
        const EmbeddedAsset* a = embedded(id);
        if (!a) return std::nullopt;
        return Bytes(a->data, a->data + a->size);
    }
    return readFile(id);
}

std::optional<std::string> DefaultAssetLibrary::getText(const std::string& id) const { return bytesToText(getBytes(id)); }

// An embedded sound points straight at the program's data; one from disk has to own the bytes it
// was read into.
std::shared_ptr<engine::SoundAsset> DefaultAssetLibrary::getSound(const std::string& id) const {
    auto sound = std::make_shared<engine::SoundAsset>();
    sound->id = id;
    if (className_.count(id)) {
        const EmbeddedAsset* a = embedded(id);
        if (!a) return nullptr;
        if (a->kind != AssetType::SOUND && a->kind != AssetType::MUSIC) {
            invalidCast(id, a->kind, "a sound");
            return nullptr;
        }
        sound->data = a->data;
        sound->size = a->size;
        sound->music = a->kind == AssetType::MUSIC;
        return sound;
    }
    auto file = readFile(id);
    if (!file) return nullptr;
    engine::AssetData::own(*sound, std::move(*file));
    // Taken only after readFile(), which locks the same mutex through getPath().
    std::shared_lock lock(manifestLock_);
    auto t = type_.find(id);
    sound->music = t != type_.end() && t->second == AssetType::MUSIC;
    return sound;
}

// getSound() makes a new object per call, so setting the flag here does not change a sound handed
// out earlier.
std::shared_ptr<engine::SoundAsset> DefaultAssetLibrary::getMusic(const std::string& id) const {
    auto sound = getSound(id);
    if (sound) sound->music = true;
    return sound;
}

std::shared_ptr<engine::FontAsset> DefaultAssetLibrary::getFont(const std::string& id) const {
    auto font = std::make_shared<engine::FontAsset>();
    font->id = id;
    if (className_.count(id)) {
        const EmbeddedAsset* a = embedded(id);
        if (!a) return nullptr;
        if (a->kind != AssetType::FONT) {
            invalidCast(id, a->kind, "a font");
            return nullptr;
        }
        font->data = a->data;
        font->size = a->size;
        // The registry always knows a font that was handed out.
        auto registered = std::make_shared<engine::FontAsset>(*font);
        // The registry gets an object of its own, so later changes to the returned font's fields
        // do not reach it.
        engine::FontRegistry::registerFont(std::move(registered));
        return font;
    }
    auto file = readFile(id);
    if (!file) return nullptr;
    engine::AssetData::own(*font, std::move(*file));
    return font;
}

// --- Manifest ---------------------------------------------------------------

namespace {
// Compares with the engine's own type names instead of a second list, so the spelling must match
// exactly.
std::optional<AssetType> assetTypeNamed(const std::string& name) {
    for (AssetType t : {AssetType::BINARY, AssetType::FONT, AssetType::IMAGE, AssetType::MOVIE_CLIP, AssetType::MUSIC,
                        AssetType::SOUND, AssetType::TEMPLATE, AssetType::TEXT})
        if (name == engine::assetTypeName(t)) return t;
    return std::nullopt;
}
}  // namespace

// Adds the records one by one and stops at the first bad one; those before it stay registered. A
// later record for the same id replaces the earlier one.
void DefaultAssetLibrary::loadManifest(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        engine::trace("Warning: Could not load asset manifest (bytes was null)");
        return;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Reaching the end of the file does not set bad(), so this catches real read errors only.
    if (in.bad()) {
        engine::trace("Warning: Could not load asset manifest (the file could not be read)");
        return;
    }
    if (text.empty()) return;

    auto warn = [](const std::string& why) { engine::trace("Warning: Could not load asset manifest (" + why + ")"); };
    engine::UnserializeResult parsed = engine::unserialize(text);
    if (!parsed.ok) return warn(parsed.error);
    const engine::Value::List* records = parsed.value.items();
    if (!records) return warn("the manifest is not a list of assets");

    for (std::size_t i = 0; i < records->size(); ++i) {
        const engine::Value& record = (*records)[i];
        const std::string which = "asset record " + std::to_string(i);
        if (!record.hasMembers()) return warn(which + " is not a record");
        const engine::Value& id = record.get("id");
        if (!id.isString()) return warn(which + " has no id");
        // Comes before the path check, so a record for an embedded id may lack a path without
        // ending the load.
        if (className_.count(id.str())) continue;  // an embedded asset always wins
        if (!record.has("path")) return warn(which + " (\"" + id.str() + "\") has no path");
        // Held for one record at a time, so getters on the worker can get in between.
        std::unique_lock lock(manifestLock_);
        path_[id.str()] = record.get("path").asText();
        const engine::Value& typeName = record.get("type");
        auto t = typeName.isString() ? assetTypeNamed(typeName.str()) : std::nullopt;
        if (!t) {
            // Released first, so the message is logged without holding up readers.
            lock.unlock();
            return warn(which + " (\"" + id.str() + "\") has no asset type named \"" + typeName.asText() + "\"");
        }
        type_[id.str()] = *t;
    }
}

// --- Background loads -------------------------------------------------------

void DefaultAssetLibrary::load(Getter getter, const std::string& id, Handler handler) {
    // The four items must arrive unbroken and in the order doWork() takes them. Nothing starts
    // here: the request waits until poll() sees loading exceed loaded.
    Worker& w = worker();
    w.incoming.push(std::string("WORK"));
    w.incoming.push(std::move(getter));
    w.incoming.push(id);
    w.incoming.push(std::move(handler));
    ++w.loading;
}

namespace {
// A getter bound to a catalogue; it keeps a shared catalogue alive until the
// request is served.
template <class F>
DefaultAssetLibrary::Getter boundGetter(const DefaultAssetLibrary* lib, F call) {
    // For a catalogue not owned by a shared_ptr this is null, and the caller must then keep the
    // catalogue alive until the request is served.
    auto keep = lib->weak_from_this().lock();
    return [lib, keep, call](const std::string& id) -> std::any { return call(*lib, id); };
}
}  // namespace

void DefaultAssetLibrary::loadBitmapData(const std::string& id,
                                         std::function<void(std::shared_ptr<engine::Image>)> handler) {
    load(boundGetter(this, [](const DefaultAssetLibrary& l, const std::string& i) { return l.getBitmapData(i); }), id,
         typedHandler(std::move(handler)));
}

void DefaultAssetLibrary::loadBytes(const std::string& id, std::function<void(std::optional<Bytes>)> handler) {
    load(boundGetter(this, [](const DefaultAssetLibrary& l, const std::string& i) { return l.getBytes(i); }), id,
         typedHandler(std::move(handler)));
}

void DefaultAssetLibrary::loadFont(const std::string& id,
                                   std::function<void(std::shared_ptr<engine::FontAsset>)> handler) {
    load(boundGetter(this, [](const DefaultAssetLibrary& l, const std::string& i) { return l.getFont(i); }), id,
         typedHandler(std::move(handler)));
}

void DefaultAssetLibrary::loadMusic(const std::string& id,
                                    std::function<void(std::shared_ptr<engine::SoundAsset>)> handler) {
    // Calls getMusic() rather than getSound(), so the result is flagged as music whatever its
    // registered type.
    load(boundGetter(this, [](const DefaultAssetLibrary& l, const std::string& i) { return l.getMusic(i); }), id,
         typedHandler(std::move(handler)));
}

void DefaultAssetLibrary::loadSound(const std::string& id,
                                    std::function<void(std::shared_ptr<engine::SoundAsset>)> handler) {
    load(boundGetter(this, [](const DefaultAssetLibrary& l, const std::string& i) { return l.getSound(i); }), id,
         typedHandler(std::move(handler)));
}

// Goes through loadBytes(), so the worker only fetches the bytes; the conversion to text happens
// inside the handler, on the thread that calls poll().
void DefaultAssetLibrary::loadText(const std::string& id, std::function<void(std::optional<std::string>)> handler) {
    // A request without a handler still counts, but delivers to nobody.
    loadBytes(id, [handler = std::move(handler)](std::optional<Bytes> bytes) {
        if (handler) handler(bytesToText(bytes));
    });
}

void DefaultAssetLibrary::doWork() {
    Worker& w = worker();
    for (;;) {
        std::any v = w.incoming.pop();
        if (isWord(v, "WORK")) {
            std::any getter = w.incoming.pop();
            std::any id = w.incoming.pop();
            std::any handler = w.incoming.pop();
            std::any result;
            try {
                const auto* g = std::any_cast<Getter>(&getter);
                const auto* i = std::any_cast<std::string>(&id);
                // On any mismatch or exception result stays empty, which typedHandler() turns into
                // a null or nullopt for the handler.
                if (g && *g && i) result = (*g)(*i);
            } catch (const std::exception& e) {
                // The handler still runs, with the getter's error value.
                engine::trace(std::string("Background asset load failed: ") + e.what());
            }
            w.results.push(std::string("RESULT"));
            w.results.push(std::move(result));
            // The handler is passed back uncalled, so that it runs on the polling thread and not
            // here.
            w.results.push(std::move(handler));
        } else if (isWord(v, "EXIT")) {
            return;
        }
        // Anything else is dropped.
    }
}

// After three load() calls the counters read 3 and 0, so the next poll() starts the worker. Later
// calls deliver what is ready, and the first call that begins with both at 3 sends the worker
// away.
void DefaultAssetLibrary::poll() {
    Worker& w = worker();
    if (w.loading > w.loaded) {
        if (!w.current) {
            w.joinRetiring();
            w.current.emplace(&DefaultAssetLibrary::doWork);
        }
        auto v = w.results.tryPop();
        while (v && isWord(*v, "RESULT")) {
            // Counted before the handler runs, so a handler that reads loaded() finds its own
            // request included, and one that calls load() simply raises the outstanding count
            // again.
            ++w.loaded;
            // Uses pop(), not tryPop(): the worker pushes the three items separately, so these two
            // may arrive a moment after "RESULT".
            std::any result = w.results.pop();
            std::any handler = w.results.pop();
            if (const auto* h = std::any_cast<Handler>(&handler); h && *h) (*h)(result);
            v = w.results.tryPop();
        }
    } else if (w.current) {
        // The thread is set aside rather than joined, so this call does not wait for it. Requests
        // queued from now on lie behind "EXIT" and are left for the next worker.
        w.incoming.push(std::string("EXIT"));
        w.retiring.push_back(std::move(*w.current));
        w.current.reset();
    }
}

// Both counts run over the whole program and over every catalogue, not just one.
std::int32_t DefaultAssetLibrary::loading() { return worker().loading; }
std::int32_t DefaultAssetLibrary::loaded() { return worker().loaded; }
// Turns false as soon as "EXIT" is sent, even if the thread has not quite ended.
bool DefaultAssetLibrary::workerRunning() { return worker().current.has_value(); }
