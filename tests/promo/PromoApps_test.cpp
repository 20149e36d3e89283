/*
 * Tests promo lists from end to end: parsing, download, disk cache, fallback to the packaged list,
 * and the file names given to apps. The fixture writes small PNGs and a JSON catalogue to disk,
 * routes the catalogue URL to that file, and records the lists a catalogue delivers. A test
 * usually serves data, calls NewCatalogue, starts CheckForUpdate or LoadExisting, then runs frames
 * until a delivery or a log line appears. Picture widths serve as identity marks, so a width check
 * shows which app's file was loaded. The last tests call the naming and parsing functions
 * directly, without the fixture.
 */
#include "promo/PromoApps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>

#include "BuildConfig.h"
#include "files/FileUtils.h"
#include "files/Loader.h"
#include "platform/engine/World.h"
#include "platform/services/PreferenceStore.h"
#include "promo/PromoFileName.h"
#include "promo/PromoJson.h"
#include "promo/PromoTestSupport.h"
#include "settings/AppGlobalConst.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "support/TestServers.h"

namespace {

namespace fs = std::filesystem;
using promo::PromoAppList;
using promo::PromoApps;
using Type = promo::PromoApps::PromoType;
using promo_test::FileUrl;

// An empty component that gives each PromoApps something in the world to belong to.
struct Owner : engine::Component {};

struct Entry {
    std::string name, thumbnailUrl, imageUrl;
};

// Builds catalogue text in the download's format, whose member names differ from those of the
// cache file. "Extra" is a member the cache does not keep, so a catalogue with surplus members
// must still parse. The store links are derived from the name, which lets a test predict the URL
// an app opens.
std::string Catalogue(const std::vector<Entry>& entries) {
    nlohmann::json apps = nlohmann::json::array();
    for (const auto& e : entries)
        apps.push_back({{"Name", e.name},
                        {"ThumbnailLink", e.thumbnailUrl},
                        {"ImageLink", e.imageUrl},
                        {"Extra", true},
                        {"StoreLink",
                         {{"Google", "market://details?id=" + e.name},
                          {"Amazon", "amzn://apps/android?p=" + e.name},
                          {"Apple", "https://apps.apple.com/app/" + e.name}}}});
    return nlohmann::json{{"AppsData", apps}}.dump();
}

bool Contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// rfind with position 0 can match only at the start of the line, so this is a prefix test that
// does not search the rest.
bool AnyStartsWith(const std::vector<std::string>& lines, const std::string& prefix) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
}

class PromoAppsTest : public support::PlatformTest {
protected:
    PromoAppsTest() {
        platform.http = &http;
        served = dataFolder() / "served";
        // Differs from the 1 that StoredVersion falls back to, so a stored 2 shows that the
        // download was recorded.
        constants.PROMO_VERSION = 2.0f;
    }

    // A fresh catalogue on a fresh owner, recording its deliveries.
    PromoApps& NewCatalogue() {
        // The old catalogue goes first, so it cannot add to deliveries once the list is cleared.
        // References returned by earlier calls are dangling from here on.
        catalogue.reset();
        deliveries.clear();
        auto& owner = world().CreateObject("Owner").AddComponent<Owner>();
        catalogue = std::make_unique<PromoApps>(owner, platform, files, constants);
        catalogue->promoLoaded += [this](const PromoAppList& apps) { deliveries.push_back(apps); };
        return *catalogue;
    }

    // Serves `text` as the CDN's catalogue and images w x h (thumbnails) and 2w x 2h
    // (large images) for each name.
    std::vector<Entry> ServeCatalogue(const std::vector<std::string>& names) {
        std::vector<Entry> entries;
        // Counts from 1 so that every app has its own picture size: the third app gets a 3 x 3
        // thumbnail and a 6 x 6 large image. Later width checks rely on this.
        int i = 1;
        for (const auto& name : names) {
            const std::string file = "img" + std::to_string(i);
            promo_test::WritePng(served / (file + "_t.png"), i, i);
            promo_test::WritePng(served / (file + "_i.png"), 2 * i, 2 * i);
            entries.push_back(
                {name, FileUrl(served / (file + "_t.png")), FileUrl(served / (file + "_i.png"))});
            ++i;
        }
        ServeText(Catalogue(entries));
        return entries;
    }

