/*
 * Checks the reading of binary message catalogues and the evaluation of their plural rules. The
 * catalogue tests write PO to a temporary folder, run msgfmt on it and hand the resulting bytes to
 * FromBytes, so msgfmt must be on the path; one test reads good files and the other damages a good
 * one in memory. The rule tests pass rule texts straight to PluralRule and need no files.
 */
#include "platform/services/MessageCatalogue.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/ReadWholeFile.h"
#include "support/TempFolder.h"

namespace services {
namespace {

// A small catalogue with a three-form rule, compiled by msgfmt in either byte order.
constexpr const char* PO = R"(msgid ""
msgstr ""
"Content-Type: text/plain; charset=UTF-8\n"
"Plural-Forms: nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);\n"

msgid "Yes"
msgstr "Tak"

msgid "Untranslated"
msgstr ""

#, c-format
msgid "%d cat"
msgid_plural "%d cats"
msgstr[0] "%d kot"
msgstr[1] "%d koty"
msgstr[2] "%d kotów"
)";

class MessageCatalogueTest : public ::testing::Test {
protected:
    // The byte order is part of the output name, so the two results do not overwrite each other.
    // The output stream is a temporary that closes at the end of its statement, so the source is
    // fully written before msgfmt opens it.
    std::string Compile(const std::string& endianness) {
        const auto po = folder.path() / "test.po", mo = folder.path() / ("test-" + endianness + ".mo");
        std::ofstream(po) << PO;
        const std::string command =
            "msgfmt --endianness=" + endianness + " -o '" + mo.string() + "' '" + po.string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return support::ReadWholeFile(mo);
    }

    support::TempFolder folder;
};

TEST_F(MessageCatalogueTest, ReadsEitherByteOrderAndChoosesFormsByItsRule) {
    for (const char* order : {"little", "big"}) {
        auto read = MessageCatalogue::FromBytes(Compile(order));
        ASSERT_TRUE(read) << order << ": " << read.error().message;
        const MessageCatalogue& catalogue = *read;
        ASSERT_TRUE(catalogue.Find("Yes"));
        EXPECT_EQ(*catalogue.Find("Yes"), "Tak");
        // An entry with an empty msgstr must look the same as one that is absent.
        EXPECT_FALSE(catalogue.Find("Untranslated"));
        EXPECT_FALSE(catalogue.Find("Missing"));
        // 12 ends in 2 but lies between 10 and 20, so the rule gives it form 2, while 22 gets form
        // 1.
        const std::pair<unsigned long, const char*> forms[] = {{1, "%d kot"},   {2, "%d koty"},
                                                               {5, "%d kotów"}, {12, "%d kotów"},
                                                               {22, "%d koty"}, {0, "%d kotów"}};
        for (const auto& [n, form] : forms) {
            ASSERT_TRUE(catalogue.FindPlural("%d cat", n)) << n;
            EXPECT_EQ(*catalogue.FindPlural("%d cat", n), form) << order << " " << n;
        }
    }
}

TEST_F(MessageCatalogueTest, DamagedFilesAreRefusedWithAReason) {
    const std::string good = Compile("little");
    // Overwrites four bytes in a copy, lowest first, to match the little-endian file. In a
    // catalogue's header the revision is at byte 4, the number of entries at 8 and the offset of
    // the table of original strings at 12, which are the places the cases below change.
    auto patched = [&](size_t at, uint32_t value) {
        std::string bytes = good;
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
        return bytes;
    };
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"cut in its header", good.substr(0, 20)},
        {"cut in its strings", good.substr(0, good.size() / 2)},
        {"not a catalogue", std::string(64, 'x')},
        {"an unknown revision", patched(4, 0x00050000)},
        {"more entries than bytes", patched(8, 0x7fffffff)},
        {"a table beyond the end", patched(12, 0xfffffff0)},
        {"larger than the bound", std::string(MessageCatalogue::MAX_BYTES + 1, '\0')},
    };
    for (const auto& c : cases) {
        auto read = MessageCatalogue::FromBytes(c.bytes);
        ASSERT_FALSE(read) << c.what;
        EXPECT_FALSE(read.error().message.empty()) << c.what;
    }
}

TEST(PluralRuleTest, EvaluatesTheRulesCataloguesWrite) {
    const struct {
        const char* rule;
        std::vector<std::pair<unsigned long, unsigned long>> forms;
    } cases[] = {
        {"0", {{0, 0}, {1, 0}, {7, 0}}},
        {"(n != 1)", {{0, 1}, {1, 0}, {2, 1}}},
        {"n > 1", {{0, 0}, {1, 0}, {2, 1}}},
        {"n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2",
         {{1, 0}, {2, 1}, {5, 2}, {11, 2}, {21, 0}, {22, 1}, {101, 0}, {111, 2}}},
        {"n==0 ? 0 : n==1 ? 1 : n==2 ? 2 : n%100>=3 && n%100<=10 ? 3 : n%100>=11 ? 4 : 5",
         {{0, 0}, {1, 1}, {2, 2}, {5, 3}, {11, 4}, {21, 4}, {101, 5}, {102, 5}, {103, 3}}},
        {"!(n < 2) + n / 0 + n % 0 - 0 * 3", {{0, 0}, {5, 1}}},  // a division by zero counts as 0
    };
    for (const auto& c : cases) {
        auto rule = PluralRule::Parse(c.rule);
        ASSERT_TRUE(rule) << c.rule;
        // In the last rule with n = 5, !(5 < 2) is 1 and the other terms are 0, so the form is 1.
        for (const auto& [n, form] : c.forms) EXPECT_EQ(rule->Evaluate(n), form) << c.rule << " for " << n;
    }
}

TEST(PluralRuleTest, RefusesWhatIsNotSuchARule) {
    // The parentheses balance, so it is the depth of 500 that the parser has to refuse. The
    // failure message shows only the first 40 characters to keep this case short.
    const std::string deep = std::string(500, '(') + "n" + std::string(500, ')');
    for (const std::string& text :
         {std::string(""), std::string("n +"), std::string("(n"), std::string("n ? 1"), std::string("x == 1"),
          std::string("n == 1;"), std::string("n <> 1"), std::string("99999999999999999999"), deep})
        EXPECT_FALSE(PluralRule::Parse(text)) << text.substr(0, 40);
}

}  // namespace
}  // namespace services
