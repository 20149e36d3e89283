#include "push/CloudMessaging.h"

#include <algorithm>
#include <cctype>

#include "BuildConfig.h"
#include "platform/services/Log.h"
#include "platform/services/Platform.h"
#include "platform/services/System.h"

namespace {

using services::DependencyStatus;
using services::PushTaskResult;

bool StartsWithNoCase(const std::string& text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

// A push message comes from outside: only web and store links are opened, never files,
// scripts or anything the desktop's opener would treat as an option.
bool IsOpenableLink(const std::string& url) {
    bool allowedScheme = StartsWithNoCase(url, "https://") || StartsWithNoCase(url, "http://") ||
                         StartsWithNoCase(url, "market://");
    bool printable = std::none_of(url.begin(), url.end(), [](char c) {
        return std::iscntrl(static_cast<unsigned char>(c)) || c == ' ';
    });
    return allowedScheme && printable;
}

}  // namespace

CloudMessaging::CloudMessaging() : _self(std::make_shared<CloudMessaging*>(this)) {}

CloudMessaging::~CloudMessaging() = default;

void CloudMessaging::Initialize() {
    if (_hasBeenInitialized) return;
    auto* push = services::Platform::Current().push;
    if (!push) {
        services::Log::Error("push messaging: no push service");
        return;
    }
    push->SubscribeAsync(TOPIC,
                         [](const PushTaskResult& task) { LogTaskCompletion(task, "SubscribeAsync"); });
    std::weak_ptr<CloudMessaging*> self = _self;
    push->CheckDependencies([self, push](const PushTaskResult& task, DependencyStatus status) {
        if (auto alive = self.lock()) (*alive)->OnDependenciesChecked(push, task, status);
    });
}

void CloudMessaging::OnDependenciesChecked(services::IPushService* push, const PushTaskResult& task,
                                           DependencyStatus status) {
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
    if (_handlersRegistered.exchange(true)) return;
    std::weak_ptr<CloudMessaging*> self = _self;
    push->AddMessageHandler([self](services::IPushService* sender, const services::PushMessage& message) {
        if (auto alive = self.lock()) (*alive)->OnMessageReceived(sender, message);
    });
    push->AddTokenHandler([self](services::IPushService* sender, const std::string& token) {
        if (auto alive = self.lock()) (*alive)->OnTokenReceived(sender, token);
    });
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
    if (message.data.empty()) return;
    services::Log::Info("data:");
    for (const auto& [key, value] : message.data) {
        services::Log::Info("  " + key + ": " + value);
        if (key == "promo") {
            OpenPromoLink(value);
        } else if (key == "update") {
            auto* system = services::Platform::Current().system;
            std::string version = system ? system->Version() : build_config::VERSION_TEXT;
            if (value != version) OfferUpdate();
        }
    }
}

void CloudMessaging::OnTokenReceived(services::IPushService*, const std::string&) {}

void CloudMessaging::OpenPromoLink(const std::string& url) {
    auto* system = services::Platform::Current().system;
    if (!IsOpenableLink(url)) {
        services::Log::Error("push promo link dropped: only http, https and market links are opened");
        return;
    }
    if (system) system->OpenURL(url);
}

// Asked through the screen: "Yes" opens the app's store page.
void CloudMessaging::OfferUpdate() {
    auto openStorePage = [] {
        if (auto* system = services::Platform::Current().system)
            system->OpenURL(std::string("market://details?id=") + build_config::PACKAGE_ID);
    };
    if (!ask || !ask(UPDATE_TITLE, UPDATE_TEXT, openStorePage))
        services::Log::Error("update available, but no dialog manager to offer it");
}
