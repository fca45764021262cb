// The embedded asset catalogue: what it registers, how it answers by type,
// and what its getters build.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/assets.hpp"
#include "shell/CatalogueIds.hpp"
#include "shell/DefaultAssetLibrary.hpp"
#include "shell/EmbeddedAssets.hpp"

using engine::AssetType;

namespace {

// Built on the first call and shared by most tests here. Tests that depend on what construction or
// registration does make their own library or register one.
std::shared_ptr<DefaultAssetLibrary> library() {
    static auto lib = std::make_shared<DefaultAssetLibrary>();
    return lib;
}

// One id for each kind of asset, used below both for matching requests and for requests of the
// wrong kind.
const std::string MAP = "data/Map-1-01-Back.txt";
const std::string TILES = "assets/images/tiles.png";
const std::string JUMP = "assets/sounds/jump.wav";
const std::string WIND = "assets/music/wind.ogg";
const std::string RALEWAY = "assets/fonts/Raleway-Bold.ttf";

}  // namespace

// The counts by type add up to the total, 210 + 192 + 21 + 15 + 3 = 441, so no entry has another
// type.
TEST(Catalogue, RegistersEveryIdOnceWithItsType) {
    const auto& entries = catalogueEntries();
    // Stops the test on a wrong size, which also keeps front() and back() below from being called
    // on an empty list.
    ASSERT_EQ(entries.size(), 441u);
    std::map<AssetType, int> byType;
    std::set<std::string> ids;
    for (const auto& e : entries) {
        ++byType[e.type];
        // insert reports false in second when the id is already in the set, which is how a
        // duplicate shows.
        EXPECT_TRUE(ids.insert(e.id).second) << "registered twice: " << e.id;
    }
    EXPECT_EQ(byType[AssetType::TEXT], 210);
    EXPECT_EQ(byType[AssetType::IMAGE], 192);
    EXPECT_EQ(byType[AssetType::SOUND], 21);
    EXPECT_EQ(byType[AssetType::MUSIC], 15);
    EXPECT_EQ(byType[AssetType::FONT], 3);
    // The groups come in order: map texts first, the framework's defaults last.
    EXPECT_EQ(entries.front().id, MAP);
    EXPECT_EQ(entries.back().id, "flixel/images/logo/default.png");
    // rfind with position 0 can match only at the start, so this counts the ids that begin with
    // "data/".
    int mapTexts = static_cast<int>(std::count_if(entries.begin(), entries.end(),
                                                  [](const auto& e) { return e.id.rfind("data/", 0) == 0; }));
    EXPECT_EQ(mapTexts, 207);
}

