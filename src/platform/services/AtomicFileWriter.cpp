#include "platform/services/AtomicFileWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/services/Log.h"

namespace fs = std::filesystem;

namespace {

std::string Describe(const std::string& what, const fs::path& path, int error) {
    return what + " " + path.string() + ": " + std::strerror(error);
}

bool WriteAll(int fd, std::span<const uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

std::string AtomicFileWriter::Write(const fs::path& target, std::span<const uint8_t> bytes) {
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    std::string pattern = target.string() + TEMP_MARK + "XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) return Describe("Could not create a temporary file for", target, errno);
    const fs::path temporary(name.data());

    auto fail = [&](const std::string& what, int error, int openFd) {
        if (openFd >= 0) ::close(openFd);
        ::unlink(temporary.c_str());
        return Describe(what, temporary, error);
    };
    // mkstemp makes the file 0600, and so it stays: what a child watched is nobody else's.
    if (!WriteAll(fd, bytes)) return fail("Could not write", errno, fd);
    if (::fsync(fd) != 0) return fail("Could not sync", errno, fd);
    if (::close(fd) != 0) return fail("Could not close", errno, -1);
    if (::rename(temporary.c_str(), target.c_str()) != 0) return fail("Could not rename", errno, -1);

    // The content is in place; a folder that cannot be synced only weakens durability.
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0 || ::fsync(dirFd) != 0)
        services::Log::Info(Describe("Could not sync the folder", folder, errno));
    if (dirFd >= 0) ::close(dirFd);
    return "";
}

std::string AtomicFileWriter::Write(const fs::path& target, std::string_view text) {
    return Write(target, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

bool AtomicFileWriter::IsTemporaryName(const std::string& fileName) {
    const auto mark = fileName.rfind(TEMP_MARK);
    return mark != std::string::npos && mark > 0 && fileName.size() - mark == std::strlen(TEMP_MARK) + 6;
}

void AtomicFileWriter::RemoveStrayTemporaries(const fs::path& root) {
    std::error_code error;
    if (!fs::is_directory(root, error)) return;
    std::vector<fs::path> stray;
    for (auto it = fs::recursive_directory_iterator(root, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (it->is_regular_file(error) && IsTemporaryName(it->path().filename().string()))
            stray.push_back(it->path());
    }
    for (const auto& path : stray) {
        if (!fs::remove(path, error)) services::Log::Info("Could not remove " + path.string());
    }
}

void AtomicFileWriter::RemoveStrayTemporariesOf(const fs::path& target) {
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    const std::string name = target.filename().string();
    const std::string_view marks[] = {TEMP_MARK, ".tmp-"};
    std::error_code error;
    std::vector<fs::path> stray;
    for (auto it = fs::directory_iterator(folder, error); !error && it != fs::directory_iterator();
         it.increment(error)) {
        const std::string candidate = it->path().filename().string();
        if (!candidate.starts_with(name)) continue;
        const std::string_view rest = std::string_view(candidate).substr(name.size());
        const bool temporary = std::any_of(std::begin(marks), std::end(marks), [&](std::string_view mark) {
            return rest.size() == mark.size() + 6 && rest.starts_with(mark);
        });
        if (temporary && it->is_regular_file(error)) stray.push_back(it->path());
    }
    for (const auto& path : stray) {
        if (!fs::remove(path, error)) services::Log::Info("Could not remove " + path.string());
    }
}
