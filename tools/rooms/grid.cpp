/*
 * Converts integer grids to and from comma-separated text, alone or as named layers in one text,
 * and loads and saves such text as whole files. Both readers split the text at LF, drop the empty
 * piece after a final LF, and hand a range of lines to one shared row parser that builds the grid.
 * Parsing stops at the first problem, returning no grid and describing the problem in the caller's
 * error string. Rows, columns and lines in those messages count from zero.
 */
#include "grid.hpp"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace rooms {

// A grid without cells also counts as all zero.
bool IntGrid::allZero() const {
    for (int v : cells_)
        if (v != 0) return false;
    return true;
}

std::string writeGrid(const IntGrid& grid) {
    std::string out;
    // Widening before the multiplication keeps the product out of int. Three bytes a cell is only
    // an estimate, and the string grows if values are longer.
    out.reserve(size_t(grid.cols()) * grid.rows() * 3);
    // The text reads back only if the values are 0 to 999 and the grid has at least one row and
    // two columns, because the reader rejects anything else.
    for (int r = 0; r < grid.rows(); ++r) {
        for (int c = 0; c < grid.cols(); ++c) {
            if (c) out += ',';
            out += std::to_string(grid.at(c, r));
        }
        out += "\r\n";
    }
    return out;
}

namespace {

// Pieces keep their CR. Text ending in LF yields an empty last piece, so "1,2\r\n" gives "1,2\r"
// and "", and empty text gives one empty piece. The readers use that piece to tell whether the
// final LF was there.
std::vector<std::string> splitLf(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        size_t lf = text.find('\n', start);
        if (lf == std::string::npos) {
            lines.push_back(text.substr(start));
            return lines;
        }
        lines.push_back(text.substr(start, lf - start));
        start = lf + 1;
    }
}

// Reads one row "d,d,...,d" (no CR). Values have no leading zeros and at most three digits.
bool readRow(const std::string& line, std::vector<int>& out, std::string& error) {
    out.clear();
    size_t i = 0;
    for (;;) {
        size_t start = i;
        while (i < line.size() && line[i] >= '0' && line[i] <= '9') ++i;
        const size_t col = out.size();
        // No digit was found where a cell should start. "5," stops here at column 1 as an empty
        // cell, and "-1" at column 0 with code 45.
        if (i == start) {
            error = "column " + std::to_string(col) +
                    (i < line.size() ? ": unexpected character" : ": empty cell");
            if (i < line.size()) {
                unsigned char ch = static_cast<unsigned char>(line[i]);
                error += " (code " + std::to_string(ch) + ")";
            }
            return false;
        }
        // A lone "0" passes, while "07" and "00" do not, so each value has one spelling.
        if (i - start > 1 && line[start] == '0') {
            error = "column " + std::to_string(col) + ": leading zero";
            return false;
        }
        // Must come before the conversion: at most three digits reach std::stoi, so it cannot
        // overflow or throw.
        if (i - start > 3) {
            error = "column " + std::to_string(col) + ": value out of range";
            return false;
        }
        out.push_back(std::stoi(line.substr(start, i - start)));
        if (i == line.size()) return true;
        if (line[i] != ',') {
            unsigned char ch = static_cast<unsigned char>(line[i]);
            error = "column " + std::to_string(col) + ": unexpected character (code " + std::to_string(ch) + ")";
            return false;
        }
        ++i;
    }
}

