// Turns a push payload into a message. The payload is a JSON object of at most
// MAX_PAYLOAD_BYTES; every field is optional:
//   { "notification": {"title": "...", "body": "..."}, "from": "...", "link": "...",
//     "data": {"promo": "https://...", "update": "1.2.0"} }
// Anything else (not JSON, too large, a field or data value of the wrong type) is
// refused with the reason.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/services/Error.h"
#include "platform/services/PushMessaging.h"

namespace backends {

constexpr std::size_t MAX_PAYLOAD_BYTES = 4096;

// The message, or why the payload was refused.
services::ErrorOr<services::PushMessage> DecodePushMessage(std::string_view payload);

}  // namespace backends