TEST(Catalogue, ListAnswersByType) {
    auto lib = library();
    struct Case {
        std::optional<AssetType> type;
        size_t count;
    };
    // SOUND and MUSIC each answer 21 + 15 = 36, BINARY and no type answer the whole catalogue, and
    // types without entries answer an empty list.
    const Case cases[] = {
        {AssetType::IMAGE, 192}, {AssetType::TEXT, 210},     {AssetType::FONT, 3},
        {AssetType::SOUND, 36},  {AssetType::MUSIC, 36},     {AssetType::BINARY, 441},
        {std::nullopt, 441},     {AssetType::MOVIE_CLIP, 0}, {AssetType::TEMPLATE, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lib->list(c.type).size(), c.count) << (c.type ? engine::assetTypeName(*c.type) : "no type");

    // Sounds and music answer as one set: the set the sound cache loads.
    auto sounds = lib->list(AssetType::SOUND), music = lib->list(AssetType::MUSIC);
    // Sorting makes the comparison independent of the order list returns, and binary_search needs
    // a sorted range.
    std::sort(sounds.begin(), sounds.end());
    std::sort(music.begin(), music.end());
    EXPECT_EQ(sounds, music);
    EXPECT_TRUE(std::binary_search(sounds.begin(), sounds.end(), "flixel/sounds/beep.ogg"));
    EXPECT_TRUE(std::binary_search(sounds.begin(), sounds.end(), WIND));
}

TEST(Catalogue, ExistsFollowsTheTypeTable) {
    auto lib = library();
    struct Case {
        std::string id;
        std::optional<AssetType> asked;
        bool expected;
    };
    // Three rules meet here: sound and music stand in for each other, BINARY or no type accepts
    // any registered id, and the other types must match exactly. An id that is not registered
    // fails whatever type is asked, and even a trailing space makes it a different id.
    const Case cases[] = {
        {WIND, AssetType::SOUND, true},   // music asked as a sound
        {JUMP, AssetType::MUSIC, true},   // a sound asked as music
        {MAP, AssetType::IMAGE, false},   // text is no bitmap
        {MAP, AssetType::BINARY, true},   // anything is bytes
        {MAP, std::nullopt, true},        // no type: any registered id
        {MAP, AssetType::TEXT, true},
        {TILES, AssetType::TEXT, false},  // a bitmap is no text
        {TILES, AssetType::IMAGE, true},
        {RALEWAY, AssetType::FONT, true},
        {RALEWAY, AssetType::SOUND, false},
        {JUMP, AssetType::FONT, false},
        {TILES, AssetType::MOVIE_CLIP, false},
        {"assets/images/nothing.png", std::nullopt, false},
        {"assets/images/nothing.png", AssetType::BINARY, false},
        {"", std::nullopt, false},
        // Ids are exact, case-sensitive strings.
        {"Assets/images/tiles.png", std::nullopt, false},
        {"assets/images/Tiles.png", AssetType::IMAGE, false},
        {"data/map-1-01-back.txt", AssetType::TEXT, false},
        {"data/Map-1-01-Back.txt ", AssetType::TEXT, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lib->exists(c.id, c.asked), c.expected)
            << "\"" << c.id << "\" as " << (c.asked ? engine::assetTypeName(*c.asked) : "no type");
}

// isLocal is asked with IMAGE even for texts and sounds, and for an id that is not registered. It
// answers true each time, so it says nothing about whether an asset exists or what type it has.
TEST(Catalogue, EveryIdIsLocalAndHasNoPath) {
    auto lib = library();
    for (const auto& id : lib->list()) {
        EXPECT_FALSE(lib->getPath(id)) << id;
        EXPECT_TRUE(lib->isLocal(id, AssetType::IMAGE)) << id;
    }
    EXPECT_TRUE(lib->isLocal("not/an/id.png"));
    EXPECT_FALSE(lib->getPath("not/an/id.png"));
}

TEST(Catalogue, MapTextKeepsItsLineEndsOnEveryCall) {
    auto lib = library();
    auto first = lib->getText(MAP);
    ASSERT_TRUE(first);
    ASSERT_NE(first->find("\r\n"), std::string::npos);
    // Visits each LF and requires a CR just before it. The i > 0 test comes first so that an LF at
    // byte 0 fails without reading in front of the text.
    for (size_t i = first->find('\n'); i != std::string::npos; i = first->find('\n', i + 1))
        ASSERT_TRUE(i > 0 && (*first)[i - 1] == '\r') << "bare LF at byte " << i;
    EXPECT_EQ(lib->getText(MAP), first);
    auto bytes = lib->getBytes(MAP);
    ASSERT_TRUE(bytes);
    // The text must equal the stored bytes one for one, so getText may neither convert line ends
    // nor drop anything.
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), *first);
}

TEST(Catalogue, EveryCallBuildsANewObject) {
    auto lib = library();
    // Two fetches must differ as objects and in their id() yet hold equal pixels. A caller may
    // therefore draw on its copy without changing what others get.
    auto a = lib->getBitmapData(TILES), b = lib->getBitmapData(TILES);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_NE(a->id(), b->id());
    EXPECT_TRUE(a->equalPixels(*b));
    a->set(0, 0, 0x12345678);  // changing one copy leaves the next fetch alone
    // Compares a third fetch with b, which was not touched; if fetches shared pixels, the write to
    // a would show up here.
    EXPECT_TRUE(lib->getBitmapData(TILES)->equalPixels(*b));

    auto s1 = lib->getSound(JUMP), s2 = lib->getSound(JUMP);
    ASSERT_TRUE(s1 && s2);
    EXPECT_NE(s1, s2);
    auto f1 = lib->getFont(RALEWAY), f2 = lib->getFont(RALEWAY);
    ASSERT_TRUE(f1 && f2);
    EXPECT_NE(f1, f2);
}

