/*
 * Checks that a name written through AtomicFileWriter holds either its old content or the whole
 * new one, and that clean-up removes what interrupted writes leave behind. The tests work on real
 * files in temporary folders and compare listings and contents through Names and Read. Those about
 * symbolic links put a decoy folder outside the root and require it to stay unchanged. The last
 * test starts a separate downloader, waits until the disk shows a chosen state, kills it there,
 * then runs the clean-up and a second download over the remains.
 */
#include "platform/services/AtomicFileWriter.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/services/FolderBelow.h"
#include "support/ErrorText.h"
#include "support/TempFolder.h"
#include "support/TestServers.h"

// POSIX leaves it to the program to declare this; SpawnFetch passes it on so that the child gets
// the same environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using services::FolderBelow;
using support::ErrorText;

// A file that cannot be opened reads as an empty string, so a comparison with non-empty content
// also fails when the file is missing.
std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Creates or truncates the file. The stream is a temporary that closes at the end of the
// statement, so the content is written out before the next step looks at it. The parent folder
// must exist.
void Put(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Only a view of the caller's string. Bytes("x") inside a call works because the temporary string
// lives until the full expression ends; storing the span would leave it dangling.
std::span<const uint8_t> Bytes(const std::string& text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// Sorted because directory iteration has no fixed order. Lists files and folders of one level
// only, and throws if the folder does not exist.
std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(AtomicFileWriter, LeftoverStatesEndWithTheNewFileOrNothing) {
    // What a killed earlier run may have left beside the target, and what must remain
    // after a write and after the clean-up of unfinished writes.
    struct Case {
        const char* name;
        bool finalPresent;
        bool tempPresent;
    } cases[] = {
        {"fresh", false, false},
        {"replace", true, false},
        {"stray temp only", false, true},
        {"old file and stray temp", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        support::TempFolder folder;
        const fs::path target = folder.path() / "twinkle.webm";
        const fs::path stray = folder.path() / "twinkle.webm.part-Ab12Cd";
        if (c.finalPresent) Put(target, "old");
        if (c.tempPresent) Put(stray, "half");

        // Run before the write, so the stray temporary must vanish here and not as a side effect
        // of writing. A finished old file stays.
        AtomicFileWriter::RemoveStrayTemporaries(folder.path(), folder.path());
        EXPECT_EQ(Names(folder.path()),
                  c.finalPresent ? std::vector<std::string>{"twinkle.webm"} : std::vector<std::string>{});
        if (c.finalPresent) {
            EXPECT_EQ(Read(target), "old");
        }

        ASSERT_EQ(ErrorText(AtomicFileWriter::Write(folder.path(), target, Bytes("new video"))), "");
        EXPECT_EQ(Read(target), "new video");
        EXPECT_EQ(Names(folder.path()), std::vector<std::string>{"twinkle.webm"});
        // Exactly owner read and write, also where an older file made by Put was replaced: the
        // mode does not depend on the file that was there before.
        EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    }
}

// The sweep starts at the top folder and must descend into "twinkle". It goes by the form of the
// name: six characters after ".part-" count as a temporary, a single one does not.
TEST(AtomicFileWriter, CleanUpReachesVideoFoldersAndSparesOtherFiles) {
    support::TempFolder folder;
    fs::create_directories(folder.path() / "twinkle");
    Put(folder.path() / "twinkle" / "twinkle.webm.part-x1Y2z3", "half");
    Put(folder.path() / "twinkle" / "twinkle.mp4", "whole");
    Put(folder.path() / "notes.part-1", "not ours: suffix too short");
    AtomicFileWriter::RemoveStrayTemporaries(folder.path(), folder.path());
    EXPECT_EQ(Names(folder.path() / "twinkle"), std::vector<std::string>{"twinkle.mp4"});
    EXPECT_TRUE(fs::exists(folder.path() / "notes.part-1"));
    AtomicFileWriter::RemoveStrayTemporaries(folder.path(),
                                             folder.path() / "missing");  // no folder: nothing to do
}

// Both ".part-" and ".tmp-" endings with six characters are removed for this target.
// "remote.json.tmp-1" is too short, "other.json.part-a1B2c3" belongs to another file, and
// "remote.jsonx.tmp-a1B2c" merely begins with similar letters.
TEST(AtomicFileWriter, CleanUpOfOneTargetTakesOnlyItsOwnTemporaries) {
    support::TempFolder folder;
    const fs::path target = folder.path() / "remote.json";
    for (const char* name : {"remote.json", "remote.json.part-a1B2c3", "remote.json.tmp-a1B2c3",
                             "remote.json.tmp-1", "other.json.part-a1B2c3", "remote.jsonx.tmp-a1B2c"})
        Put(folder.path() / name, "x");
    AtomicFileWriter::RemoveStrayTemporariesOf(folder.path(), target);
    EXPECT_EQ(Names(folder.path()),
              (std::vector<std::string>{"other.json.part-a1B2c3", "remote.json", "remote.json.tmp-1",
                                        "remote.jsonx.tmp-a1B2c"}));
    ASSERT_EQ(ErrorText(AtomicFileWriter::Write(folder.path(), target, std::string_view("{}"))), "");
    EXPECT_EQ(Read(target), "{}");
}

TEST(AtomicFileWriter, AFailedWriteLeavesTheOldFileAndNoTemporary) {
    support::TempFolder folder;
    // The target is a folder: everything succeeds up to the rename.
    fs::create_directories(folder.path() / "clip.webm" / "inside");
    // A file cannot be renamed over a folder, so the write fails at its last step, when the
    // temporary already exists and has to be removed again.
    EXPECT_FALSE(AtomicFileWriter::Write(folder.path(), folder.path() / "clip.webm", Bytes("x")));
    EXPECT_EQ(Names(folder.path()), std::vector<std::string>{"clip.webm"});
    // The folder is a file: no temporary can even be created.
    Put(folder.path() / "file", "keep");
    EXPECT_FALSE(AtomicFileWriter::Write(folder.path(), folder.path() / "file" / "clip.webm", Bytes("x")));
    EXPECT_EQ(Read(folder.path() / "file"), "keep");
}

// Appended data becomes visible under the target name only through Commit. Destroying a stream
// without it removes the temporary and leaves the earlier file as it was.
TEST(AtomicFileWriter, AStreamShowsNothingUnderItsNameUntilCommittedAndNothingIfDropped) {
    support::TempFolder folder;
    const fs::path target = folder.path() / "videos" / "clip" / "clip.webm";
    // Neither "videos" nor "clip" exists yet, so Open has to create the missing folders below the
    // root.
    auto stream = AtomicFileWriter::Open(folder.path(), target);
    ASSERT_TRUE(stream) << stream.error().message;
    EXPECT_EQ(ErrorText((*stream)->Append(Bytes("first "))), "");
    EXPECT_EQ(ErrorText((*stream)->Append(Bytes("second"))), "");
    EXPECT_FALSE(fs::exists(target));
    EXPECT_EQ(ErrorText((*stream)->Commit()), "");
    EXPECT_EQ(Read(target), "first second");

    auto dropped = AtomicFileWriter::Open(folder.path(), target);
    ASSERT_TRUE(dropped) << dropped.error().message;
    EXPECT_EQ(ErrorText((*dropped)->Append(Bytes("never whole"))), "");
    // Resets the pointer held inside the result, which destroys the stream uncommitted.
    dropped->reset();
    EXPECT_EQ(Names(target.parent_path()), std::vector<std::string>{"clip.webm"});
    EXPECT_EQ(Read(target), "first second");
}

// A symbolic link planted where a folder of ours should be, pointing at a decoy folder
// outside: writes, the sweep and deleting a folder refuse it and leave the decoy as it was.
TEST(AtomicFileWriter, LinksBelowTheRootAreNeverFollowed) {
    support::TempFolder data, decoy;
    // Named like a temporary on purpose: a sweep that followed the link would delete it, and the
    // listing compared at the end would differ.
    Put(decoy.path() / "clip.webm.part-Ab12Cd", "someone else's");
    Put(decoy.path() / "keep.txt", "someone else's");
    fs::create_symlink(decoy.path(), data.path() / "PlayLocalFolder");
    fs::create_directories(data.path() / "promo");
    fs::create_symlink(decoy.path() / "keep.txt", data.path() / "promo" / "link.png");
    const auto decoyNames = Names(decoy.path());

    const auto refused = AtomicFileWriter::Open(data.path(), data.path() / "PlayLocalFolder" / "clip.webm");
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().message.find("symbolic link"), std::string::npos) << refused.error().message;
    EXPECT_EQ(refused.error().code, ELOOP);
    // Here the link is in the middle of the path and "x" does not exist behind it, so creating
    // missing folders must not reach through the link either.
    EXPECT_FALSE(
        AtomicFileWriter::Write(data.path(), data.path() / "PlayLocalFolder" / "x" / "x.webm", Bytes("x")));
    // The first sweep is given the link itself as its folder; the second starts at the root and
    // meets the link as an entry on its way.
    AtomicFileWriter::RemoveStrayTemporaries(data.path(), data.path() / "PlayLocalFolder");
    AtomicFileWriter::RemoveStrayTemporaries(data.path(), data.path());
    EXPECT_NE(ErrorText(FolderBelow::RemoveTree(data.path(), data.path() / "PlayLocalFolder"))
                  .find("symbolic link"),
              std::string::npos);
    // A link where a file goes is replaced as a name, its target untouched.
    EXPECT_EQ(
        ErrorText(AtomicFileWriter::Write(data.path(), data.path() / "promo" / "link.png", Bytes("png"))),
        "");
    EXPECT_EQ(Read(data.path() / "promo" / "link.png"), "png");
    // A path that climbs out of the root is refused outright.
    EXPECT_FALSE(AtomicFileWriter::Write(data.path(), data.path() / ".." / "outside.webm", Bytes("x")));

    EXPECT_EQ(Names(decoy.path()), decoyNames);
    EXPECT_EQ(Read(decoy.path() / "keep.txt"), "someone else's");
    EXPECT_TRUE(fs::is_symlink(data.path() / "PlayLocalFolder"));
}

// A link found deep inside the tree is removed without touching the folder it points to. Removing
// the same tree a second time is an error with ENOENT, so callers can tell a missing folder from a
// deleted one.
TEST(FolderBelow, RemoveTreeDeletesLinksAsLinksAndReportsAMissingFolder) {
    support::TempFolder data, decoy;
    Put(decoy.path() / "keep.txt", "someone else's");
    fs::create_directories(data.path() / "cache" / "clip" / "deeper");
    Put(data.path() / "cache" / "clip" / "clip.webm", "video");
    fs::create_directory_symlink(decoy.path(), data.path() / "cache" / "clip" / "deeper" / "decoy");
    EXPECT_EQ(ErrorText(FolderBelow::RemoveTree(data.path(), data.path() / "cache")), "");
    EXPECT_FALSE(fs::exists(data.path() / "cache"));
    EXPECT_EQ(Read(decoy.path() / "keep.txt"), "someone else's");
    const auto missing = FolderBelow::RemoveTree(data.path(), data.path() / "cache");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().code, ENOENT);
}

// Starts args[0] with the given arguments and returns without waiting. posix_spawn does not search
// PATH, so args[0] must be a path, and the caller has to collect the child with waitpid.
pid_t SpawnFetch(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    // The pointers borrow from args, which outlives the spawn call. The cast is needed only
    // because the argv parameter takes non-const char pointers.
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Discards the child's error output, so messages about a download do not mix with the test's
    // own.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// The prefix ties a name to this target and IsTemporaryName checks its whole form. With the
// error_code argument a folder that cannot be opened gives an empty list, not an exception, which
// suits polling.
std::vector<fs::path> TemporariesOf(const fs::path& target) {
    std::vector<fs::path> found;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(target.parent_path(), error)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(target.filename().string() + AtomicFileWriter::TEMP_MARK) &&
            AtomicFileWriter::IsTemporaryName(name))
            found.push_back(entry.path());
    }
    return found;
}

