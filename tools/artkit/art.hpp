// The art compiler: turns an art source (a header, sprite frames drawn as
// characters and drawing commands; format in docs/content.md) into a canvas.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "bmfont.hpp"
#include "canvas.hpp"
#include "palette.hpp"

namespace artkit {

class ArtCompiler {
public:
    // root: the folder that art sources, includes and "use" ids are relative
    // to (content/art); fontsDir: the font sources (content/fonts).
    ArtCompiler(Palette palette, std::string root, std::string fontsDir);

    // Compiles the source file at path (absolute, or relative to the
    // working folder). Throws Error naming the file and line of the fault.
    Canvas compileFile(const std::string& path);
    // Compiles source text; where names it in messages.
    Canvas compileText(const std::string& text, const std::string& where);

    // Every file read so far (sources, includes, fonts), for build depfiles.
    const std::set<std::string>& dependencies() const { return deps_; }

    // The asset id an art source path stands for: the path below the root
    // without its final ".txt" ("<root>/assets/images/guy.png.txt" ->
    // "assets/images/guy.png"). Empty when the path is not an art source.
    static std::string idForSource(const std::string& root, const std::string& path);

private:
    struct Sheet;
    void run(Sheet& s, const std::vector<std::string>& lines, const std::string& where, int depth);
    const FontSource& font(const std::string& name, const std::string& where, int line);
    std::string resolve(const std::string& relative) const;

    Palette palette_;
    std::string root_, fontsDir_;
    std::set<std::string> deps_;
    std::map<std::string, std::unique_ptr<FontSource>> fonts_;
    int useDepth_ = 0;
};

}  // namespace artkit
