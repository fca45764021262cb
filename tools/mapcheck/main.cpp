// mapcheck: rejects any room grid that breaks a rule, naming the room, the
// cell and the rule. The build runs it over the compiled grids, so a bad room
// fails the build.
//
//   mapcheck --content DIR --tilesets DIR [--level L]... [--room N]... [--draft STEM:TILESET]...
//            [--whole ID:TILESET]... [--overlay ID:WALLS_ID] [--zero ID:SIZE_ID]... [--stamp FILE]
//            [--report FILE]
//
// --level checks every room of level L (0-5) with its doors and reachability,
// and the start cells of the boss-rush rooms that reuse its grids; --room
// checks one room alone, entered at its start cell and every door. --draft and
// --whole check grids that no room reads (the five layers of a stem, or one
// whole-room text); --overlay checks the boss-2 overlay against its walls;
// --zero checks a grid that must hold only zeros in the size of another.
// --report writes, for every room of the levels checked, how many of its
// doors, coins, gun and health pickups and counted enemies the agent gets to,
// and its hazards, after a note on how the hazards are counted.
#include <cstdio>
#include <exception>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "check.hpp"
#include "hazards.hpp"
#include "load.hpp"
#include "level/RoomTable.hpp"
#include "roomnames.hpp"
#include "tileset.hpp"

namespace {

using mapcheck::Problem;
using roomtable::Layer;

struct Options {
    std::string content, tilesets, stamp, report;
    std::vector<int> levels, rooms;
    std::vector<std::pair<std::string, std::string>> drafts, wholes, overlays, zeros;
};

int usage(const std::string& why) {
    std::fprintf(stderr,
                 "mapcheck: %s\nusage: mapcheck --content DIR --tilesets DIR [--level L]... [--draft STEM:TILESET]... "
                 "[--whole ID:TILESET]... [--overlay ID:WALLS_ID] [--zero ID:SIZE_ID]... [--stamp FILE] "
                 "[--report FILE]\n",
                 why.c_str());
    return 2;
}

bool splitPair(const std::string& v, std::pair<std::string, std::string>& out) {
    size_t colon = v.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == v.size()) return false;
    out = {v.substr(0, colon), v.substr(colon + 1)};
    return true;
}

class Checker {
public:
    explicit Checker(const Options& o) : o_(o) {}

    const rooms::TilesetInfo* tileset(const std::string& name) {
        auto it = sets_.find(name);
        if (it != sets_.end()) return it->second.get();
        std::string error;
        std::optional<rooms::TilesetInfo> info = rooms::loadTileset(o_.tilesets, name, error);
        if (!info) {
            problems.push_back({"tileset " + name, -1, -1, "tileset", error});
            sets_[name] = nullptr;
            return nullptr;
        }
        return (sets_[name] = std::make_unique<rooms::TilesetInfo>(*info)).get();
    }

    std::optional<rooms::IntGrid> layer(const std::string& id, const std::string& roomName) {
        std::optional<std::string> text = rooms::readFile(o_.content + "/" + id);
        if (!text) {
            problems.push_back({roomName, -1, -1, "format", id + ": the grid was not made"});
            return std::nullopt;
        }
        return mapcheck::readLayer(*text, roomName, id, problems);
    }

    void level(int level) {
        std::vector<mapcheck::RoomData> rooms = mapcheck::loadLevel(o_.content, o_.tilesets, level, problems);
        if (rooms.empty()) return;
        std::vector<Problem> p = mapcheck::checkLevel(rooms, 0, mapcheck::gunAgent(), &tallies);
        problems.insert(problems.end(), p.begin(), p.end());
    }

    // One room alone, entered at its start cell and at every door.
    void room(int number) {
        std::optional<mapcheck::RoomData> d = mapcheck::loadRoom(o_.content, o_.tilesets, number, problems);
        if (!d) return;
        std::vector<Problem> p = mapcheck::checkRoomAlone(*d);
        problems.insert(problems.end(), p.begin(), p.end());
    }

    // Grids nobody reads still have to be clean grids of one size, with tiles
    // of their tileset and codes the game knows.
    void spareRoom(const std::string& name, const std::vector<std::pair<std::string, rooms::IntGrid>>& layers,
                   const std::string& set) {
        const rooms::TilesetInfo* info = tileset(set);
        if (!info || layers.empty()) return;
        const rooms::IntGrid& first = layers[0].second;
        for (const auto& [layerName, g] : layers) {
            if (g.cols() != first.cols() || g.rows() != first.rows())
                problems.push_back({name, -1, -1, "size", layerName + " is not the size of " + layers[0].first});
            int limit = 1000;
            if (layerName.find("ack") != std::string::npos || layerName.find("all") != std::string::npos)
                limit = info->tileCount;
            else if (layerName.find("reas") != std::string::npos) limit = 12;
            else if (layerName.find("nem") != std::string::npos) limit = 20;
            else if (layerName.find("reak") != std::string::npos) limit = 9;
            for (int r = 0; r < g.rows(); ++r)
                for (int c = 0; c < g.cols(); ++c)
                    if (g.at(c, r) >= limit) {
                        problems.push_back({name, c, r, "code", layerName + " holds " + std::to_string(g.at(c, r))});
                        r = g.rows();
                        break;
                    }
        }
    }