TEST(Catalogue, SoundAndMusicOfAMusicIdAreTheSameKind) {
    auto lib = library();
    std::shared_ptr<engine::SoundAsset> asSound = lib->getSound(WIND), asMusic = lib->getMusic(WIND);
    ASSERT_TRUE(asSound && asMusic);
    // The form of std::equal with four iterators also compares the lengths, so a shorter copy with
    // the same beginning would fail.
    EXPECT_TRUE(std::equal(asSound->bytes().begin(), asSound->bytes().end(), asMusic->bytes().begin(),
                           asMusic->bytes().end()));
    EXPECT_TRUE(asSound->music);  // a music track streams whichever getter built it
    // Ogg data begins with "OggS" and WAV data with "RIFF", so the first four bytes show that the
    // stored file arrives in its own format.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(asSound->data), 4), "OggS");

    auto effect = lib->getSound(JUMP);
    ASSERT_TRUE(effect);
    EXPECT_FALSE(effect->music);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(effect->data), 4), "RIFF");
    auto effectAsMusic = lib->getMusic(JUMP);
    ASSERT_TRUE(effectAsMusic);
    // The music flag is set when either the id or the getter is of the music kind: WIND through
    // getSound has it, JUMP through getSound does not, and JUMP through getMusic does.
    EXPECT_TRUE(effectAsMusic->music);
}

TEST(Catalogue, GetterAskedForTheWrongKindTracesAndReturnsItsErrorValue) {
    auto lib = library();
    struct Case {
        const char* what;
        // The getters return pointers to different classes, so each case wraps its call in a
        // function that answers whether the error value came back.
        std::function<bool()> failed;
    };
    const Case cases[] = {
        {"bitmap of a text", [&] { return lib->getBitmapData(MAP) == nullptr; }},
        {"bitmap of a sound", [&] { return lib->getBitmapData(JUMP) == nullptr; }},
        {"sound of a bitmap", [&] { return lib->getSound(TILES) == nullptr; }},
        {"music of a font", [&] { return lib->getMusic(RALEWAY) == nullptr; }},
        {"font of a text", [&] { return lib->getFont(MAP) == nullptr; }},
    };
    for (const auto& c : cases) {
        // Captured anew for each case, so the message from one getter cannot satisfy the check of
        // another.
        testing::internal::CaptureStderr();
        EXPECT_TRUE(c.failed()) << c.what;
        EXPECT_NE(testing::internal::GetCapturedStderr().find("Invalid Cast"), std::string::npos) << c.what;
    }
    // Bytes are the one kind every id can give: the stored file as it is.
    auto png = lib->getBytes(TILES);
    // The size is checked before bytes 1 to 3 are read. A PNG file starts with one non-text byte,
    // followed by the letters "PNG".
    ASSERT_TRUE(png && png->size() > 8);
    EXPECT_EQ(std::string(png->begin() + 1, png->begin() + 4), "PNG");
    // Ids that are not registered give the error value without a cast.
    EXPECT_FALSE(lib->getBytes("assets/images/Tiles.png"));
    EXPECT_EQ(lib->getBitmapData("assets/images/Tiles.png"), nullptr);
    EXPECT_FALSE(lib->getText("data/none.txt"));
}

