/*
 * Compiles room text in two stages: parse walks the lines as a small state machine and fills a
 * Source, then build turns its characters into tile numbers. The tilesets are loaded at the
 * "legend" line, after the header, so that each assignment can be checked against them as it is
 * read. In build the order counts: backs are spread under walls, distances from open space are
 * measured, tiles are chosen from both, and decoration fills cells that are still free. The first
 * failure stores a message with its line number and ends the compile without a result. Variation
 * comes from a hash of cell and seed, so equal input gives equal grids.
 */
#include "source.hpp"

#include <algorithm>
#include <cstdint>
#include <map>
#include <sstream>

namespace rooms {
namespace {

// What one character of a grid means.
struct Meaning {
    // Wall: -1 nothing; material index (tile = -1) or an explicit tile number.
    int wallMaterial = -1, wallTile = -1;
    // The same pair as for the wall. If a character sets both a material and a tile number, the
    // material wins, because build takes the number first and then replaces it.
    int backMaterial = -1, backTile = -1;
    bool backSet = false;  // the character says something about the back
    // Copied into the layer grids unchanged. Zero is also what the decoration step takes as
    // "nothing here".
    int treas = 0, enemy = 0, brk = 0, water = 0;
    bool door = false, start = false;
};

// What parse collects. The grids stay as raw text until build, so the back-legend can come after
// the map, and widths are checked once all rows are known.
struct Source {
    std::vector<int> rooms;
    std::string tileset, backTileset;
    bool water = false, overlaySolid = false, extraWallColumn = false;
    std::uint32_t seed = 0;
    // Kept apart so that one character can mean different things in the map and in the back grid.
    std::map<char, Meaning> legend, backLegend;
    std::vector<std::string> map, back;
    int mapLine = 0, backLine = 0;
};

// Mixes position, seed and salt into a repeatable value; unsigned arithmetic wraps, so large
// products are well defined. The salt keeps separate choices for one cell from following each
// other, and seed + 1 lets seed 0 contribute too. Changing a constant or a salt changes the look
// of existing rooms.
std::uint32_t cellHash(int c, int r, std::uint32_t seed, std::uint32_t salt) {
    std::uint32_t h = static_cast<std::uint32_t>(c) * 73856093u ^ static_cast<std::uint32_t>(r) * 19349663u ^
                      (seed + 1) * 83492791u ^ salt * 2654435761u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}

// Accepts one to four digits and no sign, so values run from 0 to 9999 and stoi cannot overflow or
// throw. On failure out is left untouched.
bool readNumber(const std::string& s, int& out) {
    if (s.empty() || s.size() > 4) return false;
    for (char ch : s)
        if (ch < '0' || ch > '9') return false;
    out = std::stoi(s);
    return true;
}

// Serves a single source: parse appends to src_, so a second run would mix two rooms. It only
// refers to the loader and the error string, which must outlive it.
class Compiler {
public:
    Compiler(const TilesetLoader& loader, std::string& error) : loader_(loader), error_(error) {}

    std::optional<CompiledRoom> run(const std::string& text) {
        if (!parse(text)) return std::nullopt;
        return build();
    }

private:
    const TilesetLoader& loader_;
    std::string& error_;
    Source src_;
    // Null until the "legend" line has been handled, which parse uses to tell whether a legend
    // came first. The tilesets belong to whoever supplied the loader and must stay alive during
    // the compile.
    const TilesetInfo* wallSet_ = nullptr;
    const TilesetInfo* backSet_ = nullptr;

    // Returns false so that a parsing step can report and leave in one statement. build has a
    // different return type, so it ignores the result and returns nullopt itself.
    bool fail(int line, const std::string& what) {
        error_ = "line " + std::to_string(line) + ": " + what;
        return false;
    }

