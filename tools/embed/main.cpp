// korvenal-embed: turns the compiled content into data linked into the game.
//
//   korvenal-embed --content-dir DIR --registered FILE --placeholders DIR --art-dir DIR
//                  --out FILE.cpp --list FILE
//       Every catalogue id is embedded: the file a content rule registered
//       for it (DIR/<id>), or else a placeholder of the right type written
//       under --placeholders (an image as large as its art source in
//       --art-dir says). Writes a C++ source that links every file in
//       with .incbin and indexes it by id, and a list "id<TAB>file" of what
//       was embedded (the reproducibility check compares two builds by it).
//
//   korvenal-embed --asset-paths FILE.hpp
//       Writes the AssetPaths constants: one per asset file the project has.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "placeholders.hpp"
#include "shell/CatalogueIds.hpp"

namespace fs = std::filesystem;

namespace {

[[noreturn]] void fail(const std::string& msg) {
    std::cerr << "korvenal-embed: " << msg << "\n";
    std::exit(1);
}

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return {};
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes only when the bytes differ, so unchanged files keep their times
// and nothing downstream rebuilds for nothing.
void writeIfChanged(const fs::path& p, const std::string& bytes) {
    if (fs::exists(p) && readAll(p) == bytes) return;
    fs::create_directories(p.parent_path());
    fs::path tmp = p;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) fail("cannot write " + tmp.string());
    }
    fs::rename(tmp, p);
}

void writeAlways(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) fail("cannot write " + p.string());
}

// A path as the assembler reads it inside double quotes.
std::string asmQuoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string cppQuoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

int embed(const std::map<std::string, std::string>& args) {
    for (const char* k : {"--content-dir", "--registered", "--placeholders", "--art-dir", "--out", "--list"})
        if (!args.count(k)) fail(std::string("missing ") + k);
    const fs::path contentDir = fs::path(args.at("--content-dir")).lexically_normal();
    const fs::path placeholderDir = args.at("--placeholders");

    std::map<std::string, engine::AssetType> catalogue;
    for (const auto& e : catalogueEntries()) catalogue.emplace(e.id, e.type);

    // What the content rules registered, by id.
    std::map<std::string, fs::path> registered;
    {
        std::istringstream lines(readAll(args.at("--registered")));
        std::string line;
        while (std::getline(lines, line)) {
            if (line.empty()) continue;
            fs::path file = fs::path(line).lexically_normal();
            std::string id = file.lexically_relative(contentDir).generic_string();
            if (id.empty() || id.rfind("..", 0) == 0)
                fail("registered content \"" + line + "\" is not under " + contentDir.string());
            if (!catalogue.count(id))
                fail("registered content \"" + line + "\" has the id \"" + id + "\", which is not a catalogue id");
            if (!fs::exists(file)) fail("registered content \"" + line + "\" does not exist");
            registered[id] = file;
        }
    }

    std::string asmText, decls, table, list;
    int index = 0;
    for (const auto& e : catalogueEntries()) {
        fs::path file;
        auto r = registered.find(e.id);
        if (r != registered.end()) {
            file = r->second;
        } else {
            placeholders::Result p = placeholders::make(e.id, e.type, args.at("--art-dir"));
            if (!p.error.empty()) fail(p.error);
            file = placeholderDir / e.id;
            writeIfChanged(file, std::string(p.bytes.begin(), p.bytes.end()));
        }
        const std::string sym = "korvenal_asset_" + std::to_string(index++);
        asmText += "    .balign 16\n    .globl " + sym + "\n" + sym + ":\n    .incbin " +
                   asmQuoted(fs::absolute(file).string()) + "\n    .globl " + sym + "_end\n" + sym + "_end:\n";
        decls += "extern const std::uint8_t " + sym + "[];\nextern const std::uint8_t " + sym + "_end[];\n";
        table += "    {" + cppQuoted(e.id) + ", " + sym + ", " + sym + "_end},\n";
        list += e.id + "\t" + fs::absolute(file).string() + "\n";
    }

    std::string src =
        "// Generated by korvenal-embed from the content build. Do not edit.\n"
        "#include <cstdint>\n"
        "#include <span>\n\n"
        "#include \"shell/EmbeddedAssets.hpp\"\n\n"
        "__asm__(R\"KORVENAL_EMBED(\n"
        "    .pushsection .rodata.korvenal_assets, \"a\", @progbits\n" +
        asmText +
        "    .byte 0\n"
        "    .popsection\n"
        ")KORVENAL_EMBED\");\n\n"
        "extern \"C\" {\n" +
        decls +
        "}\n\n"
        "namespace {\n"
        "const EmbeddedFile FILES[] = {\n" +
        table +
        "};\n"
        "}  // namespace\n\n"
        "std::span<const EmbeddedFile> embeddedFiles() { return FILES; }\n";
    // Always written: the build runs this step only when some content
    // changed, and the source must then be compiled again.
    writeAlways(args.at("--out"), src);
    writeAlways(args.at("--list"), list);
    return 0;
}

// AssetPaths: the constant's name is the file name with "-" turned into "_"
// and "." into "__"; its value the file's path from the project folder. The
// map texts live in the project's "assets/data/" folder (the catalogue names
// them "data/..."); the framework's own defaults are not project files.
int assetPaths(const std::string& out) {
    std::string body;
    std::set<std::string> names;
    int count = 0;
    for (const auto& e : catalogueEntries()) {
        std::string path;
        if (e.id.rfind("data/", 0) == 0) path = "assets/" + e.id;
        else if (e.id.rfind("assets/", 0) == 0) path = e.id;
        else continue;
        std::string file = path.substr(path.find_last_of('/') + 1), name;
        for (char c : file) {
            if (c == '-') name += '_';
            else if (c == '.') name += "__";
            else name += c;
        }
        if (!names.insert(name).second) fail("two asset files give the constant name " + name);
        body += "    static constexpr const char* " + name + " = " + cppQuoted(path) + ";\n";
        ++count;
    }
    std::string src =
        "// Generated by korvenal-embed. Do not edit.\n"
        "// The path of every asset file this project has (" +
        std::to_string(count) +
        " files), one constant each.\n"
        "#pragma once\n\n"
        "class AssetPaths {\n"
        "public:\n" +
        body + "};\n";
    writeIfChanged(out, src);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::map<std::string, std::string> args;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a.rfind("--", 0) != 0 || i + 1 >= argc) fail("bad argument \"" + a + "\"");
        args[a] = argv[++i];
    }
    try {
        if (args.count("--asset-paths")) return assetPaths(args.at("--asset-paths"));
        return embed(args);
    } catch (const std::exception& e) {
        fail(e.what());
    }
}
