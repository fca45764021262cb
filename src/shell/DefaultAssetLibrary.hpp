// The game's one asset library: every embedded asset by id, with its type,
// built anew from its embedded file on every request. Also serves loads in
// the background on one worker thread, and assets listed in an optional
// "manifest" file beside the program.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>
#include <vector>

#include "engine/assets.hpp"
#include "engine/image.hpp"

class DefaultAssetLibrary : public engine::AssetLibrary, public std::enable_shared_from_this<DefaultAssetLibrary> {
public:
    using AssetType = engine::AssetType;
    using Bytes = std::vector<std::uint8_t>;

    // An embedded id: its asset class, the resource holding its file, the
    // kind of object the class builds, and the file's bytes.
    struct EmbeddedAsset {
        std::string className;
        std::string resourceName;
        AssetType kind = AssetType::BINARY;
        const std::uint8_t* data = nullptr;
        std::size_t size = 0;
        bool present = false;  // false only if the build failed to embed the id
    };

    // Registers every catalogue id with its type and embedded file, and hands
    // the three TrueType fonts to the font registry. Decodes nothing.
    DefaultAssetLibrary();

    // --- Synchronous access -------------------------------------------------
    bool exists(const std::string& id, std::optional<AssetType> type = std::nullopt) const override;
    // Always true: every asset is served synchronously.
    bool isLocal(const std::string& id, std::optional<AssetType> type = std::nullopt) const override;
    std::vector<std::string> list(std::optional<AssetType> type = std::nullopt) const override;
    // The file path of a manifest asset; nothing for embedded ids.
    std::optional<std::string> getPath(const std::string& id) const override;

    // Every getter builds a new object. Asked for the wrong kind of an
    // embedded id, a getter traces "Invalid Cast" and returns its error value
    // (nullptr or nothing) instead of ending the program.
    std::shared_ptr<engine::Image> getBitmapData(const std::string& id) const;
    std::shared_ptr<engine::Image> getImage(const std::string& id) const override { return getBitmapData(id); }
    // The file's bytes as stored, for any id (images, sounds and fonts too).
    std::optional<Bytes> getBytes(const std::string& id) const override;
    // The bytes as UTF-8 text, unchanged (CR LF kept).
    std::optional<std::string> getText(const std::string& id) const override;
    std::shared_ptr<engine::SoundAsset> getSound(const std::string& id) const override;
    std::shared_ptr<engine::SoundAsset> getMusic(const std::string& id) const override;
    std::shared_ptr<engine::FontAsset> getFont(const std::string& id) const override;

    // Reads the optional file "manifest" (in the working directory, which is
    // the program's folder) in the save text format: a list of records with
    // `id`, `path` and `type` (an AssetType name). Adds each record whose id
    // is not embedded as a file-based asset; embedded assets always win. A
    // missing or unreadable file, or a record it cannot use, stops the
    // reading with a warning in the trace; records read before stay.
    void loadManifest(const std::string& file = "manifest");

    // The embedded record of an id, or nullptr for ids that are not embedded.
    const EmbeddedAsset* embedded(const std::string& id) const;

    // --- Background loads ---------------------------------------------------
    // Each queues a request; a later poll() on the main thread calls the
    // handler (which may be empty) with what the matching getter returns.
    using Getter = std::function<std::any(const std::string&)>;
    using Handler = std::function<void(const std::any&)>;
    void loadBitmapData(const std::string& id, std::function<void(std::shared_ptr<engine::Image>)> handler);
    void loadBytes(const std::string& id, std::function<void(std::optional<Bytes>)> handler);
    void loadFont(const std::string& id, std::function<void(std::shared_ptr<engine::FontAsset>)> handler);
    void loadMusic(const std::string& id, std::function<void(std::shared_ptr<engine::SoundAsset>)> handler);
    void loadSound(const std::string& id, std::function<void(std::shared_ptr<engine::SoundAsset>)> handler);
    void loadText(const std::string& id, std::function<void(std::optional<std::string>)> handler);
    // Appends one request ("WORK", the getter, the id, the handler).
    void load(Getter getter, const std::string& id, Handler handler);

    // Main thread, once per loop pass: hands finished results to their
    // handlers in request order, starts the worker when requests are
    // outstanding and tells it to exit once every result is delivered.
    static void poll();
    // The worker thread's body.
    static void doWork();

    // Requests queued and results delivered so far (main thread only).
    static std::int32_t loading();
    static std::int32_t loaded();
    // Whether a worker is current (started and not yet told to exit).
    static bool workerRunning();

private:
    std::optional<Bytes> readFile(const std::string& id) const;

    std::map<std::string, EmbeddedAsset> className_;
    // Manifest assets only; written by loadManifest, read by every getter
    // (the worker's too), hence the lock.
    mutable std::shared_mutex manifestLock_;
    std::map<std::string, std::string> path_;
    std::map<std::string, AssetType> type_;
};