    bool parseAssignment(int line, const std::string& word, Meaning& m) {
        // The assignment inside the return sets the flag and yields true, meaning success.
        if (word == "door") return m.door = true;
        if (word == "start") return m.start = true;
        size_t eq = word.find('=');
        if (eq == std::string::npos) return fail(line, "unknown assignment \"" + word + "\"");
        const std::string key = word.substr(0, eq), value = word.substr(eq + 1);
        int n = 0;
        if (key == "wall" || key == "back") {
            const bool wall = key == "wall";
            const TilesetInfo* set = wall ? wallSet_ : backSet_;
            // The references pick the wall or back fields once, so the checks below serve both
            // keys.
            int& material = wall ? m.wallMaterial : m.backMaterial;
            int& tile = wall ? m.wallTile : m.backTile;
            if (!wall) m.backSet = true;
            // Leaves both indexes as they are, normally -1. In the back legend this still has an
            // effect: build copies the -1 values over what the map gave and so clears the cell's
            // back.
            if (value == "none") return true;
            // Numbers are tried before names, so a material whose name is one to four digits could
            // not be selected. With 96 tiles, 95 is accepted and 96 is refused.
            if (readNumber(value, n)) {
                if (n >= set->tileCount)
                    return fail(line, "tile " + value + " is beyond the " + std::to_string(set->tileCount) +
                                          " tiles of " + set->name);
                tile = n;
                return true;
            }
            material = set->indexOf(value);
            if (material < 0) return fail(line, "tileset " + set->name + " has no material \"" + value + "\"");
            const MaterialKind kind = set->materials[material].kind;
            // BACK and PROP belong to the Back layer and every other kind to the wall. Mixing them
            // is refused because build handles the two groups with different joining rules.
            const bool backKind = kind == MaterialKind::BACK || kind == MaterialKind::PROP;
            if (wall && backKind) return fail(line, "material " + value + " is a back material, not a wall");
            if (!wall && !backKind) return fail(line, "material " + value + " is a wall material, not a back");
            return true;
        }
        if (!readNumber(value, n)) return fail(line, "\"" + value + "\" is not a number");
        if (key == "treas") m.treas = n;
        else if (key == "enemy") m.enemy = n;
        else if (key == "break") m.brk = n;
        else if (key == "water") m.water = n;
        else return fail(line, "unknown assignment \"" + key + "\"");
        return true;
    }

    // Runs at the "legend" line, so the header lines may stand in any order. A loader failure is
    // reported at that line too.
    bool loadTilesets(int line) {
        if (src_.tileset.empty()) return fail(line, "the header names no tileset");
        std::string err;
        wallSet_ = loader_(src_.tileset, err);
        if (!wallSet_) return fail(line, err);
        // Without a separate back tileset both pointers are the same, which build tests before it
        // draws wall decoration into the Back layer.
        backSet_ = wallSet_;
        if (!src_.backTileset.empty()) {
            backSet_ = loader_(src_.backTileset, err);
            if (!backSet_) return fail(line, err);
        }
        return true;
    }

