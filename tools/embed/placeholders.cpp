/*
 * Makes placeholder files in memory: make() picks a format from the asset type and the id's
 * ending, finds a size where one is needed, and calls the matching builder. Image sizes come from
 * art sources on disk, map grid sizes from a fixed table. The stb and Vorbis encoders both deliver
 * their output through appendToBytes. A builder that fails returns empty bytes, which make() turns
 * into an error message.
 */
#include "placeholders.hpp"

#include <stb/stb_image_write.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

namespace placeholders {

namespace {

// A font page that no content rule made: its placeholder descriptor has no
// glyphs, so any page will do.
constexpr Size FONT_PAGE{8, 8};

// Grid sizes in cells (columns x rows) by grid set. The older drafts
// (Map-2-02, Map-2-03, Map-3-01, Map-3-02) and the whole-room exports take
// the size of the room they are drafts of.
const std::map<std::string, Size>& gridSizes() {
    // Built on the first call and shared afterwards. The keys must equal the set names splitMapId
    // cuts out, or gridSize finds nothing.
    static const std::map<std::string, Size> sizes = {
        {"Map-1-01", {140, 24}},   {"Map-1-02", {100, 40}},   {"Map-1-03", {80, 60}},    {"Map-1-04", {50, 30}},
        {"Map-1-05", {21, 16}},    {"Map-1-06", {40, 20}},    {"Map-2-01", {40, 60}},    {"Map-2-02", {60, 20}},
        {"Map-2-03", {48, 48}},    {"Map-3-01", {60, 30}},    {"Map-3-02", {80, 20}},    {"Map-4-01", {48, 200}},
        {"Map-4-02", {48, 115}},   {"Map-4-03", {21, 16}},    {"Map-5-01", {200, 15}},   {"Map-5-02", {64, 32}},
        {"Map-5-03", {64, 32}},    {"Map-5-04", {200, 20}},   {"Map-5-05", {21, 31}},    {"Map-6-01", {30, 60}},
        {"Map-6-02", {30, 32}},    {"Map-6-03", {60, 15}},    {"Map-6-04", {40, 45}},    {"Map-6-05", {60, 60}},
        {"Map-6-06", {30, 25}},    {"Map-6-07", {60, 15}},    {"Map-6-08", {30, 20}},    {"Map-1-1-01", {140, 24}},
        {"Map-1-2-02", {100, 40}}, {"MapCSV_2-02", {60, 20}}, {"MapCSV_2-06", {40, 40}}, {"MapCSV_2-3", {48, 48}},
        {"MapCSV_2-4", {40, 20}},  {"MapCSV_3-01", {60, 30}}, {"MapCSV_3-02", {80, 20}}, {"MapCSV_3-03", {24, 24}},
        {"MapCSV_3-04", {60, 60}}, {"MapCSV_3-05", {120, 16}}, {"MapCSV_3-06", {25, 16}}, {"Final", {25, 28}},
        {"TMP-Boss2", {28, 28}},
    };
    return sizes;
}

bool startsWith(const std::string& s, const std::string& p) { return s.compare(0, p.size(), p) == 0; }
bool endsWith(const std::string& s, const std::string& p) {
    return s.size() >= p.size() && s.compare(s.size() - p.size(), p.size(), p) == 0;
}

// "data/Map-1-01-Back.txt" -> ("Map-1-01", "Back"); "data/Map-1-1-01.txt" -> ("Map-1-1-01", "").
std::pair<std::string, std::string> splitMapId(const std::string& id) {
    // Drops the 5 characters of "data/" and the 4 of ".txt" without looking at them, so the id
    // must already have passed gridSize's prefix and suffix test.
    std::string stem = id.substr(5, id.size() - 5 - 4);
    // These names have no layer part; the cut below would split "Map-1-1-01" into "Map-1-1" and
    // "01", and the table has no "Map-1-1".
    for (const char* whole : {"Map-1-1-01", "Map-1-2-02"})
        if (stem == whole) return {stem, ""};
    // Names starting with "Map-" put a dash before the layer, the others an underscore. Cutting
    // "MapCSV_2-02_Back" at its last underscore keeps the dash inside the set name "MapCSV_2-02".
    auto cut = stem.find_last_of(startsWith(stem, "Map-") ? '-' : '_');
    // This set has no underscore before its layer; position 9 is the dash after "TMP-Boss2".
    if (startsWith(stem, "TMP-Boss2-")) cut = 9;
    if (cut == std::string::npos) return {stem, ""};
    return {stem.substr(0, cut), stem.substr(cut + 1)};
}

void appendToBytes(Bytes& out, const void* data, std::size_t n) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    out.insert(out.end(), p, p + n);
}

// The encoder may hand over one image in several pieces, so this appends; context is the Bytes
// passed as &out.
void stbSink(void* context, void* data, int size) {
    appendToBytes(*static_cast<Bytes*>(context), data, static_cast<std::size_t>(size));
}

// A checkerboard of 4-pixel squares in magenta and near black: the look of
// "not drawn yet".
std::vector<std::uint8_t> pattern(int width, int height, int channels) {
    // Widening width first makes the whole product std::size_t, so a large image does not overflow
    // int.
    std::vector<std::uint8_t> px(static_cast<std::size_t>(width) * height * channels);
    std::size_t k = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            bool light = ((x / 4) + (y / 4)) % 2 == 0;
            px[k++] = light ? 0xFF : 0x20;
            px[k++] = light ? 0x00 : 0x20;
            px[k++] = light ? 0xFF : 0x28;
            if (channels == 4) px[k++] = 0xFF;
        }
    return px;
}

