// The promo catalogue ("AppsData") and promo cache file ("_apps") readers over every JSON
// parsing case: text that is not a JSON object is an error naming why; an object without
// the list is an error for the catalogue and no apps for the cache; a hostile value in a
// record makes the whole list an error, never a half-read record.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "hostile/Corpus.h"
#include "promo/PromoJson.h"

namespace {

const nlohmann::json CATALOGUE_APP = {
    {"Name", "Puzzles"},
    {"ThumbnailLink", "https://promo.example/puzzles_thumb.png"},
    {"ImageLink", "https://promo.example/puzzles.png"},
    {"StoreLink",
     {{"Google", "https://play.example/puzzles"},
      {"Amazon", "https://amzn.example/p"},
      {"Apple", "https://apps.example/p"}}},
};

const nlohmann::json CACHE_APP = {
    {"name", "Puzzles"},
    {"thumbnailUrl", "https://promo.example/puzzles_thumb.png"},
    {"imageUrl", "https://promo.example/puzzles.png"},
    {"googleUrl", "https://play.example/puzzles"},
    {"amazonUrl", "https://amzn.example/p"},
    {"appleUrl", "https://apps.example/p"},
};

std::string ErrorOf(const promo::ParsedApps& parsed) {
    return parsed ? std::string() : parsed.error().message;
}

size_t AppsIn(const promo::ParsedApps& parsed) { return parsed ? parsed->size() : SIZE_MAX; }

TEST(HostilePromo, EveryCorpusDocumentGivesItsDocumentedResult) {
    for (const auto& [file, text, reference] : hostile::JsonDocuments()) {
        SCOPED_TRACE(file.filename().string());

        const promo::ParsedApps catalogue = promo::ParseCatalogue(text, nullptr);
        const promo::ParsedApps cache = promo::ParseCache(text, nullptr);
        if (reference.is_discarded()) {
            EXPECT_FALSE(ErrorOf(catalogue).empty());
            EXPECT_FALSE(ErrorOf(cache).empty());
        } else if (!reference.is_object()) {
            EXPECT_EQ(ErrorOf(catalogue), "not a JSON object");
            EXPECT_EQ(ErrorOf(cache), "not a JSON object");
        } else {
            EXPECT_EQ(ErrorOf(catalogue), "missing \"AppsData\"");
            EXPECT_EQ(AppsIn(cache), 0u);
        }
    }
}

// Each valid corpus value as the list, as the second record, and as one string member of
// the second record (a store link for the catalogue). Only an empty list, or a string in
// a string's place, reads as apps.
TEST(HostilePromo, AHostileValueInARecordMakesTheListAnError) {
    for (const auto& [file, bytes, value] : hostile::JsonDocuments()) {
        if (value.is_discarded()) continue;
        SCOPED_TRACE(file.filename().string());

        const bool emptyList = value.is_array() && value.empty();
        EXPECT_EQ(AppsIn(promo::ParseCatalogue(nlohmann::json{{"AppsData", value}}.dump(), nullptr)),
                  emptyList ? 0u : SIZE_MAX);
        EXPECT_EQ(AppsIn(promo::ParseCache(nlohmann::json{{"_apps", value}}.dump(), nullptr)),
                  emptyList ? 0u : SIZE_MAX);

        const bool sameAsGood = value == CATALOGUE_APP || value == CACHE_APP;
        if (!sameAsGood) {
            EXPECT_FALSE(
                ErrorOf(
                    promo::ParseCatalogue(
                        nlohmann::json{{"AppsData", nlohmann::json::array({CATALOGUE_APP, value})}}.dump(),
                        nullptr))
                    .empty());
            EXPECT_FALSE(
                ErrorOf(
                    promo::ParseCache(
                        nlohmann::json{{"_apps", nlohmann::json::array({CACHE_APP, value})}}.dump(), nullptr))
                    .empty());
        }

        const size_t expected = value.is_string() ? 2u : SIZE_MAX;
        nlohmann::json catalogueApp = CATALOGUE_APP;
        catalogueApp["StoreLink"]["Google"] = value;
        const promo::ParsedApps catalogue = promo::ParseCatalogue(
            nlohmann::json{{"AppsData", nlohmann::json::array({CATALOGUE_APP, catalogueApp})}}.dump(),
            nullptr);
        ASSERT_EQ(AppsIn(catalogue), expected);
        if (expected == 2u) {
            EXPECT_EQ(catalogue.value()[1]->googleUrl, value.get<std::string>());
        }

        nlohmann::json cacheApp = CACHE_APP;
        cacheApp["name"] = value;
        const promo::ParsedApps cache = promo::ParseCache(
            nlohmann::json{{"_apps", nlohmann::json::array({CACHE_APP, cacheApp})}}.dump(), nullptr);
        ASSERT_EQ(AppsIn(cache), expected);
        // What the cache file keeps reads back the same, whatever the name holds.
        if (expected == 2u) {
            const promo::ParsedApps again = promo::ParseCache(promo::CacheJson(cache.value()), nullptr);
            ASSERT_EQ(AppsIn(again), 2u);
            EXPECT_EQ(again.value()[1]->name, value.get<std::string>());
        }
    }
}

TEST(HostilePromo, DeepNestingIsAnError) {
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    EXPECT_FALSE(ErrorOf(promo::ParseCatalogue("{\"AppsData\": " + deep + "}", nullptr)).empty());
    EXPECT_FALSE(ErrorOf(promo::ParseCache("{\"_apps\": " + deep + "}", nullptr)).empty());
    EXPECT_FALSE(ErrorOf(promo::ParseCache(deep, nullptr)).empty());
}

}  // namespace
