// The settings dialog's "Grown-ups" tab: the daily screen-time limit, the resume switch,
// the week's minutes as a bar chart, the most-watched videos, the space each cached
// video takes with a button that deletes that one, and "Clear history". Everything is
// read afresh each time the tab is shown, and the choices are stored at once. The scene
// builds the widgets and sets the hooks into the playlist. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "history/WatchSummary.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"
#include "platform/engine/Template.h"

namespace gui {
class Button;
class Image;
class Text;
class Toggle;
}  // namespace gui

// One row of the cached-videos list, made from the scene's row template.
class CachedVideoRow : public engine::Component {
public:
    engine::Handle<gui::Text> label;
    engine::Handle<gui::Button> deleteButton;
};

class GrownUpsPanel : public engine::Component {
public:
    struct CachedVideo {
        std::string name;
        std::uintmax_t bytes = 0;
    };
    static constexpr float ROW_HEIGHT = 56;
    static constexpr float BAR_HEIGHT = 80;  // the tallest bar

    // Set by the scene.
    std::function<std::vector<CachedVideo>()> cachedVideos;
    std::function<void(const std::string& name)> deleteVideo;
    std::function<std::set<std::string>()> catalogue;

    engine::Color choice_on_color, choice_off_color, check_color, uncheck_color;
    std::vector<std::pair<int, engine::Handle<gui::Image>>> limitChoices;  // minutes, pill
    engine::Handle<gui::Toggle> resumeSwitch;
    engine::Handle<gui::Image> resumeBackground, resumeKnob;
    std::array<engine::Handle<engine::SceneObject>, history::WatchSummary::DAYS> bars;
    std::array<engine::Handle<gui::Text>, history::WatchSummary::DAYS> barMinutes, barDays;
    std::array<engine::Handle<gui::Text>, history::WatchSummary::MOST_WATCHED> mostWatched;
    engine::Handle<gui::Text> cacheTotal;
    engine::Handle<engine::SceneObject> cacheList;  // the scroll view's content
    engine::Template cacheRowTemplate;

    void Refresh();
    void ChooseLimit(int minutes);
    void ToggleResume(gui::Toggle& toggle);
    void ClearHistory();

    // "12.3 MB", "840 KB".
    static std::string SizeText(std::uintmax_t bytes);

    void Describe(nlohmann::json& out) const override;

protected:
    void OnEnable() override { Refresh(); }

private:
    void PaintLimit(int minutes);
    void PaintResume(bool on);
    void ShowSummary();
    void ShowCache();
    // A row's delete button: the video goes, then the list is shown again.
    void DeleteCachedVideo(const std::string& name);

    history::WatchSummary _summary;
    std::vector<CachedVideo> _cached;
};
