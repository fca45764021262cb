// The optional "manifest" file: file-based assets added beside the embedded ones.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/image.hpp"
#include "engine/serializer.hpp"
#include "engine/value.hpp"
#include "shell/DefaultAssetLibrary.hpp"
#include "test_support.hpp"

using engine::AssetType;
using engine::Value;

namespace {

// Runs DefaultAssetLibrary against manifests written to a temporary directory and checks which
// assets get registered and what is printed to stderr. SetUp gives each test a new directory and a
// library holding 441 embedded assets, so expected totals are that number plus the records
// accepted. Tests build records, serialize them and pass the text to load, which writes the file
// and goes through loadFile to capture the trace. Asset files that a test reads back must be
// written separately, before they are requested.
class Manifest : public testing::Test {
protected:
    void SetUp() override {
        dir = testing_support::makeTempDir();
        lib = std::make_shared<DefaultAssetLibrary>();
    }

    // Binary mode keeps "\r\n" unchanged on platforms that translate line ends. The stream closes
    // when the function returns, so the bytes are on file before the library opens it.
    void writeFile(const std::string& name, const std::string& bytes) {
        std::ofstream out(dir + "/" + name, std::ios::binary);
        out << bytes;
    }

    static Value record(const std::string& id, const std::string& path, const std::string& type) {
        Value r = Value::object();
        r.set("id", id);
        r.set("path", path);
        r.set("type", type);
        return r;
    }

    // Loads the manifest and answers what it wrote to the trace.
    std::string load(const std::string& text) {
        writeFile("manifest", text);
        return loadFile(dir + "/manifest");
    }
    // Takes a path rather than text so that a missing file can be tried too. Capture has to begin
    // before the load and end after it, and gtest allows only one stderr capture at a time.
    std::string loadFile(const std::string& file) {
        testing::internal::CaptureStderr();
        lib->loadManifest(file);
        return testing::internal::GetCapturedStderr();
    }

    std::string dir;
    std::shared_ptr<DefaultAssetLibrary> lib;
};

}  // namespace

TEST_F(Manifest, NoFileWarnsAndChangesNothing) {
    // The whole trace is compared, newline included, so a second warning would fail here as well.
    EXPECT_EQ(loadFile(dir + "/manifest"), "Warning: Could not load asset manifest (bytes was null)\n");
    EXPECT_EQ(lib->list().size(), 441u);
}

TEST_F(Manifest, EmptyFileChangesNothingSilently) {
    EXPECT_EQ(load(""), "");
    EXPECT_EQ(lib->list().size(), 441u);
}

TEST_F(Manifest, AddsFileBasedAssetsOfEveryKind) {
    engine::Image img(3, 2, 0xFF112233);
    // An assert, because the pixel comparison further down means nothing if the picture was not
    // written.
    ASSERT_TRUE(engine::writePngFile(img, dir + "/extra.png"));
    writeFile("level.txt", "1,2\r\n3,4\r\n");
    writeFile("tune.ogg", "OggS-not-really");
    writeFile("beep.wav", "RIFF-not-really");
    Value list = Value::list({record("extra/picture.png", dir + "/extra.png", "IMAGE"),
                              record("extra/level.txt", dir + "/level.txt", "TEXT"),
                              record("extra/tune.ogg", dir + "/tune.ogg", "MUSIC"),
                              record("extra/beep.wav", dir + "/beep.wav", "SOUND")});
    EXPECT_EQ(load(engine::serialize(list)), "");

    // 441 embedded assets plus the four records make 445.
    EXPECT_EQ(lib->list().size(), 445u);
    EXPECT_EQ(lib->list(AssetType::IMAGE).size(), 193u);
    EXPECT_EQ(lib->list(AssetType::SOUND).size(), 38u);
    EXPECT_TRUE(lib->exists("extra/picture.png", AssetType::IMAGE));
    EXPECT_FALSE(lib->exists("extra/picture.png", AssetType::TEXT));
    EXPECT_EQ(lib->getPath("extra/picture.png"), dir + "/extra.png");

    auto a = lib->getBitmapData("extra/picture.png"), b = lib->getBitmapData("extra/picture.png");
    ASSERT_TRUE(a && b);
    // This compares pointers: two requests for one id must give two separate bitmaps with the same
    // pixels.
    EXPECT_NE(a, b);
    EXPECT_TRUE(a->equalPixels(img));
    EXPECT_EQ(lib->getText("extra/level.txt"), "1,2\r\n3,4\r\n");

    // A file-based sound streams when it is music or asked for as music.
    auto tune = lib->getSound("extra/tune.ogg");
    ASSERT_TRUE(tune);
    EXPECT_TRUE(tune->music);
    // The bytes are not real audio, so this also shows that the file's content is handed over
    // undecoded. The string is built from pointer and size, without relying on a terminating zero.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(tune->data), tune->size), "OggS-not-really");
    auto beep = lib->getSound("extra/beep.wav");
    ASSERT_TRUE(beep);
    EXPECT_FALSE(beep->music);
    EXPECT_TRUE(lib->getMusic("extra/beep.wav")->music);
}

