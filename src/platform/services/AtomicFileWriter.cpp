/*
 * Writes a file's new content under a temporary name beside the target and renames it into place
 * once it is complete. Open creates the temporary and hands it, with a descriptor of the folder,
 * to a Stream; Append fills it, and Commit syncs, closes and renames it, in that order. Create,
 * rename and unlink go through the folder descriptor rather than a full path, so they stay in the
 * folder that was opened. The sweeps recognise leftovers by name alone, so their tests must match
 * the names Open builds.
 */
#include "platform/services/AtomicFileWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>
#include <utility>

#include "platform/services/FolderBelow.h"
#include "platform/services/Log.h"

namespace fs = std::filesystem;

namespace {

// Shared by the names Open makes and the tests of the sweeps: after a change, leftovers with the
// old length are no longer recognised.
constexpr std::size_t SUFFIX_LENGTH = 6;
constexpr int CREATE_ATTEMPTS = 100;

services::Error Describe(const std::string& what, const fs::path& path, int error) {
    return services::Error::FromErrno(what + " " + path.string(), error);
}

std::string RandomSuffix() {
    static constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // One generator per thread, because std::mt19937 must not be used by several threads at once
    // without a lock.
    thread_local std::mt19937 generator{std::random_device{}()};
    // Both bounds are inclusive and sizeof counts the closing NUL: 62 characters give 63, so the
    // last index is 61, the '9'.
    std::uniform_int_distribution<std::size_t> pick(0, sizeof ALPHABET - 2);
    std::string suffix(SUFFIX_LENGTH, ' ');
    for (char& c : suffix) c = ALPHABET[pick(generator)];
    return suffix;
}

}  // namespace

services::ErrorOr<std::unique_ptr<AtomicFileWriter::Stream>> AtomicFileWriter::Open(const fs::path& root,
                                                                                    const fs::path& target) {
    const std::string name = target.filename().string();
    if (name.empty() || name == "." || name == "..")
        return services::Fail("Refused " + target.string() + ": not a file name", EINVAL);
    const auto folder = services::FolderBelow::Open(root, target.parent_path(), true);
    if (!folder) return services::Fail(folder.error());
    for (int attempt = 0; attempt < CREATE_ATTEMPTS; ++attempt) {
        std::string temporary = name + TEMP_MARK + RandomSuffix();
        // O_EXCL fails with EEXIST when the name is taken, even by a symbolic link, so an existing
        // file is never opened or truncated.
        const int fd = ::openat(folder->fd(), temporary.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            // The stream closes this descriptor itself and needs it until the rename and the
            // folder sync.
            const int folderFd = ::dup(folder->fd());
            if (folderFd < 0) {
                // Kept before the clean-up calls, which may overwrite errno.
                const int failure = errno;
                ::close(fd);
                ::unlinkat(folder->fd(), temporary.c_str(), 0);
                return services::Fail(Describe("Could not keep the folder of", target, failure));
            }
            return std::unique_ptr<Stream>(new Stream(folderFd, fd, target, std::move(temporary)));
        }
        // Only a taken name is worth another suffix; other errors end the attempts.
        if (errno != EEXIST) break;
    }
    return services::Fail(Describe("Could not create a temporary file for", target, errno));
}

services::ErrorOr<> AtomicFileWriter::Write(const fs::path& root, const fs::path& target,
                                            std::span<const uint8_t> bytes) {
    auto stream = Open(root, target);
    if (!stream) return services::Fail(stream.error());
    // Returning early destroys the stream, which removes the temporary.
    if (auto appended = (*stream)->Append(bytes); !appended) return appended;
    return (*stream)->Commit();
}