    void ServeText(const std::string& text) {
        promo_test::WriteBytes(served / "moreapps.json", text);
        // Both the file and the route are overwritten, so the latest call decides what the next
        // download sees.
        http.routes[PromoApps::CatalogueUrl(platform.bundle)] = FileUrl(served / "moreapps.json");
    }

    // Stops at count or more, so a caller that needs exactly one delivery still has to assert the
    // size.
    void RunUntilDelivered(size_t count = 1) {
        promo_test::RunUntil(*this, [&] { return deliveries.size() >= count; });
    }

    // Reads 1 when nothing has been stored yet.
    float StoredVersion() { return preferences().GetFloat("PromoUserVersion", 1.0f); }

    std::vector<std::string> Names(const PromoAppList& apps) {
        std::vector<std::string> names;
        for (const auto& app : apps) names.push_back(app->name);
        return names;
    }

    // Members are destroyed in reverse order, so http, constants and files, which the catalogue
    // works with, must stay declared before it.
    promo_test::RoutedHttp http;
    AppGlobalConst constants{preferences(), nullptr, build_config::CDN_BASE_URL};
    fs::path served;
    FileUtils files{dataFolder(), platform.bundle, platform.images};
    std::unique_ptr<PromoApps> catalogue;
    std::vector<PromoAppList> deliveries;
};

TEST_F(PromoAppsTest, FirstRunDeliversThePackagedListWithItsThumbnails) {
    PromoApps& promo = NewCatalogue();
    promo.LoadExisting();
    RunUntilDelivered();
    // The extra frames give an unwanted second delivery time to arrive before the count is
    // checked.
    RunFrames(10);

    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(promo.promoType(), Type::DEFAULT);
    // The packaged names hold spaces, and their resource paths keep them.
    EXPECT_EQ(Names(promo.apps()),
              (std::vector<std::string>{"Puzzle Pals", "Color Splash", "Tiny Tunes", "Animal Alphabet"}));
    for (const auto& app : promo.apps()) {
        SCOPED_TRACE(app->name);
        ASSERT_NE(app->thumbnail(), nullptr);
        EXPECT_EQ(app->thumbnail()->Width(), 256);
        // The lazy image of a packaged list comes from the bundle's per-app folder.
        ASSERT_NE(app->image(), nullptr);
        EXPECT_EQ(app->image()->Width(), 960);
    }
    // The packaged list needs no request, and showing it must not create a cache file, or the next
    // start would take it for a download.
    EXPECT_TRUE(http.requested.empty());
    EXPECT_FALSE(fs::exists(dataFolder() / "promo.json"));
}

