// The save object on disk: where the file lies, what it holds, and that no
// failure (a damaged file, a write that stops half-way, a crash before the
// rename) ever loses the last good save.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/log.hpp"
#include "engine/save.hpp"
#include "test_support.hpp"

namespace fs = std::filesystem;
using engine::Value;

namespace {

std::string slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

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
    EXPECT_EQ(slurp(file_), "oy5:volFXd1g");
    EXPECT_FALSE(fs::exists(file_ + ".tmp"));

    engine::Save again;
    again.bind("slot");
    EXPECT_EQ(again.data(), s.data());

    engine::Save local;
    local.bind("slot", "sub/dir");
    local.data().set("x", Value(1));
    ASSERT_TRUE(local.flush());
    EXPECT_EQ(slurp(dir_ + "/store/sub/dir/slot.sol"), "oy1:xi1g");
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
        EXPECT_EQ(slurp(file_ + ".bad"), c.text);

        // The fresh slot saves normally and leaves the kept file alone.
        s.data().set("levels", Value::list());
        ASSERT_TRUE(s.flush());
        EXPECT_EQ(slurp(file_), "oy6:levelsahg");
        EXPECT_EQ(slurp(file_ + ".bad"), c.text);
    }
}

TEST_F(SaveFile, FailedFlushKeepsTheOldFileAndTheDataInMemory) {
    engine::Save s;
    s.bind("slot");
    s.data().set("levels", Value::list({Value(true)}));
    ASSERT_TRUE(s.flush());
    const std::string good = slurp(file_);

    // Something in the way of the temporary file: the write cannot even start.
    s.data().set("saved", Value(true));
    fs::create_directories(file_ + ".tmp");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(s.flush());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Could not flush"), std::string::npos);
    EXPECT_EQ(slurp(file_), good);
    EXPECT_TRUE(s.data().has("saved"));
    fs::remove(file_ + ".tmp");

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
    EXPECT_EQ(slurp(file_), good);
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
    spit(file_ + ".tmp", "oy12:MedalsEarneda");

    engine::Save next;
    EXPECT_TRUE(next.bind("slot"));
    EXPECT_EQ(next.data(), s.data());
    next.data().set("saved", Value(true));
    ASSERT_TRUE(next.flush());
    EXPECT_EQ(slurp(file_), "oy12:MedalsEarnedai3hy5:savedtg");
    EXPECT_FALSE(fs::exists(file_ + ".tmp"));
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
    EXPECT_EQ(slurp(file_), "damaged");

    // Once the way is clear, the next flush keeps it aside and saves.
    fs::remove_all(file_ + ".bad");
    testing::internal::CaptureStderr();
    EXPECT_TRUE(s.flush());
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(slurp(file_ + ".bad"), "damaged");
    EXPECT_EQ(slurp(file_), "oy1:xi1g");
}