    bool parse(const std::string& text) {
        std::vector<std::string> lines;
        {
            std::istringstream in(text);
            for (std::string l; std::getline(in, l);) {
                // Removes the carriage return of Windows line endings, which would otherwise count
                // as a column in each grid row and keep "end" from matching.
                if (!l.empty() && l.back() == '\r') l.pop_back();
                lines.push_back(l);
            }
        }
        // The usual path is HEADER, LEGEND, MAP, AFTER, then optionally BACKLEGEND, BACK and AFTER
        // again.
        enum { HEADER, LEGEND, MAP, BACKLEGEND, BACK, AFTER } section = HEADER;
        std::map<char, Meaning>* legend = nullptr;
        for (size_t i = 0; i < lines.size(); ++i) {
            const int lineNo = static_cast<int>(i) + 1;
            const std::string& raw = lines[i];
            // Grid rows are taken before any splitting, comment or keyword handling, so spaces
            // count as cells and a row may spell a keyword. Only a line that is exactly "end"
            // closes the grid.
            if (section == MAP || section == BACK) {
                if (raw == "end") {
                    section = AFTER;
                    continue;
                }
                (section == MAP ? src_.map : src_.back).push_back(raw);
                continue;
            }
            std::string line = raw;
            std::istringstream words(line);
            std::vector<std::string> w;
            for (std::string s; words >> s;) w.push_back(s);
            if (w.empty()) continue;
            if (w[0][0] == '#') continue;  // a comment ('#' is never a grid character)
            // Section words count only when they stand alone on the line.
            if (w[0] == "legend" && w.size() == 1) {
                if (!loadTilesets(lineNo)) return false;
                section = LEGEND;
                legend = &src_.legend;
                continue;
            }
            if (w[0] == "back-legend" && w.size() == 1) {
                if (!wallSet_) return fail(lineNo, "back-legend before the legend");
                section = BACKLEGEND;
                legend = &src_.backLegend;
                continue;
            }
            if (w[0] == "map" && w.size() == 1) {
                // Only a legend may lead into the map, so a second map cannot be appended to the
                // first.
                if (section != LEGEND) return fail(lineNo, "the map must follow the legend");
                section = MAP;
                src_.mapLine = lineNo + 1;
                continue;
            }
            if (w[0] == "back" && w.size() == 1) {
                if (src_.map.empty()) return fail(lineNo, "the back grid must follow the map");
                section = BACK;
                src_.backLine = lineNo + 1;
                continue;
            }
            if (section == LEGEND || section == BACKLEGEND) {
                // Taken from the raw line, not from the split words, so that an indented line is
                // noticed. The line is known not to be blank, so index 0 exists.
                const char key = line[0];
                if (key == ' ' || key == '\t') return fail(lineNo, "a legend line starts with its character");
                if (legend->count(key)) return fail(lineNo, std::string("character '") + key + "' is defined twice");
                Meaning m;
                std::istringstream rest(line.substr(1));
                for (std::string word; rest >> word;) {
                    // A '#' starts a comment only at the beginning of a word.
                    if (word[0] == '#') break;
                    if (!parseAssignment(lineNo, word, m)) return false;
                }
                // build copies just the back fields from this legend, so other settings would be
                // lost silently. Values equal to the defaults, such as treas=0 or wall=none, pass.
                if (section == BACKLEGEND && (m.wallMaterial >= 0 || m.wallTile >= 0 || m.treas || m.enemy ||
                                              m.brk || m.water || m.door || m.start))
                    return fail(lineNo, "the back grid only sets backs");
                (*legend)[key] = m;
                continue;
            }
            if (section != HEADER) return fail(lineNo, "unexpected \"" + w[0] + "\"");
            if (w[0] == "rooms") {
                // Numbers are appended, so several "rooms" lines add up.
                for (size_t k = 1; k < w.size(); ++k) {
                    int n;
                    if (!readNumber(w[k], n)) return fail(lineNo, "\"" + w[k] + "\" is not a room number");
                    src_.rooms.push_back(n);
                }
                if (src_.rooms.empty()) return fail(lineNo, "rooms lists no room");
            } else if (w[0] == "tileset" && w.size() == 2) {
                src_.tileset = w[1];
            } else if (w[0] == "back-tileset" && w.size() == 2) {
                src_.backTileset = w[1];
            } else if (w[0] == "water" && w.size() == 1) {
                src_.water = true;
            } else if (w[0] == "overlay" && w.size() == 2 && w[1] == "solid") {
                src_.overlaySolid = true;
            } else if (w[0] == "extra-wall-column" && w.size() == 1) {
                src_.extraWallColumn = true;
            } else if (w[0] == "seed" && w.size() == 2) {
                int n;
                if (!readNumber(w[1], n)) return fail(lineNo, "seed needs a number");
                src_.seed = static_cast<std::uint32_t>(n);
            } else {
                // Known words with the wrong number of values end here as well, such as "water
                // yes".
                return fail(lineNo, "unknown header line \"" + line + "\"");
            }
        }
        if (section == MAP || section == BACK) return fail(static_cast<int>(lines.size()), "a grid is missing its end");
        // A map can only follow a legend, and a legend loads the tilesets. Passing this check
        // therefore also guarantees build a first row and two non-null tileset pointers.
        if (src_.map.empty()) return fail(static_cast<int>(lines.size()), "the source has no map");
        if (src_.rooms.empty()) return fail(1, "the header has no \"rooms\" line");
        return true;
    }

    // The legend is asked first, so it may redefine '.'. Null means an undefined character, which
    // the caller reports with its position.
    const Meaning* meaning(const std::map<char, Meaning>& legend, char ch) const {
        auto it = legend.find(ch);
        if (it != legend.end()) return &it->second;
        static const Meaning empty;
        if (ch == '.') return &empty;
        return nullptr;
    }

