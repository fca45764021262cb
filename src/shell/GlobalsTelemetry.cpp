#include <limits>

#include "engine/log.hpp"
#include "shell/Globals.hpp"

namespace {

// A long session's counters saturate rather than wrap.
int addCounts(int a, int b) {
    long long sum = static_cast<long long>(a) + b;
    if (sum > std::numeric_limits<int>::max()) sum = std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) sum = std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}

// Told once per run of overflow, not once per dropped record.
bool g_capTraced = false;

// With the endpoint unset or unreachable the records only grow: keep the
// newest MAX_DEATHS.
void capDeaths(std::vector<std::string>& deaths) {
    if (deaths.size() <= Globals::MAX_DEATHS) return;
    if (!g_capTraced) {
        engine::trace("Keeping only the latest " + std::to_string(Globals::MAX_DEATHS) + " death records");
        g_capTraced = true;
    }
    deaths.erase(deaths.begin(), deaths.end() - static_cast<std::ptrdiff_t>(Globals::MAX_DEATHS));
}

}  // namespace

void Globals::AddEvent(const std::string& name, int count) {
    if (!Events) Events.emplace();
    auto [it, fresh] = Events->try_emplace(name, 0);
    it->second = addCounts(it->second, count);
    (void)fresh;
}

void Globals::AddDeath(int room, int x, int y) {
    if (!Deaths) {
        Deaths.emplace();
        g_capTraced = false;
    }
    Deaths->push_back(std::to_string(room) + "," + std::to_string(x) + "," + std::to_string(y));
    capDeaths(*Deaths);
}

Globals::TelemetryBatch Globals::takeRecords() {
    TelemetryBatch batch{std::move(Events), std::move(Deaths)};
    Events.reset();
    Deaths.reset();
    return batch;
}

void Globals::restoreRecords(TelemetryBatch batch) {
    if (batch.events) {
        // The returned counts and the ones recorded since add up per name.
        if (Events)
            for (const auto& [name, count] : *Events) {
                auto [it, fresh] = batch.events->try_emplace(name, 0);
                it->second = addCounts(it->second, count);
                (void)fresh;
            }
        Events = std::move(batch.events);
    }
    if (batch.deaths) {
        // The returned deaths happened first.
        if (Deaths) batch.deaths->insert(batch.deaths->end(), Deaths->begin(), Deaths->end());
        Deaths = std::move(batch.deaths);
        capDeaths(*Deaths);
    }
}
