/*
 * Turns palette text into lookup tables and resolves colour requests against them. parse fills the
 * name map, the key map and the source-order list together, and color reads only the name map.
 */
#include "palette.hpp"

#include <cmath>

#include "common.hpp"

namespace artkit {

std::string Palette::readFileForPalette(const std::string& path) { return readFile(path); }

Palette Palette::parse(const std::string& text, const std::string& where) {
    Palette p;
    // Bound before any line is read, so keys_ is never empty; the check for an empty palette
    // therefore looks at entries_.
    p.keys_['.'] = CLEAR;
    int lineNo = 0;
    for (const std::string& line : splitLines(text)) {
        ++lineNo;
        if (isBlankOrComment(line)) continue;
        auto w = splitWords(line, where, lineNo);
        if (w.size() != 3) fail(where, lineNo, "expected NAME KEY RRGGBB");
        const std::string& name = w[0];
        // color answers "clear" before any lookup and cuts a request at '@', so such names could
        // never be reached.
        if (name == "clear" || name.find('@') != std::string::npos) fail(where, lineNo, "reserved name '" + name + "'");
        if (p.byName_.count(name)) fail(where, lineNo, "colour '" + name + "' named twice");
        if (w[1].size() != 1 || w[1][0] == '.' ) fail(where, lineNo, "the key must be one character other than '.'");
        if (p.keys_.count(w[1][0])) fail(where, lineNo, "key '" + w[1] + "' used twice");
        // stoul alone would accept a sign or a "0x" prefix, and would throw its own exception type
        // on other text.
        if (w[2].size() != 6 || w[2].find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
            fail(where, lineNo, "'" + w[2] + "' is not RRGGBB");
        Color c = 0xFF000000u | static_cast<Color>(std::stoul(w[2], nullptr, 16));
        p.byName_[name] = c;
        p.keys_[w[1][0]] = c;
        p.entries_.emplace_back(name, c);
    }
    if (p.entries_.empty()) fail(where, 0, "the palette has no colours");
    return p;
}

Color Palette::color(const std::string& request, const std::string& where, int line) const {
    if (request == "clear") return CLEAR;
    std::string name = request;
    int alpha = 255;
    size_t at = request.find('@');
    if (at != std::string::npos) {
        name = request.substr(0, at);
        std::string a = request.substr(at + 1);
        bool percent = !a.empty() && a.back() == '%';
        if (percent) a.pop_back();
        double v = parseNumber(a, where, line);
        // "50%" becomes 127.5, which lround takes to 128. The range check follows the scaling, so
        // 100% is the largest percentage allowed.
        if (percent) v = v * 255.0 / 100.0;
        if (v < 0 || v > 255) fail(where, line, "alpha out of range in '" + request + "'");
        alpha = static_cast<int>(std::lround(v));
    }
    auto it = byName_.find(name);
    if (it == byName_.end()) fail(where, line, "unknown colour '" + name + "'");
    // Coming after the lookup, this still rejects unknown names at alpha 0, and it drops the
    // colour bits so the result equals "clear".
    if (alpha == 0) return CLEAR;
    return withAlpha(it->second, alpha);
}

}  // namespace artkit
