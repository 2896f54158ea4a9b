// Reading ahead at start-up: the files a document names are read on worker threads, followed from document to
// document, handed out once and only while unchanged; anything that fails is left to the asker, so a broken
// file is still reported at load time with its usual message.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "platform/render/texture.h"
#include "platform/scene/asset_prefetch.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/scene_manager.h"
#include "platform/storage/log.h"
#include "scene_test_components.h"

using namespace engine;

namespace {

namespace fs = std::filesystem;

// 1 x 2 pixels: red in the top row, blue in the bottom one.
const unsigned char kRedOverBlue[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
    0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x99,
    0x81, 0xb6, 0x27, 0x00, 0x00, 0x00, 0x11, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8,
    0xcf, 0xc0, 0x00, 0x44, 0x0c, 0xff, 0xff, 0x03, 0x00, 0x11, 0xf8, 0x03, 0xfd, 0x75, 0x02,
    0x2e, 0x48, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

fs::path Scratch(const char* what) {
    const fs::path dir =
        fs::temp_directory_path() / ("tg-prefetch-" + std::to_string(::getpid()) + "-" + what + "-" +
                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

std::string Bytes(const unsigned char* data, size_t n) {
    return std::string(reinterpret_cast<const char*>(data), n);
}

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A scene naming a prefab, a part of another one, a picture, a sound and an asset made in code; the prefab
// names a data asset in turn. One more file is named by nothing.
class AssetPrefetchTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = Scratch("data");
        Write(root / "scenes/start.json", R"({ "objects": [
            { "name": "Gun", "prefab": "prefabs/gun.json" },
            { "name": "Panel", "components": [{ "type": "T", "fields": {
                "tip": "@prefabs/tip.json#Barrel/Tip", "picture": "@sprites/red_blue.png",
                "sound": "@sounds/beep.wav", "shape": "@shapes/circle", "self": "#panel" } }] }
        ] } // comments are allowed)");
        Write(root / "prefabs/gun.json",
              R"({ "objects": [{ "name": "Gun", "fields": { "data": "@data/gun.json" } }] })");
        Write(root / "prefabs/tip.json", R"({ "objects": [{ "name": "Tip" }] })");
        Write(root / "data/gun.json", R"({ "type": "Gun" })");
        Write(root / "data/unused.json", R"({ "type": "Unused" })");
        Write(root / "sprites/red_blue.png", Bytes(kRedOverBlue, sizeof kRedOverBlue));
        Write(root / "sounds/beep.wav", "RIFF and a few bytes");
    }
    void TearDown() override { fs::remove_all(root); }

    Json Parsed(const std::string& path) const {
        Json doc;
        LoadError err;
        EXPECT_TRUE(SceneLoader::ReadJsonFile((root / path).string(), path, doc, err)) << err.ToString();
        return doc;
    }

    fs::path root;
};

TEST_F(AssetPrefetchTest, FollowsWhatEachDocumentNamesAndHandsEachResultOutOnce) {
    AssetPrefetch prefetch(root.string(), 2);
    prefetch.First({"scenes/start.json"});
    prefetch.Finish();

    for (const char* path : {"scenes/start.json", "prefabs/gun.json", "prefabs/tip.json", "data/gun.json"}) {
        Json doc;
        EXPECT_TRUE(prefetch.TakeJson(path, doc)) << path;
        EXPECT_EQ(doc, Parsed(path)) << path;
        EXPECT_FALSE(prefetch.TakeJson(path, doc)) << path << ": handed out twice";
    }
    Texture::Decoded picture;
    ASSERT_TRUE(prefetch.TakePicture("sprites/red_blue.png", picture));
    std::unique_ptr<Texture> texture(Texture::FromDecoded(std::move(picture)));
    ASSERT_EQ(texture->Height(), 2);
    EXPECT_EQ(texture->GetPixel(0, 0), Color(0, 0, 1, 1)) << "rows run bottom-up";
    EXPECT_EQ(texture->GetPixel(0, 1), Color(1, 0, 0, 1));
    std::vector<uint8_t> sound;
    ASSERT_TRUE(prefetch.TakeBytes("sounds/beep.wav", sound));
    EXPECT_EQ(std::string(sound.begin(), sound.end()), ReadAll(root / "sounds/beep.wav"));

    Json doc;
    EXPECT_FALSE(prefetch.TakeJson("data/unused.json", doc)) << "named by nothing";
}

TEST_F(AssetPrefetchTest, TheSamePixelsAsALoadOfItsOwn) {
    std::unique_ptr<Texture> loaded(Texture::LoadPng((root / "sprites/red_blue.png").string()));
    ASSERT_NE(loaded, nullptr);
    AssetPrefetch prefetch(root.string(), 1);
    prefetch.First({"sprites/red_blue.png"});
    prefetch.Finish();
    Texture::Decoded picture;
    ASSERT_TRUE(prefetch.TakePicture("sprites/red_blue.png", picture));
    EXPECT_EQ(picture.width, loaded->Width());
    EXPECT_EQ(picture.rgba, loaded->Rgba());
}

// Whatever the asker would read differently is not handed out: a file changed since, a file that does not
// parse or decode (the asker reports it), and everything when there are no workers.
TEST_F(AssetPrefetchTest, LeavesToTheAskerWhatItCannotVouchFor) {
    Write(root / "prefabs/broken.json", "{ \"objects\": [ ");
    Write(root / "sprites/broken.png", "not a picture at all");
    {
        AssetPrefetch prefetch(root.string(), 2);
        prefetch.First({"scenes/start.json", "prefabs/broken.json", "sprites/broken.png"});
        prefetch.Finish();
        Write(root / "prefabs/gun.json", R"({ "objects": [{ "name": "A longer gun than before" }] })");
        Json doc;
        EXPECT_FALSE(prefetch.TakeJson("prefabs/gun.json", doc)) << "changed since it was read";
        EXPECT_FALSE(prefetch.TakeJson("prefabs/broken.json", doc));
        Texture::Decoded picture;
        EXPECT_FALSE(prefetch.TakePicture("sprites/broken.png", picture));
        EXPECT_TRUE(prefetch.TakeJson("prefabs/tip.json", doc)) << "the unchanged ones still come";
    }
    AssetPrefetch none(root.string(), 0);
    none.First({"scenes/start.json"});
    none.Finish();
    Json doc;
    EXPECT_FALSE(none.TakeJson("scenes/start.json", doc));
}

// A file the asker claimed before any worker reached it is the asker's: taking it is refused without waiting,
// and nothing reads it later in the asker's place. What it names is followed once the asker hands it over.
TEST_F(AssetPrefetchTest, AFileAskedForFirstIsNeverReadAhead) {
    AssetPrefetch prefetch(root.string(), 1);
    Json doc;
    EXPECT_FALSE(prefetch.TakeJson("prefabs/gun.json", doc));
    prefetch.First({"scenes/start.json"});
    prefetch.Finish();
    EXPECT_FALSE(prefetch.TakeJson("prefabs/gun.json", doc));
    EXPECT_TRUE(prefetch.TakeJson("prefabs/tip.json", doc));
    EXPECT_FALSE(prefetch.TakeJson("data/gun.json", doc)) << "named only inside the asker's file";

    AssetPrefetch followed(root.string(), 1);
    EXPECT_FALSE(followed.TakeJson("prefabs/gun.json", doc));
    followed.FollowReferences(Parsed("prefabs/gun.json"));
    followed.Finish();
    EXPECT_TRUE(followed.TakeJson("data/gun.json", doc));
}

// A scene loaded a second time is read ahead again when asked to be; what it names is not, as its assets are
// loaded by then.
TEST_F(AssetPrefetchTest, ASceneIsReadAgainOnlyWhenAskedAgain) {
    AssetPrefetch prefetch(root.string(), 1);
    Json doc;
    prefetch.First({"scenes/start.json"});
    prefetch.Finish();
    ASSERT_TRUE(prefetch.TakeJson("scenes/start.json", doc));
    ASSERT_TRUE(prefetch.TakeJson("prefabs/gun.json", doc));
    prefetch.First({"scenes/start.json"});
    prefetch.Finish();
    EXPECT_FALSE(prefetch.TakeJson("scenes/start.json", doc));
    prefetch.First({"scenes/start.json"}, true);
    prefetch.Finish();
    EXPECT_TRUE(prefetch.TakeJson("scenes/start.json", doc));
    EXPECT_EQ(doc, Parsed("scenes/start.json"));
    EXPECT_FALSE(prefetch.TakeJson("prefabs/gun.json", doc));
}

// A whole start with the workers on: broken files named by the main scene are reported with exactly the
// message a start without reading ahead gives, and the picture's decoding error is still logged.
TEST_F(SceneTest, BrokenFilesReadAheadAreReportedAsWithoutReadingAhead) {
    const struct {
        const char* field;
        std::string error;
    } cases[] = {
        {R"("sprite": "@sprites/broken.png")", "sprites/broken.png: not a readable PNG image"},
        {R"("sprite": "@prefabs/broken.json")", "prefabs/broken.json: malformed JSON: "},
        {R"("sprite": "@sprites/dot.png")", ""},
    };
    int n = 0;
    for (const auto& c : cases) {
        // A folder of its own each time, so that nothing read ahead for the case before is left.
        const fs::path top = Scratch(std::to_string(n++).c_str());
        fs::copy(FixtureDir("assets"), top, fs::copy_options::recursive);
        Write(top / "sprites/broken.png", "not a picture at all");
        Write(top / "prefabs/broken.json", "{ \"objects\": [ ");
        Write(top / "scenes/main.json", std::string(R"({ "name": "Main", "objects": [{ "name": "User",
            "components": [{ "type": "TestSpriteUser", "fields": { )") +
                                            c.field + " } }] }] }");
        Log::ClearRecent();
        std::string error;
        EXPECT_EQ(LoadBuild(top.string(), error), c.error.empty()) << c.field;
        EXPECT_TRUE(error.starts_with(c.error)) << error;
        bool pictureLogged = false;
        for (const auto& e : Log::Recent())
            pictureLogged = pictureLogged ||
                            e.text.starts_with("Cannot load image " + (top / "sprites/broken.png").string());
        EXPECT_EQ(pictureLogged, c.field == cases[0].field) << c.field;
        fs::remove_all(top);
    }
}

}  // namespace
