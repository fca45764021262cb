// The game's palette: named colours, each with a default drawing character.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "canvas.hpp"

namespace artkit {

class Palette {
public:
    // Parses "NAME KEY RRGGBB" lines (blank lines and "# ..." ignored).
    static Palette parse(const std::string& text, const std::string& where);
    static Palette load(const std::string& path) { return parse(readFileForPalette(path), path); }

    // A colour by its request: "clear", "NAME", "NAME@50%" (alpha in percent) or
    // "NAME@128" (alpha 0-255). Throws Error naming the request.
    Color color(const std::string& request, const std::string& where, int line) const;
    bool has(const std::string& name) const { return byName_.count(name) != 0; }
    // The default character bindings ('.' is transparent).
    const std::map<char, Color>& keys() const { return keys_; }
    const std::vector<std::pair<std::string, Color>>& entries() const { return entries_; }

private:
    static std::string readFileForPalette(const std::string& path);
    std::map<std::string, Color> byName_;
    std::map<char, Color> keys_;
    std::vector<std::pair<std::string, Color>> entries_;
};

}  // namespace artkit