services::ErrorOr<> AtomicFileWriter::Write(const fs::path& root, const fs::path& target,
                                            std::string_view text) {
    return Write(root, target, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

AtomicFileWriter::Stream::Stream(int folderFd, int fd, fs::path target, std::string temporaryName)
    : _folderFd(folderFd), _fd(fd), _target(std::move(target)), _temporaryName(std::move(temporaryName)) {}

AtomicFileWriter::Stream::~Stream() {
    if (_fd >= 0) ::close(_fd);
    // Also covers a Commit that failed after closing the file: _fd is -1 by then, but the
    // temporary still exists.
    if (!_committed) ::unlinkat(_folderFd, _temporaryName.c_str(), 0);
    ::close(_folderFd);
}

services::ErrorOr<> AtomicFileWriter::Stream::Append(std::span<const uint8_t> bytes) {
    if (_fd < 0) return services::Fail("Could not write " + _target.string() + ": the file is closed", EBADF);
    std::size_t done = 0;
    while (done < bytes.size()) {
        // write may take fewer bytes than asked: if 4 of 10 are taken, the next round offers the
        // remaining 6 from offset 4.
        const ssize_t n = ::write(_fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return services::Fail(Describe("Could not write", _target.parent_path() / _temporaryName, errno));
        }
        done += static_cast<std::size_t>(n);
    }
    return {};
}

services::ErrorOr<> AtomicFileWriter::Stream::Commit() {
    const fs::path temporary = _target.parent_path() / _temporaryName;
    if (_fd < 0)
        return services::Fail("Could not finish " + _target.string() + ": the file is closed", EBADF);
    // Must precede the rename, or a crash could leave the target's name on content that never
    // reached the disk.
    if (::fsync(_fd) != 0) return services::Fail(Describe("Could not sync", temporary, errno));
    // Cleared before the close, so that the destructor cannot close the same number again after it
    // was reused elsewhere.
    const int fd = std::exchange(_fd, -1);
    if (::close(fd) != 0) return services::Fail(Describe("Could not close", temporary, errno));
    const std::string name = _target.filename().string();
    if (::renameat(_folderFd, _temporaryName.c_str(), _folderFd, name.c_str()) != 0)
        return services::Fail(Describe("Could not rename", temporary, errno));
    _committed = true;
    // The content is in place; a folder that cannot be synced only weakens durability.
    if (::fsync(_folderFd) != 0)
        services::Log::Info(Describe("Could not sync the folder", _target.parent_path(), errno).message);
    return {};
}

bool AtomicFileWriter::IsTemporaryName(const std::string& fileName) {
    // The last mark counts, as the target's own name may contain one: in "a.part-b.part-Ab12Cd" it
    // is at 8, leaving 20 - 8 = 12 characters, 6 of mark and 6 of suffix.
    const auto mark = fileName.rfind(TEMP_MARK);
    return mark != std::string::npos && mark > 0 &&
           fileName.size() - mark == std::strlen(TEMP_MARK) + SUFFIX_LENGTH;
}

void AtomicFileWriter::RemoveStrayTemporaries(const fs::path& root, const fs::path& folder) {
    if (const auto removed = services::FolderBelow::RemoveFiles(root, folder, IsTemporaryName); !removed)
        services::Log::Info(removed.error().message);
}

void AtomicFileWriter::RemoveStrayTemporariesOf(const fs::path& root, const fs::path& target) {
    const std::string name = target.filename().string();
    auto isStray = [&name](const std::string& candidate) {
        if (!candidate.starts_with(name)) return false;
        const std::string_view rest = std::string_view(candidate).substr(name.size());
        const std::string_view marks[] = {TEMP_MARK, ".tmp-"};
        return std::any_of(std::begin(marks), std::end(marks), [&](std::string_view mark) {
            // The exact length keeps other targets' files out: for "a.json", "a.json.part-Ab12Cd"
            // matches, but "a.json.bak.part-Ab12Cd" does not.
            return rest.size() == mark.size() + SUFFIX_LENGTH && rest.starts_with(mark);
        });
    };
    if (const auto removed = services::FolderBelow::RemoveFiles(root, target.parent_path(), isStray, false);
        !removed)
        services::Log::Info(removed.error().message);
}
