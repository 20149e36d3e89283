// The catalogues in po/ against the texts marked in the sources: the template lists every
// marked text, and every language translates each of them with its placeholders intact.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "support/ReadWholeFile.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
// Comes from the build, so the tests find the sources whatever folder they are started in.
const fs::path SOURCE = RHYMES_SOURCE_DIR;

// The command's exit status, with its output (both streams) in `output`.
int RunIn(const std::string& command, std::string& output, const fs::path& scratch) {
    // The same file serves each call; the redirection empties it first, so output holds the last
    // command's text alone.
    const fs::path log = scratch / "output.txt";
    // On POSIX std::system returns a wait status and not the plain exit code: an exit with 1 reads
    // as 256. Callers therefore only compare the result with 0.
    const int status =
        std::system(("cd '" + SOURCE.string() + "' && " + command + " >'" + log.string() + "' 2>&1").c_str());
    output = support::ReadWholeFile(log);
    return status;
}

// The msgids of a .po or .pot file, joined with their plural ids.
std::set<std::string> MessageIds(const fs::path& file) {
    std::set<std::string> ids;
    std::istringstream in(support::ReadWholeFile(file));
    std::string line, current;
    bool inId = false;
    // Stores the entry gathered so far and ends it. The header of a catalogue has an empty msgid,
    // so it is never stored, and clearing inId keeps the quoted lines of a translation out of the
    // ids.
    auto flush = [&] {
        if (inId && !current.empty()) ids.insert(current);
        current.clear();
        inId = false;
    };
    static const std::regex quoted(R"re(^"(.*)"$)re");
    for (std::smatch m; std::getline(in, line);) {
        // rfind with position 0 looks at the start of the line only, so obsolete entries, which
        // begin with #~, are passed over.
        if (line.rfind("msgid ", 0) == 0) {
            flush();
            inId = true;
            // Drops the seven characters up to the opening quote and the closing one: a line of 12
            // characters, msgid "Play", gives substr(7, 4), which is Play.
            current = line.substr(7, line.size() - 8);
        } else if (line.rfind("msgid_plural ", 0) == 0) {
            current += "|" + line.substr(14, line.size() - 15);
        } else if (line.rfind("msgstr", 0) == 0) {
            flush();
        } else if (inId && std::regex_match(line, m, quoted)) {
            // Long texts go on over several quoted lines, which are appended without a separator,
            // as gettext joins them.
            current += m[1];
        }
    }
    flush();
    return ids;
}

// A LINGUAS file that cannot be opened gives an empty list, which the count of eleven then
// reports.
std::vector<std::string> Languages() {
    std::vector<std::string> languages;
    std::ifstream in(SOURCE / "po" / "LINGUAS");
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') languages.push_back(line);
    return languages;
}

TEST(CataloguesTest, TheTemplateHoldsEveryMarkedTextAndNoOther) {
    support::TempFolder scratch;
    const fs::path fresh = scratch.path() / "rhymes.pot";
    std::string output;
    // The fresh template goes to the scratch folder, so the test compares with the kept one and
    // never changes it.
    ASSERT_EQ(RunIn("bash tools/update_pot.sh xgettext '" + fresh.string() + "'", output, scratch.path()), 0)
        << output;
    const std::set<std::string> marked = MessageIds(fresh), kept = MessageIds(SOURCE / "po" / "rhymes.pot");
    // Guards against an extraction that finds next to nothing, with which the first loop would
    // pass without checking much.
    ASSERT_GT(marked.size(), 20u);
    for (const std::string& id : marked)
        EXPECT_TRUE(kept.count(id)) << "po/rhymes.pot lacks \"" << id << "\": run the rhymes_pot target";
    for (const std::string& id : kept)
        EXPECT_TRUE(marked.count(id)) << "po/rhymes.pot still has \"" << id << "\", which no source marks";
}

TEST(CataloguesTest, EveryLanguageTranslatesEveryTextAndKeepsItsPlaceholders) {
    const std::vector<std::string> languages = Languages();
    ASSERT_EQ(languages.size(), 11u) << "English is the source; eleven more languages";
    support::TempFolder scratch;
    for (const std::string& language : languages) {
        std::string output;
        const std::string po = "po/" + language + ".po";
        // --check: the placeholders of each translation match the source's, and the header is whole.
        EXPECT_EQ(RunIn("msgfmt --check -o /dev/null " + po, output, scratch.path()), 0) << language << "\n"
                                                                                         << output;
        // msgcmp fails on a text the language lacks, leaves untranslated or marks fuzzy.
        EXPECT_EQ(RunIn("msgcmp " + po + " po/rhymes.pot", output, scratch.path()), 0) << language << "\n"
                                                                                       << output;
        // Equal sets also catch texts that only the language has, which the comparison for lacking
        // ones does not cover.
        EXPECT_EQ(MessageIds(SOURCE / po), MessageIds(SOURCE / "po" / "rhymes.pot"))
            << language << " has texts the template does not";
    }
}

TEST(CataloguesTest, TheChecksCatchABrokenPlaceholderAndAMissingText) {
    support::TempFolder scratch;
    std::string text = support::ReadWholeFile(SOURCE / "po" / "fr.po");
    const fs::path broken = scratch.path() / "fr.po";
    // If the French text were reworded, the pattern would match nothing, the copy would stay
    // whole, and the check below would fail.
    std::ofstream(broken) << std::regex_replace(text, std::regex("Vidéos sur cet appareil : %s"),
                                                "Vidéos sur cet appareil");
    std::string output;
    EXPECT_NE(RunIn("msgfmt --check -o /dev/null '" + broken.string() + "'", output, scratch.path()), 0);
    // Starts again from the untouched text, so this copy has the emptied translation as its one
    // fault.
    std::ofstream(broken, std::ios::trunc)
        << std::regex_replace(text, std::regex("msgstr \"Réessayez\""), "msgstr \"\"");
    EXPECT_NE(RunIn("msgcmp '" + broken.string() + "' po/rhymes.pot", output, scratch.path()), 0);
}

}  // namespace
