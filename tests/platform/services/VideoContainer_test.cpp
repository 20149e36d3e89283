/*
 * Passes the opening bytes of various files to the video container check and compares its verdict
 * and its error text. Both tests go through Check, which turns the outcome into a text that is
 * empty when the file is accepted.
 */
#include "platform/services/VideoContainer.h"

#include <gtest/gtest.h>

#include <string>

#include "support/ErrorText.h"

namespace {

std::string Check(const std::string& bytes) {
    return support::ErrorText(
        services::CheckVideoContainer({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}));
}

// Builds packets of 188 bytes, each led by the sync byte 0x47 and padded with ff. Three packets
// put the sync byte at 0, 188 and 376, while a single packet has no second one to confirm the
// first.
std::string TransportStream(std::size_t packets) {
    std::string stream(188 * packets, '\xff');
    for (std::size_t i = 0; i < packets; ++i) stream[188 * i] = '\x47';
    return stream;
}

TEST(VideoContainer, OnlyTheContainersThePlayerOpensPass) {
    using namespace std::string_literals;
    struct Case {
        const char* what;
        // Cases with zero bytes need the s suffix, which keeps the literal's full length; a plain
        // literal would end at its first zero.
        std::string bytes;
        bool video;
    } cases[] = {
        {"Matroska / WebM", "\x1a\x45\xdf\xa3\x9f\x42\x86\x81"s, true},
        {"MP4",
         "\0\0\0\x20"
         "ftypisom\0\0\x02\0"s,
         true},
        {"QuickTime opening with its movie box", "\0\0\x01\0moov"s, true},
        {"QuickTime opening with a wide box", "\0\0\0\x08wide"s, true},
        {"Ogg", "OggS\0\x02"s, true},
        {"AVI",
         "RIFF\x24\0\0\0"
         "AVI LIST"s,
         true},
        {"MPEG program stream", "\0\0\x01\xba\x44\0"s, true},
        {"MPEG transport stream", TransportStream(3), true},
        {"one sync byte is not a stream", TransportStream(1), false},
        {"WAV is RIFF but no video", "RIFF\x24\0\0\0WAVEfmt "s, false},
        {"captive portal page", "<!DOCTYPE html><html><head><title>Sign in</title>", false},
        {"gzip left undecoded", "\x1f\x8b\x08\0\0\0\0\0"s, false},
        {"JSON error", R"({"error":"not found"})", false},
        {"a Matroska header cut short", "\x1a\x45\xdf"s, false},
        {"empty", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Check(c.bytes).empty(), c.video) << Check(c.bytes);
    }
}

TEST(VideoContainer, ARefusalSaysWhatTheFileStartsWith) {
    // Only the first 16 bytes are quoted, in hex and then as text, with a dot for each unprintable
    // byte.
    EXPECT_EQ(
        Check("<!DOCTYPE html><title>Hotel Wi-Fi</title>"),
        "not a video: starts with 3c 21 44 4f 43 54 59 50 45 20 68 74 6d 6c 3e 3c (\"<!DOCTYPE html><\")");
    EXPECT_EQ(Check(std::string("\x1f\x8b\x08", 3)), "not a video: starts with 1f 8b 08 (\"...\")");
    EXPECT_EQ(Check(""), "not a video: the file is empty");
}

}  // namespace
