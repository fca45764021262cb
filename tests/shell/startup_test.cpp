// Start-up: the window request, the first state, and the one catch-all.
#include <gtest/gtest.h>
#include <unistd.h>

#include <set>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/image.hpp"
#include "engine/platform/headless/headless_platform.hpp"
#include "screens/SplashState.hpp"
#include "shell/ApplicationMain.hpp"
#include "startup/Startup.hpp"
#include "shell/Main.hpp"
#include "test_support.hpp"

using testing_support::runProcess;
using testing_support::simPath;

// Startup::run hands the built root to the callback, which stands in for the main loop: everything
// about the game is read inside it, and the call returns 0 once it comes back normally. What the
// platform was asked for is read afterwards from the platform object.
TEST(Startup, AsksForTheGamesWindowAndStartsAtTheSplash) {
    engine::HeadlessPlatform platform;
    std::string firstState;
    int rc = Startup::run(platform, [&](DocumentClass& root) {
        root.game().step();
        firstState = root.game().state()->className();
        // The game's own view is 160x120, while the window asked for below is 640x480, four times
        // as large each way.
        EXPECT_EQ(root.game().width(), 160);
        EXPECT_EQ(root.game().height(), 120);
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(firstState, "SplashState");
    const auto& request = platform.windowRequest();
    EXPECT_EQ(request.width, 640);
    EXPECT_EQ(request.height, 480);
    EXPECT_DOUBLE_EQ(request.frameRate, 61.0);
    // The mask drops the top byte, so only the low 24 bits of the colour are compared.
    EXPECT_EQ(request.background & 0xFFFFFFu, 0x001122u);
    EXPECT_EQ(request.flags, 156u);
    EXPECT_EQ(request.title, "Korvenal: Dravic Edition");
    EXPECT_EQ(platform.package().company, "Vemo Studio");
    EXPECT_EQ(platform.package().file, "Korvenal");
    EXPECT_EQ(platform.package().version, "2.2.3");
}

// EXPECT_EXIT runs the block in a child process and matches its stderr. The exit status keeps only
// the low eight bits, so the -1 that run returns is seen as 255.
TEST(Startup, AnUncaughtErrorEndsWithMinusOneAndTheErrorText) {
    EXPECT_EXIT(
        {
            engine::HeadlessPlatform platform;
            std::exit(Startup::run(platform, [](DocumentClass&) { throw std::runtime_error("boom at start"); }));
        },
        ::testing::ExitedWithCode(255), "Error: boom at start");
}

TEST(Startup, AnErrorInsideAStepIsCaughtToo) {
    class Exploding : public engine::State {
        void update(double) override { throw std::runtime_error("exploded in update"); }
    };
    engine::HeadlessPlatform platform;
    ::testing::internal::CaptureStderr();
    // The first step runs before the switch, so the error comes from a running game rather than
    // from start-up. It leaves the callback through step(), and run turns it into -1, seen here
    // undisturbed because no process exits.
    int rc = Startup::run(platform, [](DocumentClass& root) {
        root.game().step();
        root.game().switchState(std::make_shared<Exploding>());
        for (int i = 0; i < 3; ++i) root.game().step();
    });
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(rc, -1);
    EXPECT_NE(err.find("Error: exploded in update"), std::string::npos);
}

TEST(Simulator, RunsTheSplashAndWritesAScreenshot) {
    std::string dir = testing_support::makeTempDir();
    std::string shot = dir + "/splash.png";
    // 120 frames are steps 0 to 119, so the shot is taken on the last one. The trace goes to
    // standard output, where the first state is looked for.
    auto r = runProcess(simPath() + " --frames 120 --shot 119:" + shot + " --trace -");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("{\"step\":0,\"type\":\"state\",\"name\":\"SplashState\"}"), std::string::npos) << r.out;
    std::ifstream f(shot, std::ios::binary);
    ASSERT_TRUE(f.good());
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    auto img = engine::decodeImage(bytes, shot);
    ASSERT_EQ(img->width(), 160);
    ASSERT_EQ(img->height(), 120);
    // The title is drawn: the view is not one flat colour.
    std::set<engine::Color> colours(img->pixels().begin(), img->pixels().end());
    // A flat view would give one colour; at least three are asked for.
    EXPECT_GT(colours.size(), 2u);
    std::remove(shot.c_str());
    rmdir(dir.c_str());
}

TEST(Simulator, RejectsBadArgumentsWithAMessage) {
    struct Case {
        const char* args;
        const char* message;
    };
    // Each message is only a fragment of what is printed to stderr, so the text around it may
    // change freely.
    const Case cases[] = {
        {"--start nowhere", "Unknown start point \"nowhere\""},
        {"--frames -3", "bad frame count"},
        {"--zoom 0", "bad zoom"},
        {"--shot 5", "bad shot"},
        {"--bogus", "unknown option"},
        {"--script /nonexistent/script.txt", "cannot read the script"},
        {"--save /nonexistent/save.sol", "cannot read the save"},
    };
    for (const auto& c : cases) {
        auto r = runProcess(simPath() + " " + c.args);
        EXPECT_NE(r.exitCode, 0) << c.args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
    }
}

TEST(Simulator, AShotPastTheLastStepIsAnError) {
    // Three frames are steps 0 to 2, so step 10 is never reached and the run has to fail.
    auto r = runProcess(simPath() + " --frames 3 --shot 10:/tmp/korvenal-never.png");
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.err.find("past the last step"), std::string::npos);
}

