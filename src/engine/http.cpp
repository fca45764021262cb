#include "engine/http.hpp"

#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <type_traits>

#include "engine/main_thread.hpp"

namespace engine {

namespace {

long millis(double seconds) {
    if (!(seconds > 0)) return 1;
    return static_cast<long>(std::min(seconds, 86400.0) * 1000.0);
}

std::chrono::steady_clock::duration span(double seconds) { return std::chrono::milliseconds(millis(seconds)); }

struct Sink {
    std::string* body;
    std::size_t cap;
    bool cut = false;
};

std::size_t writeBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const std::size_t n = size * count;
    const std::size_t room = sink->cap - std::min(sink->cap, sink->body->size());
    if (n > room) {
        // Keep what fits and stop reading: a reply never grows past the cap.
        sink->body->append(data, room);
        sink->cut = true;
        return 0;
    }
    sink->body->append(data, n);
    return n;
}

// How long the exchange waits on its sockets at a time before it looks at
// the cancel flag again: a shutdown never waits longer than this for it.
constexpr int POLL_MS = 20;

// libcurl is loaded when the first request goes out, not when the program
// starts: a game with telemetry off never loads it, nor the TLS libraries it
// brings along.
struct Curl {
    decltype(&curl_global_init) global_init = nullptr;
    decltype(&curl_easy_init) easy_init = nullptr;
    decltype(&curl_easy_setopt) easy_setopt = nullptr;
    decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&curl_easy_strerror) easy_strerror = nullptr;
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&curl_slist_append) slist_append = nullptr;
    decltype(&curl_slist_free_all) slist_free_all = nullptr;
    decltype(&curl_multi_init) multi_init = nullptr;
    decltype(&curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&curl_multi_perform) multi_perform = nullptr;
    decltype(&curl_multi_poll) multi_poll = nullptr;
    decltype(&curl_multi_info_read) multi_info_read = nullptr;
    decltype(&curl_multi_strerror) multi_strerror = nullptr;
    decltype(&curl_multi_cleanup) multi_cleanup = nullptr;
    bool ok = false;
};

// Loaded and initialised once, by whichever thread asks first; nullptr when
// libcurl cannot be loaded.
const Curl* curl() {
    static const Curl api = [] {
        Curl c;
        void* lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!lib) return c;
        auto get = [lib](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
            return fn != nullptr;
        };
        c.ok = get(c.global_init, "curl_global_init") && get(c.easy_init, "curl_easy_init") &&
               get(c.easy_setopt, "curl_easy_setopt") &&
               get(c.easy_getinfo, "curl_easy_getinfo") && get(c.easy_strerror, "curl_easy_strerror") &&
               get(c.easy_cleanup, "curl_easy_cleanup") && get(c.slist_append, "curl_slist_append") &&
               get(c.slist_free_all, "curl_slist_free_all") && get(c.multi_init, "curl_multi_init") &&
               get(c.multi_add_handle, "curl_multi_add_handle") &&
               get(c.multi_remove_handle, "curl_multi_remove_handle") &&
               get(c.multi_perform, "curl_multi_perform") && get(c.multi_poll, "curl_multi_poll") &&
               get(c.multi_info_read, "curl_multi_info_read") && get(c.multi_strerror, "curl_multi_strerror") &&
               get(c.multi_cleanup, "curl_multi_cleanup");
        if (c.ok) c.ok = c.global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
        return c;
    }();
    return api.ok ? &api : nullptr;
}

// Runs one transfer to its end, looking at `cancel` between short waits on
// its sockets, so a cancel takes effect at once even while a connection
// hangs (libcurl's own loop would look only about once a second).
CURLcode transfer(const Curl& c, CURL* h, const std::atomic<bool>* cancel, std::string& error) {
    CURLM* m = c.multi_init();
    if (!m) {
        error = "Could not start a request";
        return CURLE_FAILED_INIT;
    }
    CURLcode rc = CURLE_OK;
    CURLMcode mc = c.multi_add_handle(m, h);
    for (int running = 1; mc == CURLM_OK;) {
        mc = c.multi_perform(m, &running);
        if (mc != CURLM_OK || running == 0) break;
        if (cancel && cancel->load()) {
            error = "Cancelled";
            rc = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        mc = c.multi_poll(m, nullptr, 0, POLL_MS, nullptr);
    }
    if (mc != CURLM_OK) {
        error = c.multi_strerror(mc);
        rc = CURLE_FAILED_INIT;
    } else if (rc == CURLE_OK) {
        int left = 0;
        while (CURLMsg* msg = c.multi_info_read(m, &left))
            if (msg->msg == CURLMSG_DONE && msg->easy_handle == h) rc = msg->data.result;
    }
    c.multi_remove_handle(m, h);
    c.multi_cleanup(m);
    return rc;
}

struct Headers {
    const Curl& c;
    curl_slist* list = nullptr;
    void add(const std::string& line) {
        if (curl_slist* next = c.slist_append(list, line.c_str())) list = next;
    }
    ~Headers() { c.slist_free_all(list); }
};

}  // namespace

