/*
 * Gives tests a game they can step by hand, an asset library held in memory, and a way to run
 * commands and collect their output. HeadlessGame passes input to the game directly or through the
 * headless platform's queue. ScopedAssets swaps a MemoryAssets in as the default library and puts
 * the former one back when it ends. runProcess() works in a folder from makeTempDir(), which
 * records each folder with a single static owner for removal at exit.
 */
#include "test_support.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "engine/renderer.hpp"

namespace testing_support {

HeadlessGame::HeadlessGame(engine::Game::StateFactory initial, int zoom) : platform_(zoom) {
    // The window is created before the game is built on the platform.
    platform_.createWindow(engine::WindowSpec{});
    game_ = std::make_unique<engine::Game>(platform_, engine::GameConfig{}, std::move(initial));
}

HeadlessGame::~HeadlessGame() { game_.reset(); }

void HeadlessGame::steps(int n, bool draw) {
    for (int i = 0; i < n; ++i) {
        // Whatever the test queued on the platform (virtual pads, resizes) arrives first.
        std::vector<engine::InputEvent> events;
        platform_.pollEvents(events);
        for (auto& e : events) game_->handleEvent(e);
        game_->step();
        if (draw) game_->render();
    }
}

void HeadlessGame::mouseMove(double x, double y) {
    engine::InputEvent e{engine::InputEvent::MOUSE_MOVE};
    e.x = x;
    e.y = y;
    game_->handleEvent(e);
}

// The event carries the pointer position the game currently holds, so call mouseMove() first to
// choose where the press lands.
void HeadlessGame::mouseButton(bool down) {
    engine::InputEvent e{down ? engine::InputEvent::MOUSE_DOWN : engine::InputEvent::MOUSE_UP};
    e.x = game_->mouse.windowX;
    e.y = game_->mouse.windowY;
    game_->handleEvent(e);
}

void MemoryAssets::addImage(const std::string& id, std::shared_ptr<engine::Image> image) { images_[id] = image; }
void MemoryAssets::addText(const std::string& id, const std::string& text) { texts_[id] = text; }
void MemoryAssets::addBytes(const std::string& id, std::vector<std::uint8_t> bytes, engine::AssetType type) {
    bytes_[id] = {std::move(bytes), type};
}

// Looks in images, then texts, then bytes, and the first map holding the id decides the answer. No
// type matches whatever is stored, and BINARY matches every kind, since getBytes() can serve each
// of them.
bool MemoryAssets::exists(const std::string& id, std::optional<engine::AssetType> type) const {
    if (images_.count(id)) return !type || *type == engine::AssetType::IMAGE || *type == engine::AssetType::BINARY;
    if (texts_.count(id)) return !type || *type == engine::AssetType::TEXT || *type == engine::AssetType::BINARY;
    if (auto b = bytes_.find(id); b != bytes_.end())
        return !type || *type == b->second.second || *type == engine::AssetType::BINARY;
    return false;
}

std::vector<std::string> MemoryAssets::list(std::optional<engine::AssetType> type) const {
    std::vector<std::string> out;
    for (auto& [id, img] : images_)
        if (exists(id, type)) out.push_back(id);
    for (auto& [id, t] : texts_)
        if (exists(id, type)) out.push_back(id);
    for (auto& [id, b] : bytes_)
        if (exists(id, type)) out.push_back(id);
    return out;
}

std::optional<std::vector<std::uint8_t>> MemoryAssets::getBytes(const std::string& id) const {
    auto t = texts_.find(id);
    if (t != texts_.end()) return std::vector<std::uint8_t>(t->second.begin(), t->second.end());
    auto i = images_.find(id);
    // An image is stored decoded, so its bytes are produced here by encoding it as PNG on each
    // call.
    if (i != images_.end()) return engine::encodePng(*i->second);
    if (auto b = bytes_.find(id); b != bytes_.end()) return b->second.first;
    return std::nullopt;
}

std::shared_ptr<engine::Image> MemoryAssets::getImage(const std::string& id) const {
    auto i = images_.find(id);
    // Hands out a clone so that a test drawing on the result does not alter the stored image.
    return i == images_.end() ? nullptr : i->second->clone();
}

ScopedAssets::ScopedAssets() : lib_(std::make_shared<MemoryAssets>()) {
    // The former library must be fetched before the next line replaces it; the destructor needs it
    // to restore the default, and unregisters the name if there was none.
    previous_ = engine::Assets::library("default");
    engine::Assets::registerLibrary("default", lib_);
    engine::Graphics::clear();
}

ScopedAssets::~ScopedAssets() {
    engine::Graphics::clear();
    if (previous_)
        engine::Assets::registerLibrary("default", previous_);
    else
        engine::Assets::unregisterLibrary("default");
}

// The redirections are appended to the end of the command line, so for a compound command such as
// "a; b" they cover just b.
ProcessResult runProcess(const std::string& command) {
    ProcessResult r;
    std::string dir = makeTempDir();
    std::string outPath = dir + "/out", errPath = dir + "/err";
    std::string full = command + " >" + outPath + " 2>" + errPath;
    int status = std::system(full.c_str());
    // The exit code stays at -1 when the shell could not be started or was ended by a signal. For
    // a normal exit the code is unpacked from the wait status.
    if (status != -1 && WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
    r.out = fileText(outPath);
    r.err = fileText(errPath);
    std::remove(outPath.c_str());
    std::remove(errPath.c_str());
    // rmdir takes only an empty folder, so both files go first. The folder stays on the list for
    // exit, where removing a path that is already gone is not an error.
    rmdir(dir.c_str());
    return r;
}

std::string simPath() { return KORVENAL_SIM_PATH; }

namespace {

// The folders a test process made, removed with everything in them when the
// process ends normally (a crashed test leaves its folders to look at). Only
// the process that made them removes them: a forked child that exits runs
// this too and must not take its parent's files away.
class TempDirs {
public:
    void add(const std::string& dir) {
        std::lock_guard<std::mutex> lock(mutex_);
        dirs_.push_back(dir);
    }
    ~TempDirs() {
        if (getpid() != owner_) return;
        for (const std::string& dir : dirs_) {
            // With an error code passed in, a folder that cannot be removed does not throw out of
            // the destructor, and the remaining ones are still tried.
            std::error_code ignored;
            std::filesystem::remove_all(dir, ignored);
        }
    }

private:
    // Recorded when the list is first used. A forked child inherits this value but has another
    // process id, which is how the destructor tells them apart.
    const pid_t owner_ = getpid();
    std::mutex mutex_;
    std::vector<std::string> dirs_;
};

TempDirs& tempDirs() {
    static TempDirs dirs;
    return dirs;
}

}  // namespace

std::string makeTempDir() {
    // mkdtemp writes the chosen name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/korvenal-test-XXXXXX";
    char* d = mkdtemp(tmpl);
    if (!d) throw std::runtime_error("mkdtemp failed");
    tempDirs().add(d);
    return d;
}

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace testing_support
