/*
 * Turns the app's `dump` answers into questions a test can ask, and builds the common gestures on
 * them. Tree sends the command, Fields picks one component out of the result, and IsActive and
 * Status reduce it to a single value with a default for a failed dump. Each query is a new round
 * trip to the app, so it shows the state of that moment and can be polled by the wait helpers. The
 * remaining functions prepare short clips for the app to download and inspect the files and frames
 * it leaves.
 */
#include "SceneQueries.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "platform/backends/sdl/SdlImageCodec.h"
#include "support/TestClips.h"

namespace e2e {

std::string Button(int index) { return std::string(GRID) + "[" + std::to_string(index) + "]"; }

Json Component(const Json& node, const std::string& type) {
    for (const Json& component : node.value("components", Json::array()))
        if (component.value("type", "") == type) return component;
    return nullptr;
}

Json Tree(AppSession& app, const std::string& path) {
    Json answer = app.Send("dump " + path);
    return answer.value("ok", false) ? answer["tree"] : Json();
}

Json Fields(AppSession& app, const std::string& path, const std::string& type) {
    // value() throws on a null Json, so a missing tree has to be caught before Component looks
    // into it.
    Json tree = Tree(app, path);
    return tree.is_null() ? Json() : Component(tree, type);
}

bool IsActive(AppSession& app, const std::string& path) {
    Json tree = Tree(app, path);
    return !tree.is_null() && tree.value("activeInHierarchy", false);
}

// Searches depth first and returns the first match, or an empty string. Paths carry an index among
// siblings of the same name: children A, B, A become A[0], B[0], A[1]. A match at
// P/Yes[0]/Label[0] yields P/Yes[0].
std::string ButtonLabelled(AppSession& app, const std::string& path, const std::string& label) {
    std::function<std::string(const Json&, const std::string&)> search = [&](const Json& node,
                                                                             const std::string& at) {
        const Json text = Component(node, "gui::Text");
        if (!text.is_null() && text.value("text", "") == label && node.value("activeInHierarchy", false))
            return at.substr(0, at.rfind('/'));  // the label's parent is the button
        std::map<std::string, int> seen;
        for (const Json& child : node.value("children", Json::array())) {
            const std::string name = child.value("name", "");
            const std::string found =
                search(child, at + "/" + name + "[" + std::to_string(seen[name]++) + "]");
            if (!found.empty()) return found;
        }
        return std::string();
    };
    Json tree = Tree(app, path);
    return tree.is_null() ? std::string() : search(tree, path);
}

// -1 stands for no answer or no such component and equals none of PLAY, DOWNLOAD and PLAYING.
int Status(AppSession& app, int button) {
    Json media = Fields(app, Button(button), "MediaObject");
    return media.is_null() ? -1 : media.value("status", -1);
}

void Download(AppSession& app, int button) {
    // A button already at PLAY would satisfy the wait below at once, without any download.
    ASSERT_EQ(Status(app, button), DOWNLOAD) << "button " << button << " is already cached";
    ASSERT_TRUE(app.Send("tap " + Button(button)).value("ok", false));
    ASSERT_TRUE(WaitUntilRealTime(app, 30, [&] { return Status(app, button) == PLAY; }))
        << "button " << button << " never turned to PLAY; status " << Status(app, button);
}

void PassGate(AppSession& app) {
    ASSERT_TRUE(WaitUntil(app, 2, [&] { return IsActive(app, GATE); })) << "the parental gate did not show";
    // The digits the words spell, in whatever language they are in.
    const Json gate = Fields(app, GATE, "ui::dialogs::ParentalDialog");
    const std::string digits = std::to_string(gate.value("verificationPin", 0));
    // A missing pin reads as 0, whose single digit fails here. A pin of 472 taps Key4, Key7 and
    // Key2.
    ASSERT_EQ(digits.size(), 3u) << gate.dump();
    for (char digit : digits) {
        ASSERT_TRUE(digit >= '1' && digit <= '9') << gate.dump();
        ASSERT_TRUE(app.Send(std::string("tap ") + GATE + "/Panel/Key" + digit).value("ok", false));
    }
    ASSERT_TRUE(WaitUntil(app, 2, [&] { return !IsActive(app, GATE); })) << "the right digits did not pass";
}

void OpenSettings(AppSession& app) {
    ASSERT_TRUE(app.Send("tap Canvas/MainInteractables/Settings").value("ok", false));
    // A fatal assertion returns only from the function it is in; without this wrapper a failed
    // gate would not stop the steps after it.
    ASSERT_NO_FATAL_FAILURE(PassGate(app));
    ASSERT_TRUE(WaitUntil(app, 2, [&] { return IsActive(app, SETTINGS); })) << "settings did not open";
}

Json CatalogueRows() {
    std::ifstream in(fs::path(RHYMES_BINARY_DIR) / "bundle" / "thumbnaildata.json");
    return Json::parse(in, nullptr, false).value("mediaButtonInfo", Json::array());
}

LaunchOptions ShortClipCdn(const fs::path& cdn, int count, double seconds) {
    const Json rows = CatalogueRows();
    for (int i = 0; i < count && i < int(rows.size()); ++i) {
        // The catalogue path must be relative: joining an absolute one with `/` would discard
        // `cdn`.
        const fs::path clip = cdn / rows[i].value("mediaDownloadableUrl", "");
        fs::create_directories(clip.parent_path());
        // Two seconds by default: long enough that polling the current video, slow on an
        // instrumented build, never misses one.
        EXPECT_TRUE(support::clips::Make(clip, {64, 48, 15, seconds})) << "ffmpeg could not make " << clip;
    }
    LaunchOptions options;
    options.arguments = {"--cdn", "file://" + cdn.string() + "/"};
    return options;
}

// The square has sides of 2 * half pixels, and a smaller image gives no colour. With the default
// 40 that is 80 x 80, or 6400 pixels, the 4 * half * half divided by below; `half` must be
// positive. The means keep the 0 to 255 scale of the bytes.
std::optional<Rgb> CentreColour(const fs::path& png, int half) {
    std::optional<gui::ImageData> image = gui::DecodeImageFile(png);
    if (!image || image->width < 2 * half || image->height < 2 * half) return std::nullopt;
    Rgb sum;
    const int cx = image->width / 2, cy = image->height / 2;
    for (int y = cy - half; y < cy + half; ++y)
        for (int x = cx - half; x < cx + half; ++x) {
            // Four bytes per pixel, row after row; the size_t cast keeps the product out of int
            // arithmetic.
            const uint8_t* p = &image->pixels[(size_t(y) * image->width + x) * 4];
            sum.r += p[0], sum.g += p[1], sum.b += p[2];
        }
    const double n = 4.0 * half * half;
    return Rgb{sum.r / n, sum.g / n, sum.b / n};
}

// A folder that does not exist gives an empty list, so a test can check for "no file left" without
// knowing whether the folder was made. Directories are walked but not listed, and the order is
// unspecified.
std::vector<fs::path> FilesUnder(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code error;
    if (!fs::exists(folder, error)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(folder, error))
        if (entry.is_regular_file()) files.push_back(entry.path());
    return files;
}

}  // namespace e2e
