// Layer grids as the room tools handle them: a rectangle of small integers,
// written in the exact text form the game reads.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace rooms {

class IntGrid {
public:
    IntGrid() = default;
    IntGrid(int cols, int rows, int fill = 0) : cols_(cols), rows_(rows), cells_(size_t(cols) * rows, fill) {}

    int cols() const { return cols_; }
    int rows() const { return rows_; }
    bool inside(int c, int r) const { return c >= 0 && r >= 0 && c < cols_ && r < rows_; }
    // Cells outside read `outside`.
    int at(int c, int r, int outside = 0) const { return inside(c, r) ? cells_[size_t(r) * cols_ + c] : outside; }
    void set(int c, int r, int v) {
        if (inside(c, r)) cells_[size_t(r) * cols_ + c] = v;
    }
    bool empty() const { return cols_ == 0 || rows_ == 0; }
    bool allZero() const;
    bool operator==(const IntGrid&) const = default;

private:
    int cols_ = 0, rows_ = 0;
    std::vector<int> cells_;
};

// Digits and commas, one row per line, CR LF after every row (the last one too).
std::string writeGrid(const IntGrid& grid);

// A strict read of the exact format. On failure returns nothing and sets
// `error` to what is wrong and where ("row 3, column 7: ...").
std::optional<IntGrid> readGrid(const std::string& text, std::string& error);

// The whole-room form: several grids, each after a comment line
// "// Layer: <name>", in one text.
struct NamedGrid {
    std::string name;
    IntGrid grid;
};
std::string writeWholeRoom(const std::vector<NamedGrid>& layers);
std::optional<std::vector<NamedGrid>> readWholeRoom(const std::string& text, std::string& error);

// Whole files. readFile returns nothing when the file cannot be read;
// writeFile writes through a temporary file renamed over the old one and
// creates missing folders.
std::optional<std::string> readFile(const std::string& path);
bool writeFile(const std::string& path, const std::string& content);

}  // namespace rooms