TEST_F(Manifest, EmbeddedIdsAlwaysWin) {
    writeFile("other.txt", "9,9\r\n");
    EXPECT_EQ(load(engine::serialize(Value::list({record("data/Map-1-01-Back.txt", dir + "/other.txt", "IMAGE")}))),
              "");
    // The record is skipped whole and without a warning: neither its path nor its IMAGE type
    // sticks to the embedded id.
    EXPECT_FALSE(lib->getPath("data/Map-1-01-Back.txt"));
    EXPECT_TRUE(lib->exists("data/Map-1-01-Back.txt", AssetType::TEXT));
    EXPECT_FALSE(lib->exists("data/Map-1-01-Back.txt", AssetType::IMAGE));
    EXPECT_NE(lib->getText("data/Map-1-01-Back.txt"), "9,9\r\n");
}

TEST_F(Manifest, AFailureStopsTheReadingAndKeepsWhatCameBefore) {
    struct Case {
        const char* what;
        Value records;
        const char* warning;  // part of the trace line
        // True only for the unknown type: the path is stored before the type is resolved, so it
        // outlives the failure.
        bool secondHasPath;   // the failing record kept its path
    };
    // Built by hand because record() fills in all three fields.
    Value noPath = Value::object();
    noPath.set("id", "b.png");
    noPath.set("type", "IMAGE");
    Value noId = Value::object();
    noId.set("path", "b.png");
    const Case cases[] = {
        {"unknown type", Value::list({record("a.png", "a.png", "IMAGE"), record("b.png", "b.png", "PICTURE")}),
         "no asset type named \"PICTURE\"", true},
        {"no path", Value::list({record("a.png", "a.png", "IMAGE"), noPath}), "has no path", false},
        {"no id", Value::list({record("a.png", "a.png", "IMAGE"), noId}), "has no id", false},
        {"not a record", Value::list({record("a.png", "a.png", "IMAGE"), Value(3)}), "is not a record", false},
    };
    for (const auto& c : cases) {
        // A new library for each case, otherwise a.png from the case before would already be
        // registered.
        lib = std::make_shared<DefaultAssetLibrary>();
        Value records = c.records;
        records.push(record("c.png", "c.png", "IMAGE"));  // never reached
        std::string err = load(engine::serialize(records));
        EXPECT_NE(err.find("Warning: Could not load asset manifest ("), std::string::npos) << c.what << ": " << err;
        EXPECT_NE(err.find(c.warning), std::string::npos) << c.what << ": " << err;
        // No a.png is ever written, so registering a record does not need its file to exist.
        EXPECT_TRUE(lib->exists("a.png", AssetType::IMAGE)) << c.what;
        EXPECT_EQ(lib->getPath("b.png").has_value(), c.secondHasPath) << c.what;
        // A path alone does not make an asset: with the unknown type b.png has a path but still
        // does not exist.
        EXPECT_FALSE(lib->exists("b.png")) << c.what;
        EXPECT_FALSE(lib->getPath("c.png")) << c.what;
        // 441 plus a.png gives 442; a leftover path for b.png is not counted.
        EXPECT_EQ(lib->list().size(), 442u) << c.what;
    }
}

TEST_F(Manifest, TextTheReaderRejectsWarnsWithItsError) {
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"not the save format", "hello"},
        {"cut short", engine::serialize(Value::list({record("a.png", "a.png", "IMAGE")})).substr(0, 20)},
        {"a length past the end", "y999:abc"},
        {"not a list", engine::serialize(record("a.png", "a.png", "IMAGE"))},
    };
    for (const auto& c : cases) {
        lib = std::make_shared<DefaultAssetLibrary>();
        std::string err = load(c.text);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(err.rfind("Warning: Could not load asset manifest (", 0), 0u) << c.what << ": " << err;
        // Unlike a bad record inside a list, rejected text adds nothing, even where it holds a
        // complete record, as in the "not a list" case.
        EXPECT_EQ(lib->list().size(), 441u) << c.what;
    }
}
