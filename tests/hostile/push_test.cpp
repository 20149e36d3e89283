// The push payload decoder over every JSON parsing case: anything but a JSON object within
// the size limit is refused; an object with none of the message's fields is an empty
// message; a corpus value in a field that wants text or an object refuses the message
// unless it has that shape.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "hostile/Corpus.h"
#include "platform/backends/mosquitto/PushMessageDecoder.h"

namespace {

using Decoded = services::ErrorOr<services::PushMessage>;

const services::PushMessage* MessageOf(const Decoded& decoded) { return decoded ? &*decoded : nullptr; }

TEST(HostilePush, EveryCorpusPayloadIsRefusedUnlessItIsAnObject) {
    for (const auto& [file, text, reference] : hostile::JsonDocuments()) {
        SCOPED_TRACE(file.filename().string());
        for (const char* key : {"notification", "from", "link", "data"})
            ASSERT_FALSE(reference.is_object() && reference.contains(key)) << key;

        const Decoded decoded = backends::DecodePushMessage(text);
        const services::PushMessage* message = MessageOf(decoded);
        if (text.size() > backends::MAX_PAYLOAD_BYTES || !reference.is_object()) {
            ASSERT_FALSE(message);
            EXPECT_FALSE(decoded.error().message.empty());
        } else {
            ASSERT_TRUE(message);
            EXPECT_FALSE(message->notification);
            EXPECT_EQ(message->from, "");
            EXPECT_FALSE(message->link);
            EXPECT_TRUE(message->data.empty());
        }
    }
}

// Each valid corpus value in every field of a message, and as a data value beside a good
// one. Text is taken as it is; null reads as absent; anything else refuses the message, so
// a half-read "promo" or "update" never reaches the handler.
TEST(HostilePush, AFieldOfTheWrongShapeRefusesTheMessage) {
    for (const auto& [file, bytes, value] : hostile::JsonDocuments()) {
        if (value.is_discarded()) continue;
        SCOPED_TRACE(file.filename().string());
        const bool text = value.is_string();

        struct Case {
            nlohmann::json payload;
            bool accepted;
        };
        const Case cases[] = {
            {{{"from", value}}, text || value.is_null()},
            {{{"link", value}}, text || value.is_null()},
            {{{"notification", {{"title", value}}}}, text || value.is_null()},
            {{{"notification", {{"body", value}}}}, text || value.is_null()},
            // Unknown members of a notification are ignored; no corpus object has a title or body.
            {{{"notification", value}}, value.is_null() || value.is_object()},
            {{{"data", value}},
             value.is_null() ||
                 (value.is_object() &&
                  std::all_of(value.begin(), value.end(), [](const auto& v) { return v.is_string(); }))},
            {{{"data", {{"update", "1.2.0"}, {"promo", value}}}}, text},
        };
        for (const Case& c : cases) {
            const std::string payload = c.payload.dump();
            if (payload.size() > backends::MAX_PAYLOAD_BYTES) continue;
            SCOPED_TRACE(payload.substr(0, 200));
            const Decoded decoded = backends::DecodePushMessage(payload);
            EXPECT_EQ(MessageOf(decoded) != nullptr, c.accepted);
        }

        const std::string promo = nlohmann::json{{"data", {{"update", "1.2.0"}, {"promo", value}}}}.dump();
        if (text && promo.size() <= backends::MAX_PAYLOAD_BYTES) {
            const Decoded decoded = backends::DecodePushMessage(promo);
            const services::PushMessage* message = MessageOf(decoded);
            ASSERT_TRUE(message);
            const std::vector<std::pair<std::string, std::string>> expected = {
                {"promo", value.get<std::string>()}, {"update", "1.2.0"}};
            EXPECT_EQ(message->data, expected);
        }
    }
}

// A payload over the size limit is refused before it is parsed, however it is nested.
TEST(HostilePush, OversizedAndDeepPayloadsAreRefused) {
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    EXPECT_FALSE(MessageOf(backends::DecodePushMessage("{\"data\": " + deep + "}")));
    const std::string withinLimit = std::string(2000, '[') + std::string(2000, ']');
    EXPECT_FALSE(MessageOf(backends::DecodePushMessage("{\"data\": " + withinLimit + "}")));
    EXPECT_TRUE(MessageOf(backends::DecodePushMessage("{\"x\": " + withinLimit + "}")));
}

}  // namespace