TEST_F(PromoAppsTest, ADownloadedCatalogueFetchesThumbnailsThenImagesAndReplacesTheCache) {
    const auto entries = ServeCatalogue({"Demo App", "Tiny", "Third One"});
    PromoApps& promo = NewCatalogue();
    promo.CheckForUpdate();
    RunUntilDelivered();

    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(promo.promoType(), Type::FRESH);
    EXPECT_EQ(Names(promo.apps()), (std::vector<std::string>{"Demo App", "Tiny", "Third One"}));
    // The order matters as well as the set: the catalogue, then every thumbnail, then every large
    // image, seven requests for three apps.
    EXPECT_EQ(http.requested,
              (std::vector<std::string>{PromoApps::CatalogueUrl(platform.bundle), entries[0].thumbnailUrl,
                                        entries[1].thumbnailUrl, entries[2].thumbnailUrl, entries[0].imageUrl,
                                        entries[1].imageUrl, entries[2].imageUrl}));
    EXPECT_EQ(StoredVersion(), 2.0f);
    EXPECT_EQ(promo.apps()[2]->thumbnail()->Width(), 3);

    const fs::path folder = dataFolder() / "promo";
    // The space in the name becomes an underscore, and the suffix keeps an app's two pictures
    // apart.
    EXPECT_TRUE(fs::exists(folder / "Demo_App_thumbnail.png"));
    EXPECT_TRUE(fs::exists(folder / "Demo_App_image.png"));
    EXPECT_TRUE(fs::exists(folder / "Third_One_image.png"));

    // The cache file: one member "_apps", six string fields in order, the catalogue's order.
    const auto cached =
        nlohmann::ordered_json::parse(*files::Loader::LoadText((dataFolder() / "promo.json").string()));
    ASSERT_EQ(cached.size(), 1u);
    ASSERT_EQ(cached["_apps"].size(), 3u);
    std::vector<std::string> keys;
    // The text was parsed as ordered_json because plain nlohmann::json sorts its keys, which would
    // hide the order in which they were written.
    for (const auto& [key, value] : cached["_apps"][0].items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"name", "thumbnailUrl", "imageUrl", "googleUrl", "amazonUrl",
                                              "appleUrl"}));
    EXPECT_EQ(cached["_apps"][0]["name"], "Demo App");
    EXPECT_EQ(cached["_apps"][2]["imageUrl"], entries[2].imageUrl);

    // The Google link is the one opened, whatever else is filled.
    EXPECT_EQ(promo.apps()[0]->promoUrl(), "market://details?id=Demo App");

    // The large images of a fresh list are read from the cache folder; after that the
    // list counts as cached.
    int completes = 0;
    // The three callbacks report progress, completion and failure; null is accepted for those a
    // caller does not need.
    promo.LoadImages(
        nullptr, [&] { ++completes; }, nullptr);
    promo_test::RunUntil(*this, [&] { return completes > 0; });
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(promo.promoType(), Type::CACHED);
    // The second app was served with a large image of 2 * 2 = 4 pixels.
    EXPECT_EQ(promo.apps()[1]->image()->Width(), 4);
}

// The promo cache lives in the cache folder, apart from the data folder where the videos are.
TEST_F(PromoAppsTest, TheCacheIsWrittenIntoTheCacheFolder) {
    support::TempFolder cache;
    // Set before NewCatalogue, so the catalogue is built with the separate folder already in
    // place.
    platform.cacheFolder = cache.path();
    ServeCatalogue({"Demo App", "Tiny"});
    PromoApps& promo = NewCatalogue();
    promo.CheckForUpdate();
    RunUntilDelivered();
    ASSERT_EQ(promo.promoType(), Type::FRESH);
    for (const char* name : {"Demo_App_thumbnail.png", "Tiny_image.png"})
        EXPECT_TRUE(fs::exists(cache.path() / "promo" / name)) << name;
    EXPECT_TRUE(fs::exists(promo.CacheFilePath()));
    // Without this check a copy written to both folders would pass.
    EXPECT_FALSE(fs::exists(dataFolder() / "promo"));
}

TEST_F(PromoAppsTest, TheNextStartReadsTheCacheBack) {
    ServeCatalogue({"Demo App", "Tiny"});
    // The first run exists only to fill the cache that the second one reads.
    NewCatalogue().CheckForUpdate();
    RunUntilDelivered();

    // Forgets the download's requests, so the comparison below sees only what LoadExisting asks
    // for. NewCatalogue does the same for deliveries.
    http.requested.clear();
    PromoApps& promo = NewCatalogue();
    promo.LoadExisting();
    RunUntilDelivered();
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(promo.promoType(), Type::CACHED);
    EXPECT_EQ(Names(promo.apps()), (std::vector<std::string>{"Demo App", "Tiny"}));
    EXPECT_EQ(promo.apps()[1]->thumbnail()->Width(), 2);
    const std::string prefix = "file://" + dataFolder().string() + "/promo/";
    // Cached thumbnails go through the HTTP client as file URLs. Neither the catalogue nor a large
    // image is requested at this stage.
    EXPECT_EQ(http.requested,
              (std::vector<std::string>{prefix + "Demo_App_thumbnail.png", prefix + "Tiny_thumbnail.png"}));
    // The lazy large image of a cached list is the cached file.
    ASSERT_NE(promo.apps()[0]->image(), nullptr);
    EXPECT_EQ(promo.apps()[0]->image()->Width(), 2);
}

