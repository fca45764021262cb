// The simulator with the endpoint set to a server on 127.0.0.1: start-up asks
// for a player id when the save has none, and a flush of the save posts the
// records with the stored id.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "loopback_server.hpp"
#include "test_support.hpp"

namespace fs = std::filesystem;

namespace {

// The blank line (CR LF CR LF) ends the header block, and 4 is its length, so the body starts
// right behind it. The request must contain that blank line.
std::string bodyOf(const std::string& request) { return request.substr(request.find("\r\n\r\n") + 4); }

// The settings are passed as environment variables of the child process alone, so this test's own
// environment stays as it was. The single quotes keep paths with spaces in one shell word; a path
// must not contain a quote itself. A bad exit code doesn't end the test, and stderr is returned
// for the caller's messages.
std::string runSim(const LoopbackServer& server, const std::string& home, const std::string& args) {
    auto r = testing_support::runProcess("XDG_DATA_HOME='" + home + "' KORVENAL_TELEMETRY_URL='" + server.url() +
                                         "' KORVENAL_TELEMETRY_KEY=0123456789ABCDEF0123456789ABC '" +
                                         testing_support::simPath() + "' " + args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return r.err;
}

}  // namespace

TEST(SimTelemetry, AFlushPostsTheRecordsWithTheStoredId) {
    LoopbackServer server;
    server.setDefaultReply(LoopbackServer::reply(200, "ok"));
    std::string home = testing_support::makeTempDir();
    std::string folder = home + "/Vemo Studio/Korvenal";
    fs::create_directories(folder);
    // The number before each string is its length (4 for guid, 8 for player-9), so change both
    // together. The temporary stream closes at the semicolon, which puts the save on disk before
    // the simulator starts.
    std::ofstream(folder + "/KVDE-userData.sol", std::ios::binary) << "oy4:guidy8:player-9g";

    std::string err = runSim(server, home, "--frames 20 --flush-save 5");
    auto requests = server.requests();
    // Exactly one request: with an id in the save, no id request goes out ahead of the post.
    ASSERT_EQ(requests.size(), 1u) << err;
    EXPECT_EQ(bodyOf(requests[0]),
              "{\"gameKey\":\"0123456789ABCDEF0123456789ABC\",\"events\":{\"start_game\":1},"
              "\"action\":\"send_event\",\"playerID\":\"player-9\",\"deaths\":null}");
    fs::remove_all(home);
}

TEST(SimTelemetry, AFreshSaveAsksForAnId) {
    LoopbackServer server;
    server.setDefaultReply(LoopbackServer::reply(200, "new-player"));
    std::string home = testing_support::makeTempDir();

    runSim(server, home, "--frames 5");
    auto requests = server.requests();
    ASSERT_GE(requests.size(), 1u);
    EXPECT_NE(bodyOf(requests[0]).find("\"action\":\"get_guid\",\"playerID\":\"\""), std::string::npos)
        << requests[0];
    fs::remove_all(home);
}
