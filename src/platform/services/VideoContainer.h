// Tells from its first bytes whether a file is in a container the video playback opens:
// Matroska/WebM, ISO base media (MP4, MOV), Ogg, RIFF/AVI, MPEG program or transport stream.
// A captive portal's page, an error text or a compressed file is none of them. Pure; any
// thread.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/services/Error.h"

namespace services {

// Fails when `firstBytes` start no known container, with a refusal that says what they
// start with.
ErrorOr<> CheckVideoContainer(std::span<const uint8_t> firstBytes);

}  // namespace services
