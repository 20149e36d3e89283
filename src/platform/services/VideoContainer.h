// Tells from its first bytes whether a file is in a container the video playback opens:
// Matroska/WebM, ISO base media (MP4, MOV), Ogg, RIFF/AVI, MPEG program or transport stream.
// A captive portal's page, an error text or a compressed file is none of them. Pure; any
// thread.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace services {

// Empty when `firstBytes` start a known container, else a refusal that says what they
// start with.
std::string CheckVideoContainer(std::span<const uint8_t> firstBytes);

}  // namespace services
