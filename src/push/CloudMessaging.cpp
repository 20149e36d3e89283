#include "push/CloudMessaging.h"

#include <algorithm>
#include <sstream>
#include <utility>
#include <vector>

#include "BuildConfig.h"
#include "platform/engine/BindWeak.h"
#include "platform/services/Log.h"
#include "platform/services/Platform.h"
#include "platform/services/PreferenceStore.h"
#include "platform/services/System.h"

namespace {

using services::DependencyStatus;
using services::PushTaskResult;

// The stored identities, oldest first.
std::vector<std::string> HandledIdentities(services::IPreferenceStore* preferences) {
    std::vector<std::string> identities;
    if (!preferences) return identities;
    std::istringstream stored(preferences->GetString(CloudMessaging::HANDLED_PREFERENCE));
    for (std::string identity; stored >> identity;) identities.push_back(identity);
    return identities;
}

}  // namespace

CloudMessaging::CloudMessaging(const services::Platform& platform) : _platform(platform) {}

CloudMessaging::~CloudMessaging() = default;

services::IPreferenceStore* CloudMessaging::Preferences() const { return _platform.preferences; }

void CloudMessaging::Initialize() {
    if (_hasBeenInitialized) return;
    auto* push = _platform.push;
    if (!push) {
        services::Log::Error("push messaging: no push service");
        return;
    }
    push->SubscribeAsync(TOPIC,
                         [](const PushTaskResult& task) { LogTaskCompletion(task, "SubscribeAsync"); });
    push->CheckDependencies(engine::BindWeak(this, &CloudMessaging::OnDependenciesChecked, push));
}

void CloudMessaging::OnDependenciesChecked(services::IPushService* push, const PushTaskResult& task,
                                           DependencyStatus status) {
    // The status argument is used only when the check itself completed; otherwise the previous
    // status stays.
    if (task.outcome != PushTaskResult::Outcome::Completed) {
        LogTaskCompletion(task, "CheckAndFixDependenciesAsync");
        return;
    }
    _dependencyStatus = status;
    if (status != DependencyStatus::Available) {
        services::Log::Error(std::string("Could not resolve all push dependencies: ") +
                             services::DependencyStatusName(status));
        return;
    }
    _hasBeenInitialized = true;
    // A second check that was still pending when the first one succeeded stops here.
    if (std::exchange(_handlersRegistered, true)) return;
    push->AddMessageHandler(engine::BindWeak(this, &CloudMessaging::OnMessageReceived));
    push->AddTokenHandler(engine::BindWeak(this, &CloudMessaging::OnTokenReceived));
}

bool CloudMessaging::LogTaskCompletion(const PushTaskResult& task, const std::string& operation) {
    switch (task.outcome) {
        case PushTaskResult::Outcome::Canceled:
            services::Log::Info(operation + " canceled.");
            return false;
        case PushTaskResult::Outcome::Faulted:
            services::Log::Error(operation + " encounted an error.");
            for (const auto& error : task.errors)
                services::Log::Error(
                    (error.serviceCode ? "Error." + *error.serviceCode + ": " : std::string()) +
                    error.message);
            return false;
        case PushTaskResult::Outcome::Completed:
            services::Log::Info(operation + " completed");
            return true;
    }
    // Reached only by a value outside the three outcomes, which counts as not completed.
    return false;
}

