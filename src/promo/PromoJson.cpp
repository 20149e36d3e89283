/*
 * Turns promo JSON text into app records and back, and vets the records' image links. Both parsers
 * take the same path: parse the text, find the array of apps, then hand its entries to one shared
 * builder, with a flag for the key spelling and for where the store links sit. Failures travel
 * back as messages, and the first bad entry rejects the whole list, so a caller gets either a
 * complete list or a reason.
 */
#include "promo/PromoJson.h"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>
#include <string_view>

namespace promo {

namespace {

using nlohmann::json;
using services::ErrorOr;
using services::Fail;

// The string member `key` of `object`, or a message naming what is wrong.
ErrorOr<std::string> Member(const json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end()) return Fail(std::string("missing \"") + key + "\"");
    if (!it->is_string()) return Fail(std::string("\"") + key + "\" is not a string");
    return it->get<std::string>();
}

// The six string members named by `keys`: the name and the two image links from `app`, the
// three store links from `store` (an object of their own in the catalogue, `app` itself in
// the cache).
ErrorOr<std::array<std::string, 6>> Members(const json& app, const json& store,
                                            const std::array<const char*, 6>& keys) {
    std::array<std::string, 6> values;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // Order carries the meaning here: keys 0 to 2 are looked up in `app`, keys 3 to 5 in
        // `store`. The first failure ends the loop, so the message names the earliest bad key.
        ErrorOr<std::string> value = Member(i < 3 ? app : store, keys[i]);
        if (!value) return Fail(value.error());
        values[i] = std::move(*value);
    }
    return values;
}

// The result points into `document` and copies nothing, so it is valid only while the document
// lives and stays unchanged.
ErrorOr<const json*> Array(const json& document, const char* key) {
    const auto it = document.find(key);
    if (it == document.end() || !it->is_array()) return Fail(std::string("\"") + key + "\" is not an array");
    return &*it;
}

ErrorOr<json> Parse(const std::string& text) {
    // The last argument turns exceptions off: bad text gives a discarded value, which has to be
    // tested before anything else is asked of the document.
    json document = json::parse(text, nullptr, false);
    if (document.is_discarded()) return Fail("not valid JSON");
    if (!document.is_object()) return Fail("not a JSON object");
    return document;
}

// Both key tables must keep the order in which the six values are unpacked below and passed to
// PromoApp; swapping two keys would compile and quietly swap two links.
ParsedApps MakeApps(const json& entries, const PromoApps* owner, bool catalogue) {
    static constexpr std::array<const char*, 6> CATALOGUE_KEYS = {"Name",   "ThumbnailLink", "ImageLink",
                                                                  "Google", "Amazon",        "Apple"};
    static constexpr std::array<const char*, 6> CACHE_KEYS = {"name",      "thumbnailUrl", "imageUrl",
                                                              "googleUrl", "amazonUrl",    "appleUrl"};
    PromoAppList apps;
    for (const json& entry : entries) {
        if (!entry.is_object()) return Fail("an app is not an object");
        // Cache entries are flat, so the store links are read from the entry itself unless the
        // catalogue branch redirects this pointer.
        const json* store = &entry;
        if (catalogue) {
            const auto link = entry.find("StoreLink");
            if (link == entry.end()) return Fail("missing \"StoreLink\"");
            if (!link->is_object()) return Fail("\"StoreLink\" is not an object");
            store = &*link;
        }
        auto values = Members(entry, *store, catalogue ? CATALOGUE_KEYS : CACHE_KEYS);
        if (!values) return Fail(values.error());
        auto& [name, thumbnail, image, google, amazon, apple] = *values;
        apps.push_back(std::make_shared<PromoApp>(std::move(name), std::move(thumbnail), std::move(image),
                                                  std::move(google), std::move(amazon), std::move(apple),
                                                  owner));
    }
    // Runs once the list is complete, because a file name depends on which other names in the list
    // collide with it.
    AssignFileNames(apps);
    return apps;
}

}  // namespace

ParsedApps ParseCatalogue(const std::string& text, const PromoApps* owner) {
    // This local keeps the parsed tree alive while MakeApps reads through the pointer into it; the
    // records take their own strings, so nothing refers to it afterwards.
    const ErrorOr<json> document = Parse(text);
    if (!document) return Fail(document.error());
    if (!document->contains("AppsData")) return Fail("missing \"AppsData\"");
    const auto entries = Array(*document, "AppsData");
    if (!entries) return Fail(entries.error());
    return MakeApps(**entries, owner, true);
}

ParsedApps ParseCache(const std::string& text, const PromoApps* owner) {
    const ErrorOr<json> document = Parse(text);
    if (!document) return Fail(document.error());
    if (!document->contains("_apps")) return PromoAppList{};
    const auto entries = Array(*document, "_apps");
    if (!entries) return Fail(entries.error());
    return MakeApps(**entries, owner, false);
}

std::string CacheJson(const PromoAppList& apps) {
    // The ordered type keeps members as inserted; plain json would sort them by key.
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
    // One refused link, an empty one included, refuses the whole list; an empty list is allowed.
    return std::all_of(apps.begin(), apps.end(),
                       [&](const auto& app) { return allowed(app->thumbnailUrl) && allowed(app->imageUrl); });
}

}  // namespace promo