    void draft(const std::string& stem, const std::string& set) {
        std::vector<std::pair<std::string, rooms::IntGrid>> layers;
        for (Layer l : {Layer::BACK, Layer::WALL, Layer::TREAS, Layer::ENEMY, Layer::BREAK}) {
            const std::string id = roomtable::layerId(stem, l);
            std::optional<rooms::IntGrid> g = layer(id, stem);
            if (!g) return;
            layers.push_back({roomtable::layerWord(l), *g});
        }
        spareRoom(stem, layers, set);
    }

    void whole(const std::string& id, const std::string& set) {
        std::optional<std::string> text = rooms::readFile(o_.content + "/" + id);
        if (!text) {
            problems.push_back({id, -1, -1, "format", "the text was not made"});
            return;
        }
        std::string error;
        auto layers = rooms::readWholeRoom(*text, error);
        if (!layers) {
            problems.push_back({id, -1, -1, "format", error});
            return;
        }
        std::vector<std::pair<std::string, rooms::IntGrid>> named;
        for (const rooms::NamedGrid& g : *layers) named.push_back({g.name, g.grid});
        spareRoom(id, named, set);
    }

    void overlay(const std::string& id, const std::string& wallsId) {
        std::optional<rooms::IntGrid> cheat = layer(id, id);
        std::optional<rooms::IntGrid> walls = layer(wallsId, id);
        if (!cheat || !walls) return;
        if (cheat->cols() != 28 || cheat->rows() != 28) {
            problems.push_back({id, -1, -1, "size", "the overlay must be 28x28"});
            return;
        }
        const rooms::TilesetInfo* tiles = tileset("tiles");
        for (int r = 0; r < cheat->rows(); ++r)
            for (int c = 0; c < cheat->cols(); ++c) {
                const int v = cheat->at(c, r);
                if (tiles && v >= tiles->tileCount)
                    problems.push_back({id, c, r, "tile-range", "overlay tile " + std::to_string(v) + " is beyond tiles"});
                if (v >= 34 && walls->at(c, r) < 34)
                    problems.push_back({id, c, r, "overlay", "the overlay would hide open space"});
            }
    }

    void zero(const std::string& id, const std::string& sizeId) {
        std::optional<rooms::IntGrid> g = layer(id, id);
        std::optional<rooms::IntGrid> size = layer(sizeId, id);
        if (!g || !size) return;
        if (g->cols() != size->cols() || g->rows() != size->rows())
            problems.push_back({id, -1, -1, "size", "the grid is not the size of " + sizeId});
        else if (!g->allZero())
            problems.push_back({id, -1, -1, "code", "the grid must hold only zeros"});
    }

    std::vector<Problem> problems;
    std::vector<mapcheck::ReachTally> tallies;

private:
    const Options& o_;
    std::map<std::string, std::unique_ptr<rooms::TilesetInfo>> sets_;
};

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (i + 1 >= argc) return usage("missing value after " + a);
        const std::string v = argv[++i];
        std::pair<std::string, std::string> pair;
        if (a == "--content") o.content = v;
        else if (a == "--tilesets") o.tilesets = v;
        else if (a == "--stamp") o.stamp = v;
        else if (a == "--report") o.report = v;
        else if (a == "--level") {
            if (v.size() != 1 || v[0] < '0' || v[0] > '9') return usage("--level takes a level index");
            o.levels.push_back(v[0] - '0');
        } else if (a == "--room") {
            o.rooms.push_back(std::atoi(v.c_str()));
        } else if ((a == "--draft" || a == "--whole" || a == "--overlay" || a == "--zero") && splitPair(v, pair)) {
            (a == "--draft" ? o.drafts : a == "--whole" ? o.wholes : a == "--zero" ? o.zeros : o.overlays).push_back(pair);
        } else return usage("unknown option or value: " + a + " " + v);
    }
    if (o.content.empty() || o.tilesets.empty()) return usage("--content and --tilesets are needed");
    try {
        mapcheck::gunAgent();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mapcheck: %s\n", e.what());
        return 2;
    }

    Checker checker(o);
    for (int level : o.levels) checker.level(level);
    for (int room : o.rooms) checker.room(room);
    for (const auto& [stem, set] : o.drafts) checker.draft(stem, set);
    for (const auto& [id, set] : o.wholes) checker.whole(id, set);
    for (const auto& [id, walls] : o.overlays) checker.overlay(id, walls);
    for (const auto& [id, sizeId] : o.zeros) checker.zero(id, sizeId);

    if (!o.report.empty()) {
        std::string text = mapcheck::hazardRulesText() + "\n";
        int complete = 0;
        for (const mapcheck::ReachTally& t : checker.tallies) {
            text += t.text() + "\n";
            if (t.complete()) ++complete;
        }
        text += std::to_string(complete) + " of " + std::to_string(checker.tallies.size()) +
                " rooms have everything reached\n";
        if (!rooms::writeFile(o.report, text)) {
            std::fprintf(stderr, "mapcheck: cannot write %s\n", o.report.c_str());
            return 1;
        }
    }
    for (const Problem& p : checker.problems) std::fprintf(stderr, "mapcheck: %s\n", p.text().c_str());
    if (!checker.problems.empty()) {
        std::fprintf(stderr, "mapcheck: %zu problem(s)\n", checker.problems.size());
        return 1;
    }
    if (!o.stamp.empty()) {
        if (!rooms::writeFile(o.stamp, "ok\n")) {
            std::fprintf(stderr, "mapcheck: cannot write %s\n", o.stamp.c_str());
            return 1;
        }
    }
    return 0;
}