void putTag(Bytes& b, const char* tag) {
    for (const char* c = tag; *c; ++c) b.push_back(static_cast<std::uint8_t>(*c));
}
// Low byte first, as RIFF files store numbers: 0x1234 becomes 34 12. put32 relies on this and
// writes its low half first.
void put16(Bytes& b, std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(Bytes& b, std::uint32_t v) {
    put16(b, static_cast<std::uint16_t>(v));
    put16(b, static_cast<std::uint16_t>(v >> 16));
}

// Declares just a tab and a space, both with zero-sized pictures, so nothing is ever read from the
// page. The page size is the same FONT_PAGE that imageSize gives the font's image, which keeps the
// two files in agreement.
std::string fontDescriptor(const std::string& id) {
    // The page file is the descriptor's own name with ".png".
    std::string base = id.substr(id.find_last_of('/') + 1);
    // Assumes a four-character ending, which holds because make() calls this only for ids ending
    // in ".xml".
    base = base.substr(0, base.size() - 4) + ".png";
    const Size page = FONT_PAGE;
    return "<?xml version=\"1.0\"?>\n"
           "<font>\n"
           "  <info face=\"placeholder\" size=\"8\" bold=\"0\" italic=\"0\" charset=\"\" unicode=\"1\" stretchH=\"100\" "
           "smooth=\"0\" aa=\"1\" padding=\"0,0,0,0\" spacing=\"0,0\" outline=\"0\"/>\n"
           "  <common lineHeight=\"8\" base=\"7\" scaleW=\"" +
           std::to_string(page.width) + "\" scaleH=\"" + std::to_string(page.height) +
           "\" pages=\"1\" packed=\"0\"/>\n"
           "  <pages>\n"
           "    <page id=\"0\" file=\"" +
           base +
           "\"/>\n"
           "  </pages>\n"
           "  <chars count=\"2\">\n"
           "    <char id=\"9\" x=\"0\" y=\"0\" width=\"0\" height=\"0\" xoffset=\"0\" yoffset=\"0\" xadvance=\"12\" "
           "page=\"0\" chnl=\"15\"/>\n"
           "    <char id=\"32\" x=\"0\" y=\"0\" width=\"0\" height=\"0\" xoffset=\"0\" yoffset=\"0\" xadvance=\"3\" "
           "page=\"0\" chnl=\"15\"/>\n"
           "  </chars>\n"
           "</font>\n";
}

}  // namespace