// A class name is "__ASSET__" plus the id in lower case, with slashes, dashes and dots turned into
// underscores. A resource name puts a prefix for the type and one more underscore in front of
// that, so three underscores meet in "bitmap___ASSET__".
TEST(Catalogue, EmbeddedClassAndResourceNamesFollowTheIds) {
    EXPECT_EQ(assetClassName(TILES), "__ASSET__assets_images_tiles_png");
    EXPECT_EQ(assetClassName(MAP), "__ASSET__data_map_1_01_back_txt");
    EXPECT_EQ(assetClassName(RALEWAY), "__ASSET__assets_fonts_raleway_bold_ttf");
    EXPECT_EQ(assetResourceName(MAP, AssetType::TEXT), "__ASSET__:file___ASSET__data_map_1_01_back_txt");
    EXPECT_EQ(assetResourceName(TILES, AssetType::IMAGE), "__ASSET__:bitmap___ASSET__assets_images_tiles_png");
    EXPECT_EQ(assetResourceName(WIND, AssetType::MUSIC), "__ASSET__:sound___ASSET__assets_music_wind_ogg");
    EXPECT_EQ(assetResourceName(RALEWAY, AssetType::FONT), "NME_font___ASSET__assets_fonts_raleway_bold_ttf");

    // The conversion loses information: ids that differ only in case, or in a dash against an
    // underscore, would give the same class name. This checks that no two registered ids collide
    // that way.
    std::set<std::string> names;
    for (const auto& e : catalogueEntries())
        EXPECT_TRUE(names.insert(assetClassName(e.id)).second) << "two ids give " << assetClassName(e.id);
    auto* rec = library()->embedded(MAP);
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->className, assetClassName(MAP));
    EXPECT_EQ(rec->kind, AssetType::TEXT);
}

TEST(Catalogue, RegistersTheThreeFontsInOrder) {
    // Cleared first, and a new library is built instead of using library(), because construction
    // registers the fonts and the shared one may have been built long before.
    engine::FontRegistry::clear();
    DefaultAssetLibrary lib;
    EXPECT_EQ(engine::FontRegistry::ids(), (std::vector<std::string>{RALEWAY, "flixel/fonts/nokiafc22.ttf",
                                                                     "flixel/fonts/monsterrat.ttf"}));
    // Fetching a font registers it again without moving it.
    ASSERT_TRUE(lib.getFont("flixel/fonts/monsterrat.ttf"));
    // Fetching the last font again must replace its entry, not add a fourth.
    EXPECT_EQ(engine::FontRegistry::ids().size(), 3u);
    auto f = engine::FontRegistry::find(RALEWAY);
    ASSERT_TRUE(f);
    EXPECT_GT(f->size, 1000u);
}

TEST(Catalogue, StartUpMakesItTheDefaultLibrary) {
    // Kept so that the end of the test can put the default library back; it is null when none was
    // registered.
    auto previous = engine::Assets::library("default");
    registerEmbeddedAssets();
    EXPECT_TRUE(engine::Assets::exists(TILES, AssetType::IMAGE));
    // The part before the colon names the library, so this is the same asset as in the line above.
    EXPECT_TRUE(engine::Assets::exists("default:" + TILES));
    EXPECT_EQ(engine::Assets::list(AssetType::IMAGE).size(), 192u);
    EXPECT_TRUE(engine::Assets::getImage(TILES));
    EXPECT_TRUE(engine::Assets::getText(MAP));
    EXPECT_TRUE(engine::Assets::getSound(WIND));
    EXPECT_TRUE(engine::Assets::getMusic(JUMP));
    EXPECT_TRUE(engine::Assets::getFont(RALEWAY));
    // The access asks `exists` first, so a wrong kind never reaches a getter.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(engine::Assets::getImage(MAP));
    EXPECT_FALSE(engine::Assets::getText(TILES));
    // An empty capture is the proof: a getter reached with the wrong kind would have traced
    // "Invalid Cast".
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    if (previous)
        engine::Assets::registerLibrary("default", previous);
    else
        engine::Assets::unregisterLibrary("default");
    // The poll handler is global too, so it is cleared to leave none set for tests that run later.
    engine::Assets::setPollHandler(nullptr);
}

TEST(Catalogue, EveryIdIsEmbeddedInCatalogueOrder) {
    auto files = embeddedFiles();
    const auto& entries = catalogueEntries();
    // The loop indexes both lists with one counter, so unequal sizes must stop the test here.
    ASSERT_EQ(files.size(), entries.size());
    for (size_t i = 0; i < files.size(); ++i) {
        EXPECT_EQ(files[i].id, entries[i].id);
        // begin and end bound the embedded data, so equal pointers would mean a file without
        // content.
        EXPECT_LT(files[i].begin, files[i].end) << files[i].id << " is empty";
        ASSERT_TRUE(library()->embedded(entries[i].id)) << entries[i].id;
    }
}
