// What the simulator takes from outside: files it would block on or read
// without end, a save slot another copy owns, a place the agent cannot stand
// in, served commands it cannot play. Each is refused with a message that
// says what and why. And its option lists in the README and the architecture
// are the table's own.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>

#include "test_support.hpp"

namespace fs = std::filesystem;
using testing_support::runProcess;
using testing_support::simPath;

namespace {

// The "[--option ARG]" groups of a usage block (with "..." when they repeat).
std::set<std::string> optionGroups(const std::string& text) {
    std::set<std::string> groups;
    const std::regex group(R"(\[--[^\]]*\](\.\.\.)?)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), group); it != std::sregex_iterator(); ++it)
        groups.insert(it->str());
    return groups;
}

// The usage block of a document: from the line that starts with `head` to
// the end of its code block.
std::string usageBlock(const std::string& doc, const std::string& head) {
    const auto at = doc.find("\n" + head + " [");
    if (at == std::string::npos) return "";
    return doc.substr(at, doc.find("```", at) - at);
}

}  // namespace

TEST(Simulator, RefusesInputItCannotActOnWithAMessage) {
    const std::string dir = testing_support::makeTempDir();
    const std::string fifo = dir + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    // One byte over each bound (the save's without writing 16 MiB: a sparse file).
    const std::string bigScript = dir + "/big-script.txt", bigSave = dir + "/big.sol";
    std::ofstream(bigScript) << std::string((1u << 20) + 1, '#');
    std::ofstream(bigSave) << "";
    ASSERT_EQ(truncate(bigSave.c_str(), (16 << 20) + 1), 0);
    const std::string save = dir + "/fixture.sol";
    std::ofstream(save) << "oy5:volFXd0.5g";
    // A game that owns the save slot of `owned`: this process holds its lock.
    const std::string owned = dir + "/owned";
    fs::create_directories(owned + "/Vemo Studio/Korvenal");
    const int lock = ::open((owned + "/Vemo Studio/Korvenal/KVDE-userData.sol.lock").c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);

    struct Case {
        const char* name;
        std::string args;
        std::string input;  // standard input (none when empty)
        bool refused;       // the run ends with an error; otherwise it answers and goes on
        std::string message;
        std::string home = "";  // XDG_DATA_HOME, when not the run's own
    };
    const Case cases[] = {
        {"a script that is a FIFO", "--script " + fifo, "", true, "the script \"" + fifo + "\" is not a regular file"},
        {"a script that is a device", "--script /dev/zero", "", true,
         "the script \"/dev/zero\" is not a regular file"},
        {"a script that is a folder", "--script " + dir, "", true, "the script \"" + dir + "\" is not a regular file"},
        {"a script over the bound", "--script " + bigScript, "", true,
         "the script \"" + bigScript + "\" is larger than 1048576 bytes"},
        {"a save that is a FIFO", "--save " + fifo, "", true, "the save \"" + fifo + "\" is not a regular file"},
        {"a save that is a device", "--save /dev/zero", "", true, "the save \"/dev/zero\" is not a regular file"},
        {"a save over the bound", "--save " + bigSave, "", true,
         "the save \"" + bigSave + "\" is larger than 16777216 bytes"},
        {"a save slot another copy owns", "--save " + save, "", true,
         "--save: the save slot is in use: another copy of the game holds the lock", owned},
        {"a place outside the room", "--start level:0 --place 500,3", "", true,
         "--place 500,3: outside room 0, which is"},
        {"a place below the room", "--start level:0 --place 3,400", "", true, "--place 3,400: outside room 0, which is"},
        {"a place inside a wall", "--start level:0 --place 0,0", "", true,
         "--place 0,0: the agent would stand inside a wall of room 0"},
        {"a served pad button", "--start level:0 --serve 1", "K PAD_A 3\n", false,
         "E \"PAD_A\": only keys are served, not the pad or the mouse"},
        {"a served click", "--start level:0 --serve 1", "K RIGHT+MOUSE_LEFT 3\n", false,
         "E \"RIGHT+MOUSE_LEFT\": only keys are served, not the pad or the mouse"},
        {"a served pointer", "--start level:0 --serve 1", "K MOUSE@10,10 3\n", false,
         "E \"MOUSE@10,10\": only keys are served, not the pad or the mouse"},
        {"a served line without end", "--start level:0 --serve 1", "K " + std::string(10000, 'X') + " 3\n", false,
         "E bad command \"K XXXX"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string home = c.home.empty() ? testing_support::makeTempDir() : c.home;
        std::string command = "cd '" + dir + "' && XDG_DATA_HOME='" + home + "' timeout 60 '" + simPath() + "' " + c.args;
        if (!c.input.empty()) {
            std::ofstream(dir + "/input.txt") << c.input;
            command += " < '" + dir + "/input.txt'";
        } else {
            command += " < /dev/null";
        }
        const auto r = runProcess(command);
        EXPECT_EQ(r.exitCode != 0, c.refused) << r.err;
        EXPECT_NE(r.exitCode, 124) << "it blocked";
        const std::string said = c.refused ? r.err : r.out;
        EXPECT_NE(said.find(c.message), std::string::npos) << said;
        // A refused save never reached the slot's file.
        if (c.refused && c.args.rfind("--save", 0) == 0) {
            EXPECT_FALSE(fs::exists(home + "/Vemo Studio/Korvenal/KVDE-userData.sol"));
        }
        if (c.home.empty()) fs::remove_all(home);
    }
    ::close(lock);
    fs::remove_all(dir);
}

TEST(Simulator, TheReadmeAndTheArchitectureListTheOptionsOfItsTable) {
    const auto help = runProcess("'" + simPath() + "' --help");
    ASSERT_EQ(help.exitCode, 0) << help.err;
    // The usage: the help up to its first empty line.
    const std::set<std::string> table = optionGroups(help.out.substr(0, help.out.find("\n\n")));
    ASSERT_GT(table.size(), 20u) << help.out;
    for (const char* option : {"[--frames N]", "[--shot STEP:FILE.png]...", "[--serve STEP]", "[--bench]"})
        EXPECT_EQ(table.count(option), 1u) << option;
    const std::string source = KORVENAL_SOURCE_DIR;
    EXPECT_EQ(optionGroups(usageBlock(testing_support::fileText(source + "/README.md"), "build/korvenal-sim")), table);
    EXPECT_EQ(optionGroups(usageBlock(testing_support::fileText(source + "/docs/architecture.md"), "korvenal-sim")), table);
    // Every option has a line of help of its own.
    for (const std::string& group : table) {
        const std::string name = group.substr(1, group.find_first_of(" ]") - 1);
        EXPECT_NE(help.out.find("\n  " + name + " "), std::string::npos) << name;
    }
}
