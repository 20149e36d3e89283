/*
 * Parses the payload into a JSON tree and copies the known fields into a message, checking each
 * type on the way. The first failed check ends the call with its reason, so no half-filled message
 * is returned. Keys it does not look up are ignored.
 */
#include "platform/backends/mosquitto/PushMessageDecoder.h"

#include <nlohmann/json.hpp>

namespace backends {

namespace {

using Json = nlohmann::ordered_json;  // keeps the data map in the sender's order

// A missing or null field reads as absent; any other non-text value is an error.
bool OptionalText(const Json& object, const char* key, std::optional<std::string>& out) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return true;
    if (!it->is_string()) return false;
    // Written only for text, so an absent field leaves the caller's value as it was.
    out = it->get<std::string>();
    return true;
}

}  // namespace

services::ErrorOr<services::PushMessage> DecodePushMessage(std::string_view payload) {
    using services::Fail;
    // Checked before parsing, so an oversized payload costs no parse; exactly 4096 bytes still
    // pass.
    if (payload.size() > MAX_PAYLOAD_BYTES)
        return Fail("payload of " + std::to_string(payload.size()) + " bytes is larger than the limit");
    // With exceptions turned off by the last argument, bad syntax comes back as a discarded value.
    Json json = Json::parse(payload, nullptr, false);
    if (json.is_discarded()) return Fail("payload is not JSON");
    if (!json.is_object()) return Fail("payload is not a JSON object");

    services::PushMessage message;
    std::optional<std::string> from;
    if (!OptionalText(json, "from", from)) return Fail("\"from\" is not text");
    message.from = from.value_or("");
    if (!OptionalText(json, "link", message.link)) return Fail("\"link\" is not text");

    if (auto it = json.find("notification"); it != json.end() && !it->is_null()) {
        if (!it->is_object()) return Fail("\"notification\" is not an object");
        std::optional<std::string> title, body;
        if (!OptionalText(*it, "title", title) || !OptionalText(*it, "body", body))
            return Fail("notification title or body is not text");
        // An empty object still gives a notification, with both texts empty; a missing or null one
        // sets nothing.
        message.notification = services::PushNotification{title.value_or(""), body.value_or("")};
    }

    if (auto it = json.find("data"); it != json.end() && !it->is_null()) {
        if (!it->is_object()) return Fail("\"data\" is not an object");
        for (const auto& [key, value] : it->items()) {
            // One bad value, such as {"update": 2}, refuses the whole message.
            if (!value.is_string()) return Fail("data value of \"" + key + "\" is not text");
            message.data.emplace_back(key, value.get<std::string>());
        }
    }
    return message;
}

}  // namespace backends