TEST(Simulator, ARelativeShotPathIsWrittenWhereTheSimulatorWasStarted) {
    // The game moves into its own folder when it starts; the picture must
    // not follow it there.
    std::string dir = testing_support::makeTempDir();
    // The cd makes the temporary folder the place the simulator is started from, so a relative
    // path has to resolve there.
    auto r = runProcess("cd '" + dir + "' && " + simPath() + " --frames 2 --shot 1:shots/relative.png");
    // A folder that does not exist is an error, not a crash.
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.err.find("shots/relative.png"), std::string::npos) << r.err;
    r = runProcess("cd '" + dir + "' && " + simPath() + " --frames 2 --shot 1:relative.png");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::ifstream f(dir + "/relative.png", std::ios::binary);
    EXPECT_TRUE(f.good());
    std::remove((dir + "/relative.png").c_str());
    rmdir(dir.c_str());
}

// A key a script holds from its step 0 counts from step 0: the game keeps
// what was pressed before its first state opened. The same walk begun a
// step later ends a step later, at the same place.
TEST(Simulator, AScriptsKeysCountFromStepZero) {
    const std::string dir = testing_support::makeTempDir();
    auto agentAt = [](const std::string& trace, long step, const char* field) {
        // The comma after the number keeps step 1 from matching step 10.
        const std::string head = "{\"step\":" + std::to_string(step) + ",\"type\":\"agent\"";
        const auto at = trace.find(head);
        // A missing record gives -999, which fails the speed checks below.
        if (at == std::string::npos) return -999.0;
        const auto f = trace.find(std::string("\"") + field + "\":", at);
        // Skips the field's name, its two quotes and the colon; stod then stops at the first
        // character that is not part of the number.
        return std::stod(trace.substr(f + std::strlen(field) + 3));
    };
    auto walk = [&](long from) {
        const std::string script = dir + "/walk" + std::to_string(from) + ".txt";
        // walk(0) writes "0-9 RIGHT" and walk(1) "1-10 RIGHT", the same length of walk. The
        // temporary stream closes at the end of this statement, so the script is complete on disk
        // before the simulator reads it.
        std::ofstream(script) << from << "-" << from + 9 << " RIGHT\n";
        // Twelve frames reach step 11, so step 10 of the later walk is still traced. The data
        // folder is the temporary one, which keeps the runs away from the user's own save.
        auto r = runProcess("XDG_DATA_HOME='" + dir + "' " + simPath() + " --start level:0 --frames 12 --trace-agent 1" +
                            " --script '" + script + "' --trace -");
        EXPECT_EQ(r.exitCode, 0) << r.err;
        std::remove(script.c_str());
        return r.out;
    };
    const std::string fromZero = walk(0), fromOne = walk(1);
    // Speed already at step 0 shows that the key acted in that very step; the later walk is still
    // at rest there.
    EXPECT_GT(agentAt(fromZero, 0, "vx"), 0) << fromZero;
    EXPECT_EQ(agentAt(fromOne, 0, "vx"), 0) << fromOne;
    EXPECT_GT(agentAt(fromZero, 9, "x"), agentAt(fromZero, 0, "x"));
    // Exact equality is meant: both walks have made the same steps by then, only one step apart in
    // time.
    EXPECT_EQ(agentAt(fromZero, 9, "x"), agentAt(fromOne, 10, "x"));
    std::filesystem::remove_all(dir);
}
