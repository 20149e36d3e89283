/*
 * Checks the video cache on disk: the paths made from a media's name and extension, and how
 * writing, deleting and looking up deal with missing folders, unfinished writes and symbolic
 * links. The tests work on real files below the fixture's data folder and compare contents,
 * returned errors and logged lines. The cache folder is not there at first; a write or the test
 * itself creates it. While a CacheListing lives it changes what CheckIfExist answers, so the
 * blocks around the listings are part of the test. The last test looks up assets in the bundle
 * instead.
 */
#include "files/FileUtils.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/ErrorText.h"
#include "support/LogCapture.h"
#include "support/PlatformFixture.h"
#include "support/ReadWholeFile.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// Just enough of a media button for the cache paths.
class StubMedia : public IMedia {
public:
    // Both name getters return this one field, so setting it chooses the folder and the file of a
    // video together.
    std::string name = "twinkle", ext = ".mp4";
    std::string GetMediaName() const override { return name; }
    MediaStatus GetMediaStatus() const override { return MediaStatus::DOWNLOAD; }
    void SetMediaStatus(MediaStatus) override {}
    std::string GetVideoDownloadableUrl() const override { return ""; }
    void OnVideoDownloadComplete() override {}
    void OnVideoDownloadFailed() override {}
    void DownloadProgress(float) override {}
    void ToggleAnimationState(bool) override {}
    std::string GetMediaDownlaodedName() const override { return name; }
    std::string GetMediaExtension() const override { return ext; }
    gui::SpritePtr GetSprite() const override { return nullptr; }
    void StartUpAnimation(gui::ParticleEffect*, bool) override {}
};

// Only the last path segment counts, so the dot in a.b/clip gives nothing, and case is kept. Two
// cases differ from std::filesystem::path::extension, which returns "." for "clip." and nothing
// for ".hidden", so that function cannot simply take over.
TEST(FileUtils, GetExtensionOfTheLastSegment) {
    const std::pair<const char*, const char*> cases[] = {
        {"videos/clip.mp4", ".mp4"},
        {"videos/clip.MP4", ".MP4"},
        {"a.b/clip", ""},
        {"clip.", ""},
        {"videos/clip.tar.webm", ".webm"},
        {"", ""},
        {"noext", ""},
        {".hidden", ".hidden"},
    };
    for (auto [url, extension] : cases) EXPECT_EQ(FileUtils::GetExtension(url), extension) << url;
}

class FileUtilsTest : public support::PlatformTest {
protected:
    StubMedia media;
    // Is given the data folder and adds PlayLocalFolder itself. Root spells the same path out by
    // hand, so a change of layout shows up in the tests.
    FileUtils files{dataFolder(), platform.bundle, platform.images};
    fs::path Root() const { return dataFolder() / "PlayLocalFolder"; }
};

TEST_F(FileUtilsTest, CacheLayoutIsOneFolderPerVideoUnderTheDataFolder) {
    EXPECT_EQ(fs::path(files.GetVideoFolderPath(media)), Root() / "twinkle");
    EXPECT_EQ(fs::path(files.GetVideoFilePath(media)), Root() / "twinkle" / "twinkle.mp4");
    // An extension passed in takes the place of the media's own; the folder stays the same.
    EXPECT_EQ(fs::path(files.GetVideoFilePath(media, ".webm")), Root() / "twinkle" / "twinkle.webm");
}

TEST_F(FileUtilsTest, WriteFileCreatesTheFoldersThenReplacesTheFileWhole) {
    std::string path = files.GetVideoFilePath(media);
    EXPECT_EQ(support::ErrorText(files.WriteFile(media, path, {'o', 'l', 'd', ' ', 'v', 'i', 'd', 'e', 'o'})),
              "");
    // Shorter than the first content on purpose: writing over the old bytes without cutting the
    // file would leave "new video".
    EXPECT_EQ(support::ErrorText(files.WriteFile(media, path, {'n', 'e', 'w'})), "");
    EXPECT_EQ(support::ReadWholeFile(path), "new");
    EXPECT_TRUE(files.CheckIfExist(path));
    // The folder holds exactly the video.
    EXPECT_EQ(std::distance(fs::directory_iterator(Root() / "twinkle"), fs::directory_iterator()), 1);
}

TEST_F(FileUtilsTest, AFailedWriteReturnsAndLogsTheErrorAndLeavesNoFile) {
    fs::create_directories(Root());
    // A file under the folder's name makes creating the folder fail whatever rights the test runs
    // with.
    std::ofstream(Root() / "twinkle") << "a file where the folder should be";
    support::LogCapture log;
    const std::string error =
        support::ErrorText(files.WriteFile(media, files.GetVideoFilePath(media), {'x'}));
    EXPECT_FALSE(error.empty());
    ASSERT_EQ(log.lines().size(), 1u);
    // The caller and the log get the same text, so the failure is told once and need not be logged
    // again by the caller.
    EXPECT_EQ(log.lines()[0], error);
    EXPECT_FALSE(files.CheckIfExist(files.GetVideoFilePath(media)));
}

TEST_F(FileUtilsTest, DeleteFolderRemovesEverythingOrLogsTheMissingPath) {
    ASSERT_EQ(support::ErrorText(files.WriteFile(media, files.GetVideoFilePath(media), {'x'})), "");
    files.DeleteFolder(files.GetCacheRootPath());
    EXPECT_FALSE(fs::exists(Root()));

    support::LogCapture log;
    files.DeleteFolder(files.GetCacheRootPath());
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"Folder Not Found: " + Root().string()}));
    EXPECT_FALSE(files.CheckIfExist(Root().string()));  // a folder is not a file
}

