// Every catalogue id is embedded and decodes as its type: images decode,
// sounds and music decode, fonts open, map texts parse as grids.
#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include "engine/image.hpp"
#include "shell/CatalogueIds.hpp"
#include "shell/DefaultAssetLibrary.hpp"

using engine::AssetType;

namespace {

// One library serves all the tests here: the function-local static is built at the first call and
// the later calls share it.
std::shared_ptr<DefaultAssetLibrary> library() {
    static auto lib = std::make_shared<DefaultAssetLibrary>();
    return lib;
}

// Keeps catalogue order. A type with no entries gives an empty vector, and a loop over that checks
// nothing, which is why the audio and map tests also compare a count.
std::vector<std::string> idsOf(AssetType type) {
    std::vector<std::string> out;
    for (const auto& e : catalogueEntries())
        if (e.type == type) out.push_back(e.id);
    return out;
}

// Checks one grid's lines: rows of at least two unsigned integers (one to
// three digits, no leading zeros), separated by commas, every row the same
// length, every line ended by CR LF. Returns an error or "".
std::string checkGrid(const std::vector<std::string>& lines) {
    // A "// Layer:" line with nothing after it, or an empty text, reaches this as a grid without
    // lines.
    if (lines.empty()) return "no rows";
    size_t width = 0;
    for (size_t r = 0; r < lines.size(); ++r) {
        const std::string& line = lines[r];
        size_t cells = 0, start = 0;
        while (true) {
            size_t comma = line.find(',', start);
            // For "1,23" the first pass takes "1" and moves start to 2, and the second finds no
            // comma and takes "23". For "1," start ends up equal to the length, where substr gives
            // an empty cell, so a trailing comma is refused.
            std::string cell = line.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
            // The length test on the right lets a lone "0" through while "07" is refused.
            if (cell.empty() || cell.size() > 3 || cell.find_first_not_of("0123456789") != std::string::npos ||
                (cell.size() > 1 && cell[0] == '0'))
                return "row " + std::to_string(r) + ": bad cell \"" + cell + "\"";
            ++cells;
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
        if (cells < 2) return "row " + std::to_string(r) + " has fewer than two cells";
        // The first row sets the width that the later rows are held to, so an error names the
        // first row that departs from it.
        if (r == 0) width = cells;
        if (cells != width) return "row " + std::to_string(r) + " has " + std::to_string(cells) + " cells, not " +
                                   std::to_string(width);
    }
    return "";
}

// Splits at CR LF; a bare LF or CR is an error. The final line break is optional.
bool splitCrLf(const std::string& text, std::vector<std::string>& lines, std::string& error) {
    size_t start = 0;
    // Text ending in CR LF leaves start at the end and adds no empty last line. A blank line
    // further up is kept as an empty string, which checkGrid then refuses as a bad cell. Empty
    // text succeeds with no lines.
    while (start < text.size()) {
        size_t end = text.find("\r\n", start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // The cut was made at the first CR LF, so a CR or LF still inside the piece stood alone:
        // "1,2\n3,4\r\n" comes out as one piece with an LF in it.
        if (line.find_first_of("\r\n") != std::string::npos) {
            error = "a line break other than CR LF";
            return false;
        }
        lines.push_back(line);
        if (end == std::string::npos) break;
        start = end + 2;
    }
    return true;
}

// Opens the audio device once for the whole suite, since SDL_mixer converts chunks to the open
// device's format and can't load them without one.
class EmbeddedAudio : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // Must come before SDL_Init, which picks the driver. The dummy driver lets the test run on
        // machines with no sound hardware.
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        Mix_Init(MIX_INIT_OGG);
        ASSERT_EQ(Mix_OpenAudio(22050, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
    }
    static void TearDownTestSuite() {
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
};

}  // namespace

TEST(EmbeddedContent, EveryImageDecodes) {
    for (const auto& id : idsOf(AssetType::IMAGE)) {
        auto bytes = library()->getBytes(id);
        ASSERT_TRUE(bytes) << id;
        // The extension in the id decides which signature is expected, so a PNG stored under a
        // .jpg id fails even though it would decode. The size is tested first to keep the indexing
        // within the bytes.
        const bool jpeg = id.ends_with(".jpg");
        if (jpeg)
            EXPECT_TRUE(bytes->size() > 3 && (*bytes)[0] == 0xFF && (*bytes)[1] == 0xD8) << id << " is not a JPEG";
        else
            EXPECT_TRUE(bytes->size() > 8 && std::string(bytes->begin() + 1, bytes->begin() + 4) == "PNG")
                << id << " is not a PNG";
        auto img = library()->getBitmapData(id);
        ASSERT_TRUE(img) << id;
        EXPECT_GT(img->width(), 0) << id;
        EXPECT_GT(img->height(), 0) << id;
    }
}

TEST_F(EmbeddedAudio, EverySoundAndMusicIdDecodes) {
    std::vector<std::string> ids = idsOf(AssetType::SOUND);
    for (const auto& id : idsOf(AssetType::MUSIC)) ids.push_back(id);
    // Fails when an entry is lost or added, so this number must change together with the
    // catalogue.
    ASSERT_EQ(ids.size(), 36u);
    for (const auto& id : ids) {
        auto sound = library()->getSound(id);
        ASSERT_TRUE(sound) << id;
        // A sound shorter than four bytes gives a shorter string, which then fails the comparison,
        // and nothing is read past its end.
        const std::string magic(reinterpret_cast<const char*>(sound->data), std::min<size_t>(4, sound->size));
        EXPECT_EQ(magic, id.ends_with(".wav") ? "RIFF" : "OggS") << id;
        // Decoded whole: a broken stream fails here, not at the first play.
        Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(sound->data, static_cast<int>(sound->size)), 1);
        ASSERT_TRUE(chunk) << id << ": " << Mix_GetError();
        EXPECT_GT(chunk->alen, 0u) << id;
        Mix_FreeChunk(chunk);
        // Ogg files are loaded a second time as music, which SDL_mixer streams through a separate
        // path. The stream reads straight from sound's memory, so sound must outlive
        // Mix_FreeMusic.
        if (id.ends_with(".ogg")) {
            Mix_Music* music = Mix_LoadMUS_RW(SDL_RWFromConstMem(sound->data, static_cast<int>(sound->size)), 1);
            ASSERT_TRUE(music) << id << ": " << Mix_GetError();
            EXPECT_EQ(Mix_GetMusicType(music), MUS_OGG) << id;
            Mix_FreeMusic(music);
        }
    }
}

TEST(EmbeddedContent, EveryFontOpens) {
    ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    for (const auto& id : idsOf(AssetType::FONT)) {
        auto font = library()->getFont(id);
        ASSERT_TRUE(font) << id;
        // The font reads its glyphs from this memory on demand, so the library's font must stay
        // alive until TTF_CloseFont. The 1 hands the SDL_RWops over to SDL_ttf to close.
        TTF_Font* f = TTF_OpenFontRW(SDL_RWFromConstMem(font->data, static_cast<int>(font->size)), 1, 14);
        ASSERT_TRUE(f) << id << ": " << TTF_GetError();
        for (Uint16 c = 32; c < 127; ++c)
            EXPECT_TRUE(TTF_GlyphIsProvided(f, c)) << id << " lacks '" << char(c) << "'";
        TTF_CloseFont(f);
    }
    TTF_Quit();
}

TEST(EmbeddedContent, EveryMapTextParsesAsGrids) {
    int maps = 0;
    for (const auto& id : idsOf(AssetType::TEXT)) {
        // Other texts, such as the font descriptors, are not grids.
        if (!id.starts_with("data/")) continue;
        ++maps;
        auto text = library()->getText(id);
        ASSERT_TRUE(text) << id;
        std::vector<std::string> lines;
        std::string error;
        ASSERT_TRUE(splitCrLf(*text, lines, error)) << id << ": " << error;
        // Whole-room exports hold several grids, each after a "// Layer:" line.
        std::vector<std::vector<std::string>> grids(1);
        for (const auto& line : lines) {
            if (line.starts_with("// Layer: ")) {
                // A header opens a new grid only if the current one has rows, so a header on the
                // first line leaves no empty grid in front. Header, two rows, header, two rows
                // makes two grids.
                if (!grids.back().empty()) grids.emplace_back();
            } else {
                grids.back().push_back(line);
            }
        }
        for (size_t g = 0; g < grids.size(); ++g)
            EXPECT_EQ(checkGrid(grids[g]), "") << id << ", grid " << g;
    }
    EXPECT_EQ(maps, 207);
}

// Searches the text for a few strings and does not parse it.
TEST(EmbeddedContent, FontDescriptorsAreXml) {
    for (const auto& id : idsOf(AssetType::TEXT)) {
        if (!id.ends_with(".xml")) continue;
        auto text = library()->getText(id);
        ASSERT_TRUE(text) << id;
        EXPECT_NE(text->find("<font"), std::string::npos) << id;
        EXPECT_NE(text->find("</font>"), std::string::npos) << id;
        EXPECT_NE(text->find("lineHeight=\"8\""), std::string::npos) << id;
    }
}