// The first line whose first word is "size" decides. "size 16 24" gives 16x24, while "size 16" or
// "size 0 24" gives nothing at once, even if a good line follows.
std::optional<Size> artSize(const std::string& source) {
    std::istringstream lines(source);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string command;
        Size size;
        if (!(words >> command) || command != "size") continue;
        if (words >> size.width >> size.height && size.width > 0 && size.height > 0) return size;
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<Size> imageSize(const std::string& id, const std::string& artDir) {
    if (startsWith(id, "assets/bmfonts/")) return FONT_PAGE;
    // The id keeps its own extension: "x/a.png" is looked up as "x/a.png.txt" under artDir.
    std::ifstream in(artDir + "/" + id + ".txt", std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return artSize(text.str());
}

std::optional<Size> gridSize(const std::string& id) {
    // This test must come before splitMapId, which strips the prefix and suffix blindly.
    if (!startsWith(id, "data/") || !endsWith(id, ".txt")) return std::nullopt;
    auto [set, layer] = splitMapId(id);
    auto it = gridSizes().find(set);
    if (it == gridSizes().end()) return std::nullopt;
    Size s = it->second;
    // Works on the copy s, so the shared table keeps 25x28 while this layer gets 26x28.
    if (set == "Final" && layer == "Wall") s.width += 1;  // the one grid wider than its room
    return s;
}

Bytes png(int width, int height) {
    auto px = pattern(width, height, 4);
    Bytes out;
    // The row stride is width * 4 bytes since pattern packs rows without padding. Clearing on
    // failure drops partial output, so empty bytes reliably mean an error.
    if (!stbi_write_png_to_func(stbSink, &out, width, height, 4, px.data(), width * 4)) out.clear();
    return out;
}

Bytes jpeg(int width, int height) {
    auto px = pattern(width, height, 3);
    Bytes out;
    // Quality 100 keeps full colour resolution (no chroma subsampling).
    if (!stbi_write_jpg_to_func(stbSink, &out, width, height, 3, px.data(), 100)) out.clear();
    return out;
}

// Writes a 44-byte header and then zero samples. For 0.05 seconds, 1102.5 truncates to 1102
// samples, which is 2204 data bytes and a file of 2248.
Bytes silentWav(double seconds) {
    const std::uint32_t rate = 22050;
    const auto samples = static_cast<std::uint32_t>(seconds * rate);
    const std::uint32_t dataBytes = samples * 2;
    Bytes b;
    putTag(b, "RIFF");
    // The RIFF size leaves out its own 8-byte header: 4 for "WAVE", 24 for the format chunk and 8
    // for the data chunk's header make 36.
    put32(b, 36 + dataBytes);
    putTag(b, "WAVEfmt ");
    put32(b, 16);        // format chunk size
    put16(b, 1);         // PCM
    put16(b, 1);         // mono
    put32(b, rate);      // samples per second
    put32(b, rate * 2);  // bytes per second
    put16(b, 2);         // bytes per frame
    put16(b, 16);        // bits per sample
    putTag(b, "data");
    put32(b, dataBytes);
    b.resize(b.size() + dataBytes, 0);
    return b;
}

// Runs the whole libvorbis encoding chain on silence: samples go in by chunks, blocks become
// packets, and packets are gathered into Ogg pages that are copied to out. Returns empty bytes
// when the encoder refuses the settings.
Bytes silentOgg(double seconds) {
    const long rate = 22050;
    const long samples = static_cast<long>(seconds * rate);
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 1, rate, 0.0f) != 0) {
        // vorbis_info_init has already run, so the struct is cleared on this path too.
        vorbis_info_clear(&vi);
        return {};
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 0x4b564e4c);  // a fixed serial number keeps the bytes the same on every run

    Bytes out;
    ogg_page og;
    // A page only points into memory owned by the stream, so its header and body are copied before
    // the next stream call can reuse them.
    auto writePage = [&out](const ogg_page& page) {
        appendToBytes(out, page.header, static_cast<std::size_t>(page.header_len));
        appendToBytes(out, page.body, static_cast<std::size_t>(page.body_len));
    };
    ogg_packet header, comments, codebooks;
    // A Vorbis stream must open with these three packets in this order. Flushing them afterwards
    // closes the page, so that audio starts on a fresh one as the format demands.
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    while (ogg_stream_flush(&os, &og) != 0) writePage(og);

    long done = 0;
    bool ended = false;
    while (!ended) {
        const long chunk = 1024;
        // At 0.25 seconds there are 5512 samples: five chunks of 1024, one of 392, and then the
        // end-of-stream call.
        if (done < samples) {
            long n = std::min(chunk, samples - done);
            float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            // The library's buffer is not promised to be zeroed, so the silence is written
            // explicitly.
            std::memset(buffer[0], 0, sizeof(float) * static_cast<std::size_t>(n));
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            done += n;
        } else {
            vorbis_analysis_wrote(&vd, 0);  // end of stream
        }
        // One write may complete no block or several, so blocks are drained until none is ready;
        // the same goes for packets and pages inside.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og) != 0) {
                    writePage(og);
                    // The write of 0 samples marks the last packet, and its page carries the end
                    // flag. That flag, not the sample count, ends the outer loop, so buffered
                    // audio still gets out.
                    if (ogg_page_eos(&og)) ended = true;
                }
            }
        }
    }
    // Teardown runs opposite to setup; vorbis_info goes last because the encoder state refers to
    // it.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

