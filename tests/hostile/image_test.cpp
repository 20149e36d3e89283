// The image loader over every PNG of the corpus: a corrupt file (named "x...") yields no
// image, every other one decodes to its announced size, from bytes and from a file alike,
// and files that hold one picture in different encodings decode to the same pixels.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>

#include "hostile/Corpus.h"
#include "platform/backends/sdl/SdlImageCodec.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> Bytes(const fs::path& file) {
    const std::string text = hostile::ReadBytes(file);
    return {text.begin(), text.end()};
}

uint32_t BigEndian(const std::vector<uint8_t>& bytes, size_t at) {
    return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 |
           bytes[at + 3];
}

bool SamePixels(const gui::ImageData& a, const gui::ImageData& b) {
    return a.width == b.width && a.height == b.height &&
           std::memcmp(a.pixels.get(), b.pixels.get(), size_t(a.width) * a.height * 4) == 0;
}

TEST(HostileImage, CorruptFilesAreRejectedAndTheOthersDecodeToTheirSize) {
    const auto files = hostile::CorpusFiles("png", ".png");
    ASSERT_GT(files.size(), 150u);
    for (const auto& file : files) {
        const std::string name = file.filename().string();
        SCOPED_TRACE(name);
        const std::vector<uint8_t> bytes = Bytes(file);
        const std::optional<gui::ImageData> fromBytes = gui::DecodeImage(bytes);
        const std::optional<gui::ImageData> fromFile = gui::DecodeImageFile(file);
        if (name.front() == 'x') {
            EXPECT_FALSE(fromBytes);
            EXPECT_FALSE(fromFile);
            continue;
        }
        ASSERT_TRUE(fromBytes);
        ASSERT_TRUE(fromFile);
        // The IHDR chunk is the first: width and height at offsets 16 and 20.
        EXPECT_EQ(fromBytes->width, int(BigEndian(bytes, 16)));
        EXPECT_EQ(fromBytes->height, int(BigEndian(bytes, 20)));
        ASSERT_TRUE(fromBytes->pixels);
        EXPECT_TRUE(SamePixels(*fromBytes, *fromFile));
    }
}

// PngSuite pairs each picture in plain and interlaced form, and one picture at several
// compression levels and IDAT splits: each group must come out pixel for pixel the same.
TEST(HostileImage, OnePictureInDifferentEncodingsGivesTheSamePixels) {
    std::map<std::string, std::vector<fs::path>> groups;
    for (const auto& file : hostile::CorpusFiles("png", ".png")) {
        const std::string name = file.stem().string();
        if (name.starts_with("basi") || name.starts_with("basn"))
            groups["bas" + name.substr(4)].push_back(file);
        else if (name.size() == 8 && name[0] == 's' && (name[3] == 'i' || name[3] == 'n'))
            groups[name.substr(0, 3) + name.substr(4)].push_back(file);
        else if (name.starts_with("z"))
            groups["z" + name.substr(3)].push_back(file);
        else if (name.starts_with("oi"))
            groups["oi" + name.substr(3)].push_back(file);
    }
    ASSERT_GE(groups.size(), 30u);
    for (const auto& [group, members] : groups) {
        SCOPED_TRACE(group);
        ASSERT_GE(members.size(), 2u);
        const auto first = gui::DecodeImageFile(members.front());
        ASSERT_TRUE(first);
        for (size_t i = 1; i < members.size(); ++i) {
            const auto other = gui::DecodeImageFile(members[i]);
            ASSERT_TRUE(other) << members[i].filename();
            EXPECT_TRUE(SamePixels(*first, *other)) << members[i].filename();
        }
    }
}

// A download cut short: once the cut reaches into the image data no image comes out, so
// a half-written thumbnail is never shown as a whole one. Each file's cuts decode in a
// child process, so a decoder that loops on a cut fails only that file.
TEST(HostileImage, TruncatedFilesAreRejected) {
    support::TempFolder folder;
    for (const auto& file : hostile::CorpusFiles("png", ".png")) {
        const std::string name = file.filename().string();
        if (name.front() == 'x') continue;
        SCOPED_TRACE(name);
        const std::vector<uint8_t> bytes = Bytes(file);
        // Where the image data starts and ends: a cut between loses pixels.
        size_t dataStart = 0, dataEnd = 8;
        for (size_t at = 8; at + 8 <= bytes.size();) {
            const size_t next = at + 12 + BigEndian(bytes, at);
            if (std::memcmp(&bytes[at + 4], "IDAT", 4) == 0) {
                if (dataStart == 0) dataStart = at;
                dataEnd = next;
            }
            at = next;
        }
        const fs::path path = folder.path() / name;
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), dataEnd / 2);
        EXPECT_RUNS_TO_THE_END({
            // The library's warnings would bury the verdict.
            const int verdict = dup(2);
            dup2(open("/dev/null", O_WRONLY), 2);
            FILE* out = fdopen(verdict, "w");
            setvbuf(out, nullptr, _IONBF, 0);
            bool rejected = true;
            for (size_t cut :
                 {size_t(0), size_t(8), size_t(33), bytes.size() / 2, (dataStart + dataEnd) / 2}) {
                if (cut >= dataEnd) continue;
                std::fprintf(out, "cut at %zu of %zu: ", cut, bytes.size());
                const bool decoded =
                    bool(gui::DecodeImage(std::vector<uint8_t>(bytes.begin(), bytes.begin() + cut)));
                std::fprintf(out, "%s\n", decoded ? "decoded" : "rejected");
                rejected = rejected && !decoded;
            }
            std::fprintf(out, "file of %zu bytes: ", dataEnd / 2);
            const bool decoded = bool(gui::DecodeImageFile(path));
            std::fprintf(out, "%s\n", decoded ? "decoded" : "rejected");
            if (!rejected || decoded) std::exit(1);
        });
    }
    EXPECT_FALSE(gui::DecodeImageFile("/nonexistent/thumbnail.png"));
}

}  // namespace
