/*
 * Checks command line parsing and the preparing of a data folder by calling the app's functions
 * directly, without starting a process. Results go through ErrorText, which gives an empty string
 * for success, so one string comparison covers both the outcome and the message. The folder tests
 * use real directories, /proc/self and a small mounted disk, because the refusals have to come
 * from the file system itself.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/CommandLine.h"
#include "app/DataFolder.h"
#include "support/ErrorText.h"
#include "support/FullDisk.h"
#include "support/TempFolder.h"

namespace {

TEST(CommandLineTest, ReadsEveryFlagInBothForms) {
    const auto parsed =
        app::ParseCommandLine({"--data-dir", "/tmp/d", "--cdn=file:///cdn/", "--remote-config", "rc.json",
                               "--verbose", "--headless", "--script", "-", "--size=800x1280"});
    // An ASSERT, because the lines below dereference the result and need it to hold a value.
    ASSERT_EQ(support::ErrorText(parsed), "");
    EXPECT_EQ(parsed->dataDir, "/tmp/d");
    EXPECT_EQ(parsed->cdnUrl, "file:///cdn/");
    EXPECT_EQ(parsed->remoteConfig, "rc.json");
    EXPECT_TRUE(parsed->verbose);
    EXPECT_TRUE(parsed->headless);
    EXPECT_EQ(parsed->script, "-");
    EXPECT_EQ(parsed->width, 800);
    EXPECT_EQ(parsed->height, 1280);
    EXPECT_FALSE(parsed->help || parsed->version);
    EXPECT_TRUE(app::ParseCommandLine({"--help"}).value().help);
    EXPECT_TRUE(app::ParseCommandLine({"--version"}).value().version);
}

TEST(CommandLineTest, RefusesWhatItCannotUse) {
    struct Case {
        std::vector<std::string> arguments;
        const char* error;
    };
    // An empty value counts as a missing one, so "--script=" gets the same kind of message as a
    // flag with nothing after it.
    const Case cases[] = {
        {{"--fullscreen"}, "unknown option: --fullscreen"}, {{"extra"}, "unknown option: extra"},
        {{"--data-dir"}, "--data-dir needs a value"},       {{"--script="}, "--script needs a value"},
        {{"--headless=yes"}, "--headless takes no value"},
    };
    for (const Case& c : cases) EXPECT_EQ(support::ErrorText(app::ParseCommandLine(c.arguments)), c.error);
    // "8OOx600" has letters O in place of zeros, and 99999999999 does not fit in 32 bits. "80x60"
    // and "800x99999" are well formed but refused for their range. With position 0, rfind tries
    // index 0 alone, so a result of 0 means the message starts with this text.
    for (const char* size : {"800", "800x", "x600", "800x600x2", "-800x600", "80x60", "800x99999", "8OOx600",
                             "99999999999x600", "800 x600"})
        EXPECT_EQ(
            support::ErrorText(app::ParseCommandLine({"--size", size})).rfind("--size needs WIDTHxHEIGHT", 0),
            0u)
            << size;
}

TEST(DataFolderTest, CreatesTheFolderOrSaysWhyNot) {
    support::TempFolder temp;
    EXPECT_EQ(support::ErrorText(app::PrepareDataFolder(temp.path() / "a" / "b")), "");
    EXPECT_TRUE(std::filesystem::is_directory(temp.path() / "a" / "b"));
    EXPECT_TRUE(std::filesystem::is_empty(temp.path() / "a" / "b"));  // the probe is gone

    std::filesystem::create_directories(temp.path() / "locked");
    // Read and execute let the owner list and enter the folder, but creating an entry in it needs
    // write permission.
    std::filesystem::permissions(temp.path() / "locked",
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    if (::geteuid() != 0) {  // root writes anywhere
        EXPECT_NE(support::ErrorText(app::PrepareDataFolder(temp.path() / "locked")).find("is not writable"),
                  std::string::npos);
        // Here the folder itself is missing and its parent forbids making it, hence another
        // message than for the existing folder above.
        EXPECT_NE(
            support::ErrorText(app::PrepareDataFolder(temp.path() / "locked" / "sub")).find("cannot create"),
            std::string::npos);
    }
    std::filesystem::permissions(temp.path() / "locked", std::filesystem::perms::owner_all);
    // Refused even to root.
    EXPECT_NE(support::ErrorText(app::PrepareDataFolder("/proc/self")).find("is not writable"),
              std::string::npos);

    // The stream below is a temporary, closed at the end of its statement, so the file is complete
    // before it is used as a folder path.
    const std::filesystem::path file = temp.path() / "file";
    { std::ofstream(file) << "x"; }
    EXPECT_NE(support::ErrorText(app::PrepareDataFolder(file)).find("cannot create"), std::string::npos);
    EXPECT_NE(support::ErrorText(app::PrepareDataFolder("")).find("no data folder"), std::string::npos);
}

// A full disk is told apart by the writer's errno, not by its text: the folder is usable.
TEST(DataFolderTest, AFolderOnAFullDiskIsUsable) {
    support::FullDisk disk(1 << 20);
    // GTEST_SKIP returns from the test, so Fill is not reached without a mounted disk.
    if (!disk.mounted()) GTEST_SKIP() << disk.reason();
    disk.Fill();
    EXPECT_EQ(support::ErrorText(app::PrepareDataFolder(disk.path())), "");
}

}  // namespace