// zeroGrid(3, 2) gives "0,0,0" twice, with CR LF after both rows.
std::string zeroGrid(int columns, int rows) {
    std::string row;
    for (int c = 0; c < columns; ++c) row += c ? ",0" : "0";
    row += "\r\n";
    std::string grid;
    for (int r = 0; r < rows; ++r) grid += row;
    return grid;
}

// On return either error is set and bytes is empty, or error is empty and bytes holds a file;
// callers test error first.
Result make(const std::string& id, engine::AssetType type, const std::string& artDir) {
    Result r;
    auto text = [&r](const std::string& s) { r.bytes.assign(s.begin(), s.end()); };
    switch (type) {
        case engine::AssetType::IMAGE: {
            auto size = imageSize(id, artDir);
            if (!size) {
                r.error = "no placeholder size for image \"" + id + "\": its art source " + artDir + "/" + id +
                          ".txt is missing or has no 'size W H' line";
                break;
            }
            r.bytes = endsWith(id, ".jpg") ? jpeg(size->width, size->height) : png(size->width, size->height);
            break;
        }
        case engine::AssetType::SOUND:
            r.bytes = endsWith(id, ".ogg") ? silentOgg(0.25) : silentWav(0.05);
            break;
        case engine::AssetType::MUSIC: r.bytes = silentOgg(0.5); break;
        case engine::AssetType::TEXT: {
            // Descriptors are handled before the grid lookup, because gridSize knows only "data/"
            // ids ending in ".txt" and would report them as errors.
            if (endsWith(id, ".xml")) {
                text(fontDescriptor(id));
                break;
            }
            auto size = gridSize(id);
            if (!size) {
                r.error = "no placeholder grid size for \"" + id + "\"";
                break;
            }
            auto [set, layer] = splitMapId(id);
            // An id such as "data/Map-1-1-01.txt" has an empty layer and so takes this branch.
            if (layer.empty() || layer == "Room") {
                // A whole-room export: five grids, each after a comment naming its layer.
                std::string all;
                for (const char* name : {"back", "wall", "break", "treas", "enemy"})
                    all += std::string("// Layer: ") + name + "_layer\r\n" + zeroGrid(size->width, size->height);
                text(all);
            } else {
                text(zeroGrid(size->width, size->height));
            }
            break;
        }
        default:
            r.error = "no placeholder for \"" + id + "\": a content rule must register it";
            break;
    }
    // Catches builders that came back empty, such as a failed encoder, so an empty file never
    // passes as a success.
    if (r.error.empty() && r.bytes.empty()) r.error = "could not make a placeholder for \"" + id + "\"";
    return r;
}

}  // namespace placeholders
