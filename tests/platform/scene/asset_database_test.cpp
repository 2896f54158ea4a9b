// Asset paths: every spelling of a path names the same asset and the same file, and nothing outside the
// assets folder is reachable, whichever way the path is written.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/scene/asset_database.h"

using namespace engine;

namespace {

namespace fs = std::filesystem;

// Takes std::filesystem's lexical normal form as the reference, so "prefabs/x/../turret.json" must
// give "prefabs/turret.json". Nothing is read from disk.
TEST(AssetDatabasePaths, NormalFormsMatchTheFileSystemsOwn) {
    const char* const paths[] = {
        "prefabs/turret.json",
        "prefabs/./turret.json",
        "./prefabs/turret.json",
        "prefabs//turret.json",
        "prefabs/x/../turret.json",
        "prefabs/",
        "a",
        "..a/b.json",
        "a/..b",
        "a/b..",
        ".hidden/x.png",
        "..",
        "../x.json",
        "a/../../x.json",
        "/abs/x.json",
        "",
        ".",
        "a/.",
        "a/b/..",
    };
    for (const char* path : paths) {
        const fs::path p = fs::path(path).lexically_normal();
        const std::string expected = p.generic_string();
        // The dots are tested after normalising: "a/../../x.json" becomes "../x.json" and is
        // refused. The test is a plain prefix, so "..a/b.json" is refused too, while "a/..b"
        // passes.
        const bool allowed = !std::string(path).empty() && !p.is_absolute() && !expected.starts_with("..");
        std::string out;
        LoadError err;
        EXPECT_EQ(AssetDatabase::Normalize(path, out, err), allowed) << path;
        if (allowed) {
            EXPECT_EQ(out, expected) << path;
        } else {
            EXPECT_NE(err.message.find("bad asset path"), std::string::npos) << path;
        }
    }
}

// Joining must add a separator just where one is lacking: "assets" and "assets/" both give
// "assets/a", an empty root gives "a", and an empty path on "assets" gives "assets/".
TEST(AssetDatabasePaths, FullPathsJoinAsTheFileSystemDoes) {
    for (const char* root : {"assets", "assets/", "/data/assets", "", "."}) {
        AssetDatabase db(root);
        for (const char* path : {"prefabs/turret.json", "a", ""}) {
            EXPECT_EQ(db.FullPath(path), (fs::path(root) / path).string()) << root << " + " << path;
        }
    }
}

}  // namespace
