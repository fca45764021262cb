// The online client against a server on 127.0.0.1: the request bytes of both
// actions, what each reply does to the player id and the records, records
// made while a post is on the wire, the game loop stepping while the server
// is slow, and the settings that keep everything on the machine.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "engine/main_thread.hpp"
#include "engine/state.hpp"
#include "engine/value.hpp"
#include "loopback_server.hpp"
#include "shell/Globals.hpp"
#include "shell/VemoAPI.hpp"
#include "test_support.hpp"

namespace {

using Events = std::map<std::string, int>;
using Deaths = std::vector<std::string>;

// A made-up key of the right form.
const char* const KEY = "0123456789ABCDEF0123456789ABC";

// The client and Globals keep their state in statics that outlive a test, so each test resets them
// before and after. The server is a member: gtest builds a new fixture per test, which gives each
// one an empty request list and a port of its own.
class Telemetry : public ::testing::Test {
protected:
    void SetUp() override {
        reset();
        configure(server.url().c_str(), KEY);
    }
    // The environment belongs to the whole process, so a URL left behind would reach later tests.
    // The server member is destroyed after this, so the client is reset while its endpoint still
    // exists.
    void TearDown() override {
        reset();
        ::unsetenv(VemoAPI::URL_SETTING);
        ::unsetenv(VemoAPI::KEY_SETTING);
    }
    static void reset() {
        VemoAPI::staticInit();
        Globals::staticInit();
        engine::MainThread::clear();
    }
    // A null argument removes the variable instead of setting it empty. init() comes last because
    // it has to see the new values, and tests call this again in mid-test to switch to another
    // server.
    static void configure(const char* url, const char* key) {
        if (url) ::setenv(VemoAPI::URL_SETTING, url, 1);
        else ::unsetenv(VemoAPI::URL_SETTING);
        if (key) ::setenv(VemoAPI::KEY_SETTING, key, 1);
        else ::unsetenv(VemoAPI::KEY_SETTING);
        VemoAPI::init();
    }
    // Gives the main thread its turns until nothing is in flight (and the
    // server has seen at least `requests` requests).
    static void settle(const LoopbackServer* server = nullptr, std::size_t requests = 0) {
        // A client that gets stuck fails the test after 20 seconds instead of hanging the run.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // busy() covers what is in flight now. The request count covers a post still waiting for
        // its turn, which has not reached the server yet.
        auto waiting = [&] { return VemoAPI::busy() || (server && server->requests().size() < requests); };
        while (waiting() && std::chrono::steady_clock::now() < until) {
            // Replies take effect in the main thread's turn. Without this call busy() would stay
            // true until the deadline, however fast the server answers.
            engine::MainThread::runPending();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // A failed ASSERT leaves just this helper, and the calling test goes on. The request count
        // isn't checked here either, so tests that need an exact number assert it themselves.
        ASSERT_FALSE(VemoAPI::busy());
    }
    // Builds the complete expected request, so a changed, added or reordered header shows up as a
    // difference. The port varies from run to run and the length counts the body's bytes, hence
    // both are computed.
    std::string wire(const std::string& body) const {
        return "POST /api/api.php HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server.port()) +
               "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    }
    static std::string bodyOf(const std::string& request) { return request.substr(request.find("\r\n\r\n") + 4); }
    // Needs at least one request to have arrived, since back() on an empty vector is undefined.
    // Call settle() first.
    std::string lastBody() const { return bodyOf(server.requests().back()); }

    LoopbackServer server;
};

}  // namespace

TEST_F(Telemetry, RequestsGoOutByteForByte) {
    VemoAPI::getGUID();
    settle();
    // Set by hand once the first exchange is over, so the second body does not depend on how the
    // server answered the id request.
    Globals::setGuid("player-7");
    // Counts for one name add up: three times 1 is sent as "killed_enemy":3, not as three entries.
    for (int i = 0; i < 3; ++i) Globals::AddEvent("killed_enemy", 1);
    Globals::AddEvent("start_boss_rush", Globals::CurrentDifficulty);  // easy: the name with 0
    Globals::AddDeath(12, 96, 40);
    VemoAPI::sendData();
    settle();
    auto requests = server.requests();
    // The two bodies share one layout. Containers not yet created are sent as null in the id
    // request, while an event whose count is 0 still appears in the post by name.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0], wire(std::string("{\"gameKey\":\"") + KEY +
                                "\",\"events\":null,\"action\":\"get_guid\",\"playerID\":\"\",\"deaths\":null}"));
    EXPECT_EQ(requests[1], wire(std::string("{\"gameKey\":\"") + KEY +
                                "\",\"events\":{\"killed_enemy\":3,\"start_boss_rush\":0},\"action\":\"send_event\","
                                "\"playerID\":\"player-7\",\"deaths\":[\"12,96,40\"]}"));
}

