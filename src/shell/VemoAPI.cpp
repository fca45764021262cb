#include "shell/VemoAPI.hpp"

#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/http.hpp"
#include "engine/log.hpp"
#include "shell/Globals.hpp"

std::string VemoAPI::URL;
std::string VemoAPI::gameID;

namespace {

enum class Action { GetGuid, SendEvent };

std::unique_ptr<engine::HttpClient> g_client;
bool g_inFlight = false;
bool g_wantGuid = false;
bool g_wantSend = false;
// The records carried by the post in flight.
Globals::TelemetryBatch g_batch;
// Replies of requests started before a reset or shutdown are ignored.
unsigned g_generation = 0;

void pump();

void finish(Action action, const engine::HttpReply& reply) {
    g_inFlight = false;
    if (reply.status != 0) VemoAPI::onStatus(reply.status);
    if (action == Action::GetGuid) {
        // A redirect's body ("Moved", a portal's page) is not an answer of
        // the endpoint's: only a 2xx reply may bring an id.
        if (reply.ok && reply.status >= 200 && reply.status < 300) VemoAPI::onDataGUID(reply.body);
        else VemoAPI::onError(reply.ok ? "Http Status #" + std::to_string(reply.status) : reply.error);
    } else {
        if (reply.ok) {
            VemoAPI::onData(reply.body);
        } else {
            // Not delivered: the records go back for the next post.
            Globals::restoreRecords(std::exchange(g_batch, {}));
            VemoAPI::onError(reply.error);
        }
    }
    pump();
}

void post(Action action, std::string body) {
    if (!g_client) g_client = std::make_unique<engine::HttpClient>();
    engine::HttpPost request;
    request.url = VemoAPI::URL;
    request.body = std::move(body);
    request.connectTimeout = VemoAPI::CONNECT_TIMEOUT;
    request.deadline = VemoAPI::DEADLINE;
    request.maxReply = VemoAPI::MAX_REPLY;
    g_inFlight = true;
    const unsigned generation = g_generation;
    g_client->post(std::move(request), [generation, action](const engine::HttpReply& reply) {
        if (generation == g_generation) finish(action, reply);
    });
}

void startGetGuid() {
    // Off: as a failed connection, which changes nothing.
    if (!VemoAPI::enabled()) return;
    post(Action::GetGuid, VemoAPI::requestBody("get_guid", "", std::nullopt, std::nullopt));
}

void startSend() {
    // Off: as a failed connection (the records stay), and a player who never
    // turned telemetry on hears nothing about it.
    if (!VemoAPI::enabled()) return;
    const std::string id = Globals::guid();
    if (id.empty()) {
        engine::trace("missing guid");
        return;
    }
    engine::trace(id);
    g_batch = Globals::takeRecords();
    post(Action::SendEvent, VemoAPI::requestBody("send_event", id, g_batch.events, g_batch.deaths));
}

// Starts what was asked for, one request at a time: the id first, as a post
// needs it.
void pump() {
    while (!g_inFlight) {
        if (g_wantGuid) {
            g_wantGuid = false;
            // Asked for while another request was in flight: its reply may have brought one.
            if (Globals::guid().empty()) startGetGuid();
        } else if (g_wantSend) {
            g_wantSend = false;
            startSend();
        } else {
            return;
        }
    }
}

}  // namespace

void VemoAPI::init() {
    const char* url = std::getenv(URL_SETTING);
    const char* key = std::getenv(KEY_SETTING);
    URL = url ? url : "";
    gameID = key ? key : "";
}

bool VemoAPI::enabled() { return !URL.empty() && !gameID.empty(); }

void VemoAPI::getGUID() {
    g_wantGuid = true;
    pump();
}

void VemoAPI::sendData() {
    g_wantSend = true;
    pump();
}

void VemoAPI::onDataGUID(const std::string& reply) {
    // "1" is the endpoint's refusal; anything that cannot be an id is treated alike.
    if (reply == "1" || !isPlayerId(reply)) return;
    Globals::setGuid(reply);
}

void VemoAPI::onData(const std::string& reply) {
    if (reply == "1") {
        // Refused: the records stay and go with the next post.
        Globals::restoreRecords(std::exchange(g_batch, {}));
        return;
    }
    // Delivered. The next post sends {} and [] even when nothing happened since.
    g_batch = {};
    if (!Globals::Events) Globals::Events.emplace();
    if (!Globals::Deaths) Globals::Deaths.emplace();
}

void VemoAPI::onError(const std::string&) {}

void VemoAPI::onStatus(int) {}

std::string VemoAPI::requestBody(const std::string& action, const std::string& playerID,
                                 const std::optional<std::map<std::string, int>>& events,
                                 const std::optional<std::vector<std::string>>& deaths) {
    using Json = nlohmann::ordered_json;
    Json body = Json::object();
    body["gameKey"] = gameID;
    if (events) {
        Json e = Json::object();
        for (const auto& [name, count] : *events) e[name] = count;
        body["events"] = std::move(e);
    } else {
        body["events"] = nullptr;
    }
    body["action"] = action;
    body["playerID"] = playerID;
    if (deaths) body["deaths"] = Json(*deaths);
    else body["deaths"] = nullptr;
    // Text that is not UTF-8 (a hand-edited key or id) is replaced, never an error.
    return body.dump(-1, ' ', false, Json::error_handler_t::replace);
}

bool VemoAPI::isPlayerId(const std::string& text) {
    if (text.empty() || text.size() > MAX_ID_LENGTH) return false;
    for (char c : text) {
        const bool letterOrDigit = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!letterOrDigit && c != '-') return false;
    }
    return true;
}

bool VemoAPI::busy() { return g_inFlight; }

void VemoAPI::shutdown() {
    if (g_client) g_client->shutdown(EXIT_WAIT);
    ++g_generation;
    g_inFlight = false;
    g_wantGuid = g_wantSend = false;
}

void VemoAPI::staticInit() {
    // Abandon anything still on the wire at once (tests run several games in one process).
    if (g_client) g_client->shutdown(0);
    ++g_generation;
    g_inFlight = false;
    g_wantGuid = g_wantSend = false;
    g_batch = {};
    URL.clear();
    gameID.clear();
}
