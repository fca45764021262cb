// The content build is reproducible: every content command, run a second time
// with the same tools into a folder of its own, embeds byte-identical files.
// The check itself is tried on a small made-up build whose one content
// command writes the same bytes each time, new ones, or fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "test_support.hpp"

namespace {

const std::string CHECK = "sh " KORVENAL_SOURCE_DIR "/tools/embed/check-reproducible.sh ";

void writeText(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A build folder with one content file, made by `command` (a shell command
// writing @OUT@/content/a.txt, where @OUT@ is the build folder), and
// embedded under the id "a".
std::string madeUpBuild(std::string command) {
    const std::string build = testing_support::makeTempDir();
    writeText(build + "/embed/content-commands.txt", command + "\n");
    writeText(build + "/embed/embed-command.txt",
              "printf 'a\\t@OUT@/content/a.txt\\n' > @OUT@/embed/embedded-files.txt\n");
    writeText(build + "/embed/registered.txt", build + "/content/a.txt\n");
    writeText(build + "/embed/embedded-files.txt", "a\t" + build + "/content/a.txt\n");
    for (std::size_t at; (at = command.find("@OUT@")) != std::string::npos;) command.replace(at, 5, build);
    writeText(build + "/make.sh", command + "\n");
    testing_support::runProcess("sh " + build + "/make.sh");
    return build;
}

}  // namespace

TEST(ReproducibleContent, ASecondRunOfTheContentCommandsEmbedsTheSameBytes) {
    auto r = testing_support::runProcess(CHECK + KORVENAL_BINARY_DIR);
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("byte-identical"), std::string::npos) << r.out;
}

TEST(ReproducibleContent, TheCheckTellsACommandWhoseBytesChangeFromOneThatKeepsThem) {
    struct Case {
        const char* command;
        int exitCode;
        const char* says;
    };
    const Case cases[] = {
        {"mkdir -p @OUT@/content && echo same > @OUT@/content/a.txt", 0, "all 1 embedded files are byte-identical"},
        // New bytes every run: the time in nanoseconds.
        {"mkdir -p @OUT@/content && date +%N > @OUT@/content/a.txt", 1, "differs between runs: a"},
        {"false", 2, "a content command failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        const std::string build = madeUpBuild(c.command);
        auto r = testing_support::runProcess(CHECK + build);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.out << r.err;
        EXPECT_NE((r.out + r.err).find(c.says), std::string::npos) << r.out << r.err;
    }
}
