// korvenal-fontc: compiles a bitmap font source to its page PNG and its
// AngelCode BMFont XML descriptor.
//
//   korvenal-fontc --png OUT.png --xml OUT.xml SOURCE
//
// Exits 0 after writing both files, 1 with "file:line: message" otherwise.
#include <filesystem>
#include <iostream>
#include <string>

#include "bmfont.hpp"
#include "common.hpp"

int main(int argc, char** argv) {
    std::string png, xml, source;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if ((a == "--png" || a == "--xml") && i + 1 < argc) (a == "--png" ? png : xml) = argv[++i];
        else if (!a.empty() && a[0] != '-' && source.empty()) source = a;
        else {
            std::cerr << "korvenal-fontc: unexpected argument '" << a << "'\n";
            return 2;
        }
    }
    if (png.empty() || xml.empty() || source.empty()) {
        std::cerr << "usage: korvenal-fontc --png OUT.png --xml OUT.xml SOURCE\n";
        return 2;
    }
    try {
        artkit::FontSource font = artkit::loadFont(source);
        artkit::writeFileAtomic(png, artkit::encodePng(artkit::renderPage(font)));
        artkit::writeFileAtomic(xml, artkit::descriptorXml(font, std::filesystem::path(png).filename().string()));
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    return 0;
}
