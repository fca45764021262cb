// Quitting while a request hangs on the wire (an endpoint that accepts and
// never answers): the game lets go of its save slot and closes its window
// before it waits, and waits for the request about a second, no longer.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/platform/headless/headless_platform.hpp"
#include "loopback_server.hpp"
#include "shell/Globals.hpp"
#include "shell/Main.hpp"
#include "shell/VemoAPI.hpp"
#include "startup/Startup.hpp"
#include "test_support.hpp"

namespace {

using Clock = std::chrono::steady_clock;

// A headless window that notes when the game closes it.
class WatchedPlatform : public engine::HeadlessPlatform {
public:
    void closeWindow() override {
        if (!closedAt) closedAt = Clock::now();
    }
    std::optional<Clock::time_point> closedAt;
};

// The environment of one test, put back afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

double millisSince(const timespec& t0) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec - t0.tv_sec) * 1e3 + double(now.tv_nsec - t0.tv_nsec) / 1e6;
}

// A second copy of the game, as far as the slot goes: a process of its own
// that tries the slot's lock every few milliseconds from the moment it
// starts. It exits 0 when it took the lock within `withinMs`, 1 when not.
// Only calls that are safe after a fork.
pid_t startSecondCopy(const std::string& lockFile, double withinMs) {
    const pid_t child = ::fork();
    if (child != 0) return child;
    // Not the game's descriptors: the copy of its lock would hold the lock.
    for (int fd = 3; fd < 4096; ++fd) ::close(fd);
    timespec t0{};
    clock_gettime(CLOCK_MONOTONIC, &t0);
    const timespec pauseBetween{0, 5'000'000};
    while (millisSince(t0) < withinMs) {
        const int fd = ::open(lockFile.c_str(), O_RDWR | O_CLOEXEC);
        if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0) _exit(0);
        if (fd >= 0) ::close(fd);
        nanosleep(&pauseBetween, nullptr);
    }
    _exit(1);
}

}  // namespace

TEST(TelemetryExit, QuittingWithARequestOnTheWireFreesTheSlotAndTheScreenAtOnce) {
    LoopbackServer server;
    server.queueReply(LoopbackServer::reply(200, "too-late"), /*hold=*/true);  // accepts, never answers
    const std::string home = testing_support::makeTempDir();
    ScopedEnv data("XDG_DATA_HOME", home);
    ScopedEnv url(VemoAPI::URL_SETTING, server.url());
    ScopedEnv key(VemoAPI::KEY_SETTING, "0123456789ABCDEF0123456789ABC");

    WatchedPlatform platform;
    Clock::time_point quitAt;
    pid_t secondCopy = -1;
    const int rc = Startup::run(platform, [&](DocumentClass& root) {
        root.game().step();
        // A fresh save: start-up asked the endpoint for a player id.
        ASSERT_TRUE(server.waitForRequests(1));
        ASSERT_TRUE(VemoAPI::busy());
        char real[PATH_MAX];
        ASSERT_NE(::realpath((home + "/Vemo Studio/Korvenal").c_str(), real), nullptr);
        const std::string lockFile = std::string(real) + "/" + Globals::SAVE_NAME + ".sol.lock";
        ASSERT_TRUE(std::filesystem::exists(lockFile));
        // The player quits now; the second copy is started at once.
        secondCopy = startSecondCopy(lockFile, 1000);
        ASSERT_GE(secondCopy, 0);
        quitAt = Clock::now();
    });
    const Clock::time_point endedAt = Clock::now();
    EXPECT_EQ(rc, 0);
    ASSERT_GT(secondCopy, 0);
    int status = 0;
    ::waitpid(secondCopy, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the second copy did not get the slot within 1 s";
    ASSERT_TRUE(platform.closedAt.has_value());
    EXPECT_LT(*platform.closedAt - quitAt, std::chrono::seconds(1));
    // The wait is about a second; a hang here (the request's 15 s) would be
    // the fault, and the bound only tells it apart from a slow machine.
    EXPECT_GE(endedAt - quitAt, std::chrono::milliseconds(900));
    EXPECT_LT(endedAt - quitAt, std::chrono::seconds(5));
    EXPECT_EQ(Globals::guid(), "");  // no answer, no id

    server.release();
    std::filesystem::remove_all(home);
}