HttpReply HttpClient::perform(const HttpPost& request, const std::atomic<bool>* cancel) {
    HttpReply reply;
    const Curl* c = curl();
    if (!c) {
        reply.error = "Could not load libcurl";
        return reply;
    }
    CURL* h = c->easy_init();
    if (!h) {
        reply.error = "Could not start a request";
        return reply;
    }
    char errbuf[CURL_ERROR_SIZE] = {};
    Sink sink{&reply.body, request.maxReply};

    // curl adds Host itself; the empty entries remove the headers it would
    // add on its own, and the last two come in the order the endpoint expects.
    Headers headers{*c};
    headers.add("Accept:");
    headers.add("Content-Type:");
    headers.add("Expect:");
    headers.add("Content-Length: " + std::to_string(request.body.size()));
    headers.add("Connection: close");

    c->easy_setopt(h, CURLOPT_URL, request.url.c_str());
    c->easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    c->easy_setopt(h, CURLOPT_PROXY, "");
    c->easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    c->easy_setopt(h, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    c->easy_setopt(h, CURLOPT_POST, 1L);
    c->easy_setopt(h, CURLOPT_POSTFIELDS, request.body.data());
    c->easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    c->easy_setopt(h, CURLOPT_HTTPHEADER, headers.list);
    c->easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, millis(request.connectTimeout));
    c->easy_setopt(h, CURLOPT_TIMEOUT_MS, millis(request.deadline));
    c->easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    c->easy_setopt(h, CURLOPT_FORBID_REUSE, 1L);
    c->easy_setopt(h, CURLOPT_WRITEFUNCTION, writeBody);
    c->easy_setopt(h, CURLOPT_WRITEDATA, &sink);
    c->easy_setopt(h, CURLOPT_ERRORBUFFER, errbuf);

    std::string failure;
    CURLcode rc = transfer(*c, h, cancel, failure);
    long status = 0;
    c->easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    c->easy_cleanup(h);

    reply.status = static_cast<int>(status);
    if (rc == CURLE_WRITE_ERROR && sink.cut) rc = CURLE_OK;  // we stopped reading at the cap
    if (rc != CURLE_OK) {
        reply.error = !failure.empty() ? failure : errbuf[0] ? errbuf : c->easy_strerror(rc);
        reply.body.clear();
    } else if (status < 200 || status >= 400) {
        reply.error = "Http Error #" + std::to_string(status);
        reply.body.clear();
    } else {
        reply.ok = true;
    }
    return reply;
}

HttpClient::HttpClient() = default;

HttpClient::~HttpClient() { shutdown(); }

void HttpClient::post(HttpPost request, Handler done) {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back({std::move(request), std::move(done)});
    if (!worker_.joinable()) worker_ = std::thread([this] { run(); });
    wake_.notify_one();
}

bool HttpClient::idle() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return queue_.empty() && !busy_;
}

void HttpClient::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        // Shutting down still finishes what was posted, unless it gave up waiting.
        if (queue_.empty()) return;
        Job job = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
        busyUntil_ = std::chrono::steady_clock::now() +
                     span(std::max(job.request.deadline, job.request.connectTimeout));
        lock.unlock();
        HttpReply reply = perform(job.request, &cancel_);
        lock.lock();
        busy_ = false;
        if (!stopping_ && job.done)
            MainThread::post([done = std::move(job.done), reply = std::move(reply)] { done(reply); });
        finished_.notify_all();
    }
}

void HttpClient::shutdown(double maxWait) {
    std::thread worker;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        stopping_ = true;
        wake_.notify_all();
        // What was posted (and may already be on the wire) gets its deadline, no more.
        auto limit = std::chrono::steady_clock::now();
        if (busy_) limit = std::max(limit, busyUntil_);
        for (const Job& job : queue_) limit += span(std::max(job.request.deadline, job.request.connectTimeout));
        if (std::isfinite(maxWait)) limit = std::min(limit, std::chrono::steady_clock::now() + span(std::max(0.0, maxWait)));
        finished_.wait_until(lock, limit, [this] { return queue_.empty() && !busy_; });
        // Past its deadline or our patience: abandon the rest.
        queue_.clear();
        cancel_ = true;
        worker = std::move(worker_);
    }
    if (worker.joinable()) worker.join();
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = false;
    cancel_ = false;
}

}  // namespace engine
