// The hostile-input corpora kept beside these tests: JSON parsing cases (a name starting
// "y_" must parse, "n_" must be rejected, "i_" may go either way) and PNG images (a name
// starting "x" is corrupt, every other one is a valid image).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace hostile {

namespace fs = std::filesystem;

inline fs::path CorpusFolder(const std::string& kind) {
    return fs::path(RHYMES_SOURCE_DIR) / "tests" / "hostile" / "corpora" / kind;
}

// The files of one corpus with the given extension, sorted so failures name a stable order.
inline std::vector<fs::path> CorpusFiles(const std::string& kind, const std::string& extension) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(CorpusFolder(kind)))
        if (entry.is_regular_file() && entry.path().extension() == extension) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

inline std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

enum class Verdict { MustParse, MustReject, Either };

inline Verdict JsonVerdict(const fs::path& file) {
    const char first = file.filename().string().front();
    return first == 'y' ? Verdict::MustParse : first == 'n' ? Verdict::MustReject : Verdict::Either;
}

// The reference reading of a corpus file, so a test can say what the parser under test
// should have made of it: discarded when the file is not JSON. The corpus verdict wins
// over the library's, which stops at a NUL byte and so takes "123\0" for a number.
inline nlohmann::json Reference(const fs::path& file) {
    if (JsonVerdict(file) == Verdict::MustReject) return nlohmann::json(nlohmann::json::value_t::discarded);
    return nlohmann::json::parse(ReadBytes(file), nullptr, false);
}

// One document of the JSON corpus: its file, its bytes and their reference reading.
struct JsonDocument {
    fs::path file;
    std::string text;
    nlohmann::json reference;
};

inline std::vector<JsonDocument> JsonDocuments() {
    std::vector<JsonDocument> documents;
    for (const fs::path& file : CorpusFiles("json", ".json")) documents.push_back({file, ReadBytes(file), Reference(file)});
    // A corpus that went missing must not pass as one that was read.
    EXPECT_GT(documents.size(), 300u);
    return documents;
}

template <typename Body>
[[noreturn]] void RunThenExit(Body body) {
    alarm(10);
    body();
    std::exit(0);
}

}  // namespace hostile

// Runs `body` in a child process that must exit with status 0 within ten seconds: a crash or a
// hang of the code under test fails this case without taking the other cases down. The
// body reports a wrong result by exiting with another status after writing why to stderr.
#define EXPECT_RUNS_TO_THE_END(...) \
    EXPECT_EXIT(::hostile::RunThenExit([&] { __VA_ARGS__; }), ::testing::ExitedWithCode(0), "")
