// What arrives from outside while the app runs: a newer promo catalogue announced by the
// remote settings, and a push message from a real MQTT broker.
#include <algorithm>
#include <chrono>
#include <fstream>

#include "E2eTest.h"
#include "SceneQueries.h"
#include "platform/backends/sdl/SdlImageCodec.h"
#include "support/MosquittoBroker.h"

namespace e2e {
namespace {

using RemoteTest = E2eTest;

TEST_F(RemoteTest, HigherRemotePromoVersionRefreshesTheCachedCatalogue) {
    const fs::path remote = temp.path() / "remote.json";
    std::ofstream(remote) << R"({"promo_version": 2})";
    LaunchOptions options;
    options.arguments = {"--remote-config", remote.string()};
    AppSession app(data(), options);

    ASSERT_TRUE(app.Send("waitfor prefs PromoUserVersion=2 5").value("ok", false))
        << "the promo version was not taken over\n"
        << app.errors();
    // The images download after the version is stored; the cache file is written last.
    const fs::path cacheFile = data() / "promo.json";
    ASSERT_TRUE(WaitUntilRealTime(app, 30, [&] { return fs::exists(cacheFile); })) << "no promo.json";

    std::ifstream in(cacheFile);
    const Json cached = Json::parse(in, nullptr, false);
    ASSERT_TRUE(cached.contains("_apps") && cached["_apps"].is_array()) << cached.dump();
    const size_t apps = cached["_apps"].size();
    ASSERT_GT(apps, 0u);
    std::vector<fs::path> images = FilesUnder(data() / "promo");
    EXPECT_EQ(images.size(), 2 * apps) << "a thumbnail and an image per app";
    for (const fs::path& image : images) {
        EXPECT_EQ(image.extension(), ".png");
        EXPECT_TRUE(gui::DecodeImageFile(image).has_value()) << image << " is not an image";
    }
    for (const Json& app : cached["_apps"]) {
        std::string name = app.value("name", "");
        std::replace(name.begin(), name.end(), ' ', '_');
        EXPECT_TRUE(fs::exists(data() / "promo" / (name + "_thumbnail.png"))) << name;
        EXPECT_TRUE(fs::exists(data() / "promo" / (name + "_image.png"))) << name;
    }

    // The same version on the next start downloads nothing again.
    app.Send("quit");
    ASSERT_EQ(app.Finish(), 0);
    fs::remove(cacheFile);
    AppSession again(data(), options);
    ASSERT_TRUE(again.Send("wait 3").value("ok", false)) << again.errors();
    EXPECT_FALSE(fs::exists(cacheFile)) << "the catalogue was downloaded again at the same version";
}

TEST_F(RemoteTest, UpdatePushShowsTheInfoDialog) {
    support::MosquittoBroker broker;
    fs::create_directories(data());
    std::ofstream(data() / "push.json") << R"({"host": "127.0.0.1", "port": )" << broker.port() << "}";
    AppSession app(data());
    ASSERT_TRUE(app.Send("wait 1").value("ok", false)) << app.errors();

    // The app subscribes on its own network thread; until it has, a message is lost, so
    // publish again until the dialog shows or the real-time allowance runs out.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    bool shown = false;
    while (!shown && std::chrono::steady_clock::now() < giveUp) {
        ASSERT_TRUE(broker.Publish("qb_all", R"({"data":{"update":"9.9"}})"));
        shown = app.Send(std::string("waitfor active ") + GENERIC + " 0.5").value("ok", false);
    }
    ASSERT_TRUE(shown) << "no dialog after the update message\n" << app.errors();
    const Json dialog = Fields(app, GENERIC, "ui::dialogs::GenericDialog");
    EXPECT_EQ(dialog.value("head", ""), "Info");
    EXPECT_EQ(dialog.value("content", ""), "New Update is available.\n Update Now?.");
    EXPECT_FALSE(IsActive(app, GATE)) << "an update question needs no gate";
    const Json close = Tree(app, std::string(GENERIC) + "/Panel/Close");
    EXPECT_FALSE(close.is_null() || close.value("activeInHierarchy", true))
        << "the update question has a close button";
    EXPECT_FALSE(ButtonLabelled(app, GENERIC, "Yes").empty());

    const std::string no = ButtonLabelled(app, GENERIC, "No");
    ASSERT_FALSE(no.empty());
    ASSERT_TRUE(app.Send("tap " + no).value("ok", false));
    EXPECT_TRUE(WaitUntil(app, 1, [&] { return !IsActive(app, GENERIC); })) << "No did not close it";
}

}  // namespace
}  // namespace e2e
