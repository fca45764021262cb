/*
 * Interprets a line-based drawing language and returns the finished picture as a Canvas.
 * compileFile reads a source, compileText gives it a fresh Sheet, and run carries out its lines in
 * order, changing that Sheet: canvas, frame grid, key colours, current targets and named pictures.
 * 'size' has to come before anything that draws, and most drawing commands repeat their work for
 * the rectangles that the last 'target' chose, with coordinates relative to each. 'include' runs
 * more lines on the same Sheet, while 'use' compiles a separate one through compileFile. Source,
 * include and font files are gathered in deps_ on the way.
 */
#include "art.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>

#include "common.hpp"

namespace fs = std::filesystem;

namespace artkit {

namespace {

// In image pixels; x + w and y + h are the first column and row past the rectangle.
struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

// A stable hash of (seed, x, y) to [0, 1): the same on every machine.
double hash01(std::uint64_t seed, int x, int y, int salt = 0) {
    // Unsigned arithmetic wraps by definition, and the cast turns a negative coordinate into a
    // fixed large value, so coordinates left of or above zero hash just as repeatably.
    std::uint64_t z = seed * 0x9E3779B97F4A7C15ull + static_cast<std::uint32_t>(x) * 0xBF58476D1CE4E5B9ull +
                      static_cast<std::uint32_t>(y) * 0x94D049BB133111EBull + static_cast<std::uint64_t>(salt) * 0x2545F4914F6CDD1Dull;
    z ^= z >> 30;
    z *= 0xBF58476D1CE4E5B9ull;
    z ^= z >> 27;
    z *= 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The shift leaves 53 bits, as many as a double holds exactly, and the divisor is 2^53, so the
    // result stays below 1.
    return static_cast<double>(z >> 11) / 9007199254740992.0;
}

// Ordered-dither thresholds: 0 to 15 occur once each, and bayer() maps them to 1/32 up to 31/32. A
// fraction of 0 therefore never exceeds a threshold and a fraction of 1 exceeds them all. The & 3
// also keeps negative coordinates inside the table.
const int BAYER[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
double bayer(int x, int y) { return (BAYER[y & 3][x & 3] + 0.5) / 16.0; }

// Mixes the four 8-bit channels separately, f = 0 giving a and f = 1 giving b. Halfway from 0 to
// 255 is 127.5, rounded to 128.
Color lerpColor(Color a, Color b, double f) {
    // Captures a and b by reference on purpose: the colour swaps for transparent ends come after
    // this definition and must still be seen when it is called.
    auto ch = [&](int shift) {
        double va = (a >> shift) & 255, vb = (b >> shift) & 255;
        long v = std::lround(va + (vb - va) * f);
        return static_cast<Color>(std::clamp(v, 0L, 255L)) << shift;
    };
    // A transparent end takes the other end's colour so fades do not darken.
    if (alphaOf(a) == 0) a = b & 0x00FFFFFFu;
    if (alphaOf(b) == 0) b = a & 0x00FFFFFFu;
    return ch(24) | ch(16) | ch(8) | ch(0);
}

}  // namespace

// The working state of one source. Included files share it; a picture brought in by 'use' has its
// own.
struct ArtCompiler::Sheet {
    Canvas canvas;
    bool sized = false;
    int gridW = 0, gridH = 0;
    std::map<char, Color> keys;
    std::vector<Rect> targets;
    std::map<std::string, Canvas> named;

