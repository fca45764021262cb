// The movement tool runs before the game's content exists: it links the
// game's code with an empty set of embedded files and serves every image as
// a blank sheet big enough for any of the player's frames (nothing it
// measures depends on pictures).
#include "no_content.hpp"

#include "engine/assets.hpp"
#include "engine/image.hpp"
#include "shell/EmbeddedAssets.hpp"

std::span<const EmbeddedFile> embeddedFiles() { return {}; }

namespace movement {

namespace {

class BlankImages : public engine::AssetLibrary {
public:
    bool exists(const std::string&, std::optional<engine::AssetType> type) const override {
        return !type || *type == engine::AssetType::IMAGE;
    }
    std::vector<std::string> list(std::optional<engine::AssetType>) const override { return {}; }
    std::optional<std::vector<std::uint8_t>> getBytes(const std::string&) const override { return std::nullopt; }
    std::shared_ptr<engine::Image> getImage(const std::string&) const override {
        // 28 frames of 12x12 in a row: the largest sheet the player loads.
        return std::make_shared<engine::Image>(12 * 28, 12);
    }
};

}  // namespace

void installBlankImages() { engine::Assets::registerLibrary("default", std::make_shared<BlankImages>()); }

}  // namespace movement
