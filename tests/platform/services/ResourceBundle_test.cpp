/*
 * Tests looking up files in a bundle folder and turning bundle URLs into file URLs. The fixture
 * writes a small bundle inside a temporary folder, plus one file beside it, so that a path
 * climbing out of the bundle has something real to reach. The URL test takes no fixture and
 * compares strings only.
 */
#include "platform/services/ResourceBundle.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

class ResourceBundleTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(root() / "sprites");
        // Written in reverse name order, so that the sorted result expected from FindAll cannot
        // simply be the order of creation.
        Write(root() / "sprites/b.png", "b");
        Write(root() / "sprites/a.png", "a");
        Write(root() / "sprites/notes.txt", "n");
        Write(root() / "thumbnaildata.json", "{}");
        Write(folder.path() / "outside.json", "secret");
    }
    static void Write(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }
    fs::path root() const { return folder.path() / "bundle"; }

    support::TempFolder folder;
};

TEST_F(ResourceBundleTest, FindsByPathWithoutExtensionInTheGivenOrder) {
    services::ResourceBundle bundle(root());
    // No a.jpg exists, so the lookup has to go past the first extension and on to the second.
    EXPECT_EQ(bundle.Find("sprites/a", {".jpg", ".png"}), root() / "sprites/a.png");
    EXPECT_FALSE(bundle.Find("sprites/c", {".png"}));
    EXPECT_EQ(bundle.LoadText("thumbnaildata"), "{}");
}

TEST_F(ResourceBundleTest, FindAllListsOneFolderSortedByName) {
    services::ResourceBundle bundle(root());
    auto files = bundle.FindAll("sprites", {".png"});
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].filename(), "a.png");
    EXPECT_EQ(files[1].filename(), "b.png");
    EXPECT_TRUE(bundle.FindAll("missing", {".png"}).empty());
}

TEST_F(ResourceBundleTest, PathsLeavingTheBundleFindNothing) {
    services::ResourceBundle bundle(root());
    // The extension is left off as in any other lookup; with .json added, this names the file that
    // does exist outside.
    const std::string absolute = (folder.path() / "outside").string();
    for (const std::string& path :
         {std::string("../outside"), std::string("sprites/../../outside"), absolute, std::string()}) {
        EXPECT_FALSE(bundle.LoadText(path)) << path;
        // The empty path is tried on LoadText only; FindAll gets "/" in its place.
        EXPECT_TRUE(bundle.FindAll(path.empty() ? "/" : path, {".json"}).empty()) << path;
    }
}

TEST(ResourceBundleUrlTest, BundleUrlsBecomeFileUrlsInsideTheBundleAndOthersStayAsTheyAre) {
    const services::ResourceBundle bundle("/opt/rhymes/share");
    const struct {
        const char* url;
        const char* resolved;
    } cases[] = {
        {"bundle:samplecdn/qb/rhymes/android/", "file:///opt/rhymes/share/samplecdn/qb/rhymes/android/"},
        {"bundle:samplecdn/videos/a.webm", "file:///opt/rhymes/share/samplecdn/videos/a.webm"},
        {"https://cdn.example/qb/rhymes/android/", "https://cdn.example/qb/rhymes/android/"},
        {"file:///srv/cdn/", "file:///srv/cdn/"},
        // Never a way out of the bundle.
        {"bundle:../../etc/passwd", "bundle:../../etc/passwd"},
        {"bundle:/etc/passwd", "bundle:/etc/passwd"},
    };
    for (const auto& c : cases) EXPECT_EQ(bundle.ResolveUrl(c.url), c.resolved) << c.url;
}

}  // namespace
