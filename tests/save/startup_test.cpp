// Start-up reads the save slot from the storage folder that XDG_DATA_HOME
// points at, and decides full screen from it: only a stored false opens a window.
// Whole runs of the game against hostile saves: one that expands, a second
// copy of the game on the same slot, a data home that must be ignored.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/serializer.hpp"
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

namespace {

std::string shellQuoted(const std::string& s) { return "'" + s + "'"; }

// A prefix for a shell command that runs it under a memory limit: several
// times what a start of the game takes, far below what the file below would
// expand to. AddressSanitizer reserves far more address space than it uses,
// so there its own watch of resident memory stands in for the address-space
// limit.
std::string underMemoryLimit() {
#if defined(__SANITIZE_ADDRESS__)
    const char* options = std::getenv("ASAN_OPTIONS");
    return "ASAN_OPTIONS='" + std::string(options ? options : "") + ":hard_rss_limit_mb=512' ";
#else
    return "ulimit -v 1048576 && ";
#endif
}

}  // namespace

TEST(Startup, AnExpandingSaveIsRefusedWithinAMemoryLimit) {
    // 100 KB that would expand to 1.25 GB: every back-reference is a copy.
    std::string text = "oy4:junky50000:" + std::string(50000, 'a') + "y4:lista";
    for (int i = 0; i < 25000; ++i) text += "R1";
    text += "hg";

    std::string home = testing_support::makeTempDir();
    std::string folder = home + "/Vemo Studio/Korvenal";
    std::string file = folder + "/KVDE-userData.sol";
    fs::create_directories(folder);
    std::ofstream(file, std::ios::binary) << text;
    auto r = testing_support::runProcess(underMemoryLimit() + "XDG_DATA_HOME=" + shellQuoted(home) + " " +
                                         shellQuoted(testing_support::simPath()) + " --frames 30 --trace -");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("Could not unserialize SharedObject: Data expands past the reader's budget"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(testing_support::fileText(file + ".bad"), text);  // kept aside byte for byte
    EXPECT_NE(r.out.find("\"type\":\"start\""), std::string::npos);
    fs::remove_all(home);
}

TEST(Startup, ASecondCopyOfTheGamePlaysWithItsSavesInMemoryOnly) {
    std::string home = testing_support::makeTempDir();
    std::string folder = home + "/Vemo Studio/Korvenal";
    std::string file = folder + "/KVDE-userData.sol";
    const std::string sim = "XDG_DATA_HOME=" + shellQuoted(home) + " " + shellQuoted(testing_support::simPath());
    // The first copy saves at every step until it is stopped; the second
    // starts once the first holds the slot, saves too, and ends.
    std::string flushes;
    for (int step = 1; step < 3000; ++step) flushes += " --flush-save " + std::to_string(step);
    const std::string first = home + "/first.trace";
    const std::string command = "{ " + sim + " --frames 1000000" + flushes + " --trace " + shellQuoted(first) + " 2>" +
                                shellQuoted(home + "/first.err") + " & first=$!; " +
                                "for i in $(seq 1200); do grep -q '\"type\":\"save\"' " + shellQuoted(first) +
                                " 2>/dev/null && break; sleep 0.05; done; " +
                                sim + " --frames 20 --flush-save 5 --flush-save 10 --trace -; " +
                                "kill $first; wait $first; }";
    auto second = testing_support::runProcess(command);

    EXPECT_NE(second.err.find("kept in memory only: another copy of the game is using"), std::string::npos)
        << second.err;
    EXPECT_NE(second.out.find("\"type\":\"save_memory_only\""), std::string::npos);
    const std::string wrote = "\"type\":\"save\",\"name\":\"KVDE-userData\",\"ok\":true";
    EXPECT_EQ(second.out.find(wrote), std::string::npos);  // it never wrote
    EXPECT_NE(testing_support::fileText(first).find(wrote), std::string::npos);
    EXPECT_EQ(testing_support::fileText(home + "/first.err").find("memory only"), std::string::npos);

    // Whatever step the first copy was stopped at, the file is whole...
    auto read = engine::unserialize(testing_support::fileText(file));
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_TRUE(read.value.get("saved").asBool());
    EXPECT_FALSE(fs::exists(file + ".bad"));
    // ...and the next copy to own the slot clears a temporary file the stop left.
    auto next = testing_support::runProcess(sim + " --frames 2");
    EXPECT_EQ(next.err.find("memory only"), std::string::npos) << next.err;
    for (const auto& e : fs::directory_iterator(folder))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
    fs::remove_all(home);
}

TEST(Startup, AnEmptyOrRelativeXdgDataHomeIsIgnored) {
    struct Case {
        const char* name;
        std::string xdg;  // as the shell sets it
        bool used;
    };
    const std::string relative = "korvenal-relative-data-home";
    const Case cases[] = {
        {"empty", "XDG_DATA_HOME='' ", false},
        {"relative", "XDG_DATA_HOME=" + relative + " ", false},
        {"unset", "unset XDG_DATA_HOME && ", false},
        {"absolute", "XDG_DATA_HOME=ABS ", true},
    };
    const std::string beside = fs::path(testing_support::simPath()).parent_path().string();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string root = testing_support::makeTempDir();
        fs::create_directories(root + "/home");
        fs::create_directories(root + "/cwd");
        std::string xdg = c.xdg;
        if (auto at = xdg.find("ABS"); at != std::string::npos) xdg.replace(at, 3, shellQuoted(root + "/data"));
        auto r = testing_support::runProcess("cd " + shellQuoted(root + "/cwd") + " && export HOME=" +
                                             shellQuoted(root + "/home") + " && " + xdg +
                                             shellQuoted(testing_support::simPath()) + " --frames 5 --flush-save 2");
        EXPECT_EQ(r.exitCode, 0) << r.err;
        const std::string where = c.used ? root + "/data" : root + "/home/.local/share";
        EXPECT_TRUE(fs::exists(where + "/Vemo Studio/Korvenal/KVDE-userData.sol")) << r.err;
        EXPECT_FALSE(fs::exists(root + "/cwd/" + relative));
        EXPECT_FALSE(fs::exists(beside + "/" + relative));
        EXPECT_FALSE(fs::exists(beside + "/Vemo Studio"));
        fs::remove_all(root);
    }
}
