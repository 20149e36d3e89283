// The drawing order of mixed lines: each case lists the pieces of a line from left to
// right, with "<" marking a piece that reads right to left.
#include "platform/backends/sdl/BidiRuns.h"

#include <gtest/gtest.h>

#include "platform/backends/sdl/TextScript.h"

namespace {

// The pieces of [begin, end) (the whole text when end is 0), leftmost first.
std::vector<std::string> Drawn(const std::string& utf8, bool rightToLeft, size_t begin = 0, size_t end = 0) {
    const std::u32string text = backends::DecodeUtf8(utf8);
    std::vector<std::string> pieces;
    for (const backends::DirectionalRun& run :
         backends::VisualRuns(text, rightToLeft, begin, end ? end : text.size()))
        pieces.push_back((run.rightToLeft ? "<" : "") + backends::EncodeUtf8(std::u32string_view(text).substr(
                                                            run.begin, run.end - run.begin)));
    return pieces;
}

using Pieces = std::vector<std::string>;

TEST(BidiRunsTest, MixedLinesDrawInTheOrderTheyRead) {
    struct Case {
        const char* text;
        bool rightToLeft;
        Pieces drawn;
    };
    for (const Case& c : {
             // A Latin name inside an Arabic sentence keeps its letters in order; the
             // Arabic on either side reads from the right, so the sentence starts at the right.
             Case{"هل تريد حذف Twinkle Star من هذا الجهاز؟",
                  true,
                  {"< من هذا الجهاز؟", "Twinkle Star", "<هل تريد حذف "}},
             // A size: the number reads left to right and, coming first, sits at the right.
             Case{"12.5 ميغابايت", true, {"< ميغابايت", "12.5"}},
             Case{"١٢٫٥ ميغابايت", true, {"< ميغابايت", "١٢٫٥"}},
             Case{"اكتب لنا على support@tamblo.example", true, {"support@tamblo.example", "<اكتب لنا على "}},
             // An Arabic word inside an English line.
             Case{"Language: العربية (Arabic)", false, {"Language: ", "<العربية", " (Arabic)"}},
             // The paragraph's direction is the language's: the same Latin text ends on the
             // left in an Arabic line, on the right in an English one.
             Case{"Rhymes!", true, {"<!", "Rhymes"}},
             Case{"Rhymes!", false, {"Rhymes!"}},
             Case{"مرحبا", false, {"<مرحبا"}},
             // Characters beyond the first plane count as one each.
             Case{"abc 😀 مرحبا", false, {"abc 😀 ", "<مرحبا"}},
         }) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Drawn(c.text, c.rightToLeft), c.drawn);
    }
}

// A wrapped paragraph: each line is ordered on its own, not cut out of the whole
// paragraph's order.
TEST(BidiRunsTest, EachWrappedLineIsReorderedOnItsOwn) {
    const std::string text = "حذف Twinkle Star من هذا";
    const size_t wrap = backends::DecodeUtf8("حذف Twinkle ").size();
    // The space the line ends on goes to the paragraph's side.
    EXPECT_EQ(Drawn(text, true, 0, wrap), (Pieces{"< ", "Twinkle", "<حذف "}));
    EXPECT_EQ(Drawn(text, true, wrap, backends::DecodeUtf8(text).size()), (Pieces{"< من هذا", "Star"}));
    // Lines of a text with a newline, each its own paragraph.
    const std::string twoParagraphs = "abc\nمرحبا";
    EXPECT_EQ(Drawn(twoParagraphs, true, 4, 9), (Pieces{"<مرحبا"}));
    EXPECT_EQ(Drawn(twoParagraphs, true, 0, 3), (Pieces{"abc"}));
    EXPECT_TRUE(Drawn("abc", true, 2, 2).empty());
    // Another paragraph separator inside a line still leaves Arabic reading from the right.
    EXPECT_EQ(Drawn("مرحبا\rabc", false), (Pieces{"<مرحبا", "\rabc"}));
}

}  // namespace
