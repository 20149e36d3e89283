// The video container check: a file is accepted only on a known container's magic, and a
// refusal is one short printable line that can go into a log or a message as it is.
#include <cstdint>
#include <span>
#include <string>

#include "FuzzSupport.h"
#include "platform/services/VideoContainer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto checked = services::CheckVideoContainer(std::span<const uint8_t>(data, size));
    if (checked) {
        FUZZ_CHECK(size >= 4, "a container is known by at least four bytes");
        return 0;
    }
    const std::string& refusal = checked.error().message;
    FUZZ_CHECK(refusal.starts_with("not a video: "), "a refusal says what it is");
    FUZZ_CHECK(refusal.size() <= 120, "a refusal is short");
    for (unsigned char c : refusal) FUZZ_CHECK(c >= 0x20 && c < 0x7f, "a refusal is printable");
    return 0;
}