void CloudMessaging::OnMessageReceived(services::IPushService*, const services::PushMessage& message) {
    services::Log::Info("Received a new message");
    if (message.notification) {
        services::Log::Info("title: " + message.notification->title);
        services::Log::Info("body: " + message.notification->body);
    }
    if (!message.from.empty()) services::Log::Info("from: " + message.from);
    if (message.link) services::Log::Info("link: " + *message.link);
    if (message.retained && HandledBefore(message.identity)) {
        services::Log::Info("message handled before; ignored");
        return;
    }
    RememberHandled(message.identity);
    if (message.data.empty()) return;
    services::Log::Info("data:");
    for (const auto& [key, value] : message.data) services::Log::Info("  " + key + ": " + value);
    // The update question comes first: a promo offer then waits behind it instead of being
    // put up and closed again at once.
    for (const auto& [key, value] : message.data) {
        if (key == "update") {
            auto* system = _platform.system;
            std::string version = system ? system->Version() : build_config::VERSION_TEXT;
            services::IPreferenceStore* preferences = Preferences();
            const bool declined = preferences && preferences->HasKey(DECLINED_UPDATE_PREFERENCE) &&
                                  preferences->GetString(DECLINED_UPDATE_PREFERENCE) == value;
            if (value != version && !declined) OfferUpdate(value);
        }
    }
    for (const auto& [key, value] : message.data)
        if (key == "promo") OfferPromo(value);
}

void CloudMessaging::OnTokenReceived(services::IPushService*, const std::string&) {}

bool CloudMessaging::HandledBefore(const std::string& identity) const {
    if (identity.empty()) return false;
    const std::vector<std::string> handled = HandledIdentities(Preferences());
    return std::find(handled.begin(), handled.end(), identity) != handled.end();
}

// Only the latest identities are kept: a retained message is the broker's last one on
// the topic, so an old identity can only come back if the sender sends it again.
void CloudMessaging::RememberHandled(const std::string& identity) {
    services::IPreferenceStore* preferences = Preferences();
    if (!preferences || identity.empty() || identity.find(' ') != std::string::npos) return;
    std::vector<std::string> handled = HandledIdentities(Preferences());
    std::erase(handled, identity);
    handled.push_back(identity);
    if (handled.size() > MAX_HANDLED_IDENTITIES)
        handled.erase(handled.begin(), handled.end() - MAX_HANDLED_IDENTITIES);
    std::string stored;
    for (const std::string& each : handled) stored += (stored.empty() ? "" : " ") + each;
    preferences->SetString(HANDLED_PREFERENCE, stored);
}

// Offered, never opened: the link leaves the app only once a grown-up taps Open and
// passes the gate. An offer that finds a dialog open waits for the dialogs to close; a
// newer one takes its place, so a flood of messages shows two offers at most.
void CloudMessaging::OfferPromo(const std::string& url) {
    // The platform outlives this handler; the dialog it is shown in may not.
    auto open = [url, platform = &_platform] {
        if (auto* system = platform->system) system->OpenURL(url);
    };
    if (offer && offer(PROMO_TITLE, PROMO_TEXT, url, open)) return;
    if (_pendingOffer) services::Log::Info("promo offer " + *_pendingOffer + " replaced by a newer one");
    _pendingOffer = url;
    if (afterDialogs && afterDialogs(engine::BindWeak(this, &CloudMessaging::OfferPending))) {
        services::Log::Info("promo offer waits for the open dialog to close");
        return;
    }
    _pendingOffer.reset();
    services::Log::Info("promo message dropped: no screen to offer it");
}

void CloudMessaging::OfferPending() {
    if (std::optional<std::string> url = std::exchange(_pendingOffer, std::nullopt)) OfferPromo(*url);
}

// "Yes" opens the app's store page behind the gate; "No" means this version is not
// offered again.
void CloudMessaging::OfferUpdate(const std::string& version) {
    auto openStorePage = [platform = &_platform] {
        if (auto* system = platform->system)
            system->OpenURL(std::string("market://details?id=") + build_config::PACKAGE_ID);
    };
    auto decline = [version, platform = &_platform] {
        if (services::IPreferenceStore* preferences = platform->preferences)
            preferences->SetString(DECLINED_UPDATE_PREFERENCE, version);
    };
    if (!ask || !ask(UPDATE_TITLE, UPDATE_TEXT, openStorePage, decline))
        services::Log::Error("update available, but no dialog manager to offer it");
}
