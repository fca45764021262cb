#include <limits>

#include "shell/Globals.hpp"

void Globals::AddEvent(const std::string& name, int count) {
    if (!Events) Events.emplace();
    auto [it, fresh] = Events->try_emplace(name, 0);
    // A long session's counters saturate rather than wrap.
    long long sum = static_cast<long long>(it->second) + count;
    if (sum > std::numeric_limits<int>::max()) sum = std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) sum = std::numeric_limits<int>::min();
    it->second = static_cast<int>(sum);
    (void)fresh;
}

void Globals::AddDeath(int room, int x, int y) {
    if (!Deaths) Deaths.emplace();
    Deaths->push_back(std::to_string(room) + "," + std::to_string(x) + "," + std::to_string(y));
}
