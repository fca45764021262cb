// korvenal-contact-sheet: lays every PNG and JPEG under the given folders on
// one PNG, each under its id (its path below the folder), for review.
//
//   korvenal-contact-sheet --font content/fonts/zepto-font-8-export.txt
//                          --out sheet.png [--zoom 2] [--width 1024] DIR...
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "common.hpp"
#include "sheet.hpp"

namespace fs = std::filesystem;

// Exit codes tell the caller what happened: 2 for a bad command line, 1 when an exception stopped
// the run or some image could not be read or decoded, 0 otherwise. With unreadable images the
// sheet is still written, without them.
int main(int argc, char** argv) {
    std::string fontPath, out;
    // std::atoi turns text that is not a number into 0, so the clamps below make "--zoom x" 1 and
    // "--width x" 64 instead of keeping these defaults.
    int zoom = 2, width = 1024;
    std::vector<std::string> dirs;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // The i + 1 < argc test keeps argv[++i] in range. A flag given last, with no value,
        // matches no branch and ends as an unexpected argument.
        if (a == "--font" && i + 1 < argc) fontPath = argv[++i];
        else if (a == "--out" && i + 1 < argc) out = argv[++i];
        else if (a == "--zoom" && i + 1 < argc) zoom = std::clamp(std::atoi(argv[++i]), 1, 8);
        else if (a == "--width" && i + 1 < argc) width = std::clamp(std::atoi(argv[++i]), 64, 8192);
        else if (!a.empty() && a[0] != '-') dirs.push_back(a);
        else {
            std::cerr << "korvenal-contact-sheet: unexpected argument '" << a << "'\n";
            return 2;
        }
    }
    if (fontPath.empty() || out.empty() || dirs.empty()) {
        std::cerr << "usage: korvenal-contact-sheet --font FONT.txt --out SHEET.png [--zoom Z] [--width W] DIR...\n";
        return 2;
    }
    try {
        artkit::FontSource font = artkit::loadFont(fontPath);
        std::vector<contact::Entry> entries;
        int failures = 0;
        for (const std::string& dir : dirs) {
            std::error_code ec;
            for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
                if (!it->is_regular_file()) continue;
                std::string ext = it->path().extension().string();
                if (ext != ".png" && ext != ".jpg") continue;
                std::string id = fs::relative(it->path(), dir).generic_string();
                // This inner try lets one bad image be reported and counted while the scan goes
                // on; errors from the font or the output reach the outer catch and end the run.
                try {
                    std::string bytes = artkit::readFile(it->path().string());
                    entries.push_back({id, artkit::decodeImage(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), id)});
                } catch (const std::exception& e) {
                    std::cerr << e.what() << "\n";
                    ++failures;
                }
            }
        }
        // Directory iteration has no fixed order, so sorting keeps the layout steady between runs.
        // Ids compare character by character: "a10.png" comes before "a2.png".
        std::sort(entries.begin(), entries.end(), [](const contact::Entry& a, const contact::Entry& b) { return a.id < b.id; });
        artkit::writeFileAtomic(out, artkit::encodePng(contact::makeSheet(entries, font, width, zoom)));
        std::cout << "contact sheet: " << entries.size() << " images -> " << out << "\n";
        if (failures) {
            std::cerr << failures << " image(s) could not be decoded\n";
            return 1;
        }
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    return 0;
}
