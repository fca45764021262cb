// The online client: posts play records to the maker's web endpoint and asks
// it for a player id. Nothing the player sees depends on it: every failure is
// silent and the records simply wait for the next post.
//
// The endpoint and the game key are settings read from the environment
// (KORVENAL_TELEMETRY_URL, KORVENAL_TELEMETRY_KEY); with either unset every
// request behaves as a failed connection and nothing leaves the machine.
// Requests run one at a time on a worker thread; their replies are handled on
// the main thread at the next game step, so the game never waits on the
// network.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

class VemoAPI {
public:
    VemoAPI() = delete;

    // The endpoint's full address (http://host/api/api.php) and the game key
    // sent with every request; empty until init reads the settings.
    static std::string URL;
    static std::string gameID;

    static constexpr const char* URL_SETTING = "KORVENAL_TELEMETRY_URL";
    static constexpr const char* KEY_SETTING = "KORVENAL_TELEMETRY_KEY";
    static constexpr double CONNECT_TIMEOUT = 10;   // seconds
    static constexpr double DEADLINE = 15;          // seconds for a whole request
    static constexpr std::size_t MAX_REPLY = 4096;  // reply bytes read
    static constexpr std::size_t MAX_ID_LENGTH = 64;
    // At exit, how long a request on the wire may still take, in seconds.
    static constexpr double EXIT_WAIT = 1;

    // Reads the endpoint and the game key (start-up and after a save reset).
    static void init();
    // Both settings are present.
    static bool enabled();

    // Asks the endpoint for a player id; a successful (2xx) answer with the
    // shape of an id becomes the save's "guid" (no flush). Runs after the
    // request in flight, if any.
    static void getGUID();
    // Posts the pending event and death records; without a player id it only
    // traces "missing guid" (off, it says nothing). A send asked for while a request is in flight
    // runs after its reply, with the records as they are then.
    static void sendData();

    // Reply handlers (main thread). onDataGUID sees only the body of a
    // successful (2xx) reply: the body of a redirect or of an error page
    // is never taken for an id.
    static void onDataGUID(const std::string& reply);
    static void onData(const std::string& reply);
    static void onError(const std::string& message);
    static void onStatus(int status);

    // The JSON body of a request: gameKey, events, action, playerID, deaths,
    // in this order, without white space; a missing record is null.
    static std::string requestBody(const std::string& action, const std::string& playerID,
                                   const std::optional<std::map<std::string, int>>& events,
                                   const std::optional<std::vector<std::string>>& deaths);
    // The shape of a player id, as the game sends it and writes it to the
    // trace: 1 to MAX_ID_LENGTH ASCII letters, digits and dashes, so no
    // page of markup, no text with spaces or line ends is ever taken for one.
    static bool isPlayerId(const std::string& text);

    // A request is in flight.
    static bool busy();
    // At exit: waits for the request in flight no longer than EXIT_WAIT,
    // then abandons it; replies that arrive later are not handled. The
    // records still queued are lost with the program.
    static void shutdown();

    static void staticInit();
};