// Waits (bounded) until `state` holds on disk; false when it never did.
template <class State>
bool WaitForDisk(State state) {
    // A steady clock, so a change of the system time neither shortens nor stretches the limit.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!state()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A downloader killed in each state the disk can show: a temporary being written beside a
// missing file, a file complete under its name while the next is being written, and a file
// being replaced. The fault server stops sending part way through a body and holds the
// connection, so the downloader waits in that state until it is killed there. Afterwards
// every name holds its old content or the whole new one, and recovery leaves no temporary.
TEST(AtomicFileWriter, ADownloaderKilledInEachStateOnDiskLeavesOldOrWholeContent) {
    // The server stalls after 500,000 of 1,000,000 bytes, so a temporary of exactly that size
    // shows that the downloader has written everything it was sent.
    constexpr size_t SIZE = 1'000'000, SENT = SIZE / 2;
    std::string whole(SIZE, '\0');
    // Rebuilds the body from the server's own byte function, so a finished download can be
    // compared byte for byte.
    for (size_t i = 0; i < SIZE; ++i) whole[i] = support::FaultServerByte(i);
    support::FaultServer server;
    const std::string complete = server.Url("/bytes?n=" + std::to_string(SIZE));
    const std::string stalled =
        server.Url("/stall?n=" + std::to_string(SIZE) + "&after=" + std::to_string(SENT));

    struct Case {
        const char* name;
        const char* old;  // the content already under the second name, if any
        bool firstCompletes;
    };
    const Case cases[] = {
        {"a temporary beside a missing file", nullptr, false},
        {"one file in place, the next being written", nullptr, true},
        {"a file being replaced", "the old video", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        support::TempFolder cache;
        const fs::path first = cache.path() / "one" / "one.webm", second = cache.path() / "two" / "two.webm";
        fs::create_directories(second.parent_path());
        if (c.old) Put(second, c.old);
        std::vector<std::string> args{std::string(RHYMES_BINARY_DIR) + "/tools/testservers/rhymes_fetch"};
        // Arguments come in pairs of address and path. The complete download goes first, so its
        // file is in place when the second one stalls.
        if (c.firstCompletes) args.insert(args.end(), {complete, first.string()});
        args.insert(args.end(), {stalled, second.string()});

        const pid_t child = SpawnFetch(args);
        ASSERT_GT(child, 0);
        // The state counts as reached with a single temporary of 500,000 bytes and, in the middle
        // case, the first file under its name. If the size cannot be read, file_size returns the
        // largest value, which does not match, and the wait goes on.
        const bool reached = WaitForDisk([&] {
            const auto temporaries = TemporariesOf(second);
            std::error_code error;
            return temporaries.size() == 1 && fs::file_size(temporaries[0], error) == SENT &&
                   (!c.firstCompletes || fs::exists(first));
        });
        // SIGKILL cannot be caught, so none of the child's own clean-up code runs. Killing and
        // waiting come before the assertion on reached, so a timeout does not leave a child
        // running.
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(reached);
        // Had the child exited by itself, the disk would not show an interrupted download and the
        // checks below would prove nothing.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the downloader ended before the kill";

        if (c.firstCompletes) {
            // Compared inside EXPECT_TRUE, because EXPECT_EQ would print both megabyte strings on
            // a failure.
            EXPECT_TRUE(Read(first) == whole) << "the finished file is not whole";
        }
        if (c.old) {
            EXPECT_EQ(Read(second), c.old);
        } else {
            EXPECT_FALSE(fs::exists(second));
        }
        EXPECT_EQ(TemporariesOf(second).size(), 1u);  // the kill left it for recovery

        AtomicFileWriter::RemoveStrayTemporaries(cache.path(), cache.path());
        // Recursive, since the temporary was in "two", one level below the swept folder.
        for (const auto& entry : fs::recursive_directory_iterator(cache.path()))
            EXPECT_FALSE(AtomicFileWriter::IsTemporaryName(entry.path().filename().string())) << entry.path();
        if (c.old) {
            EXPECT_EQ(Read(second), c.old);
        }

        // Recovered, the next download puts the whole new content under the name.
        const pid_t again = SpawnFetch({args.front(), complete, second.string()});
        ASSERT_GT(again, 0);
        waitpid(again, &status, 0);
        // Requires a normal exit with status 0 before the content is looked at, so a failed
        // download is reported as such.
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_TRUE(Read(second) == whole) << "the replaced file is not whole";
        EXPECT_EQ(Names(second.parent_path()), std::vector<std::string>{"two.webm"});
    }
}

}  // namespace
