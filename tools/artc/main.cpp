// korvenal-artc: compiles one art source to a PNG or JPEG.
//
//   korvenal-artc --palette content/palette.txt --root content/art
//                 --fonts content/fonts --out OUT.png [--depfile OUT.d] SOURCE
//
// Exits 0 after writing OUT, 1 with "file:line: message" on stderr.
#include <filesystem>
#include <iostream>
#include <string>

#include "art.hpp"
#include "common.hpp"

namespace {
std::string escapeDep(const std::string& p) {
    std::string out;
    for (char c : p) {
        if (c == ' ' || c == '#') out += '\\';
        if (c == '$') out += '$';
        out += c;
    }
    return out;
}
}  // namespace

// A command line it cannot use ends with exit code 2 before any file is read or written; an
// exception while compiling or writing gives 1.
int main(int argc, char** argv) {
    std::string palette, root, fonts, out, depfile, source;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the word after the option and moves i onto it, so the loop does not meet the same
        // word again as a source.
        auto value = [&](std::string& dst) {
            if (i + 1 >= argc) {
                std::cerr << "korvenal-artc: " << a << " needs a value\n";
                std::exit(2);
            }
            dst = argv[++i];
        };
        if (a == "--palette") value(palette);
        else if (a == "--root") value(root);
        else if (a == "--fonts") value(fonts);
        else if (a == "--out") value(out);
        else if (a == "--depfile") value(depfile);
        else if (!a.empty() && a[0] != '-' && source.empty()) source = a;
        else {
            std::cerr << "korvenal-artc: unexpected argument '" << a << "'\n";
            return 2;
        }
    }
    if (palette.empty() || root.empty() || fonts.empty() || out.empty() || source.empty()) {
        std::cerr << "usage: korvenal-artc --palette FILE --root DIR --fonts DIR --out FILE [--depfile FILE] SOURCE\n";
        return 2;
    }
    try {
        artkit::ArtCompiler compiler(artkit::Palette::load(palette), root, fonts);
        artkit::Canvas canvas = compiler.compileFile(source);
        artkit::writeFileAtomic(out, artkit::encodeForPath(canvas, out));
        // Written last, so a failed compile leaves no new depfile. The compiler collects its
        // dependencies while it runs, so they can only be read after compileFile.
        if (!depfile.empty()) {
            std::string text = escapeDep(std::filesystem::absolute(out).lexically_normal().string()) + ":";
            // The palette is loaded here and not by the compiler, so it is added by hand; without
            // it a palette change would not rebuild the picture.
            text += " " + escapeDep(std::filesystem::absolute(palette).lexically_normal().string());
            for (const std::string& d : compiler.dependencies()) text += " \\\n  " + escapeDep(d);
            text += "\n";
            artkit::writeFileAtomic(depfile, text);
        }
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    return 0;
}