// The cache folder replaced by a link to a decoy folder elsewhere: the sweep, a write,
// delete-all and the cache check refuse it with a log line, and nothing in the decoy is
// touched.
TEST_F(FileUtilsTest, ALinkWhereTheCacheFolderShouldBeIsRefused) {
    support::TempFolder decoy;
    fs::create_directories(decoy.path() / "twinkle");
    // Named like what an unfinished write of this very video leaves, so a sweep that followed the
    // link would remove it.
    std::ofstream(decoy.path() / "twinkle" / "twinkle.mp4.part-Ab12Cd") << "not ours";
    std::ofstream(decoy.path() / "twinkle" / "keep.txt") << "not ours";
    // Nothing has created the cache folder yet, so its name is free for the link. From here on
    // each path below Root leads into the decoy.
    fs::create_symlink(decoy.path(), Root());

    support::LogCapture log;
    files.RemoveUnfinishedWrites();
    EXPECT_FALSE(files.WriteFile(media, files.GetVideoFilePath(media), {'x'}));
    files.DeleteFolder(files.GetCacheRootPath());
    // Every redraw asks again; the link is told once.
    EXPECT_FALSE(files.CheckIfExist(files.GetVideoFilePath(media)));
    EXPECT_FALSE(files.CheckIfExist(files.GetVideoFilePath(media)));
    const std::vector<std::string> lines = log.lines();
    // One line each for the sweep, the write and the delete, and one for the two checks together.
    ASSERT_EQ(lines.size(), 4u);
    for (const auto& line : lines) EXPECT_NE(line.find("symbolic link"), std::string::npos) << line;
    EXPECT_TRUE(fs::exists(decoy.path() / "twinkle" / "twinkle.mp4.part-Ab12Cd"));
    EXPECT_TRUE(fs::exists(decoy.path() / "twinkle" / "keep.txt"));
    EXPECT_FALSE(fs::exists(decoy.path() / "twinkle" / "twinkle.mp4"));
}

TEST_F(FileUtilsTest, ACacheListingAnswersForFoldersItDidNotSeeAndLooksInTheOthers) {
    StubMedia cached, later, gone;
    cached.name = "cached";
    later.name = "later";
    gone.name = "gone";
    const auto write = [this](const StubMedia& media) {
        fs::create_directories(files.GetVideoFolderPath(media));
        std::ofstream(files.GetVideoFilePath(media)) << "video";
    };
    {
        // Taken while there is no cache folder, so it knows of no videos. The one written next is
        // denied until the block ends, although its file is there.
        const FileUtils::CacheListing noCacheYet(files);
        write(cached);
        EXPECT_FALSE(files.CheckIfExist(files.GetVideoFilePath(cached)));
    }
    // With the listing gone the disk is asked again.
    EXPECT_TRUE(files.CheckIfExist(files.GetVideoFilePath(cached)));
    write(gone);
    {
        // Sees the folders of cached and gone, but not that of later, which is made only after it.
        const FileUtils::CacheListing listing(files);
        write(later);
        fs::remove(files.GetVideoFilePath(gone));
        EXPECT_TRUE(files.CheckIfExist(files.GetVideoFilePath(cached)));
        // A listed folder does not vouch for each file in it: the folder is known, so the disk is
        // asked, and it holds only the .mp4.
        EXPECT_FALSE(files.CheckIfExist(files.GetVideoFilePath(cached, ".webm")));
        EXPECT_FALSE(files.CheckIfExist(files.GetVideoFilePath(later)));  // not listed
        EXPECT_FALSE(files.CheckIfExist(files.GetVideoFilePath(gone)));   // listed, looked for
    }
    EXPECT_TRUE(files.CheckIfExist(files.GetVideoFilePath(later)));

    // A linked cache folder is not listed, and its videos are refused as before.
    support::TempFolder decoy;
    // The real cache is moved away and linked back, so the path still leads to an existing video
    // and the link is the one reason to refuse it.
    fs::rename(Root(), decoy.path() / "cache");
    fs::create_symlink(decoy.path() / "cache", Root());
    support::LogCapture log;
    const FileUtils::CacheListing linked(files);
    EXPECT_FALSE(files.CheckIfExist(files.GetVideoFilePath(cached)));
    // Making the listing and asking for the video log one line between them.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("symbolic link"), std::string::npos);
}

TEST_F(FileUtilsTest, AssetsResolveThroughTheBundleAndShareSprites) {
    auto first = files.GetAsset<gui::SpritePtr>("icons/Play");
    // Must come first: two null sprites would pass as the same one on the next line.
    ASSERT_TRUE(first);
    EXPECT_EQ(first.get(), files.GetAsset<gui::SpritePtr>("icons/Play").get());
    EXPECT_EQ(files.GetAsset<gui::SpritePtr>("icons/Nothing"), nullptr);
    EXPECT_TRUE(files.GetAsset<std::optional<std::string>>("thumbnaildata"));
    EXPECT_EQ(files.GetAsset<std::optional<AudioClip>>("audioclips/BG")->name, "BG");
    auto clips = files.GetAllAssets<AudioClip>("AudioClips");
    // Follows the bundle's content, so adding or removing a clip there means changing this number.
    EXPECT_EQ(clips.size(), 16u);
}

}  // namespace
