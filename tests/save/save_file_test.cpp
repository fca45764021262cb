// The save object on disk: where the file lies, what it holds, and that no
// failure (a damaged file, a write that stops half-way, a crash before the
// rename, a file that cannot be read, a save the reader would refuse) ever
// loses the last good save.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cfloat>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "engine/log.hpp"
#include "engine/save.hpp"
#include "test_support.hpp"

namespace fs = std::filesystem;
using engine::Value;

namespace {

void spit(const std::string& path, const std::string& text) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << text;
}

class SaveFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = testing_support::makeTempDir();
        engine::Save::setStorageFolder(dir_ + "/store/");
        file_ = dir_ + "/store/slot.sol";
    }
    void TearDown() override {
        engine::Save::setStorageFolder("");
        fs::remove_all(dir_);
    }
    void writeSlot(const std::string& text) {
        fs::create_directories(dir_ + "/store");
        spit(file_, text);
    }
    std::string dir_, file_;
};

}  // namespace

TEST_F(SaveFile, FlushWritesOneLineInTheStorageFolder) {
    engine::Save s;
    EXPECT_TRUE(s.bind("slot"));
    EXPECT_EQ(s.path(), file_);
    EXPECT_EQ(s.data(), Value::object());
    EXPECT_FALSE(fs::exists(file_));  // binding alone writes nothing

    s.data().set("volFX", Value(1.0));
    ASSERT_TRUE(s.flush());  // creates the folder
    EXPECT_EQ(testing_support::fileText(file_), "oy5:volFXd1g");
    EXPECT_FALSE(fs::exists(file_ + ".tmp"));

    engine::Save again;
    again.bind("slot");
    EXPECT_EQ(again.data(), s.data());

    engine::Save local;
    local.bind("slot", "sub/dir");
    local.data().set("x", Value(1));
    ASSERT_TRUE(local.flush());
    EXPECT_EQ(testing_support::fileText(dir_ + "/store/sub/dir/slot.sol"), "oy1:xi1g");
}

TEST_F(SaveFile, EmptyFileIsAFreshSlot) {
    writeSlot("");
    engine::Save s;
    EXPECT_TRUE(s.bind("slot"));
    EXPECT_EQ(s.data(), Value::object());
    EXPECT_FALSE(fs::exists(file_ + ".bad"));
}

TEST_F(SaveFile, UnreadableFileIsKeptAsideAndTheSlotStartsEmpty) {
    struct Case {
        const char* name;
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {"garbage", "garbage", "Invalid char"},
        {"cut short", "oy5:volFXd1", "end of data"},
        {"not an object", "ai1h", "not an object"},
        {"too large", "oy1:xy" + std::to_string(engine::Save::MAX_FILE_SIZE) + ":" +
                          std::string(engine::Save::MAX_FILE_SIZE, 'a') + "g",
         "larger than"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeSlot(c.text);
        engine::Save s;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(s.bind("slot"));
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("Could not unserialize SharedObject: "), std::string::npos) << err;
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        EXPECT_EQ(s.data(), Value::object());
        EXPECT_FALSE(fs::exists(file_));
        // Only the latest unreadable file is kept.
        EXPECT_EQ(testing_support::fileText(file_ + ".bad"), c.text);

        // The fresh slot saves normally and leaves the kept file alone.
        s.data().set("levels", Value::list());
        ASSERT_TRUE(s.flush());
        EXPECT_EQ(testing_support::fileText(file_), "oy6:levelsahg");
        EXPECT_EQ(testing_support::fileText(file_ + ".bad"), c.text);
    }
}

TEST_F(SaveFile, FailedFlushKeepsTheOldFileAndTheDataInMemory) {
    engine::Save s;
    s.bind("slot");
    s.data().set("levels", Value::list({Value(true)}));
    ASSERT_TRUE(s.flush());
    const std::string good = testing_support::fileText(file_);

    // No file can be opened for the temporary copy: the write cannot even start.
    s.data().set("saved", Value(true));
    rlimit oldFiles{};
    getrlimit(RLIMIT_NOFILE, &oldFiles);
    rlimit noFiles = oldFiles;
    noFiles.rlim_cur = 0;
    testing::internal::CaptureStderr();
    setrlimit(RLIMIT_NOFILE, &noFiles);
    const bool blocked = s.flush();
    setrlimit(RLIMIT_NOFILE, &oldFiles);
    EXPECT_FALSE(blocked);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Could not flush"), std::string::npos);
    EXPECT_EQ(testing_support::fileText(file_), good);
    EXPECT_TRUE(s.data().has("saved"));

    // The disk fills up half-way through the write.
    s.data().set("guid", Value(std::string(4000, 'g')));
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 64;
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    testing::internal::CaptureStderr();
    bool flushed = s.flush();
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(flushed);
    EXPECT_NE(err.find("Could not flush"), std::string::npos) << err;
    EXPECT_EQ(testing_support::fileText(file_), good);
    EXPECT_FALSE(fs::exists(file_ + ".tmp"));

    // Nothing was lost: the next flush writes everything.
    ASSERT_TRUE(s.flush());
    engine::Save reread;
    reread.bind("slot");
    EXPECT_EQ(reread.data(), s.data());
}

