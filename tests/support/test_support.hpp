// Helpers shared by the test suites.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets.hpp"
#include "engine/game.hpp"
#include "engine/platform/headless/headless_platform.hpp"

namespace testing_support {

// A game on the headless back end with a given first state; destroys it
// cleanly when the fixture ends.
class HeadlessGame {
public:
    explicit HeadlessGame(engine::Game::StateFactory initial, int zoom = 1);
    ~HeadlessGame();
    engine::Game& game() { return *game_; }
    engine::HeadlessPlatform& platform() { return platform_; }
    // Runs n steps (drawing each one when draw is true).
    void steps(int n, bool draw = false);
    // The mouse as the window reports it: a move to window pixel (x, y), and
    // a press or release where the pointer is.
    void mouseMove(double x, double y);
    void mouseButton(bool down);

private:
    engine::HeadlessPlatform platform_;
    std::unique_ptr<engine::Game> game_;
};

// An in-memory asset library (ids to bytes or decoded images) for tests.
class MemoryAssets : public engine::AssetLibrary {
public:
    void addImage(const std::string& id, std::shared_ptr<engine::Image> image);
    void addText(const std::string& id, const std::string& text);
    // Raw bytes served as the given type (sounds, music, binary data).
    void addBytes(const std::string& id, std::vector<std::uint8_t> bytes, engine::AssetType type);
    bool exists(const std::string& id, std::optional<engine::AssetType> type) const override;
    std::vector<std::string> list(std::optional<engine::AssetType> type) const override;
    std::optional<std::vector<std::uint8_t>> getBytes(const std::string& id) const override;
    std::shared_ptr<engine::Image> getImage(const std::string& id) const override;

private:
    std::map<std::string, std::shared_ptr<engine::Image>> images_;
    std::map<std::string, std::string> texts_;
    std::map<std::string, std::pair<std::vector<std::uint8_t>, engine::AssetType>> bytes_;
};

// Installs a MemoryAssets as the default library for the scope.
class ScopedAssets {
public:
    ScopedAssets();
    ~ScopedAssets();
    MemoryAssets& operator*() { return *lib_; }
    MemoryAssets* operator->() { return lib_.get(); }

private:
    std::shared_ptr<MemoryAssets> lib_;
    std::shared_ptr<engine::AssetLibrary> previous_;
};

struct ProcessResult {
    int exitCode = -1;
    std::string out, err;
};
// Runs a command line (through /bin/sh) and captures both streams.
ProcessResult runProcess(const std::string& command);
// The simulator's path and a fresh empty folder for its files (removed with
// its files when the test process ends).
std::string simPath();
std::string makeTempDir();
// The whole content of a file ("" when it cannot be read).
std::string fileText(const std::string& path);

}  // namespace testing_support
