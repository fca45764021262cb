// Start-up reads the save slot from the storage folder that XDG_DATA_HOME
// points at, and decides full screen from it: only a stored false opens a window.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "test_support.hpp"

namespace fs = std::filesystem;

TEST(Startup, LoadsTheSlotAndHonoursAStoredWindowedChoice) {
    struct Case {
        const char* name;
        const char* file;  // nullptr: no save yet
        const char* decision;
        bool keptAside;
    };
    const Case cases[] = {
        {"no save", nullptr, "\"fullscreen\":true", false},
        {"stored false", "oy15:startFullscreenfy6:levelsaahahhg", "\"fullscreen\":false", false},
        {"stored true", "oy15:startFullscreentg", "\"fullscreen\":true", false},
        {"damaged save", "oy15:startFullscreenfy6:lev", "\"fullscreen\":true", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string home = testing_support::makeTempDir();
        std::string folder = home + "/Vemo Studio/Korvenal";
        std::string file = folder + "/KVDE-userData.sol";
        if (c.file) {
            fs::create_directories(folder);
            std::ofstream(file, std::ios::binary) << c.file;
        }
        auto r = testing_support::runProcess("XDG_DATA_HOME='" + home + "' '" + testing_support::simPath() +
                                             "' --frames 60 --trace -");
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(r.out.find(std::string("\"type\":\"start\",") + c.decision), std::string::npos) << r.out;
        EXPECT_TRUE(fs::is_directory(folder));
        if (c.keptAside) {
            EXPECT_NE(r.err.find("Could not unserialize SharedObject: "), std::string::npos) << r.err;
            EXPECT_TRUE(fs::exists(file + ".bad"));
            EXPECT_FALSE(fs::exists(file));
        } else if (c.file) {
            EXPECT_TRUE(fs::exists(file));  // read, not rewritten away
        }
        fs::remove_all(home);
    }
}