// Separates two outcomes that both end in the packaged list. Text that breaks the format or a
// limit is deleted and logged, while an empty file, an empty object or an empty list is left alone
// without a log line.
TEST_F(PromoAppsTest, ACacheFileThatCannotBeMappedIsDeletedAndThePackagedListUsed) {
    // The cache is held to the bounds of a download: 64 apps, 1 MiB.
    const nlohmann::json app = {{"name", "A"},      {"thumbnailUrl", "t"}, {"imageUrl", "i"},
                                {"googleUrl", "g"}, {"amazonUrl", "a"},    {"appleUrl", "p"}};
    nlohmann::json tooManyApps = {{"_apps", nlohmann::json::array()}};
    // The <= adds one app more than the limit, 65 in all, each of them valid, so only the count
    // can be the reason for rejection.
    for (size_t i = 0; i <= PromoApps::MAX_APPS; ++i) tooManyApps["_apps"].push_back(app);
    // A valid empty list padded with spaces past the limit. The same text without padding is kept
    // in a later row, so only the length makes this one fail.
    const std::string tooLong = "{\"_apps\": []}" + std::string(PromoApps::MAX_CATALOGUE_BYTES, ' ');
    const struct {
        std::string text;
        bool deleted;
    } cases[] = {
        {tooManyApps.dump(), true},
        {tooLong, true},
        {"{not json", true},
        {"[]", true},
        {"{\"_apps\": 5}", true},
        {"{\"_apps\": [{\"name\": 1}]}", true},
        {"{\"_apps\": [{\"name\": \"A\"}]}", true},
        {"{\"_apps\": [\"A\"]}", true},
        {"{}", false},
        {"{\"_apps\": []}", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        const fs::path file = dataFolder() / "promo.json";
        // Replaces what the previous row left, whether that file was deleted or kept.
        promo_test::WriteBytes(file, c.text);
        support::LogCapture log;
        PromoApps& promo = NewCatalogue();
        promo.LoadExisting();
        RunUntilDelivered();
        ASSERT_EQ(deliveries.size(), 1u);
        EXPECT_EQ(promo.promoType(), Type::DEFAULT);
        EXPECT_EQ(promo.apps().size(), 4u);
        EXPECT_EQ(fs::exists(file), !c.deleted);
        // The log line must appear exactly when the file is deleted, so a quiet fallback stays
        // quiet.
        EXPECT_EQ(AnyStartsWith(log.lines(), "[promo] Failed to load promo. "), c.deleted);
    }
}

TEST_F(PromoAppsTest, AnUnreadableCachedThumbnailDeliversNothingThisRun) {
    ServeCatalogue({"Demo App", "Tiny"});
    NewCatalogue().CheckForUpdate();
    RunUntilDelivered();
    // Only one of the two thumbnails is damaged. The whole list is withheld all the same, and the
    // packaged list does not step in.
    promo_test::WriteBytes(dataFolder() / "promo" / "Tiny_thumbnail.png", "garbage");

    support::LogCapture log;
    PromoApps& promo = NewCatalogue();
    promo.LoadExisting();
    promo_test::RunUntil(*this, [&] { return AnyStartsWith(log.lines(), "[promo] Failed to download. "); });
    // Keeps running after the failure is logged, so that a late delivery would be noticed.
    RunFor(1.0);
    EXPECT_TRUE(deliveries.empty());
    EXPECT_TRUE(promo.apps().empty());
    EXPECT_TRUE(AnyStartsWith(log.lines(), "[promo] Failed to download. "));
}

// Runs each kind of download failure and checks that nothing is delivered and no cache file is
// written. The stored version tells the stages apart: it stays 1 when the catalogue itself is
// refused, but becomes 2 when the catalogue was accepted and only a picture failed.
TEST_F(PromoAppsTest, CatalogueFailuresChangeOnlyWhatTheyShould) {
    support::FaultServer server(served);
    const auto images = ServeCatalogue({"One", "Two"});
    const std::string good = Catalogue(images);
    nlohmann::json missingKey = nlohmann::json::parse(good);
    // Removes one link from the second app only, so a single incomplete entry must reject the
    // whole catalogue.
    missingKey["AppsData"][1]["StoreLink"].erase("Apple");

    const struct {
        const char* name;
        std::string route;  // where the catalogue URL is sent
        std::string text;   // served as the catalogue file when the route is empty
        // Only the start of the line is compared, since some messages go on with details.
        const char* logLine;
        float version;
    } cases[] = {
        {"not found", FileUrl(served / "absent.json"), "", "[promo] Promo file not found at ", 1.0f},
        {"error status", server.Url("/status/500"), "", "[promo] Promo file not found at ", 1.0f},
        {"empty", server.Url("/empty"), "", "[promo] Promo file not found at ", 1.0f},
        {"huge", server.Url("/bytes?n=" + std::to_string(PromoApps::MAX_CATALOGUE_BYTES + 1)), "",
         "[promo] Promo request failed: ", 1.0f},
        {"not JSON", "", "<html>503</html>", "[promo] Promo file poorly formatted.", 1.0f},
        {"missing key", "", missingKey.dump(), "[promo] Promo file poorly formatted.", 1.0f},
        {"no list", "", "{\"Apps\": []}", "[promo] Promo file poorly formatted.", 1.0f},
        {"too many apps", "", Catalogue(std::vector<Entry>(PromoApps::MAX_APPS + 1, images[0])),
         "[promo] Promo file poorly formatted.", 1.0f},
        {"images 404", "", Catalogue({{"One", server.Url("/status/404"), images[0].imageUrl}, images[1]}),
         "[promo] Failed to download promo. ", 2.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every row starts from 1, so a 1 at the end means the row left the version untouched.
        preferences().SetFloat("PromoUserVersion", 1.0f);
        if (c.route.empty())
            ServeText(c.text);
        else
            http.routes[PromoApps::CatalogueUrl(platform.bundle)] = c.route;
        support::LogCapture log;
        PromoApps& promo = NewCatalogue();
        promo.CheckForUpdate();
        promo_test::RunUntil(*this, [&] { return AnyStartsWith(log.lines(), c.logLine); });
        // Leaves time for the closing log line, and for any delivery that should not come.
        RunFor(0.5);
        const auto lines = log.lines();
        EXPECT_TRUE(AnyStartsWith(lines, c.logLine));
        // Logged after every kind of failure, which shows that the update ran to its end.
        EXPECT_TRUE(Contains(lines, "Finally..!!"));
        EXPECT_TRUE(deliveries.empty());
        EXPECT_TRUE(promo.apps().empty());
        EXPECT_EQ(StoredVersion(), c.version);
        EXPECT_FALSE(fs::exists(dataFolder() / "promo.json"));
    }
}

TEST_F(PromoAppsTest, HostileNamesStayInsideTheCacheFolderAndReadBack) {
    // Covers path traversal, a separator, a leading dot, characters special in URLs, an empty name
    // and one of 300 characters, with an ordinary name for comparison. The NUL case needs the
    // explicit length 8, or the string would end after "nul".
    const std::vector<std::string> names{
        "../../escape",    "a/b", std::string("nul\0byte", 8), ".hidden",   "..",
        "Caf\xc3\xa9 #1?", "",    std::string(300, 'x'),       "Plain Name"};
    ServeCatalogue(names);
    // The data folder already holds files such as the served pictures, so only the difference from
    // this snapshot counts as written by the catalogue.
    std::set<std::string> before;
    for (const auto& entry : fs::directory_iterator(dataFolder()))
        before.insert(entry.path().filename().string());
    NewCatalogue().CheckForUpdate();
    RunUntilDelivered();
    ASSERT_EQ(deliveries.size(), 1u);

    // Only the cache file and the cache folder were created; the folder holds two flat
    // files per app.
    std::set<std::string> added;
    for (const auto& entry : fs::directory_iterator(dataFolder()))
        if (!before.count(entry.path().filename().string())) added.insert(entry.path().filename().string());
    EXPECT_EQ(added, (std::set<std::string>{"promo", "promo.json"}));
    size_t files = 0;
    // The recursive walk would also reveal subfolders, which a name like "a/b" would create if its
    // slash reached the file system.
    for (const auto& entry : fs::recursive_directory_iterator(dataFolder() / "promo")) {
        EXPECT_TRUE(entry.is_regular_file()) << entry.path();
        EXPECT_EQ(entry.path().parent_path(), dataFolder() / "promo");
        ++files;
    }
    // Nine names must give 18 files; fewer would mean that two names shared one.
    EXPECT_EQ(files, 2 * names.size());
    EXPECT_TRUE(fs::exists(dataFolder() / "promo" / "Plain_Name_thumbnail.png"));

    PromoApps& promo = NewCatalogue();
    promo.LoadExisting();
    RunUntilDelivered();
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(promo.promoType(), Type::CACHED);
    EXPECT_EQ(Names(promo.apps()), names);
    for (size_t i = 0; i < names.size(); ++i) {
        ASSERT_NE(promo.apps()[i]->thumbnail(), nullptr);
        // Reading back must find each app's own picture: ".." at index 4 was served fifth, so its
        // thumbnail is 5 pixels wide.
        EXPECT_EQ(promo.apps()[i]->thumbnail()->Width(), static_cast<int>(i + 1));
    }
}

// "Demo App" and "Demo_App" both map to Demo_App, and a name can be listed twice: each
// app still gets files of its own, on download and when the cache is read back.
TEST_F(PromoAppsTest, NamesThatMapToOneFileGetFilesOfTheirOwn) {
    // Index 0 and 3 are the same name, and index 1 is what that name maps to, so three apps
    // compete for one file name.
    const std::vector<std::string> names{"Demo App", "Demo_App", "Tiny", "Demo App"};
    ServeCatalogue(names);
    NewCatalogue().CheckForUpdate();
    RunUntilDelivered();
    ASSERT_EQ(deliveries.size(), 1u);
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dataFolder() / "promo")) ++files;
    EXPECT_EQ(files, 2 * names.size());
    EXPECT_EQ(deliveries[0][1]->FileName(), "Demo_App") << "the name that is its own file name keeps it";
    EXPECT_EQ(deliveries[0][2]->FileName(), "Tiny");

    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "downloaded" : "read back");
        PromoApps& promo = NewCatalogue();
        promo.LoadExisting();
        RunUntilDelivered();
        ASSERT_EQ(promo.apps().size(), names.size());
        int completes = 0;
        promo.LoadImages(
            nullptr, [&] { ++completes; }, nullptr);
        promo_test::RunUntil(*this, [&] { return completes > 0; });
        // Sharing a file would show in the widths. The last "Demo App" must have 4 and 8 pixels,
        // although the first one, with the same name, has 1 and 2.
        for (size_t i = 0; i < names.size(); ++i) {
            SCOPED_TRACE(i);
            ASSERT_NE(promo.apps()[i]->thumbnail(), nullptr);
            EXPECT_EQ(promo.apps()[i]->thumbnail()->Width(), static_cast<int>(i + 1));
            ASSERT_NE(promo.apps()[i]->image(), nullptr);
            EXPECT_EQ(promo.apps()[i]->image()->Width(), static_cast<int>(2 * (i + 1)));
        }
    }
}

