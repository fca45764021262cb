/*
 * Draws text from a glyph table compiled into the program, so no loaded asset is needed. render
 * splits the text into lines, sizes an image from measure and the line count, then asks pixel
 * about the 3x5 positions of each character and sets those that answer true. Work is done per
 * byte, so a multi-byte UTF-8 character takes one cell for each of its bytes.
 */
#include "engine/default_font.hpp"

#include <algorithm>
#include <cctype>
#include <map>
#include <sstream>
#include <vector>

namespace engine {

namespace {
// Each glyph: five rows of three pixels, top to bottom, '#' set.
const std::map<char, const char*>& glyphs() {
    // Each value must hold exactly 15 marks, since pixel indexes it by row and column alone. 'A'
    // reads .#. #.# ### #.# #.# from top to bottom.
    static const std::map<char, const char*> g = {
        {'A', ".#.#.#####.##.#"},
        {'B', "##.#.###.#.###."},
        {'C', ".###..#..#...##"},
        {'D', "##.#.##.##.###."},
        {'E', "####..##.#..###"},
        {'F', "####..##.#..#.."},
        {'G', ".###..#.##.#.##"},
        {'H', "#.##.#####.##.#"},
        {'I', "###.#..#..#.###"},
        {'J', "..#..#..##.#.#."},
        {'K', "#.##.###.#.##.#"},
        {'L', "#..#..#..#..###"},
        {'M', "#.########.##.#"},
        {'N', "##.#.##.##.##.#"},
        {'O', ".#.#.##.##.#.#."},
        {'P', "##.#.###.#..#.."},
        {'Q', ".#.#.##.###..##"},
        {'R', "##.#.###.#.##.#"},
        {'S', ".###...#...###."},
        {'T', "###.#..#..#..#."},
        {'U', "#.##.##.##.####"},
        {'V', "#.##.##.##.#.#."},
        {'W', "#.##.########.#"},
        {'X', "#.##.#.#.#.##.#"},
        {'Y', "#.##.#.#..#..#."},
        {'Z', "###..#.#.#..###"},
        {'0', "####.##.##.####"},
        {'1', ".#.##..#..#.###"},
        {'2', "##...#.#.#..###"},
        {'3', "##...#.#...###."},
        {'4', "#.##.####..#..#"},
        {'5', "####..##...###."},
        {'6', ".###..####.####"},
        {'7', "###..#.#..#..#."},
        {'8', "####.#####.####"},
        {'9', "####.####..###."},
        {'.', ".............#."},
        {',', "..........#.#.."},
        {':', "....#.....#...."},
        {';', "....#.....#.#.."},
        {'!', ".#..#..#.....#."},
        {'?', "##...#.#.....#."},
        {'-', "......###......"},
        {'+', "....#.###.#...."},
        {'/', "..#..#.#.#..#.."},
        {'(', ".#.#..#..#...#."},
        {')', ".#...#..#..#.#."},
        {'\'', ".#..#.........."},
        {'"', "#.##.#........."},
        {'%', "#.#..#.#.#..#.#"},
        {'*', "...#.#.#.#.#..."},
        {'=', "...###...###..."},
        {'_', "............###"},
        {'<', "..#.#.#...#...#"},
        {'>', "#...#...#.#.#.."},
        {'#', "#.#####.#####.#"},
        {'&', ".#.#.#.#.#.#.##"},
        {'@', ".#.#.#####...##"},
        {'[', "##.#..#..#..##."},
        {']', ".##..#..#..#.##"},
        {'|', ".#..#..#..#..#."},
        {'$', ".####..#..####."},
        {'~', "....####......."},
        {'^', ".#.#.#........."},
        {'`', "#...#.........."},
        {'{', ".##.#.##..#..##"},
        {'}', "##..#..##.#.##."},
        {'\\', "#..#...#...#..#"},
    };
    return g;
}
}  // namespace

bool DefaultFont::pixel(char c, int x, int y) {
    if (x < 0 || x > 2 || y < 0 || y > 4) return false;
    if (c == ' ') return false;
    // toupper is undefined for negative values other than EOF, so the char goes through unsigned
    // char first.
    char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    auto it = glyphs().find(u);
    // A character not in the table gives the outline only; x = 1 with y = 1 to 3 stays clear.
    if (it == glyphs().end()) return x == 0 || x == 2 || y == 0 || y == 4;
    const char* rows = it->second;
    // Pixel (1, 2) of 'A' is index 2 * 3 + 1 = 7, a '#' in its crossbar.
    return rows[y * 3 + x] == '#';
}

int DefaultFont::measure(const std::string& line) {
    // The last cell loses its empty column: two characters give 2 * 4 - 1 = 7.
    return line.empty() ? 0 : static_cast<int>(line.size()) * CELL_W - 1;
}

std::shared_ptr<Image> DefaultFont::render(const std::string& text, Color color) {
    std::vector<std::string> lines;
    std::stringstream ss(text);
    std::string line;
    while (std::getline(ss, line, '\n')) lines.push_back(line);
    // getline yields no line after a final newline, so it is added here: "A\n" becomes two lines
    // and an image 2 * 6 - 1 = 11 pixels high.
    if (!text.empty() && text.back() == '\n') lines.emplace_back();
    if (lines.empty()) lines.emplace_back();
    // Starting at 1 keeps the width positive when all lines are empty; empty text gives a 1 x 5
    // image.
    int w = 1;
    for (auto& l : lines) w = std::max(w, measure(l));
    auto img = std::make_shared<Image>(w, static_cast<int>(lines.size()) * CELL_H - 1);
    for (size_t li = 0; li < lines.size(); ++li)
        for (size_t ci = 0; ci < lines[li].size(); ++ci)
            for (int y = 0; y < 5; ++y)
                for (int x = 0; x < 3; ++x)
                    if (pixel(lines[li][ci], x, y))
                        img->set(static_cast<int>(ci) * CELL_W + x, static_cast<int>(li) * CELL_H + y, color);
    img->touch();
    return img;
}

}  // namespace engine
