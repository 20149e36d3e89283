// The preference store opening a file of any bytes: a damaged file is moved aside with
// every byte kept and the store starts empty; a sound one gives each key exactly its own
// typed value, and the store then takes writes.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "platform/backends/sqlite/SqlitePreferenceStore.h"

namespace {

// Equal bytes match, which tells 0.0 from -0.0. NaN never equals itself, so two NaNs count as the
// same whatever their bits.
bool SameFloat(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
}

void CheckTypedReads(backends::SqlitePreferenceStore& store) {
    size_t checked = 0;
    for (const auto& [key, value] : store.All()) {
        // At most 64 entries are checked, which bounds the work of a run on a file with many keys.
        if (++checked > 64) break;
        FUZZ_CHECK(store.HasKey(key), "a key listed is a key held");
        const int32_t* i = std::get_if<int32_t>(&value);
        const float* f = std::get_if<float>(&value);
        const std::string* s = std::get_if<std::string>(&value);
        // Reading with two defaults shows that the default really is passed through: for a key
        // that holds text, a fixed wrong answer of 7 would match the first read but not the
        // second.
        FUZZ_CHECK(store.GetInt(key, 7) == (i ? *i : 7) && store.GetInt(key, 8) == (i ? *i : 8),
                   "an int read gives the int held or the default");
        FUZZ_CHECK(SameFloat(store.GetFloat(key, 0.5f), f ? *f : 0.5f),
                   "a float read gives the float held or the default");
        FUZZ_CHECK(store.GetString(key, "\x01") == (s ? *s : "\x01"),
                   "a text read gives the text held or the default");
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path folder = fuzz::FreshFolder("prefs");
    const std::filesystem::path file = folder / backends::SqlitePreferenceStore::FILE_NAME;
    fuzz::WriteFile(file, data, size);

    auto opened = backends::SqlitePreferenceStore::Open(folder);
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // SQLite's -wal and -shm side files hold its own bookkeeping rather than the input, so
        // they are left out of the byte comparison.
        if (name.find(".corrupt-") == std::string::npos || name.ends_with("-wal") || name.ends_with("-shm"))
            continue;
        FUZZ_CHECK(fuzz::ReadFile(entry.path()) == std::string(reinterpret_cast<const char*>(data), size),
                   "a file moved aside keeps every byte");
        // The loop runs before the failure check below, so a file moved aside is compared even
        // when no store opened; only the emptiness check needs a store.
        if (opened) FUZZ_CHECK((*opened)->All().empty(), "a store after a damaged file starts empty");
    }
    if (!opened) {
        FUZZ_CHECK(!opened.error().message.empty(), "a store that cannot open says why");
        return 0;
    }
    backends::SqlitePreferenceStore& store = **opened;
    CheckTypedReads(store);
    // These writes come after the typed reads, which therefore see only what opening the file
    // produced.
    store.SetInt("fuzz int", 41);
    store.SetString("fuzz text", "forty-one");
    FUZZ_CHECK(store.GetInt("fuzz int", 0) == 41 && store.GetString("fuzz text", "") == "forty-one",
               "a write reads back");
    store.Save();
    return 0;
}