TEST_F(SaveFile, CrashBeforeTheRenameLeavesTheOldFile) {
    engine::Save s;
    s.bind("slot");
    s.data().set("MedalsEarned", Value::list({Value(3)}));
    ASSERT_TRUE(s.flush());
    // A run that died after writing part of its temporary file.
    spit(file_ + ".tmp.Ab12Cd", "oy12:MedalsEarneda");
    spit(dir_ + "/store/other.sol.tmp.Ab12Cd", "not ours");

    // The owner of the slot, binding again, clears its dead temporary files only.
    engine::Save next;
    EXPECT_TRUE(next.bind("slot"));
    EXPECT_EQ(next.data(), s.data());
    EXPECT_FALSE(fs::exists(file_ + ".tmp.Ab12Cd"));
    EXPECT_EQ(testing_support::fileText(dir_ + "/store/other.sol.tmp.Ab12Cd"), "not ours");
    next.data().set("saved", Value(true));
    ASSERT_TRUE(next.flush());
    EXPECT_EQ(testing_support::fileText(file_), "oy12:MedalsEarnedai3hy5:savedtg");
}

TEST_F(SaveFile, EraseDeletesTheFileButNotAKeptOne) {
    writeSlot("broken");
    engine::Save s;
    testing::internal::CaptureStderr();
    s.bind("slot");
    testing::internal::GetCapturedStderr();
    s.data().set("x", Value(1));
    ASSERT_TRUE(s.flush());
    EXPECT_TRUE(s.erase());
    EXPECT_FALSE(fs::exists(file_));
    EXPECT_TRUE(fs::exists(file_ + ".bad"));
    EXPECT_EQ(s.data(), Value::object());
    EXPECT_TRUE(s.erase());  // nothing left to erase is not an error
}

TEST_F(SaveFile, WithoutAStorageFolderTheSlotLivesInMemory) {
    engine::Save::setStorageFolder("");
    engine::Save s;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(s.bind("slot"));
    s.data().set("x", Value(1));
    EXPECT_FALSE(s.flush());
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(s.data().get("x"), Value(1));
}

TEST_F(SaveFile, FlushesAppearInTheEventTrace) {
    std::vector<std::string> lines;
    engine::EventLog::setSink([&](const std::string& l) { lines.push_back(l); });
    engine::Save s;
    s.bind("slot");
    s.flush();
    engine::EventLog::setSink(nullptr);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("\"type\":\"save\""), std::string::npos);
    EXPECT_NE(lines[0].find("\"ok\":true"), std::string::npos);
}

TEST_F(SaveFile, AnUnreadableFileThatCannotBeMovedIsNeverWrittenOver) {
    // Something already sits where the unreadable file would be kept.
    fs::create_directories(file_ + ".bad/inside");
    writeSlot("damaged");
    engine::Save s;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(s.bind("slot"));
    s.data().set("x", Value(1));
    EXPECT_FALSE(s.flush());
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("will not be overwritten"), std::string::npos) << err;
    EXPECT_EQ(testing_support::fileText(file_), "damaged");

    // Once the way is clear, the next flush keeps it aside and saves.
    fs::remove_all(file_ + ".bad");
    testing::internal::CaptureStderr();
    EXPECT_TRUE(s.flush());
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(testing_support::fileText(file_ + ".bad"), "damaged");
    EXPECT_EQ(testing_support::fileText(file_), "oy1:xi1g");
}

