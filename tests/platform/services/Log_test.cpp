/*
 * Feeds short and oversized lines to the log's bounding function, then sends one oversized error
 * through the log itself, and checks that the length limit holds in both.
 */
#include "platform/services/Log.h"

#include <gtest/gtest.h>

#include "support/LogCapture.h"

namespace {

// Every written line, time and level included, stays within the bound, and a cut never
// leaves half a character.
TEST(Log, LongLinesAreCutOnACharacterBoundaryWithTheirLength) {
    const struct {
        const char* what;
        std::string line;
        bool cut;
    } cases[] = {
        {"short", "Received a new message", false},
        {"8 MiB", std::string(8 << 20, 'a'), true},
        {"a three-byte character at every offset",
         [] {
             std::string line;
             while (line.size() < 9000) line += "\xe2\x82\xac";  // €
             return line;
         }(),
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string bounded = services::Log::Bounded(c.line);
        EXPECT_LE(bounded.size(), services::Log::MAX_LINE_BYTES);
        if (!c.cut) {
            EXPECT_EQ(bounded, c.line);
            continue;
        }
        // The note gives the length of the whole line, not of the part kept: for the 8 MiB line it
        // says 8388608 bytes.
        const std::string note = "\u2026 (" + std::to_string(c.line.size()) + " bytes, cut)";
        ASSERT_GT(bounded.size(), note.size());
        EXPECT_EQ(bounded.substr(bounded.size() - note.size()), note);
        const std::string kept = bounded.substr(0, bounded.size() - note.size());
        EXPECT_EQ(c.line.compare(0, kept.size(), kept), 0);
        // A UTF-8 continuation byte has 10 as its top two bits, so the first byte left out must
        // not be one. The euro sign is e2 82 ac: a cut before 82 or ac fails here.
        EXPECT_NE(static_cast<unsigned char>(c.line[kept.size()]) & 0xc0, 0x80) << "half a character";
    }

    support::LogCapture log;
    services::Log::Error(std::string(8 << 20, 'b'));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_LE(log.lines()[0].size(), services::Log::MAX_LINE_BYTES);
}

}  // namespace