    // Tile for a material at a cell, given which neighbours join it and how
    // far the cell lies from open space.
    int autotile(const Material& m, int c, int r, const std::function<bool(int, int)>& joins, std::uint32_t salt,
                 int depth = 0) {
        // One bit per joined side: up 1, right 2, down 4, left 8. A cell on the top edge of a
        // block joins right, below and left, giving 14, so masks[14] is its tile; 15 means
        // surrounded on all four sides.
        int mask = 0;
        if (joins(c, r - 1)) mask |= 1;
        if (joins(c + 1, r)) mask |= 2;
        if (joins(c, r + 1)) mask |= 4;
        if (joins(c - 1, r)) mask |= 8;
        if (mask == 15 && !m.deep.empty() && depth >= m.deepDistance) {
            // The range is four times the number of deep tiles, and results past the list fall
            // back to the first. With 3 tiles h runs from 0 to 11: 0 to 2 pick their own tile and
            // 3 to 11 pick deep[0].
            std::uint32_t h = cellHash(c, r, src_.seed, salt + 7) % (m.deep.size() * 4);
            return h < m.deep.size() ? m.deep[h] : m.deep[0];
        }
        if (mask == 15 && !m.fill.empty()) {
            // The plain middle tile stays the most common; variants break up the pattern.
            std::uint32_t h = cellHash(c, r, src_.seed, salt) % (m.fill.size() * 3 + 3);
            if (h < m.fill.size()) return m.fill[h];
        }
        return m.masks[mask];
    }

    std::optional<CompiledRoom> build() {
        const int rows = static_cast<int>(src_.map.size());
        const int cols = static_cast<int>(src_.map[0].size());
        // Everything below indexes cells with one common width, so uneven rows must be refused
        // first.
        for (int r = 0; r < rows; ++r)
            if (static_cast<int>(src_.map[r].size()) != cols) {
                fail(src_.mapLine + r, "map row is " + std::to_string(src_.map[r].size()) +
                                           " characters wide, the first is " + std::to_string(cols));
                return std::nullopt;
            }
        // No rows means that the source has no back grid and the map alone decides the backs.
        if (!src_.back.empty()) {
            if (static_cast<int>(src_.back.size()) != rows) {
                fail(src_.backLine, "the back grid has " + std::to_string(src_.back.size()) + " rows, the map " +
                                        std::to_string(rows));
                return std::nullopt;
            }
            for (int r = 0; r < rows; ++r)
                if (static_cast<int>(src_.back[r].size()) != cols) {
                    fail(src_.backLine + r, "back row is not as wide as the map");
                    return std::nullopt;
                }
        }
        std::vector<Meaning> cells(size_t(cols) * rows);
        // Cells are stored row after row: with 40 columns, column 3 of row 2 is element 83. Each
        // cell holds its own copy of the Meaning, so changing one leaves the legend and other
        // cells alone.
        auto at = [&](int c, int r) -> Meaning& { return cells[size_t(r) * cols + c]; };
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                const Meaning* m = meaning(src_.legend, src_.map[r][c]);
                if (!m) {
                    fail(src_.mapLine + r, "column " + std::to_string(c) + ": character '" +
                                               std::string(1, src_.map[r][c]) + "' is not in the legend");
                    return std::nullopt;
                }
                at(c, r) = *m;
                // '.' is tested before the back legend is consulted, so such a cell keeps the back
                // from the map.
                if (!src_.back.empty() && src_.back[r][c] != '.') {
                    const Meaning* b = meaning(src_.backLegend, src_.back[r][c]);
                    if (!b) {
                        fail(src_.backLine + r, "column " + std::to_string(c) + ": character '" +
                                                    std::string(1, src_.back[r][c]) + "' is not in the back legend");
                        return std::nullopt;
                    }
                    // Both fields are replaced together; a material left over from the map would
                    // otherwise override a tile number from the back grid.
                    at(c, r).backMaterial = b->backMaterial;
                    at(c, r).backTile = b->backTile;
                    at(c, r).backSet = true;
                }
            }