namespace {

std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The files of a folder, by name.
std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST_F(SaveFile, AFileThatCannotBeReadIsLeftAloneAndSavesStayInMemory) {
    struct Case {
        const char* name;
        std::function<void()> put;              // something in the file's place
        std::function<bool()> stillThere;       // ...and it is left as it was
        const char* why;
    };
    const Case cases[] = {
        {"a named pipe", [&] { ASSERT_EQ(mkfifo(file_.c_str(), 0644), 0); }, [&] { return fs::is_fifo(file_); },
         "not a regular file"},
        {"a folder", [&] { fs::create_directories(file_ + "/inside"); },
         [&] { return fs::exists(file_ + "/inside"); }, "not a regular file"},
        {"a device", [&] { fs::create_symlink("/dev/zero", file_); },
         [&] { return fs::read_symlink(file_) == "/dev/zero"; }, "not a regular file"},
        {"a symlink loop", [&] { fs::create_symlink("slot.sol", file_); },
         [&] { return fs::read_symlink(file_) == "slot.sol"; }, "symbolic links"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::create_directories(dir_ + "/store");
        c.put();
        engine::Save s;
        testing::internal::CaptureStderr();
        alarm(30);  // a bind that blocks kills the test instead of hanging it
        EXPECT_FALSE(s.bind("slot"));
        alarm(0);
        s.data().set("x", Value(1));
        EXPECT_FALSE(s.flush());
        EXPECT_TRUE(s.erase());
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(s.memoryOnly());
        EXPECT_EQ(count(err, "kept in memory only"), 1u) << err;  // said once, not at every flush
        EXPECT_NE(err.find(c.why), std::string::npos) << err;
        EXPECT_EQ(err.find("unserialize"), std::string::npos) << err;  // not taken for a damaged file
        EXPECT_TRUE(c.stillThere());
        EXPECT_FALSE(fs::exists(file_ + ".bad"));
        fs::remove_all(file_);
    }
}

TEST_F(SaveFile, ASaveTheGameMayNotReadIsNeitherMovedNorOverwritten) {
    writeSlot("oy5:volFXd0.5g");
    ASSERT_EQ(chmod(file_.c_str(), 0), 0);
    // What the slot does with it, as exit codes (root reads anything, so as
    // root this runs in a child process that has become nobody).
    auto scenario = [&]() -> int {
        engine::Save s;
        if (s.bind("slot")) return 1;
        if (!s.memoryOnly() || s.memoryOnlyReason().find("Permission denied") == std::string::npos) return 2;
        s.data().set("x", Value(1));
        if (s.flush()) return 3;
        return 0;
    };
    int result = -1;
    testing::internal::CaptureStderr();
    if (geteuid() != 0) {
        result = scenario();
    } else {
        ASSERT_EQ(chmod(dir_.c_str(), 0777), 0);
        ASSERT_EQ(chmod((dir_ + "/store").c_str(), 0777), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (setgid(65534) != 0 || setuid(65534) != 0) _exit(9);
            _exit(scenario());
        }
        int status = 0;
        waitpid(child, &status, 0);
        result = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, 0) << err;
    chmod(file_.c_str(), 0644);
    EXPECT_EQ(testing_support::fileText(file_), "oy5:volFXd0.5g");
    EXPECT_FALSE(fs::exists(file_ + ".bad"));
}

TEST_F(SaveFile, ASymlinkedSaveIsWrittenThroughToItsTarget) {
    fs::create_directories(dir_ + "/store");
    fs::create_directories(dir_ + "/synced");
    const std::string target = dir_ + "/synced/real.sol";
    spit(target, "oy5:volFXd0.5g");
    fs::create_symlink("../synced/real.sol", file_);

    engine::Save s;
    EXPECT_TRUE(s.bind("slot"));
    EXPECT_EQ(s.data().get("volFX"), Value(0.5));
    s.data().set("saved", Value(true));
    ASSERT_TRUE(s.flush());
    EXPECT_EQ(fs::read_symlink(file_), "../synced/real.sol");
    EXPECT_EQ(testing_support::fileText(target), "oy5:volFXd0.5y5:savedtg");
    // The temporary file lay beside the target and became it; the lock
    // belongs to the target too.
    EXPECT_EQ(filesIn(dir_ + "/synced"), (std::vector<std::string>{"real.sol", "real.sol.lock"}));
    EXPECT_EQ(filesIn(dir_ + "/store"), std::vector<std::string>{"slot.sol"});

    // Erasing deletes the saved data, not the player's link; the next flush
    // writes through the dangling link again.
    EXPECT_TRUE(s.erase());
    EXPECT_TRUE(fs::is_symlink(file_));
    EXPECT_FALSE(fs::exists(target));
    s.data().set("x", Value(1));
    ASSERT_TRUE(s.flush());
    EXPECT_EQ(testing_support::fileText(target), "oy1:xi1g");
    EXPECT_TRUE(fs::is_symlink(file_));
}

TEST_F(SaveFile, EveryPathToOneFileSharesItsLock) {
    // One save file and the ways a player may reach it: a relative link, an
    // absolute link, a linked folder, the file itself.
    fs::create_directories(dir_ + "/real");
    spit(dir_ + "/real/slot.sol", "oy5:volFXd0.5g");
    fs::create_directories(dir_ + "/store");
    fs::create_symlink("../real/slot.sol", file_);
    fs::create_directories(dir_ + "/other");
    fs::create_symlink(dir_ + "/real/slot.sol", dir_ + "/other/slot.sol");
    fs::create_directory_symlink(dir_ + "/real", dir_ + "/alias");

    engine::Save owner;  // through the relative link
    ASSERT_TRUE(owner.bind("slot"));
    EXPECT_FALSE(owner.memoryOnly());
    EXPECT_TRUE(fs::exists(dir_ + "/real/slot.sol.lock"));
    EXPECT_FALSE(fs::exists(file_ + ".lock"));

    struct Case {
        const char* name;
        std::string folder;  // the second copy's storage folder
    };
    const Case cases[] = {
        {"an absolute link", dir_ + "/other"},
        {"a linked folder", dir_ + "/alias"},
        {"the file itself", dir_ + "/real"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A second copy of the game is a second process: within one, every
        // slot of a file shares the lock it holds.
        testing::internal::CaptureStderr();
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            engine::Save::setStorageFolder(c.folder);
            engine::Save second;
            second.bind("slot");
            second.data().set("x", Value(1));
            _exit(second.memoryOnly() && !second.flush() ? 0 : 1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << err;
        EXPECT_NE(err.find("another copy of the game is using"), std::string::npos) << err;
    }
    EXPECT_EQ(testing_support::fileText(dir_ + "/real/slot.sol"), "oy5:volFXd0.5g");  // no second copy wrote it

    // Once the owner lets go, a copy started then owns the file, and the
    // owner takes its lock again before it writes.
    engine::Save::releaseLocks();
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        engine::Save::setStorageFolder(dir_ + "/other");
        engine::Save next;
        next.bind("slot");
        const char owns = next.memoryOnly() ? 'n' : 'y';
        if (write(ready[1], &owns, 1) != 1) _exit(1);
        pause();  // holds the slot until the parent has tried to write
        _exit(0);
    }
    close(ready[1]);
    char owns = 0;
    EXPECT_EQ(read(ready[0], &owns, 1), 1);
    close(ready[0]);
    EXPECT_EQ(owns, 'y');
    owner.data().set("late", Value(true));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(owner.flush());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("took the slot"), std::string::npos);
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    EXPECT_EQ(testing_support::fileText(dir_ + "/real/slot.sol"), "oy5:volFXd0.5g");
    EXPECT_TRUE(owner.flush());  // the lock is free again: taken back, and the save written
    EXPECT_EQ(testing_support::fileText(dir_ + "/real/slot.sol"), "oy5:volFXd0.5y4:latetg");
}

TEST_F(SaveFile, WhatTheReaderWouldRefuseIsNeverWritten) {
    using U = engine::Unserializer;
    Value deep = Value::list();
    for (int i = 0; i < U::MAX_DEPTH + 5; ++i) deep = Value::list({deep});
    struct Case {
        const char* name;
        Value value;
        const char* why;  // nullptr: written, and read back the same
    };
    const Case cases[] = {
        {"a run of nulls past the reader's budget", Value::list(Value::List(U::MAX_COST / U::VALUE_COST)), "budget"},
        {"a text past the file limit", Value(std::string(engine::Save::MAX_FILE_SIZE / 3 + 1, '~')), "16777216"},
        {"nesting deeper than the reader goes", deep, "deep"},
        {"the largest double", Value(DBL_MAX), nullptr},
        {"the lowest double", Value(-DBL_MAX), nullptr},
        {"the smallest subnormal", Value(4.9406564584124654e-324), nullptr},
        {"a sum that fifteen digits round", Value(0.1 + 0.2), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Save s;
        s.bind("slot");
        s.data() = Value::object();
        s.data().set("levels", Value::list({Value(true)}));
        ASSERT_TRUE(s.flush());
        const std::string good = testing_support::fileText(file_);

        s.data().set("it", c.value);
        testing::internal::CaptureStderr();
        const bool flushed = s.flush();
        const std::string err = testing::internal::GetCapturedStderr();
        if (c.why) {
            EXPECT_FALSE(flushed);
            EXPECT_NE(err.find("Could not flush"), std::string::npos) << err;
            EXPECT_NE(err.find(c.why), std::string::npos) << err;
            EXPECT_NE(err.find("the old file is kept"), std::string::npos) << err;
            EXPECT_EQ(testing_support::fileText(file_), good);
            EXPECT_EQ(s.data().get("it"), c.value);  // still in memory
        } else {
            EXPECT_TRUE(flushed) << err;
            engine::Save again;
            EXPECT_TRUE(again.bind("slot"));
            EXPECT_EQ(again.data().get("it"), c.value);
            EXPECT_EQ(again.data(), s.data());
        }
    }
}