// Keeps every request it forwards, so that a test can wait for each to end.
struct KeptRequests : services::IHttpClient {
    explicit KeptRequests(services::IHttpClient& inner) : inner(inner) {}
    // Goes through the other overload, so that requests are recorded in one place.
    std::shared_ptr<services::IHttpRequest> Get(const std::string& url) override {
        return Get(url, services::HttpRequestOptions{});
    }
    std::shared_ptr<services::IHttpRequest> Get(const std::string& url,
                                                const services::HttpRequestOptions& options) override {
        // The stored pointer shares ownership with the caller, so the request can still be polled
        // after the catalogue that made it is gone.
        return sent.emplace_back(inner.Get(url, options));
    }
    // A null request counts as done, and so does an empty list.
    bool AllDone() const {
        return std::all_of(sent.begin(), sent.end(), [](const auto& r) { return !r || r->IsDone(); });
    }
    services::IHttpClient& inner;
    // Never cleared, so AllDone covers the requests of earlier rows too.
    std::vector<std::shared_ptr<services::IHttpRequest>> sent;
};

// Destroys the catalogue at three points of its work: fetching fresh pictures, reading cached
// thumbnails, and reading cached large images. In each row the slow request is left to finish
// afterwards, and it must cause no delivery, callback or cache write.
TEST_F(PromoAppsTest, ACatalogueDestroyedWhileItsImagesDownloadIsNeverCalledBack) {
    support::FaultServer server(served);
    ServeCatalogue({"Demo App", "Tiny"});
    NewCatalogue().CheckForUpdate();
    // This first complete download leaves the cache that the second and third rows read and whose
    // write time every row compares.
    RunUntilDelivered();
    const std::string cached = "file://" + dataFolder().string() + "/promo/";
    // The delay of 300 ms keeps the request open long enough for the catalogue to be destroyed
    // during it.
    const std::string slow = server.Url("/delay/img1_t.png?ms=300");
    // Forwards to the fixture's client, so routes and the list of requested URLs keep working.
    KeptRequests kept(http);
    platform.http = &kept;

    const struct {
        const char* name;
        std::string slowUrl;  // the request the catalogue is destroyed in
        std::function<void(PromoApps&, int& calls)> start;
    } cases[] = {
        {"fresh images", "", [](PromoApps& promo, int&) { promo.CheckForUpdate(); }},
        {"cached thumbnails", cached + "Tiny_thumbnail.png",
         [](PromoApps& promo, int&) { promo.LoadExisting(); }},
        {"cached large images", cached + "Tiny_image.png",
         [this](PromoApps& promo, int& calls) {
             promo.LoadExisting();
             RunUntilDelivered();
             // The delivery of the cached list is expected here; clearing it means that any later
             // one is an error.
             deliveries.clear();
             promo.LoadImages([&calls](float) { ++calls; }, [&calls] { ++calls; },
                              [&calls](const std::string&) { ++calls; });
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Entry> entries{{"Demo App", slow, slow}, {"Tiny", slow, slow}};
        ServeText(Catalogue(entries));
        if (!c.slowUrl.empty()) http.routes[c.slowUrl] = slow;
        // The client records the URL that was asked for, not the one it is routed to, so a
        // rerouted row has to wait for the cached file's URL.
        const std::string waited = c.slowUrl.empty() ? slow : c.slowUrl;
        const fs::file_time_type written = fs::last_write_time(dataFolder() / "promo.json");
        int calls = 0;
        c.start(NewCatalogue(), calls);
        // The requested list is not cleared between rows. This works because each row waits for a
        // URL that no earlier step has asked for.
        promo_test::RunUntil(*this, [&] { return Contains(http.requested, waited); });
        catalogue.reset();
        // The request has to end first, since only a finished one could call back; the frames that
        // follow give such a call the chance to happen.
        promo_test::RunUntil(*this, [&] { return kept.AllDone(); });
        ASSERT_TRUE(kept.AllDone());
        RunFrames(10);
        EXPECT_TRUE(deliveries.empty());
        EXPECT_EQ(calls, 0);
        EXPECT_EQ(fs::last_write_time(dataFolder() / "promo.json"), written) << "the cache is not rewritten";
        // The third row loads Tiny_thumbnail.png again and must get the real file. For the first
        // row the key is empty and nothing is erased.
        http.routes.erase(c.slowUrl);
    }
}

TEST(PromoFileName, AListGivesEachNameItsOwnFileAndKeepsTheNamesThatCollideWithNone) {
    const auto hashed = [](const std::string& file, const std::string& readable) {
        // The readable part, a tilde and 16 more characters: "Demo_App" has 8, so the whole name
        // has 25.
        return file.rfind(readable + "~", 0) == 0 && file.size() == readable.size() + 17;
    };
    std::vector<std::string> files =
        promo::PromoFileNames({"Demo App", "Demo_App", "Tiny", "Demo App", "a/b"});
    ASSERT_EQ(files.size(), 5u);
    EXPECT_TRUE(hashed(files[0], "Demo_App")) << files[0];
    // A name that already equals its file name wins the plain spelling, even though "Demo App"
    // comes before it in the list.
    EXPECT_EQ(files[1], "Demo_App");
    EXPECT_EQ(files[2], "Tiny");
    EXPECT_TRUE(hashed(files[3], "Demo_App")) << files[3];
    // A name that collides with nothing gets the same file name as when it is mapped alone.
    EXPECT_EQ(files[4], promo::PromoFileName("a/b"));
    EXPECT_EQ(std::set<std::string>(files.begin(), files.end()).size(), files.size());
    // The cache file stores no file names, so reading it back has to derive the same ones from the
    // list again.
    EXPECT_EQ(promo::PromoFileNames({"Demo App", "Demo_App", "Tiny", "Demo App", "a/b"}), files)
        << "the same list gives the same names";
    // Without a rival, "Demo App" may use the plain name.
    EXPECT_EQ(promo::PromoFileNames({"Demo App", "Tiny"}), (std::vector<std::string>{"Demo_App", "Tiny"}));
}

TEST(PromoFileName, OrdinaryNamesKeepTheirSpellingOthersMapToOneSafeSegment) {
    // Only spaces change here, one underscore for each, so two spaces give "__".
    const struct {
        std::string name, expected;
    } ordinary[] = {{"Demo App", "Demo_App"},
                    {"Tiny", "Tiny"},
                    {"Tom's Zoo (2)", "Tom's_Zoo_(2)"},
                    {"A.B-C_d", "A.B-C_d"},
                    {"  ", "__"}};
    for (const auto& c : ordinary) EXPECT_EQ(promo::PromoFileName(c.name), c.expected);

    // Several entries, such as "a/b", "a\b" and the one with a newline, differ only in the
    // character that must be replaced. Simple replacement would make them equal, which the count
    // at the end rules out.
    const std::vector<std::string> hostile{
        "..",   ".",    "../x",        "a/b",  "a\\b",     std::string("a\0b", 3), "",
        ".env", "x..y", "Caf\xc3\xa9", "a\nb", "a?b#c%20", std::string(250, 'y'),  "a~b"};
    std::set<std::string> seen;
    for (const auto& name : hostile) {
        SCOPED_TRACE(name);
        const std::string mapped = promo::PromoFileName(name);
        EXPECT_EQ(mapped, promo::PromoFileName(name));
        EXPECT_NE(mapped.find('~'), std::string::npos);
        // Holds for the 250-character name as well, so long names are shortened.
        EXPECT_LE(mapped.size(), 80u);
        EXPECT_NE(mapped.front(), '.');
        // No dot is allowed anywhere, which excludes "..", hidden files and an extension taken
        // from the name.
        EXPECT_TRUE(std::all_of(mapped.begin(), mapped.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '~';
        }));
        seen.insert(mapped);
    }
    EXPECT_EQ(seen.size(), hostile.size());
}

TEST(PromoJson, EveryCorpusFileGivesAListOrAnErrorNeverACrash) {
    size_t files = 0;
    for (const auto& entry :
         fs::directory_iterator(fs::path(RHYMES_SOURCE_DIR) / "tests" / "hostile" / "corpora" / "json")) {
        const std::optional<std::string> text = files::Loader::LoadText(entry.path().string());
        ASSERT_TRUE(text);
        SCOPED_TRACE(entry.path().filename().string());
        // Each file goes through both parsers, whichever format it resembles. A parser may accept
        // or refuse it, but a refusal must carry a message.
        const promo::ParsedApps catalogue = promo::ParseCatalogue(*text, nullptr);
        const promo::ParsedApps cache = promo::ParseCache(*text, nullptr);
        if (!catalogue) {
            EXPECT_FALSE(catalogue.error().message.empty());
        }
        if (!cache) {
            EXPECT_FALSE(cache.error().message.empty());
        }
        ++files;
    }
    // An empty folder would otherwise let the test pass without parsing anything.
    EXPECT_GT(files, 0u);
}

}  // namespace