        // Only materials of kind SOLID count, not walls given as tile numbers. Outside the map
        // counts as solid, so walls run on past the room's edge instead of ending there. Later
        // steps never change wallMaterial, so the answer stays the same throughout build.
        auto solidWall = [&](int c, int r) {
            if (c < 0 || r < 0 || c >= cols || r >= rows) return true;  // the room's edge
            const Meaning& m = at(c, r);
            return m.wallMaterial >= 0 && wallSet_->materials[m.wallMaterial].kind == MaterialKind::SOLID;
        };
        // A wall cell with no back of its own takes the back around it, so the
        // rounded and capped edges of walls show the right surface behind them.
        {
            std::vector<Meaning> before = cells;
            auto old = [&](int c, int r) -> const Meaning& { return before[size_t(r) * cols + c]; };
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < cols; ++c) {
                    Meaning& m = at(c, r);
                    if (m.backMaterial >= 0 || m.backTile >= 0 || !solidWall(c, r)) continue;
                    // Neighbours are tried in the order up, right, down, left and the first match
                    // wins: with grass above and sand to the right, the wall gets grass.
                    const int dc[] = {0, 1, 0, -1}, dr[] = {-1, 0, 1, 0};
                    for (int k = 0; k < 4; ++k) {
                        int nc = c + dc[k], nr = r + dr[k];
                        if (nc < 0 || nr < 0 || nc >= cols || nr >= rows) continue;
                        const int nb = old(nc, nr).backMaterial;
                        // Only a cell that is not solid can pass on its back, so a surface reaches
                        // one cell into a wall and no further. Props and explicit tile numbers are
                        // not passed on.
                        if (nb >= 0 && !solidWall(nc, nr) && backSet_->materials[nb].kind == MaterialKind::BACK) {
                            m.backMaterial = old(nc, nr).backMaterial;
                            break;
                        }
                    }
                }
        }

        // How far each cell lies from a free cell (the room's edge counts as solid).
        std::vector<int> depth(size_t(cols) * rows, 1 << 20);
        {
            // A breadth-first search that starts from all free cells at once. In a room with no
            // free cell the list stays empty and each depth keeps its large initial value.
            std::vector<Cell> frontier;
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < cols; ++c)
                    if (!solidWall(c, r)) {
                        depth[size_t(r) * cols + c] = 0;
                        frontier.push_back({c, r});
                    }
            // The list grows while it is walked, hence the index and the copy of the cell:
            // push_back may move the elements and leave iterators or references dangling.
            for (size_t i = 0; i < frontier.size(); ++i) {
                const Cell f = frontier[i];
                const int d = depth[size_t(f.r) * cols + f.c];
                // Diagonal steps cost the same as straight ones, so a cell 3 columns and 2 rows
                // from the nearest free cell has depth 3.
                for (int dr = -1; dr <= 1; ++dr)
                    for (int dc = -1; dc <= 1; ++dc) {
                        const int nc = f.c + dc, nr = f.r + dr;
                        if (nc < 0 || nr < 0 || nc >= cols || nr >= rows) continue;
                        int& nd = depth[size_t(nr) * cols + nc];
                        // The nearest cells come first in the list, so the first depth a cell
                        // receives is already its smallest and it is queued once. This test also
                        // skips the cell itself.
                        if (nd > d + 1) {
                            nd = d + 1;
                            frontier.push_back({nc, nr});
                        }
                    }
            }
        }