    // Needs 'size' to have run, since the grid is 0 x 0 until then and this would divide by zero.
    // 'grid' keeps the division exact.
    int frameCount() const { return (canvas.width() / gridW) * (canvas.height() / gridH); }
    // Frames are numbered from 0, left to right and then down. On a 64 x 32 image with 16 x 16
    // frames there are 4 columns, so frame 5 starts at (16, 16).
    Rect frame(int n, const std::string& where, int line) const {
        if (n < 0 || n >= frameCount())
            fail(where, line, "frame " + std::to_string(n) + " is outside the sheet (" + std::to_string(frameCount()) + " frames)");
        int cols = canvas.width() / gridW;
        return {(n % cols) * gridW, (n / cols) * gridH, gridW, gridH};
    }
    // Draws one pixel relative to a target: opaque and fully transparent
    // colours replace, translucent ones blend.
    void plot(const Rect& r, int x, int y, Color c) {
        // Clipping here lets shapes run past a target's edge without touching the neighbouring
        // frame.
        if (x < 0 || y < 0 || x >= r.w || y >= r.h) return;
        int a = alphaOf(c);
        // Because a fully transparent colour replaces too, drawing with one erases.
        if (a == 0 || a == 255) canvas.set(r.x + x, r.y + y, c);
        else canvas.blend(r.x + x, r.y + y, c);
    }
    Color at(const Rect& r, int x, int y) const {
        if (x < 0 || y < 0 || x >= r.w || y >= r.h) return CLEAR;
        return canvas.get(r.x + x, r.y + y);
    }
    // Commands that read one pixel to write another work from such a copy, so they do not read
    // back what they have just written.
    Canvas snapshot(const Rect& r) const {
        Canvas c(r.w, r.h);
        for (int y = 0; y < r.h; ++y)
            for (int x = 0; x < r.w; ++x) c.set(x, y, canvas.get(r.x + x, r.y + y));
        return c;
    }
};

ArtCompiler::ArtCompiler(Palette palette, std::string root, std::string fontsDir)
    : palette_(std::move(palette)), root_(std::move(root)), fontsDir_(std::move(fontsDir)) {}

// Turns a source path into the picture's id relative to the root: with root "content/art",
// "content/art/ui/a.png.txt" gives "ui/a.png". The result is "" for a path outside the root or one
// not ending in ".png.txt" or ".jpg.txt".
std::string ArtCompiler::idForSource(const std::string& root, const std::string& path) {
    std::error_code ec;
    fs::path rel = fs::relative(fs::absolute(path), fs::absolute(root), ec);
    if (ec || rel.empty()) return "";
    std::string s = rel.generic_string();
    // A path outside the root comes back from fs::relative with leading ".." parts. A top-level
    // name that itself starts with two dots is turned down as well.
    if (s.rfind("..", 0) == 0) return "";
    const std::string txt = ".txt";
    if (s.size() <= txt.size() || s.compare(s.size() - txt.size(), txt.size(), txt) != 0) return "";
    s.resize(s.size() - txt.size());
    auto endsWith = [&](const std::string& e) { return s.size() > e.size() && s.compare(s.size() - e.size(), e.size(), e) == 0; };
    if (!endsWith(".png") && !endsWith(".jpg")) return "";
    return s;
}

// Paths in 'include' and 'use' count from the art root, not from the file that names them. Two
// dots in a row are refused anywhere, even within a name such as "a..b".
std::string ArtCompiler::resolve(const std::string& relative) const {
    if (relative.empty() || relative[0] == '/' || relative.find("..") != std::string::npos)
        throw Error("'" + relative + "' must be a path inside the art folder");
    return (fs::path(root_) / relative).string();
}

// Also the way in for 'use', so the files of nested pictures end up in the same deps_ as the main
// source.
Canvas ArtCompiler::compileFile(const std::string& path) {
    deps_.insert(fs::absolute(path).lexically_normal().string());
    return compileText(readFile(path), path);
}

// The Sheet starts with a copy of the palette's keys, so a 'key' line changes neither the palette
// nor another picture. `where` is only used to name the source in errors.
Canvas ArtCompiler::compileText(const std::string& text, const std::string& where) {
    Sheet s;
    s.keys = palette_.keys();
    run(s, splitLines(text), where, 0);
    if (!s.sized) fail(where, 0, "the source has no 'size'");
    return s.canvas;
}

// Finds a font by the name written in its file, not by the file name, and keeps the parsed result
// in fonts_, so later 'text' lines skip the search.
const FontSource& ArtCompiler::font(const std::string& name, const std::string& where, int line) {
    auto it = fonts_.find(name);
    if (it != fonts_.end()) return *it->second;
    std::error_code ec;
    std::vector<fs::path> files;
    // With the error code given, a folder that cannot be opened yields no entries, and the search
    // ends in the "no font named" error.
    for (auto& e : fs::directory_iterator(fontsDir_, ec))
        if (e.path().extension() == ".txt" && e.path().filename() != "CMakeLists.txt") files.push_back(e.path());
    // Directory order is unspecified; sorting makes the same file win on each machine when two
    // fonts carry the same name.
    std::sort(files.begin(), files.end());
    for (auto& p : files) {
        std::string text = readFile(p.string());
        // Cheap check of the name line before a full parse.
        for (const std::string& l : splitLines(text)) {
            if (isBlankOrComment(l)) continue;
            auto w = splitPlain(l);
            if (w.size() == 2 && w[0] == "name" && w[1] == name) {
                // Only the font that matched becomes a dependency, not the others opened during
                // the search.
                deps_.insert(fs::absolute(p).lexically_normal().string());
                auto f = std::make_unique<FontSource>(parseFont(text, p.string()));
                // The map owns the font through a pointer, so the returned reference stays good
                // when more fonts are added.
                return *(fonts_[name] = std::move(f));
            }
            // Only the first line that is neither blank nor a comment is looked at, so a font
            // whose 'name' comes later is not found.
            break;
        }
    }
    fail(where, line, "no font named '" + name + "' in " + fontsDir_);
}

// Runs the lines on s one after another. A command that owns a block of following lines ('frames',
// 'paint') moves i over them itself, so the loop goes on after the block.
void ArtCompiler::run(Sheet& s, const std::vector<std::string>& lines, const std::string& where, int depth) {
    // The top source runs at depth 0, so includes may nest eight deep. A file that includes itself
    // ends here instead of recursing without limit.
    if (depth > 8) fail(where, 0, "includes nested too deeply");
    for (size_t i = 0; i < lines.size(); ++i) {
        const int lineNo = static_cast<int>(i) + 1;
        if (isBlankOrComment(lines[i])) continue;
        std::vector<std::string> w = splitWords(lines[i], where, lineNo);
        const std::string cmd = w[0];
        // Checks the number of values after the command word, both limits included. Commands with
        // a variable tail check w.size() themselves, which is one higher because it counts the
        // command.
        auto args = [&](size_t lo, size_t hi) {
            if (w.size() - 1 < lo || w.size() - 1 > hi)
                fail(where, lineNo, "'" + cmd + "' takes " + (lo == hi ? std::to_string(lo) : std::to_string(lo) + " to " + std::to_string(hi)) + " values");
        };
        // Read value k of the line as an integer, a number or a colour; k = 1 is the first word
        // after the command. at() throws for a missing word instead of reading past the end.
        auto I = [&](size_t k) { return parseInt(w.at(k), where, lineNo); };
        auto D = [&](size_t k) { return parseNumber(w.at(k), where, lineNo); };
        auto C = [&](size_t k) { return palette_.color(w.at(k), where, lineNo); };
        auto needSize = [&]() {
            if (!s.sized) fail(where, lineNo, "'size' must come first");
        };
        // Expands words [from, to) into frame numbers: "0 2-4" gives 0, 2, 3, 4. Order and repeats
        // are kept. The size must be set first, because the final check divides by the grid.
        auto list = [&](size_t from, size_t to) {
            std::vector<int> out;
            for (size_t k = from; k < to; ++k) {
                const std::string& t = w[k];
                // The search starts at the second character, so a leading minus is read as a sign;
                // "-3" is then the number -3, which the frame check rejects.
                size_t dash = t.find('-', 1);
                if (dash == std::string::npos) {
                    out.push_back(parseInt(t, where, lineNo));
                } else {
                    int a = parseInt(t.substr(0, dash), where, lineNo), b = parseInt(t.substr(dash + 1), where, lineNo);
                    // The limit on the span stops a mistyped range from filling memory before the
                    // numbers are compared with the sheet.
                    if (b < a || b - a > 4096) fail(where, lineNo, "bad frame range '" + t + "'");
                    for (int n = a; n <= b; ++n) out.push_back(n);
                }
            }
            for (int n : out) s.frame(n, where, lineNo);
            return out;
        };
        // Runs f on the targets in the order they were listed. A frame listed twice is worked on
        // twice, so 'alpha 0.5' would leave it at a quarter.
        auto each = [&](const std::function<void(const Rect&)>& f) {
            needSize();
            for (const Rect& r : s.targets) f(r);
        };

        if (cmd == "size") {
            args(2, 2);
            if (s.sized) fail(where, lineNo, "'size' given twice");
            int W = I(1), H = I(2);
            if (W < 1 || H < 1 || W > 8192 || H > 8192) fail(where, lineNo, "size out of range");
            s.canvas = Canvas(W, H);
            s.sized = true;
            // Until 'grid' says otherwise the whole image is frame 0, and it is also the first
            // target, so a plain picture needs neither command.
            s.gridW = W;
            s.gridH = H;
            s.targets = {Rect{0, 0, W, H}};
        } else if (cmd == "grid") {
            args(2, 2);
            needSize();
            int gw = I(1), gh = I(2);
            // The tests for less than 1 come first, so the remainders never divide by zero.
            if (gw < 1 || gh < 1 || s.canvas.width() % gw || s.canvas.height() % gh)
                fail(where, lineNo, "the frame size must divide the image size");
            // The targets stay as they were: after 'grid' drawing still goes to the old rectangles
            // until a 'target' line chooses frames.
            s.gridW = gw;
            s.gridH = gh;
        } else if (cmd == "key") {
            args(2, 2);
            if (w[1].size() != 1 || w[1] == " ") fail(where, lineNo, "a key is one character");
            // Replaces an earlier colour for the same character. Pixels already drawn keep theirs,
            // since the canvas holds colours and not keys.
            s.keys[w[1][0]] = C(2);
        } else if (cmd == "include") {
            args(1, 1);
            std::string path = resolve(w[1]);
            deps_.insert(fs::absolute(path).lexically_normal().string());
            // The same Sheet is passed on, so keys, grid, targets and named pictures set in the
            // included file remain in force after it.
            run(s, splitLines(readFile(path)), path, depth + 1);
        } else if (cmd == "target") {
            needSize();
            if (w.size() < 2) fail(where, lineNo, "'target' needs all, frame(s) or rect");
            if (w[1] == "all") {
                args(1, 1);
                s.targets = {Rect{0, 0, s.canvas.width(), s.canvas.height()}};
            } else if (w[1] == "frame" || w[1] == "frames") {
                if (w.size() < 3) fail(where, lineNo, "'target frames' needs frame numbers");
                s.targets.clear();
                for (int n : list(2, w.size())) s.targets.push_back(s.frame(n, where, lineNo));
            } else if (w[1] == "rect") {
                args(5, 5);
                // Measured in image pixels, not within a frame, so one target may span several
                // frames.
                Rect r{I(2), I(3), I(4), I(5)};
                if (r.w < 1 || r.h < 1 || r.x < 0 || r.y < 0 || r.x + r.w > s.canvas.width() || r.y + r.h > s.canvas.height())
                    fail(where, lineNo, "target rectangle outside the image");
                s.targets = {r};
            } else {
                fail(where, lineNo, "'target' needs all, frame(s) or rect");
            }
        } else if (cmd == "frames") {
            needSize();
            if (w.size() < 2) fail(where, lineNo, "'frames' needs frame numbers");
            // Several frames are drawn side by side: each following line holds one row of each
            // listed frame, separated by blanks. With 'frames 0 1' on a 4 x 4 grid, four lines of
            // two 4-letter words follow. The current targets are not used.
            std::vector<int> fr = list(1, w.size());
            for (int row = 0; row < s.gridH; ++row) {
                // Blank and comment lines are not skipped here; exactly gridH lines belong to the
                // drawing.
                ++i;
                int rowNo = static_cast<int>(i) + 1;
                if (i >= lines.size()) fail(where, lineNo, "the frame drawing ends early");
                auto cells = splitPlain(lines[i]);
                if (cells.size() != fr.size())
                    fail(where, rowNo, "expected " + std::to_string(fr.size()) + " frame rows on this line, found " + std::to_string(cells.size()));
                for (size_t k = 0; k < fr.size(); ++k) {
                    if (static_cast<int>(cells[k].size()) != s.gridW)
                        fail(where, rowNo, "frame row is " + std::to_string(cells[k].size()) + " wide, the frame " + std::to_string(s.gridW));
                    Rect r = s.frame(fr[k], where, lineNo);
                    for (int x = 0; x < s.gridW; ++x) {
                        auto it = s.keys.find(cells[k][x]);
                        if (it == s.keys.end()) fail(where, rowNo, std::string("no colour for key '") + cells[k][x] + "'");
                        // Sets the pixel directly, so a translucent key colour replaces what was
                        // there, unlike in 'paint'.
                        s.canvas.set(r.x + x, r.y + row, it->second);
                    }
                }
            }
        } else if (cmd == "paint") {
            args(2, 2);
            needSize();
            int px = I(1), py = I(2);
            std::vector<std::string> rows;
            bool ended = false;
            // Rows are collected up to a line holding just 'end'. An empty line counts as a row
            // and moves the drawing down by one.
            while (++i < lines.size()) {
                std::string l = lines[i];
                auto t = splitPlain(l);
                if (t.size() == 1 && t[0] == "end") {
                    ended = true;
                    break;
                }
                if (t.size() > 1) fail(where, static_cast<int>(i) + 1, "a paint row has no blanks inside");
                rows.push_back(t.empty() ? "" : t[0]);
            }
            if (!ended) fail(where, lineNo, "'paint' without 'end'");
            for (const Rect& r : s.targets)
                for (size_t y = 0; y < rows.size(); ++y)
                    for (size_t x = 0; x < rows[y].size(); ++x) {
                        char ch = rows[y][x];
                        // A dot leaves the pixel beneath alone, even if a key '.' is defined; in
                        // 'frames' a dot is looked up like other keys.
                        if (ch == '.') continue;
                        auto it = s.keys.find(ch);
                        if (it == s.keys.end())
                            fail(where, lineNo + 1 + static_cast<int>(y), std::string("no colour for key '") + ch + "'");
                        s.plot(r, px + static_cast<int>(x), py + static_cast<int>(y), it->second);
                    }
        } else if (cmd == "copy" || cmd == "stamp") {
            needSize();
            if (w.size() < 3) fail(where, lineNo, "'" + cmd + "' needs a source frame and target frames");
            Rect src = s.frame(I(1), where, lineNo);
            bool fx = false, fy = false;
            int dx = 0, dy = 0;
            size_t end = w.size();
            // Finds where the frame list stops. In 'copy 0 1-3 flipx shift 2 0' the first option
            // is word 3, so only word 2 is read as frames. The scan starts at 3 because word 2 has
            // to be a frame.
            for (size_t k = 3; k < w.size(); ++k) {
                if (w[k] == "flipx" || w[k] == "flipy" || w[k] == "shift") {
                    end = std::min(end, k);
                    if (w[k] == "flipx") fx = true;
                    else if (w[k] == "flipy") fy = true;
                    else {
                        if (k + 2 >= w.size()) fail(where, lineNo, "'shift' needs DX DY");
                        dx = I(k + 1);
                        dy = I(k + 2);
                        k += 2;
                    }
                }
            }
            std::vector<int> dst = list(2, end);
            // Taken before the loop, since the source frame may be among the targets and would
            // otherwise change while being read.
            Canvas snap = s.snapshot(src);
            for (int n : dst) {
                Rect r = s.frame(n, where, lineNo);
                for (int y = 0; y < r.h; ++y)
                    for (int x = 0; x < r.w; ++x) {
                        // Works backwards from the target pixel to its source, so the picture is
                        // flipped first and then moved. With 16 columns, 'flipx shift 2 0' puts
                        // source column 15 at column 2.
                        int sx = x - dx, sy = y - dy;
                        if (fx) sx = r.w - 1 - sx;
                        if (fy) sy = r.h - 1 - sy;
                        Color c = snap.get(sx, sy);
                        // 'copy' overwrites the frame, transparent pixels included; 'stamp' blends
                        // over what is there.
                        if (cmd == "copy") s.canvas.set(r.x + x, r.y + y, c);
                        else s.canvas.blend(r.x + x, r.y + y, c);
                    }
            }
        } else if (cmd == "save") {
            args(1, 1);
            needSize();
            // Stores the whole canvas whatever the targets are; a name used before is replaced.
            s.named[w[1]] = s.canvas;
        } else if (cmd == "use") {
            args(3, 3);
            if (w[2] != "as") fail(where, lineNo, "expected 'use ID as NAME'");
            // A member and not a parameter, because 'use' goes through compileFile, which restarts
            // the include depth at 0. Five levels are allowed, so two pictures that use each other
            // end in this error.
            if (useDepth_ > 4) fail(where, lineNo, "'use' nested too deeply");
            std::string path = resolve(w[1] + ".txt");
            ++useDepth_;
            try {
                s.named[w[3]] = compileFile(path);
            } catch (...) {
                // Restores the count on the way out, so one failed source does not use up levels
                // for the next compile by the same object.
                --useDepth_;
                throw;
            }
            --useDepth_;
        } else if (cmd == "place") {
            needSize();
            if (w.size() < 4) fail(where, lineNo, "'place' needs NAME X Y");
            auto it = s.named.find(w[1]);
            if (it == s.named.end()) fail(where, lineNo, "no picture named '" + w[1] + "'");
            const Canvas& pic = it->second;
            int X = I(2), Y = I(3);
            Rect from{0, 0, pic.width(), pic.height()};
            bool fx = false, fy = false;
            double alpha = 1.0;
            for (size_t k = 4; k < w.size(); ++k) {
                // An option lacking its values fails this test and falls through to the
                // unknown-option error.
                if (w[k] == "from" && k + 4 < w.size()) {
                    from = {I(k + 1), I(k + 2), I(k + 3), I(k + 4)};
                    k += 4;
                } else if (w[k] == "alpha" && k + 1 < w.size()) {
                    alpha = std::clamp(D(k + 1), 0.0, 1.0);
                    k += 1;
                } else if (w[k] == "flipx") fx = true;
                else if (w[k] == "flipy") fy = true;
                else fail(where, lineNo, "unknown 'place' option '" + w[k] + "'");
            }
            each([&](const Rect& r) {
                for (int y = 0; y < from.h; ++y)
                    for (int x = 0; x < from.w; ++x) {
                        // Flips within the cut-out, not the whole picture: with 'from 8 0 8 8
                        // flipx', column 0 reads source column 8 + 8 - 1 - 0 = 15.
                        int sx = fx ? from.x + from.w - 1 - x : from.x + x;
                        int sy = fy ? from.y + from.h - 1 - y : from.y + y;
                        Color c = pic.get(sx, sy);
                        if (alphaOf(c) == 0) continue;
                        // The factor scales the pixel's own alpha, so soft edges stay soft: 200 at
                        // 'alpha 0.5' becomes 100.
                        if (alpha < 1.0) c = withAlpha(c, static_cast<int>(std::lround(alphaOf(c) * alpha)));
                        int tx = X + x, ty = Y + y;
                        if (tx < 0 || ty < 0 || tx >= r.w || ty >= r.h) continue;
                        s.canvas.blend(r.x + tx, r.y + ty, c);
                    }
            });
        } else if (cmd == "mask") {
            args(1, 3);
            auto it = s.named.find(w[1]);
            if (it == s.named.end()) fail(where, lineNo, "no picture named '" + w[1] + "'");
            int X = w.size() > 2 ? I(2) : 0, Y = w.size() > 3 ? I(3) : 0;
            // Clears target pixels where the picture, moved by X and Y, is fully transparent. A
            // half-transparent mask pixel keeps the target pixel unchanged; it does not fade it.
            each([&](const Rect& r) {
                for (int y = 0; y < r.h; ++y)
                    for (int x = 0; x < r.w; ++x)
                        if (alphaOf(it->second.get(x - X, y - Y)) == 0) s.canvas.set(r.x + x, r.y + y, CLEAR);
            });
        } else if (cmd == "fill") {
            args(1, 1);
            Color c = C(1);
            // Goes through plot, so a translucent colour tints the target and a fully transparent
            // one wipes it.
            each([&](const Rect& r) {
                for (int y = 0; y < r.h; ++y)
                    for (int x = 0; x < r.w; ++x) s.plot(r, x, y, c);
            });
        } else if (cmd == "rect" || cmd == "box") {
            args(5, 5);
            int X = I(1), Y = I(2), W = I(3), H = I(4);
            Color c = C(5);
            // 'rect' fills the area and 'box' draws only its one-pixel border. A width or height
            // of 0 or less draws nothing.
            each([&](const Rect& r) {
                for (int y = Y; y < Y + H; ++y)
                    for (int x = X; x < X + W; ++x)
                        if (cmd == "rect" || y == Y || y == Y + H - 1 || x == X || x == X + W - 1) s.plot(r, x, y, c);
            });
        } else if (cmd == "pixel") {
            args(3, 3);
            int X = I(1), Y = I(2);
            Color c = C(3);
            each([&](const Rect& r) { s.plot(r, X, Y, c); });
        } else if (cmd == "line") {
            args(5, 5);
            int x0 = I(1), y0 = I(2), x1 = I(3), y1 = I(4);
            Color c = C(5);
            each([&](const Rect& r) {
                // Bresenham's line: dy is kept negative and err weighs the two axes against each
                // other, so integers suffice. From (0, 0) to (4, 2) it plots (0, 0), (1, 1), (2,
                // 1), (3, 2), (4, 2), both ends included.
                int x = x0, y = y0, dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
                int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1, err = dx + dy;
                // Bounds the work for far-off end points; a line needing more pixels than this
                // stops short.
                for (int guard = 0; guard < 20000; ++guard) {
                    s.plot(r, x, y, c);
                    if (x == x1 && y == y1) break;
                    int e2 = 2 * err;
                    if (e2 >= dy) { err += dy; x += sx; }
                    if (e2 <= dx) { err += dx; y += sy; }
                }
            });
        } else if (cmd == "disc" || cmd == "ring" || cmd == "ellipse") {
            double cx, cy, rx, ry;
            Color c;
            if (cmd == "ellipse") {
                args(5, 5);
                cx = D(1); cy = D(2); rx = D(3); ry = D(4); c = C(5);
            } else {
                args(4, 4);
                cx = D(1); cy = D(2); rx = ry = D(3); c = C(4);
            }
            if (rx <= 0 || ry <= 0) fail(where, lineNo, "the radius must be positive");
            auto inside = [&](double px, double py, double ax, double ay) {
                // Lets a ring of radius 1 or less work: its inner ellipse has no size, so nothing
                // is cut out and the whole disc is drawn.
                if (ax <= 0 || ay <= 0) return false;
                double u = (px - cx) / ax, v = (py - cy) / ay;
                return u * u + v * v <= 1.0;
            };
            each([&](const Rect& r) {
                // One pixel wider than the shape on both sides; the test on the pixel centre
                // decides what is drawn.
                int x0 = static_cast<int>(std::floor(cx - rx)) - 1, x1 = static_cast<int>(std::ceil(cx + rx)) + 1;
                int y0 = static_cast<int>(std::floor(cy - ry)) - 1, y1 = static_cast<int>(std::ceil(cy + ry)) + 1;
                for (int y = y0; y <= y1; ++y)
                    for (int x = x0; x <= x1; ++x) {
                        // Pixels are judged by their centres, so a whole-number centre lies
                        // between pixels: 'disc 8 8 8' spans columns 0 to 15 evenly.
                        double px = x + 0.5, py = y + 0.5;
                        bool in = inside(px, py, rx, ry);
                        if (cmd == "ring") in = in && !inside(px, py, rx - 1, ry - 1);
                        if (in) s.plot(r, x, y, c);
                    }
            });
        } else if (cmd == "poly") {
            if (w.size() < 8 || (w.size() - 2) % 2) fail(where, lineNo, "'poly' needs a colour and at least three X Y points");
            Color c = C(1);
            std::vector<std::pair<double, double>> pts;
            for (size_t k = 2; k + 1 < w.size(); k += 2) pts.emplace_back(D(k), D(k + 1));
            double minY = 1e9, maxY = -1e9;
            for (auto& p : pts) { minY = std::min(minY, p.second); maxY = std::max(maxY, p.second); }
            // Fills row by row: finds where the outline crosses the row's centre line, sorts the
            // crossings and fills between pairs. Where the outline overlaps itself, areas covered
            // twice stay empty.
            each([&](const Rect& r) {
                for (int y = static_cast<int>(std::floor(minY)); y <= static_cast<int>(std::ceil(maxY)); ++y) {
                    double py = y + 0.5;
                    std::vector<double> xs;
                    for (size_t k = 0; k < pts.size(); ++k) {
                        auto [ax, ay] = pts[k];
                        auto [bx, by] = pts[(k + 1) % pts.size()];
                        // An edge includes its upper end but not its lower one, so a corner shared
                        // by two edges is not counted twice on the way through. A horizontal edge
                        // never matches, which keeps the division from by - ay = 0.
                        if ((ay <= py && by > py) || (by <= py && ay > py)) xs.push_back(ax + (py - ay) / (by - ay) * (bx - ax));
                    }
                    std::sort(xs.begin(), xs.end());
                    // Takes pixels whose centre is at or past the left crossing and before the
                    // right one, so shapes sharing an edge do not overlap. For the triangle (0,0),
                    // (4,0), (0,4) the first row crosses at 0 and 3.5 and fills columns 0 to 2.
                    for (size_t k = 0; k + 1 < xs.size(); k += 2)
                        for (int x = static_cast<int>(std::ceil(xs[k] - 0.5)); x + 0.5 < xs[k + 1]; ++x) s.plot(r, x, y, c);
                }
            });
        } else if (cmd == "outline") {
            args(1, 2);
            Color c = C(1);
            bool diag = w.size() > 2;
            if (diag && w[2] != "diag") fail(where, lineNo, "'outline' takes a colour and optionally 'diag'");
            each([&](const Rect& r) {
                // The snapshot keeps fresh outline pixels from counting as shape, which would make
                // the outline spread across the target. It holds the target alone, so a
                // neighbouring frame's pixels play no part.
                Canvas snap = s.snapshot(r);
                for (int y = 0; y < r.h; ++y)
                    for (int x = 0; x < r.w; ++x) {
                        // Only fully transparent pixels can become outline, so the shape itself is
                        // never painted over.
                        if (alphaOf(snap.get(x, y))) continue;
                        bool near = false;
                        for (int oy = -1; oy <= 1 && !near; ++oy)
                            for (int ox = -1; ox <= 1 && !near; ++ox) {
                                // Skips the pixel itself and, without 'diag', the four corner
                                // neighbours, which leaves the outline's corners open.
                                if ((ox == 0 && oy == 0) || (!diag && ox && oy)) continue;
                                near = alphaOf(snap.get(x + ox, y + oy)) > 0;
                            }
                        if (near) s.plot(r, x, y, c);
                    }
            });
        } else if (cmd == "recolor") {
            args(2, 2);
            Color from = C(1), to = C(2);
            // An opaque FROM also matches its faded copies, which keep their
            // own alpha (so a fading frame recolours with the rest).
            bool byRgb = alphaOf(from) == 255;
            each([&](const Rect& r) {
                for (int y = 0; y < r.h; ++y)
                    for (int x = 0; x < r.w; ++x) {
                        Color p = s.at(r, x, y);
                        if (p == from) {
                            s.canvas.set(r.x + x, r.y + y, to);
                        } else if (byRgb && alphaOf(p) && ((p ^ from) & 0x00FFFFFFu) == 0) {
                            // Multiplies the two alphas: a pixel at 128 recoloured to a colour at
                            // 128 gets 128 * 128 / 255 = 64. An exact match with FROM takes TO as
                            // it is.
                            int a = alphaOf(p) * alphaOf(to) / 255;
                            s.canvas.set(r.x + x, r.y + y, a ? withAlpha(to, a) : CLEAR);
                        }
                    }
            });
        } else if (cmd == "alpha") {
            args(1, 1);
            double f = D(1);
            if (f < 0 || f > 1) fail(where, lineNo, "'alpha' takes a factor from 0 to 1");
            each([&](const Rect& r) {
                for (int y = 0; y < r.h; ++y)
                    for (int x = 0; x < r.w; ++x) {
                        Color c = s.at(r, x, y);
                        int a = static_cast<int>(std::lround(alphaOf(c) * f));
                        // A pixel that fades to nothing is stored as CLEAR, so no leftover colour
                        // stays in it.
                        s.canvas.set(r.x + x, r.y + y, a ? withAlpha(c, a) : CLEAR);
                    }
            });
        } else if (cmd == "shift") {
            args(2, 2);
            int dx = I(1), dy = I(2);
            each([&](const Rect& r) {
                // Without the copy, a shift right by one would read pixels it had just written and
                // smear the first column across the row.
                Canvas snap = s.snapshot(r);
                for (int y = 0; y < r.h; ++y)
                    for (int x = 0; x < r.w; ++x) s.canvas.set(r.x + x, r.y + y, snap.get(x - dx, y - dy));
            });
        } else if (cmd == "flip") {
            args(1, 1);
            if (w[1] != "x" && w[1] != "y") fail(where, lineNo, "'flip' takes x or y");
            bool fx = w[1] == "x";
            each([&](const Rect& r) {
                // Reading the canvas directly would mirror the first half and then copy it back
                // from itself.
                Canvas snap = s.snapshot(r);
                for (int y = 0; y < r.h; ++y)
                    for (int x = 0; x < r.w; ++x)
                        s.canvas.set(r.x + x, r.y + y, fx ? snap.get(r.w - 1 - x, y) : snap.get(x, r.h - 1 - y));
            });
        } else if (cmd == "bevel") {
            args(6, 6);
            int X = I(1), Y = I(2), W = I(3), H = I(4);
            Color light = C(5), dark = C(6);
            each([&](const Rect& r) {
                for (int x = X; x < X + W; ++x) { s.plot(r, x, Y, light); s.plot(r, x, Y + H - 1, dark); }
                // Stops one row early so the bottom-left corner keeps the dark colour of the
                // bottom edge.
                for (int y = Y; y < Y + H - 1; ++y) { s.plot(r, X, y, light); s.plot(r, X + W - 1, y, dark); }
                s.plot(r, X + W - 1, Y, dark);
            });
        } else if (cmd == "gradient") {
            if (w.size() < 8) fail(where, lineNo, "'gradient' needs X Y W H v|h|r and two or more colours");
            int X = I(1), Y = I(2), W = I(3), H = I(4);
            const std::string dir = w[5];
            if (dir != "v" && dir != "h" && dir != "r") fail(where, lineNo, "gradient direction is v, h or r");
            bool smooth = w.back() == "smooth";
            std::vector<Color> stops;
            // Leaves out a closing 'smooth'. The count is checked again afterwards because that
            // word may have stood in for the second colour.
            for (size_t k = 6; k < w.size() - (smooth ? 1 : 0); ++k) stops.push_back(C(k));
            if (stops.size() < 2) fail(where, lineNo, "'gradient' needs two or more colours");
            each([&](const Rect& r) {
                for (int y = Y; y < Y + H; ++y)
                    for (int x = X; x < X + W; ++x) {
                        double t;
                        // The first and last row (or column) are the end stops exactly.
                        if (dir == "v") t = H > 1 ? static_cast<double>(y - Y) / (H - 1) : 0.0;
                        else if (dir == "h") t = W > 1 ? static_cast<double>(x - X) / (W - 1) : 0.0;
                        else {
                            // Distance from the region's centre to the pixel's centre, reaching 1
                            // at half the shorter side; the corners beyond it are clamped to the
                            // last colour.
                            double u = (x - X + 0.5) - W / 2.0, v = (y - Y + 0.5) - H / 2.0;
                            t = std::sqrt(u * u + v * v) / (std::min(W, H) / 2.0);
                        }
                        t = std::clamp(t, 0.0, 1.0);
                        // Splits t into a pair of stops and a place between them: with three
                        // stops, t = 0.75 gives pos 1.5, so k = 1 and f = 0.5. At t = 1 the cap on
                        // k keeps k + 1 in range and f becomes 1.
                        double pos = t * (stops.size() - 1);
                        size_t k = std::min(static_cast<size_t>(pos), stops.size() - 2);
                        double f = pos - k;
                        // 'smooth' mixes new colours; otherwise each pixel takes one of the two
                        // stops by its dither threshold, so only the listed colours appear. A
                        // transparent stop then erases, as plot does.
                        Color c = smooth ? lerpColor(stops[k], stops[k + 1], f)
                                         : (f > bayer(x, y) ? stops[k + 1] : stops[k]);
                        // A blended fade leaves what is under its transparent end.
                        if (smooth && alphaOf(c) == 0) continue;
                        s.plot(r, x, y, c);
                    }
            });
        } else if (cmd == "noise") {
            if (w.size() < 8) fail(where, lineNo, "'noise' needs X Y W H SEED DENSITY and colours");
            int X = I(1), Y = I(2), W = I(3), H = I(4), seed = I(5);
            double density = D(6);
            std::vector<Color> cs;
            for (size_t k = 7; k < w.size(); ++k) cs.push_back(C(k));
            // The hash takes positions within the target, so each targeted frame gets the same
            // specks. The colour uses a second salt: with the same value for both, a density of
            // 0.1 and four colours would only ever pick the first.
            each([&](const Rect& r) {
                for (int y = Y; y < Y + H; ++y)
                    for (int x = X; x < X + W; ++x)
                        if (hash01(seed, x, y) < density)
                            s.plot(r, x, y, cs[static_cast<size_t>(hash01(seed, x, y, 1) * cs.size()) % cs.size()]);
            });
        } else if (cmd == "flow") {
            // Molten matter streaming down: smooth blobs, stretched along the
            // flow, that repeat every PERIOD rows. The targeted frames show
            // one period of the stream between them, frame n of N moved down
            // n * PERIOD / N rows, so the last runs on into the first and
            // stacked copies join. Colours go from the coolest crust to the
            // hottest channel; the banks (the region's left and right edges)
            // run cooler.
            if (w.size() < 9) fail(where, lineNo, "'flow' needs X Y W H PERIOD SEED and two colours or more");
            int X = I(1), Y = I(2), W = I(3), H = I(4), period = I(5), seed = I(6);
            // The two noise layers use cells of a half and a quarter of the period, so the period
            // holds 2 and 4 whole rows of cells and wraps without a seam.
            if (period < 8 || period % 8 != 0) fail(where, lineNo, "flow period must be a positive multiple of 8");
            std::vector<Color> cs;
            for (size_t k = 7; k < w.size(); ++k) cs.push_back(C(k));
            needSize();
            // Value noise on a lattice that wraps every `period` rows.
            auto lattice = [&](int octave, int gx, int gy, int rows) {
                // The octave alters the seed so the two layers differ. The double remainder brings
                // negative rows into range: row -1 of 2 becomes row 1, which happens because the
                // drop is subtracted.
                return hash01(std::uint64_t(seed) + std::uint64_t(octave) * 7919u, gx, ((gy % rows) + rows) % rows);
            };
            // Flattens the slope at both ends of a cell, so neighbouring cells meet without
            // visible creases.
            auto smooth = [](double t) { return t * t * (3 - 2 * t); };
            auto noiseAt = [&](int octave, double x, double y, double cw, double ch) {
                const int rows = std::max(1, int(period / ch));
                const double fx = x / cw, fy = y / ch;
                const int gx = int(std::floor(fx)), gy = int(std::floor(fy));
                const double tx = smooth(fx - gx), ty = smooth(fy - gy);
                // The four corner values of the cell around the point, blended across by tx and
                // then down by ty.
                const double a = lattice(octave, gx, gy, rows), b = lattice(octave, gx + 1, gy, rows);
                const double c = lattice(octave, gx, gy + 1, rows), d = lattice(octave, gx + 1, gy + 1, rows);
                return (a + (b - a) * tx) * (1 - ty) + (c + (d - c) * tx) * ty;
            };
            // Loops by index instead of through `each`, since a frame's place in the target list
            // sets how far its stream has moved.
            const int frames = int(s.targets.size());
            for (int n = 0; n < frames; ++n) {
                const Rect& r = s.targets[size_t(n)];
                // With period 32 and four frames the drops are 0, 8, 16 and 24; a fifth step would
                // be 32, the first frame again.
                const double drop = double(n) * period / frames;
                for (int y = Y; y < Y + H; ++y)
                    for (int x = X; x < X + W; ++x) {
                        const double u = x - X, v = y - Y - drop;
                        // The weights add up to 1, so the value stays below 1. Cells are 9 and 4
                        // pixels wide but as tall as the period allows, which stretches the blobs
                        // for longer periods.
                        double value = 0.7 * noiseAt(0, u, v, 9, period / 2.0) + 0.3 * noiseAt(1, u, v, 4, period / 4.0);
                        // Near 0 at either bank and near 1 in the middle. The next line turns it
                        // into a factor that reaches its full 1 a quarter of the width in from the
                        // bank.
                        const double edge = std::min(u + 0.5, W - u - 0.5) / (W / 2.0);
                        value = value * (0.55 + 0.45 * std::sqrt(std::clamp(edge * 2, 0.0, 1.0)));
                        // Values of 0.2 or less give the coolest colour. The cap below 1 keeps the
                        // index inside the list: with five colours, 0.6 gives 0.64 * 5 = 3.2,
                        // colour 3.
                        const double level = std::clamp((value - 0.2) * 1.6, 0.0, 0.999) * double(cs.size());
                        // Ordered dither between neighbouring colours keeps the
                        // blobs soft without new colours.
                        size_t i = size_t(level);
                        // The threshold runs from about 0.71 to 0.99, so only the upper part of a
                        // colour's band mixes with the next. This i is the colour index and hides
                        // the line counter.
                        if (level - double(i) > bayer(x, y) * 0.3 + 0.7 && i + 1 < cs.size()) ++i;
                        s.plot(r, x, y, cs[i]);
                    }
            }
        } else if (cmd == "checker") {
            args(7, 7);
            int X = I(1), Y = I(2), W = I(3), H = I(4), n = std::max(1, I(5));
            Color a = C(6), b = C(7);
            each([&](const Rect& r) {
                // Squares are counted from the region's corner, so the top left one has the first
                // colour. A cell size below 1 was raised to 1 to avoid dividing by zero.
                for (int y = Y; y < Y + H; ++y)
                    for (int x = X; x < X + W; ++x) s.plot(r, x, y, (((x - X) / n + (y - Y) / n) & 1) ? b : a);
            });
        } else if (cmd == "stripes") {
            args(8, 9);
            int X = I(1), Y = I(2), W = I(3), H = I(4);
            const std::string dir = w[5];
            int period = I(6), width = I(7);
            Color c = C(8);
            int phase = w.size() > 9 ? I(9) : 0;
            if (period < 1) fail(where, lineNo, "stripe period must be positive");
            if (dir != "h" && dir != "v" && dir != "d" && dir != "a") fail(where, lineNo, "stripe direction is h, v, d or a");
            each([&](const Rect& r) {
                for (int y = Y; y < Y + H; ++y)
                    for (int x = X; x < X + W; ++x) {
                        // The coordinate across the stripes: rows for h, columns for v, the two
                        // diagonals for d and a. It counts from the target's corner, so stripes in
                        // neighbouring regions line up.
                        int u = dir == "h" ? y : dir == "v" ? x : dir == "d" ? x + y : x - y + 100000;
                        // The double remainder makes negative positions and phases work. With
                        // period 4, width 1 and phase -1, columns 1, 5 and 9 are painted.
                        if (((u + phase) % period + period) % period < width) s.plot(r, x, y, c);
                    }
            });
        } else if (cmd == "bricks") {
            args(7, 7);
            int X = I(1), Y = I(2), W = I(3), H = I(4), bw = I(5), bh = I(6);
            Color c = C(7);
            if (bw < 2 || bh < 2) fail(where, lineNo, "bricks are at least 2x2");
            // Draws only the joints and leaves the brick faces as they are. With 8 x 4 bricks the
            // level joints are rows 3 and 7; upright ones are at columns 7 and 15, and at 3 and 11
            // in odd courses, which shift by half a brick.
            each([&](const Rect& r) {
                for (int y = Y; y < Y + H; ++y)
                    for (int x = X; x < X + W; ++x) {
                        int row = (y - Y) / bh;
                        int off = (row & 1) ? bw / 2 : 0;
                        if ((y - Y) % bh == bh - 1 || (x - X + off) % bw == bw - 1) s.plot(r, x, y, c);
                    }
            });
        } else if (cmd == "tile") {
            args(4, 4);
            int X = I(1), Y = I(2), W = I(3), H = I(4);
            if (W < 1 || H < 1) fail(where, lineNo, "'tile' needs a region");
            // Repeats the region over the whole target, in step with its own position, so the
            // region itself stays unchanged. With X = 4 and W = 4, column 9 reads column 5 and
            // column 3 reads column 7.
            each([&](const Rect& r) {
                Canvas snap = s.snapshot(r);
                for (int y = 0; y < r.h; ++y)
                    for (int x = 0; x < r.w; ++x) {
                        int sx = X + (((x - X) % W) + W) % W, sy = Y + (((y - Y) % H) + H) % H;
                        s.canvas.set(r.x + x, r.y + y, snap.get(sx, sy));
                    }
            });
        } else if (cmd == "text") {
            needSize();
            if (w.size() < 6) fail(where, lineNo, "'text' needs X Y FONT \"TEXT\" COLOUR");
            int X = I(1), Y = I(2);
            const FontSource& f = font(w[3], where, lineNo);
            std::string str = w[4];
            Color c = C(5);
            int scale = 1;
            std::string align = "left";
            for (size_t k = 6; k < w.size(); ++k) {
                if (w[k] == "scale" && k + 1 < w.size()) scale = std::clamp(I(++k), 1, 16);
                else if (w[k] == "center" || w[k] == "right") align = w[k];
                else fail(where, lineNo, "unknown 'text' option '" + w[k] + "'");
            }
            int tw = textWidth(f, str, scale);
            // X is the anchor: the middle for 'center', the right end for 'right'. A text 21 wide
            // centred on 40 starts at 40 - 10 = 30.
            if (align == "center") X -= tw / 2;
            else if (align == "right") X -= tw;
            each([&](const Rect& r) {
                // The text is drawn on a layer the size of the target and then plotted, so long
                // text is cut at the frame's edge instead of running into the next one.
                Canvas layer(r.w, r.h);
                drawText(layer, f, X, Y, str, c, scale);
                for (int y = 0; y < r.h; ++y)
                    for (int x = 0; x < r.w; ++x)
                        if (alphaOf(layer.get(x, y))) s.plot(r, x, y, layer.get(x, y));
            });
        } else {
            // A misspelt command stops the compile; skipping it would give a picture with a part
            // missing.
            fail(where, lineNo, "unknown command '" + cmd + "'");
        }
    }
}

}  // namespace artkit
