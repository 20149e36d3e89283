#include "promo/PromoJson.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string_view>

namespace promo {

namespace {

using nlohmann::json;

// The string member `key` of `object`; throws a message naming what is wrong.
const std::string& Member(const json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end()) throw std::string("missing \"") + key + "\"";
    if (!it->is_string()) throw std::string("\"") + key + "\" is not a string";
    return it->get_ref<const std::string&>();
}

const json& Array(const json& document, const char* key) {
    const auto it = document.find(key);
    if (it == document.end() || !it->is_array()) throw std::string("\"") + key + "\" is not an array";
    return *it;
}

json Parse(const std::string& text) {
    json document = json::parse(text, nullptr, false);
    if (document.is_discarded()) throw std::string("not valid JSON");
    if (!document.is_object()) throw std::string("not a JSON object");
    return document;
}

}  // namespace

ParsedApps ParseCatalogue(const std::string& text, const PromoApps* owner) {
    try {
        const json document = Parse(text);
        if (!document.contains("AppsData")) throw std::string("missing \"AppsData\"");
        PromoAppList apps;
        for (const json& entry : Array(document, "AppsData")) {
            if (!entry.is_object()) throw std::string("an app is not an object");
            const auto store = entry.find("StoreLink");
            if (store == entry.end()) throw std::string("missing \"StoreLink\"");
            if (!store->is_object()) throw std::string("\"StoreLink\" is not an object");
            apps.push_back(std::make_shared<PromoApp>(
                Member(entry, "Name"), Member(entry, "ThumbnailLink"), Member(entry, "ImageLink"),
                Member(*store, "Google"), Member(*store, "Amazon"), Member(*store, "Apple"), owner));
        }
        AssignFileNames(apps);
        return apps;
    } catch (const std::string& message) {
        return message;
    }
}

ParsedApps ParseCache(const std::string& text, const PromoApps* owner) {
    try {
        const json document = Parse(text);
        PromoAppList apps;
        if (!document.contains("_apps")) return apps;
        for (const json& entry : Array(document, "_apps")) {
            if (!entry.is_object()) throw std::string("an app is not an object");
            apps.push_back(std::make_shared<PromoApp>(
                Member(entry, "name"), Member(entry, "thumbnailUrl"), Member(entry, "imageUrl"),
                Member(entry, "googleUrl"), Member(entry, "amazonUrl"), Member(entry, "appleUrl"), owner));
        }
        AssignFileNames(apps);
        return apps;
    } catch (const std::string& message) {
        return message;
    }
}

std::string CacheJson(const PromoAppList& apps) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& app : apps) {
        list.push_back({{"name", app->name},
                        {"thumbnailUrl", app->thumbnailUrl},
                        {"imageUrl", app->imageUrl},
                        {"googleUrl", app->googleUrl},
                        {"amazonUrl", app->amazonUrl},
                        {"appleUrl", app->appleUrl}});
    }
    nlohmann::ordered_json document;
    document["_apps"] = std::move(list);
    return document.dump();
}

bool ImageLinksAllowed(const PromoAppList& apps, const std::string& catalogueUrl) {
    auto hasScheme = [](const std::string& url, std::string_view scheme) {
        return url.size() > scheme.size() && url.compare(0, scheme.size(), scheme) == 0;
    };
    const bool local = hasScheme(catalogueUrl, "file://");
    auto allowed = [&](const std::string& link) {
        return hasScheme(link, "https://") || hasScheme(link, "http://") ||
               (local && hasScheme(link, "file://"));
    };
    return std::all_of(apps.begin(), apps.end(),
                       [&](const auto& app) { return allowed(app->thumbnailUrl) && allowed(app->imageUrl); });
}

}  // namespace promo