        CompiledRoom out;
        out.rooms = src_.rooms;
        out.wallTileset = wallSet_->name;
        out.backTileset = backSet_->name;
        // With extra-wall-column, a map 41 wide gives a Wall layer of 41 columns and other layers
        // of 40.
        const int objCols = src_.extraWallColumn ? cols - 1 : cols;
        out.wall = IntGrid(cols, rows);
        out.back = IntGrid(objCols, rows);
        out.treas = IntGrid(objCols, rows);
        out.enemy = IntGrid(objCols, rows);
        out.brk = IntGrid(objCols, rows);
        if (src_.water) out.water = IntGrid(objCols, rows);
        if (src_.overlaySolid) out.overlay = IntGrid(objCols, rows);

        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                const Meaning& m = at(c, r);
                int wall = m.wallTile >= 0 ? m.wallTile : 0;
                if (m.wallMaterial >= 0) {
                    const Material& mat = wallSet_->materials[m.wallMaterial];
                    if (mat.kind == MaterialKind::SOLID) {
                        // Solid materials join any solid neighbour, even one of another material,
                        // so no seam outline appears between two kinds of wall. Only this call
                        // passes a depth.
                        wall = autotile(mat, c, r, solidWall, 1, depth[size_t(r) * cols + c]);
                    } else {
                        // Other wall materials join only their own kind, and the room's edge, so
                        // each one keeps its outline next to a solid wall.
                        const int self = m.wallMaterial;
                        wall = autotile(
                            mat, c, r,
                            [&](int nc, int nr) {
                                if (nc < 0 || nr < 0 || nc >= cols || nr >= rows) return true;
                                return at(nc, nr).wallMaterial == self;
                            },
                            2);
                    }
                }
                out.wall.set(c, r, wall);
                // The extra column exists only in the wall grid, so the narrower grids must not be
                // written there.
                if (c >= objCols) continue;
                int back = m.backTile >= 0 ? m.backTile : 0;
                if (m.backMaterial >= 0) {
                    const int self = m.backMaterial;
                    // A surface and a prop end differently: a surface continues past the room's
                    // edge and beneath walls, while a prop shows its border there.
                    const bool surface = backSet_->materials[self].kind == MaterialKind::BACK;
                    back = autotile(
                        backSet_->materials[self], c, r,
                        [&](int nc, int nr) {
                            if (nc < 0 || nr < 0 || nc >= cols || nr >= rows) return surface;
                            if (at(nc, nr).backMaterial == self) return true;
                            // A solid cell without a back material counts as more of the surface,
                            // so no border tile is drawn along the foot of the wall.
                            return surface && solidWall(nc, nr) && at(nc, nr).backMaterial < 0;
                        },
                        3);
                }
                out.back.set(c, r, back);
                out.treas.set(c, r, m.treas);
                out.enemy.set(c, r, m.enemy);
                out.brk.set(c, r, m.brk);
                if (out.water) out.water->set(c, r, m.water);
                // Copies the number just chosen, variant included, so the overlay matches the Wall
                // tile exactly. Decoration is added later and does not reach it.
                if (out.overlay && solidWall(c, r)) out.overlay->set(c, r, wall);
                if (m.door) out.doorMarks.push_back({c, r});
                if (m.start) out.startMarks.push_back({c, r});
            }

        // Decoration: pass-through tiles on top of and under solid materials,
        // only in free cells that hold nothing else. Where every wall tile is
        // solid, decoration is drawn in the Back layer instead, over cells
        // whose back is empty (and only when both layers share the tileset,
        // since the tile numbers are the wall tileset's).
        const bool decorInBack = wallSet_->allSolid;
        // Compares addresses, not names, so it relies on the loader returning the same object for
        // the same tileset.
        if (decorInBack && backSet_ != wallSet_) return out;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                const Meaning& m = at(c, r);
                if (m.wallMaterial >= 0 || m.wallTile >= 0) continue;
                if (decorInBack) {
                    // The column test comes first because the back grid may be narrower than the
                    // map. Treasure, enemies, doors and starts do not block decoration here, since
                    // it goes behind them into the Back layer.
                    if (c >= objCols || out.back.at(c, r) != 0 || m.brk || m.water) continue;
                } else if (m.treas || m.enemy || m.brk || m.water || m.door || m.start) {
                    continue;
                }
                const Decor* decor = nullptr;
                std::uint32_t salt = 0;
                // Looks for ground under the cell first. A cell with a break value gets no
                // decoration on top.
                if (r + 1 < rows && at(c, r + 1).wallMaterial >= 0 && !at(c, r + 1).brk) {
                    const Material& below = wallSet_->materials[at(c, r + 1).wallMaterial];
                    if (below.kind == MaterialKind::SOLID && !below.topDecor.tiles.empty()) {
                        decor = &below.topDecor;
                        salt = 4;
                    }
                }
                // Tried only when the cell below offers nothing, so in a gap one cell high the
                // floor's decoration takes precedence over the ceiling's.
                if (!decor && r > 0 && at(c, r - 1).wallMaterial >= 0) {
                    const Material& above = wallSet_->materials[at(c, r - 1).wallMaterial];
                    if (above.kind == MaterialKind::SOLID && !above.bottomDecor.tiles.empty()) {
                        decor = &above.bottomDecor;
                        salt = 5;
                    }
                }
                if (!decor) continue;
                // One hash serves two choices: the last two digits decide whether to decorate, and
                // the rest picks the tile. For h = 1234567 and a chance of 70, 67 passes, and
                // 12345 % 4 selects tiles[1] out of four.
                std::uint32_t h = cellHash(c, r, src_.seed, salt);
                if (static_cast<int>(h % 100) >= decor->chance) continue;
                (decorInBack ? out.back : out.wall).set(c, r, decor->tiles[(h / 100) % decor->tiles.size()]);
            }
        return out;
    }
};

}  // namespace

// A fresh Compiler for each call keeps sources apart. On success error is not touched, so callers
// must test the result and not the string.
std::optional<CompiledRoom> compileRoom(const std::string& text, const TilesetLoader& tilesets, std::string& error) {
    Compiler compiler(tilesets, error);
    return compiler.run(text);
}

}  // namespace rooms