// Parses lines [first, end) as one grid. Row numbers in errors are relative to first, plus
// rowOffset.
std::optional<IntGrid> readLines(const std::vector<std::string>& lines, size_t first, size_t end, bool finalLfSeen,
                                 std::string& error, int rowOffset) {
    std::vector<std::vector<int>> rows;
    for (size_t i = first; i < end; ++i) {
        std::string line = lines[i];
        const int rowNo = static_cast<int>(i - first) + rowOffset;
        // Only the very last line of a text without a final LF may lack its CR. A CR left on that
        // line is not stripped, and readRow rejects it as code 13.
        const bool lastLine = i + 1 == lines.size() && !finalLfSeen;
        if (!lastLine) {
            if (line.empty() || line.back() != '\r') {
                error = "row " + std::to_string(rowNo) + ": line does not end with CR LF";
                return std::nullopt;
            }
            line.pop_back();
        }
        std::vector<int> row;
        std::string rowError;
        if (!readRow(line, row, rowError)) {
            error = "row " + std::to_string(rowNo) + ", " + rowError;
            return std::nullopt;
        }
        if (row.size() < 2) {
            error = "row " + std::to_string(rowNo) + ": fewer than two columns";
            return std::nullopt;
        }
        // Equal widths are what let the first row size the grid below, with every cell then set
        // from the text.
        if (!rows.empty() && row.size() != rows[0].size()) {
            error = "row " + std::to_string(rowNo) + ": " + std::to_string(row.size()) + " cells, the first row has " +
                    std::to_string(rows[0].size());
            return std::nullopt;
        }
        rows.push_back(std::move(row));
    }
    if (rows.empty()) {
        error = "no rows";
        return std::nullopt;
    }
    IntGrid grid(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c) grid.set(int(c), int(r), rows[r][c]);
    return grid;
}

}  // namespace

std::optional<IntGrid> readGrid(const std::string& text, std::string& error) {
    if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF) {
        error = "row 0: starts with a byte-order mark";
        return std::nullopt;
    }
    std::vector<std::string> lines = splitLf(text);
    bool finalLf = false;
    if (!lines.empty() && lines.back().empty()) {
        lines.pop_back();
        finalLf = true;
    }
    return readLines(lines, 0, lines.size(), finalLf, error, 0);
}

std::string writeWholeRoom(const std::vector<NamedGrid>& layers) {
    std::string out;
    for (const NamedGrid& layer : layers) {
        out += "// Layer: " + layer.name + "\r\n";
        out += writeGrid(layer.grid);
    }
    return out;
}

std::optional<std::vector<NamedGrid>> readWholeRoom(const std::string& text, std::string& error) {
    std::vector<std::string> lines = splitLf(text);
    bool finalLf = false;
    if (!lines.empty() && lines.back().empty()) {
        lines.pop_back();
        finalLf = true;
    }
    const std::string mark = "// Layer: ";
    std::vector<NamedGrid> out;
    size_t i = 0;
    while (i < lines.size()) {
        std::string head = lines[i];
        if (!head.empty() && head.back() == '\r') head.pop_back();
        // A match at position 0 means the line starts with the mark.
        if (head.rfind(mark, 0) != 0) {
            error = "line " + std::to_string(i) + ": expected \"" + mark + "<name>\"";
            return std::nullopt;
        }
        std::string name = head.substr(mark.size());
        size_t end = i + 1;
        while (end < lines.size() && lines[end].rfind("//", 0) != 0) ++end;
        std::string gridError;
        // A layer followed by another heading had an LF after its last row, whatever the end of
        // the text looks like. Two headings in a row give an empty range and fail with "no rows".
        std::optional<IntGrid> grid = readLines(lines, i + 1, end, finalLf || end < lines.size(), gridError, 0);
        if (!grid) {
            error = "layer " + name + ": " + gridError;
            return std::nullopt;
        }
        out.push_back({name, *grid});
        i = end;
    }
    if (out.empty()) {
        error = "no layers";
        return std::nullopt;
    }
    return out;
}

std::optional<std::string> readFile(const std::string& path) {
    // Binary mode keeps CR LF as stored, which the row parser depends on.
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool writeFile(const std::string& path, const std::string& content) {
    std::filesystem::path p(path);
    std::error_code ec;
    // The result in ec is not examined here: if the folder is still missing, opening the temporary
    // file fails and returns false.
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    // The temporary file sits beside the target, so the rename stays within one folder and the old
    // content remains until the new text is written.
    const std::string tmp = path + ".tmp";
    {
        // The enclosing block closes the stream before the rename, so buffered text is flushed and
        // the file is no longer held open.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out << content;
        if (!out) return false;
    }
    std::filesystem::rename(tmp, path, ec);
    return !ec;
}

}  // namespace rooms
