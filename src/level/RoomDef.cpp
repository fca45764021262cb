/*
 * Turns the comma-separated text of a room's layers into integer grids and gives bounds-checked
 * access to single cells. The constructor parses each object layer twice, once into a live grid
 * and once into its "o" snapshot, and tallies coins and counted enemies during the first of the
 * two parses. gridProblem is a strict check built on the same splitting helpers; the constructor
 * does not call it, so a faulty text still gives a grid.
 */
#include "level/RoomDef.hpp"

#include <limits>
#include <utility>

namespace {

// Splits at LF; the piece after a final LF is an empty line.
std::vector<std::string_view> splitLines(const std::string& text) {
    // The views point into text, so that string must outlive them. An empty text gives one empty
    // line.
    std::vector<std::string_view> lines;
    std::string_view rest(text);
    for (;;) {
        size_t lf = rest.find('\n');
        if (lf == std::string_view::npos) {
            lines.push_back(rest);
            return lines;
        }
        lines.push_back(rest.substr(0, lf));
        rest.remove_prefix(lf + 1);
    }
}

// A line with n commas gives n + 1 cells, so "1,2," ends in an empty cell and an empty line is one
// empty cell.
std::vector<std::string_view> splitCells(std::string_view line) {
    std::vector<std::string_view> cells;
    for (;;) {
        size_t comma = line.find(',');
        if (comma == std::string_view::npos) {
            cells.push_back(line);
            return cells;
        }
        cells.push_back(line.substr(0, comma));
        line.remove_prefix(comma + 1);
    }
}

std::int32_t readCell(std::string_view cell) {
    constexpr std::int64_t MAX = std::numeric_limits<std::int32_t>::max();
    std::int64_t v = 0;
    for (char ch : cell) {
        // Stopping here also drops a CR: "7\r" reads 7. A minus sign gives 0, so no cell is ever
        // negative.
        if (ch < '0' || ch > '9') break;
        v = v * 10 + (ch - '0');
        // Clamping after each digit keeps the next multiplication far inside 64 bits, however long
        // the run.
        if (v > MAX) v = MAX;
    }
    return static_cast<std::int32_t>(v);
}

// Adds to *count without resetting it, so the caller starts it at 0; count may be null only when
// counts is null too.
Grid parseCounting(const std::string& text, bool (*counts)(std::int32_t), std::int32_t* count) {
    Grid grid;
    size_t width = 0;
    for (std::string_view line : splitLines(text)) {
        std::vector<std::string_view> cells = splitCells(line);
        if (cells.size() <= 1) continue;
        if (grid.empty()) width = cells.size();
        std::vector<std::int32_t> row(width, 0);
        // Only cells within the width are counted: after a first row of three cells, "1,1,0,1"
        // adds two coins, not three, and "1,1" becomes 1, 1, 0.
        for (size_t j = 0; j < width && j < cells.size(); ++j) {
            row[j] = readCell(cells[j]);
            if (counts && counts(row[j])) ++*count;
        }
        grid.push_back(std::move(row));
    }
    return grid;
}

bool isCoin(std::int32_t v) { return v == 1; }

}  // namespace

bool RoomDef::countsAsEnemy(std::int32_t code) { return (code >= 1 && code <= 9) || code >= 18; }

Grid RoomDef::parseGrid(const std::string& text) { return parseCounting(text, nullptr, nullptr); }

std::optional<std::string> RoomDef::gridProblem(const std::string& text) {
    if (text.empty()) return "the text is empty";
    size_t width = 0;
    int row = 0;
    std::vector<std::string_view> lines = splitLines(text);
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string_view line = lines[i];
        const bool last = i + 1 == lines.size();
        if (last && line.empty()) break;  // the final CR LF
        ++row;
        std::string where = "row " + std::to_string(row);
        if (!last) {
            if (line.empty() || line.back() != '\r') return where + " does not end with CR LF";
            // With the line's own CR gone, the digit check below reports any other one.
            line.remove_suffix(1);
        }
        std::vector<std::string_view> cells = splitCells(line);
        if (cells.size() < 2) return where + " has fewer than two cells";
        if (width == 0) width = cells.size();
        if (cells.size() != width)
            return where + " has " + std::to_string(cells.size()) + " cells where the first row has " +
                   std::to_string(width);
        for (size_t j = 0; j < cells.size(); ++j) {
            std::string_view c = cells[j];
            std::string cell = where + ", column " + std::to_string(j);
            if (c.empty()) return cell + " is empty";
            for (char ch : c)
                if (ch < '0' || ch > '9') return cell + " holds a character that is not a digit";
            if (c.size() > 1 && c[0] == '0') return cell + " has a leading zero";
            if (c.size() > 3) return cell + " is out of range";
        }
    }
    return std::nullopt;
}

RoomDef::RoomDef(std::int32_t RoomNo, std::string BackMap, std::string BackTiles, std::string WallMap,
                 std::string WallTiles, const std::string& TreasMap, const std::string& EnemyMap,
                 std::vector<DoorList> DoorDefs, const std::string& BreakMap, std::shared_ptr<BackList> bg,
                 std::int32_t music, std::int32_t FirstSolid, std::int32_t Effect, double pStartX, double pStartY,
                 double Boss, std::optional<std::string> WaterMap, std::int32_t loopTrack)
    : RoomNo(RoomNo),
      BackMap(std::move(BackMap)),
      BackTiles(std::move(BackTiles)),
      WallMap(std::move(WallMap)),
      WallTiles(std::move(WallTiles)),
      WaterMap(std::move(WaterMap)),
      FirstSolid(FirstSolid),
      Effect(Effect),
      pStartX(pStartX),
      pStartY(pStartY),
      Boss(Boss),
      bg(std::move(bg)),
      music(music),
      loopTrack(loopTrack) {
    // The count is taken once, from the text, so clearing live cells later does not lower the
    // total.
    TreasureDefs = parseCounting(TreasMap, isCoin, &TCount);
    oTreasureDefs = parseGrid(TreasMap);
    // The parameter of the same name has been moved from by now; the text is in the member.
    WallArr = parseGrid(this->WallMap);
    EnemyDefs = parseCounting(EnemyMap, countsAsEnemy, &ECount);
    oEnemyDefs = parseGrid(EnemyMap);
    BreakDefs = parseGrid(BreakMap);
    oBreakDefs = parseGrid(BreakMap);
    this->DoorDefs = std::move(DoorDefs);
}

std::int32_t cellAt(const Grid& grid, int row, int column) {
    if (row < 0 || column < 0 || static_cast<std::size_t>(row) >= grid.size()) return 0;
    const auto& cells = grid[static_cast<std::size_t>(row)];
    // Each row is measured by itself, so rows of unequal length are fine.
    if (static_cast<std::size_t>(column) >= cells.size()) return 0;
    return cells[static_cast<std::size_t>(column)];
}

bool setCell(Grid& grid, int row, int column, std::int32_t value) {
    if (row < 0 || column < 0 || static_cast<std::size_t>(row) >= grid.size()) return false;
    auto& cells = grid[static_cast<std::size_t>(row)];
    if (static_cast<std::size_t>(column) >= cells.size()) return false;
    cells[static_cast<std::size_t>(column)] = value;
    return true;
}
