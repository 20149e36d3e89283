// A main scene over a bundle of the test's own: the build's sprites and icons, plus a
// catalogue and animation frames that the test writes. Buttons are read back through
// their MediaObject components, in grid order.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BuildConfig.h"
#include "app/scenes/RhymeScene.h"
#include "core/Master.h"
#include "platform/backends/sdl/SdlImageCodec.h"
#include "platform/engine/World.h"
#include "platform/services/Log.h"
#include "platform/services/ResourceBundle.h"
#include "playlist/MediaObject.h"
#include "playlist/Playlist.h"
#include "support/AppStartFixture.h"
#include "support/RecordingAnalytics.h"
#include "support/TempFolder.h"

namespace testing_grid {

inline std::string Row(const std::string& id, const std::string& url, const std::string& color = "#FFD93D",
                       const std::string& animation = "") {
    return R"({"mediaDownloadableUrl":")" + url + R"(","mediaName":"Rhyme )" + id +
           R"(","fileDownloadName":")" + id +
           R"(","thumbnailPath":"thumbnails/twinkle","thumbnailBGPath":"thumbnailbg/twinkle",)" +
           R"("downloadButtonSpritPath":"icons/Download","playButtonSprite":"icons/Play","colorCodeForThumbBG":")" +
           color + R"(","mediaAnimationSpritesPath":")" + animation + R"("})";
}

inline std::string Catalogue(const std::vector<std::string>& rows, bool slider = false) {
    std::string text =
        R"({"shouldShowSlider":)" + std::string(slider ? "true" : "false") + R"(,"mediaButtonInfo":[)";
    for (size_t i = 0; i < rows.size(); ++i) text += (i ? "," : "") + rows[i];
    return text + "]}";
}

class GridTest : public ::testing::Test, public support::AppStartFixture {
protected:
    GridTest() {
        for (const char* folder : {"thumbnails", "thumbnailbg", "icons", "ui", "fonts", "animations"})
            std::filesystem::create_directory_symlink(
                std::filesystem::path(build_config::BUNDLE_DIR) / folder, _bundleFolder.path() / folder);
        platform.bundle = &_bundle;
        platform.analytics = &analytics;
    }
    ~GridTest() override { DestroyWorld(); }

    void WriteCatalogue(const std::string& text) {
        std::ofstream(_bundleFolder.path() / "thumbnaildata.json") << text;
    }

    // Frames named as given, 1x1 pixels, under frames/<folder>.
    void WriteFrames(const std::string& folder, const std::vector<std::string>& names) {
        auto dir = _bundleFolder.path() / "frames" / folder;
        std::filesystem::create_directories(dir);
        gui::ImageData image;
        image.width = image.height = 1;
        image.pixels = std::make_unique<uint8_t[]>(4);
        auto bytes = gui::EncodePng(image);
        for (const auto& name : names)
            std::ofstream(dir / (name + ".png"), std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()),
                       static_cast<std::streamsize>(bytes.size()));
    }

    // Starts the hub (it switches the log off; the log goes back on for the test), then
    // loads the main screen.
    void LoadGrid() {
        StartApp();
        services::Log::SetEnabled(true);
        world().RegisterScene("Grid", [this](engine::Scene& scene) {
            screen = scenes::BuildMainScreen(scene, *Master::instance());
        });
        ASSERT_TRUE(world().LoadScene("Grid"));
        ASSERT_NE(screen.playlist, nullptr);
    }

    // As the app does it: the hub's first frame loads the main screen as "Rhyme".
    void LoadGridThroughHub() {
        world().RegisterScene("Rhyme", [this](engine::Scene& scene) {
            screen = scenes::BuildMainScreen(scene, *Master::instance());
        });
        StartApp();
        ASSERT_NE(screen.playlist, nullptr);
    }

    std::vector<MediaObject*> Buttons() const {
        std::vector<MediaObject*> buttons;
        for (const engine::Handle<MediaObject>& media : screen.playlist->videoThumbnails)
            buttons.push_back(media.Get());
        return buttons;
    }

    // Creates the cached file of a button's video.
    void Cache(const std::string& id, const std::string& extension) {
        auto folder = dataFolder() / "PlayLocalFolder" / id;
        std::filesystem::create_directories(folder);
        std::ofstream(folder / (id + extension)) << "video";
    }

    scenes::MainScreen screen;

private:
    support::TempFolder _bundleFolder;
    services::ResourceBundle _bundle{_bundleFolder.path()};
};

}  // namespace testing_grid
