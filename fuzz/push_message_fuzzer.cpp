// A push message's payload, decoded and then handled with both of its data keys: nothing
// a message brings opens by itself; "promo" offers exactly its link, and "update" asks
// unless it names the running version and then leads only to our own store page.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "BuildConfig.h"
#include "FuzzSupport.h"
#include "MemoryPreferences.h"
#include "platform/backends/mosquitto/PushMessageDecoder.h"
#include "platform/services/Platform.h"
#include "platform/services/System.h"
#include "push/CloudMessaging.h"

namespace {

// Records each link instead of opening it, so that Handle can compare what was opened with what
// the message offered. Version is fixed at 1.0.0, the one value of an update key for which no
// question is expected.
class OpenedLinks final : public services::ISystem {
public:
    std::vector<std::string> opened;
    std::string Version() override { return "1.0.0"; }
    std::string ProductName() override { return "Rhymes"; }
    void OpenURL(const std::string& url) override { opened.push_back(url); }
    void Quit() override {}
    void MoveTaskToBack() override {}
    void SetScreenNeverSleeps(bool) override {}
    void SetTargetFrameRate(int) override {}
};

OpenedLinks* system_ = nullptr;

// The screen as the hooks see it: the update question stays up until it is answered,
// and an offer that finds it up waits for it to close.
void Handle(const services::PushMessage& message) {
    CloudMessaging messaging(services::Platform::Current());
    std::vector<std::string> events;  // "ask", or the link offered
    std::vector<std::function<void()>> yes;
    bool questionUp = false;
    // The answer is stored and not run, so a link opened during delivery can only come from the
    // messaging code itself.
    messaging.ask = [&](const std::string&, const std::string&, std::function<void()> onYes,
                        std::function<void()>) {
        events.push_back("ask");
        yes.push_back(std::move(onYes));
        questionUp = true;
        return true;
    };
    messaging.offer = [&](const std::string&, const std::string&, const std::string& link,
                          std::function<void()> open) {
        // A refused offer leaves no trace in events or yes; the promo has to come again through
        // afterDialogs to be counted.
        if (questionUp) return false;
        events.push_back(link);
        yes.push_back(std::move(open));
        return true;
    };
    std::function<void()> afterDialogs;
    // Only the latest callback is kept: a second call replaces the first.
    messaging.afterDialogs = [&](std::function<void()> then) {
        afterDialogs = std::move(then);
        return true;
    };
    // The recorder lives across inputs, so links from the previous message have to go before this
    // one is delivered.
    system_->opened.clear();
    messaging.OnMessageReceived(nullptr, message);
    FUZZ_CHECK(system_->opened.empty(), "nothing a message brings opens by itself");

    std::vector<std::string> promos;
    size_t updates = 0;
    // The expected result is worked out from the message alone, with repeated promos kept in
    // order: update 1.0.0 adds nothing, update 1.0.1 adds one question.
    for (const auto& [key, value] : message.data) {
        if (key == "promo") promos.push_back(value);
        if (key == "update" && value != system_->Version()) ++updates;
    }
    const size_t asked = std::count(events.begin(), events.end(), "ask");
    FUZZ_CHECK(asked == updates, "an update is asked for exactly when it names another version");
    // Holds whatever the order of the keys: a promo followed by an update must still put the
    // question first, so ask, link passes and link, ask fails.
    FUZZ_CHECK(
        std::is_partitioned(events.begin(), events.end(), [](const std::string& e) { return e == "ask"; }),
        "the update question comes before any offer");
    if (!questionUp) {
        FUZZ_CHECK(std::vector<std::string>(events.begin(), events.end()) == promos,
                   "with no question up each promo is offered at once");
    }
    // Must be cleared before the callback runs, or the offer hook would turn the promo away again.
    questionUp = false;
    if (afterDialogs) afterDialogs();
    // With promos A and B held back by a question, B has to be the last one offered; nothing is
    // required of A.
    if (asked > 0 && !promos.empty())
        FUZZ_CHECK(events.back() == promos.back(), "the newest promo is offered once the question closes");

    for (const auto& open : yes) open();
    const std::string storePage = std::string("market://details?id=") + build_config::PACKAGE_ID;
    for (const std::string& url : system_->opened) {
        const bool promo = std::find(promos.begin(), promos.end(), url) != promos.end();
        FUZZ_CHECK(promo || url == storePage, "only an offered link or our store page opens");
    }
    FUZZ_CHECK(system_->opened.size() == yes.size(), "every yes opens one link");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    static OpenedLinks system;
    static fuzz::MemoryPreferences preferences;
    static services::Platform platform;
    platform.system = &system;
    platform.preferences = &preferences;
    // Constructed last, so it is destroyed first at exit, while the platform and the objects it
    // points to still exist.
    static auto installed = services::Platform::Install(platform);
    system_ = &system;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view payload(reinterpret_cast<const char*>(data), size);
    const auto decoded = backends::DecodePushMessage(payload);
    const services::PushMessage* message = decoded ? &*decoded : nullptr;
    // Tested before the early return below: a payload of exactly the limit may still be accepted,
    // one byte more may not.
    if (size > backends::MAX_PAYLOAD_BYTES) FUZZ_CHECK(!message, "a payload over the limit is refused");
    if (!message) {
        FUZZ_CHECK(!decoded.error().message.empty(), "a refusal says why");
        return 0;
    }
    // ordered_json keeps members in the order of the text, where plain json would sort them by
    // key; the comparison by index below depends on that.
    const auto reference = nlohmann::ordered_json::parse(payload, nullptr, false);
    FUZZ_CHECK(reference.is_object(), "only an object is a message");
    if (reference.contains("data") && reference["data"].is_object()) {
        size_t i = 0;
        // Equal sizes keep the index i within message->data.
        FUZZ_CHECK(reference["data"].size() == message->data.size(), "every data member is kept");
        for (const auto& [key, value] : reference["data"].items()) {
            // Reading a number or a list as std::string throws, so accepting a message with such a
            // value also ends the run.
            FUZZ_CHECK(message->data[i].first == key && message->data[i].second == value.get<std::string>(),
                       "data keeps the sender's keys, values and order");
            ++i;
        }
    }
    Handle(*message);
    return 0;
}
