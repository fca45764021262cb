/*
 * Parses a tileset description into a TilesetInfo in one pass over its lines, then checks what
 * only the whole text can show. A material line opens an entry and the tile lists after it fill
 * that entry, so a list must stand below its material. loadTileset reads the file and passes its
 * text to readTileset, which touches no file itself. Both report failure as an empty optional with
 * the reason in error.
 */
#include "tileset.hpp"

#include <sstream>

#include "grid.hpp"

namespace rooms {

// The result points into the materials vector, so it is valid only until a material is added or
// the TilesetInfo goes away.
const Material* TilesetInfo::find(const std::string& n) const {
    int i = indexOf(n);
    return i < 0 ? nullptr : &materials[i];
}

int TilesetInfo::indexOf(const std::string& n) const {
    for (size_t i = 0; i < materials.size(); ++i)
        if (materials[i].name == n) return static_cast<int>(i);
    return -1;
}

namespace {

bool readInt(const std::string& word, int& out) {
    // At most six digits, so the value ends at 999999 and std::stoi cannot overflow. A sign fails
    // the digit test below, and out keeps its old value on failure.
    if (word.empty() || word.size() > 6) return false;
    for (char ch : word)
        if (ch < '0' || ch > '9') return false;
    out = std::stoi(word);
    return true;
}

}  // namespace

std::optional<TilesetInfo> readTileset(const std::string& name, const std::string& text, std::string& error) {
    TilesetInfo info;
    info.name = name;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    Material* current = nullptr;
    auto fail = [&](const std::string& what) {
        error = "line " + std::to_string(lineNo) + ": " + what;
        return std::nullopt;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        // A # cuts the line even inside a word: "fill 12#3" reads as "fill 12".
        if (size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string s; words >> s;) w.push_back(s);
        if (w.empty()) continue;
        if (w[0] == "tiles") {
            if (w.size() != 2 || !readInt(w[1], info.tileCount) || info.tileCount < 1)
                return fail("expected \"tiles <count>\"");
        } else if (w[0] == "walls") {
            if (w.size() != 2 || w[1] != "all-solid") return fail("expected \"walls all-solid\"");
            info.allSolid = true;
        } else if (w[0] == "material") {
            if (w.size() != 3) return fail("expected \"material <name> solid|deco|back|prop\"");
            if (info.find(w[1])) return fail("material " + w[1] + " is described twice");
            Material m;
            m.name = w[1];
            if (w[2] == "solid") m.kind = MaterialKind::SOLID;
            else if (w[2] == "deco") m.kind = MaterialKind::DECO;
            else if (w[2] == "back") m.kind = MaterialKind::BACK;
            else if (w[2] == "prop") m.kind = MaterialKind::PROP;
            else return fail("unknown kind " + w[2]);
            // Tile 0 is valid, so -1 marks an entry that no masks line has set; the check after
            // the loop looks for it.
            for (int& t : m.masks) t = -1;
            info.materials.push_back(m);
            // Taken again after each push_back, which may move the elements and leave the earlier
            // pointer dangling.
            current = &info.materials.back();
        } else if (w[0] == "masks" || w[0] == "fill" || w[0] == "deep" || w[0] == "top-decor" ||
                   w[0] == "bottom-decor") {
            if (!current) return fail(w[0] + " outside a material");
            std::vector<int> tiles;
            // Holds the number after either closing word; -1 means none was given, as 0 is a valid
            // chance.
            int chance = -1;
            for (size_t i = 1; i < w.size(); ++i) {
                if (w[i] == "chance" || w[i] == "distance") {
                    // The word and its number must come last: in "deep 4 5 distance 2", i is 3 and
                    // w.size() is 5.
                    if (i + 2 != w.size() || !readInt(w[i + 1], chance) || chance > 100)
                        return fail("expected \"" + w[i] + " <number>\" at the end");
                    break;
                }
                int t;
                if (!readInt(w[i], t)) return fail("\"" + w[i] + "\" is not a tile number");
                // Once "tiles 100" has been read, 99 passes and 100 fails.
                if (info.tileCount && t >= info.tileCount)
                    return fail("tile " + w[i] + " is beyond the " + std::to_string(info.tileCount) + " tiles");
                tiles.push_back(t);
            }
            if (tiles.empty()) return fail(w[0] + " lists no tile");
            if (w[0] == "masks") {
                if (tiles.size() != 16) return fail("masks needs 16 tiles");
                // The position in the line is the neighbour mask: the sixth tile, index 5 (1 + 4),
                // joins above and below.
                for (int i = 0; i < 16; ++i) current->masks[i] = tiles[i];
            } else if (w[0] == "fill") {
                // A repeated list replaces the earlier one.
                current->fill = tiles;
            } else if (w[0] == "deep") {
                // Refuses both a missing distance (-1) and a distance of 0.
                if (chance < 1) return fail("deep needs \"distance <cells>\"");
                current->deep = tiles;
                current->deepDistance = chance;
            } else {
                if (chance < 0) return fail(w[0] + " needs \"chance <percent>\"");
                Decor& d = w[0] == "top-decor" ? current->topDecor : current->bottomDecor;
                d.tiles = tiles;
                d.chance = chance;
            }
        } else {
            return fail("unknown word " + w[0]);
        }
    }
    if (info.tileCount < 1) {
        error = "no \"tiles <count>\" line";
        return std::nullopt;
    }
    // Checked after the loop because the walls line may follow the materials.
    for (const Material& m : info.materials) {
        if (info.allSolid && m.kind == MaterialKind::DECO) {
            error = "material " + m.name + ": every wall tile of this tileset is solid, decoration belongs to the back";
            return std::nullopt;
        }
        for (int t : m.masks)
            if (t < 0) {
                error = "material " + m.name + " has no masks line";
                return std::nullopt;
            }
    }
    return info;
}

std::optional<TilesetInfo> loadTileset(const std::string& dir, const std::string& name, std::string& error) {
    const std::string path = dir + "/" + name + ".txt";
    std::optional<std::string> text = readFile(path);
    if (!text) {
        error = path + ": cannot be read";
        return std::nullopt;
    }
    std::optional<TilesetInfo> info = readTileset(name, *text, error);
    if (!info) error = path + ": " + error;
    return info;
}

}  // namespace rooms