TEST_F(Telemetry, BodiesEscapeWhatTheyCarry) {
    // The value is k, a quote and a backslash; in the body the last two each gain a backslash. The
    // expected text below is escaped once more for C++, which is why the backslashes pile up.
    VemoAPI::gameID = "k\"\\";
    EXPECT_EQ(VemoAPI::requestBody("send_event", "a\tb", Events{{"a\"b\\c\n\x01", 1}}, Deaths{"1,2,3"}),
              "{\"gameKey\":\"k\\\"\\\\\",\"events\":{\"a\\\"b\\\\c\\n\\u0001\":1},\"action\":\"send_event\","
              "\"playerID\":\"a\\tb\",\"deaths\":[\"1,2,3\"]}");
    // Bytes that are not text (a hand-edited save) never stop a post.
    std::string body = VemoAPI::requestBody("send_event", "\xff\xfe", std::nullopt, std::nullopt);
    // Checks that a body is still built and has its id field. What the two bytes turn into is left
    // open.
    EXPECT_NE(body.find("\"playerID\":\""), std::string::npos);
}

// An id is stored when the status is 200 and the body is 1 to 64 letters, digits or hyphens, with
// nothing trimmed. Both conditions matter: "from-redirect" and "abc" have the right shape but come
// with 301 and 500. The body "1" has the shape too, yet it is the server's refusal. The binary
// case passes its length, 5, because the string would otherwise end at the embedded zero byte.
TEST_F(Telemetry, PlayerIdReplies) {
    struct Case {
        const char* name;
        std::string raw;
        std::string stored;  // "": none, and the id is asked for again at the next start
    };
    const Case cases[] = {
        {"an id", LoopbackServer::reply(200, "abc-123"), "abc-123"},
        {"a UUID", LoopbackServer::reply(200, "123e4567-E89B-12d3-a456-426614174000"),
         "123e4567-E89B-12d3-a456-426614174000"},
        {"chunked", LoopbackServer::chunkedReply(200, "chunk-id"), "chunk-id"},
        {"64 characters", LoopbackServer::reply(200, std::string(64, 'a')), std::string(64, 'a')},
        {"refused", LoopbackServer::reply(200, "1"), ""},
        {"a captive portal's page", LoopbackServer::reply(200, "<html><body>Please log in</body></html>"), ""},
        {"a redirect's body", LoopbackServer::reply(302, "Moved"), ""},
        {"an id in a redirect", LoopbackServer::reply(301, "from-redirect"), ""},
        {"no content", LoopbackServer::reply(204, ""), ""},
        {"server error", LoopbackServer::reply(500, "abc"), ""},
        {"empty", LoopbackServer::reply(200, ""), ""},
        {"65 characters", LoopbackServer::reply(200, std::string(65, 'a')), ""},
        {"far over the reply cap", LoopbackServer::reply(200, std::string(100000, 'a')), ""},
        {"binary", LoopbackServer::reply(200, std::string("\x01id\0x", 5)), ""},
        {"a line end", LoopbackServer::reply(200, "id\n"), ""},
        {"a space", LoopbackServer::reply(200, "player 7"), ""},
        {"other punctuation", LoopbackServer::reply(200, "id_7"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this reset the 64-character id stored by one case could still be there when the
        // next, refused case compares against "".
        Globals::staticInit();  // a save without an id
        server.queueReply(c.raw);
        VemoAPI::getGUID();
        settle();
        EXPECT_EQ(Globals::guid(), c.stored);
    }
}

TEST_F(Telemetry, AStoredIdOfAnotherShapeIsNeitherSentNorKept) {
    // An older game kept a portal's page as the id: it counts as none, so
    // nothing is posted with it and the next start asks for a new one.
    server.setDefaultReply(LoopbackServer::reply(200, "new-id"));
    Globals::setGuid("<html><body>Please log in</body></html>");
    // The bad id already reads back as empty here, before any request is made.
    EXPECT_EQ(Globals::guid(), "");
    Globals::AddEvent("died", 1);
    testing::internal::CaptureStderr();
    VemoAPI::sendData();
    // The complaint comes from within sendData() itself, as the capture ends before the main
    // thread gets another turn.
    EXPECT_NE(testing::internal::GetCapturedStderr().find("missing guid"), std::string::npos);
    EXPECT_TRUE(server.requests().empty());
    // The skipped post must not consume the record; it stays for a later one.
    EXPECT_EQ(*Globals::Events, (Events{{"died", 1}}));
    VemoAPI::getGUID();
    settle(&server, 1);
    EXPECT_EQ(Globals::guid(), "new-id");
}

// Any reply other than a refusal or a server error counts as delivery here. That makes 302 with
// "ok" a success for a post, although a 302 never yields a player id. After a failure the records
// must be back exactly as they were.
TEST_F(Telemetry, PostRepliesKeepOrClearTheRecords) {
    struct Case {
        const char* name;
        std::string raw;  // empty: nothing listens
        bool delivered;
    };
    const Case cases[] = {
        {"accepted", LoopbackServer::reply(200, "ok"), true},
        {"refused", LoopbackServer::reply(200, "1"), false},
        {"server error", LoopbackServer::reply(500, "ok"), false},
        {"a 3xx body is a reply", LoopbackServer::reply(302, "ok"), true},
        {"no server", "", false},
    };
    // Taking the address of a server that has just been destroyed gives a well-formed URL with a
    // port nobody listens on, so the connection fails.
    std::string closed;
    {
        LoopbackServer gone;
        closed = gone.url();
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Globals::staticInit();
        configure(c.raw.empty() ? closed.c_str() : server.url().c_str(), KEY);
        if (!c.raw.empty()) server.queueReply(c.raw);
        Globals::setGuid("p");
        Globals::AddEvent("died", 1);
        Globals::AddDeath(1, 2, 3);
        VemoAPI::sendData();
        // The post counts as in flight from the moment of the call, before the main thread has had
        // a turn, so settle() cannot return too early.
        EXPECT_TRUE(VemoAPI::busy());
        settle();
        // Both outcomes leave the containers present: empty after delivery, refilled after a
        // failure. The dereferences below rely on it.
        ASSERT_TRUE(Globals::Events && Globals::Deaths);
        if (c.delivered) {
            EXPECT_EQ(*Globals::Events, Events{});
            EXPECT_EQ(*Globals::Deaths, Deaths{});
        } else {
            EXPECT_EQ(*Globals::Events, (Events{{"died", 1}}));
            EXPECT_EQ(*Globals::Deaths, Deaths{"1,2,3"});
        }
    }
}

// The body tells "nothing recorded yet" from "all delivered". The first post carries deaths as
// null because no death was ever added; once it is acknowledged, both containers exist but are
// empty, so the second post carries {} and [].
TEST_F(Telemetry, AnAcknowledgedPostLeavesEmptyRecordsBehind) {
    server.setDefaultReply(LoopbackServer::reply(200, "thanks"));
    Globals::setGuid("p");
    Globals::AddEvent("start_game", 1);
    VemoAPI::sendData();
    settle();
    EXPECT_NE(lastBody().find("\"events\":{\"start_game\":1}"), std::string::npos) << lastBody();
    EXPECT_NE(lastBody().find("\"deaths\":null}"), std::string::npos) << lastBody();  // before the first death
    VemoAPI::sendData();
    settle();
    EXPECT_NE(lastBody().find("\"events\":{},"), std::string::npos) << lastBody();
    EXPECT_NE(lastBody().find("\"deaths\":[]}"), std::string::npos) << lastBody();
}

// The first post takes away 3 kills and the death 1,1,1; while it is held, 2 kills, 1 gold and the
// death 2,0,0 are added. If it is refused, the next post carries 3 + 2 = 5 kills and both deaths,
// oldest first. If it is accepted, it carries just the new records. The gold was counted
// afterwards, so it is 1 either way.
TEST_F(Telemetry, RecordsMadeWhileAPostIsOnTheWire) {
    struct Case {
        const char* name;
        std::string reply;
        std::string nextEvents, nextDeaths;
        std::size_t keptDeaths;
    };
    const Case cases[] = {
        // Refused: the batch comes back in front, counts added per name.
        {"refused", "1", "{\"collected_gold\":1,\"killed_enemy\":5}", "[\"1,1,1\",\"2,0,0\"]", 2},
        {"accepted", "ok", "{\"collected_gold\":1,\"killed_enemy\":2}", "[\"2,0,0\"]", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A server per case starts unreleased and with an empty request list, so the hold and the
        // counts below apply to this case alone.
        LoopbackServer slow;
        configure(slow.url().c_str(), KEY);
        Globals::staticInit();
        Globals::setGuid("p");
        slow.queueReply(LoopbackServer::reply(200, c.reply), /*hold=*/true);
        for (int i = 0; i < 3; ++i) Globals::AddEvent("killed_enemy", 1);
        Globals::AddDeath(1, 1, 1);
        VemoAPI::sendData();
        // The first request must have arrived before new records are made, otherwise the test
        // would not show that they stay out of it.
        ASSERT_TRUE(slow.waitForRequests(1));
        // The records left with the post; new ones start fresh containers.
        EXPECT_FALSE(Globals::Events || Globals::Deaths);
        Globals::AddEvent("killed_enemy", 2);
        Globals::AddEvent("collected_gold", 1);
        Globals::AddDeath(2, 0, 0);
        // A second post is not sent alongside the first. Even after a turn of the main thread the
        // server has seen one request; the waiting one goes out once the held reply has been
        // handled.
        VemoAPI::sendData();  // waits for the reply
        engine::MainThread::runPending();
        EXPECT_EQ(slow.requests().size(), 1u);
        slow.release();
        settle(&slow, 2);
        ASSERT_EQ(slow.requests().size(), 2u);
        std::string body = bodyOf(slow.requests()[1]);
        EXPECT_NE(body.find("\"events\":" + c.nextEvents + ","), std::string::npos) << body;
        EXPECT_NE(body.find("\"deaths\":" + c.nextDeaths + "}"), std::string::npos) << body;
        // The second post was refused (the server's default): its records are kept.
        ASSERT_TRUE(Globals::Deaths);
        EXPECT_EQ(Globals::Deaths->size(), c.keptDeaths);
    }
}

namespace {
// Counts the game's steps and passes each on to the base class, so the state otherwise behaves as
// usual.
class CountingState : public engine::State {
public:
    int updates = 0;
    void update(double elapsed) override {
        ++updates;
        engine::State::update(elapsed);
    }
};
}  // namespace

TEST_F(Telemetry, TheGameKeepsSteppingWhileTheServerIsSlow) {
    auto state = std::make_shared<CountingState>();
    // The factory hands out the very object the test holds, so the counter can be read while the
    // game runs.
    testing_support::HeadlessGame game([state] { return state; });
    server.queueReply(LoopbackServer::reply(200, "ok"), /*hold=*/true);
    Globals::setGuid("p");
    Globals::AddEvent("play_time", 42);
    VemoAPI::sendData();
    ASSERT_TRUE(server.waitForRequests(1));
    // The reply is still held back, so a client that waited for it on the game's thread would
    // block these steps.
    game.steps(180);
    EXPECT_EQ(state->updates, 180);
    EXPECT_TRUE(VemoAPI::busy());
    EXPECT_FALSE(Globals::Events.has_value());  // on the wire

    server.release();
    // The reply is handled inside a step of the game, not in between.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (VemoAPI::busy() && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // The sleep gives the reply time to arrive without a step being run. If it were handled on
        // another thread, Events could reappear here, before the step below.
        EXPECT_FALSE(Globals::Events.has_value());
        game.steps(1);
    }
    EXPECT_FALSE(VemoAPI::busy());
    ASSERT_TRUE(Globals::Events.has_value());
    EXPECT_TRUE(Globals::Events->empty());
}

TEST_F(Telemetry, WithoutAPlayerIdNothingIsPosted) {
    Globals::AddEvent("died", 1);
    testing::internal::CaptureStderr();
    VemoAPI::sendData();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("missing guid"), std::string::npos);
    // Nothing is queued for later either: without an id the request is dropped at once and the
    // records stay where they are.
    EXPECT_FALSE(VemoAPI::busy());
    EXPECT_EQ(*Globals::Events, (Events{{"died", 1}}));
    EXPECT_TRUE(server.requests().empty());
}

// The id is read when the post goes out, not when it is asked for. At the time of the sendData()
// call there is none, but the id request under way makes the post wait instead of failing with
// "missing guid".
TEST_F(Telemetry, APostAskedForDuringTheIdRequestUsesTheNewId) {
    server.queueReply(LoopbackServer::reply(200, "fresh-id"), /*hold=*/true);
    server.setDefaultReply(LoopbackServer::reply(200, "ok"));
    VemoAPI::getGUID();
    ASSERT_TRUE(server.waitForRequests(1));
    Globals::AddEvent("start_game", 1);
    VemoAPI::sendData();
    server.release();
    settle(&server, 2);
    ASSERT_EQ(server.requests().size(), 2u);
    EXPECT_EQ(Globals::guid(), "fresh-id");
    EXPECT_NE(lastBody().find("\"action\":\"send_event\",\"playerID\":\"fresh-id\""), std::string::npos) << lastBody();
    EXPECT_TRUE(Globals::Events->empty());
}

// Both settings are needed; with one missing the client counts as off. Recording still works, so
// the records stay in Globals, but neither call starts a request.
TEST_F(Telemetry, NoEndpointConfiguredSendsNothing) {
    struct Case {
        const char* name;
        bool url, key;
    };
    const Case cases[] = {{"nothing set", false, false}, {"no URL", false, true}, {"no key", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Globals::staticInit();
        configure(c.url ? server.url().c_str() : nullptr, c.key ? KEY : nullptr);
        EXPECT_FALSE(VemoAPI::enabled());
        VemoAPI::getGUID();
        EXPECT_FALSE(VemoAPI::busy());
        EXPECT_EQ(Globals::guid(), "");
        // Off means silent: not even the missing player id is mentioned.
        testing::internal::CaptureStderr();
        // Called once without an id and once with an id and records, as the first would normally
        // complain and the second would normally post.
        VemoAPI::sendData();
        Globals::setGuid("p");
        Globals::AddEvent("died", 1);
        Globals::AddDeath(1, 2, 3);
        VemoAPI::sendData();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_FALSE(VemoAPI::busy());
        EXPECT_EQ(*Globals::Events, (Events{{"died", 1}}));
        EXPECT_EQ(*Globals::Deaths, Deaths{"1,2,3"});
    }
    // Nothing is ever posted later either: the client never started.
    engine::MainThread::runPending();
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(Telemetry, DeathRecordsAreCapped) {
    testing::internal::CaptureStderr();
    // Runs from 0 to MAX_DEATHS + 1 inclusive, which is two records more than fit. With the cap at
    // 10000 that makes 10002, so records 0 and 1 are dropped and the list spans 2 to 10001.
    for (int i = 0; i <= static_cast<int>(Globals::MAX_DEATHS) + 1; ++i) Globals::AddDeath(i, 0, 0);
    std::string err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(Globals::Deaths->size(), Globals::MAX_DEATHS);
    EXPECT_EQ(Globals::Deaths->front(), "2,0,0");  // the oldest went
    EXPECT_EQ(Globals::Deaths->back(), "10001,0,0");
    // First and last position being equal means one occurrence, but also holds when the text is
    // absent; the next check rules that out.
    EXPECT_EQ(err.find("death records"), err.rfind("death records"));  // told once
    EXPECT_NE(err.find("death records"), std::string::npos);

    // A refused batch coming back in front of newer records keeps the newest.
    Globals::TelemetryBatch batch = Globals::takeRecords();
    Globals::AddDeath(-1, -2, -3);
    // The 10000 restored records and the new one make 10001. The oldest, 2,0,0, is dropped, so the
    // list starts at 3,0,0 and the record made in the meantime stays last.
    Globals::restoreRecords(std::move(batch));
    ASSERT_EQ(Globals::Deaths->size(), Globals::MAX_DEATHS);
    EXPECT_EQ(Globals::Deaths->front(), "3,0,0");
    EXPECT_EQ(Globals::Deaths->back(), "-1,-2,-3");
}
