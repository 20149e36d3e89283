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

namespace services {
struct Platform;
}

namespace gui {
class Button;
class Image;
class Text;
class Toggle;
}  // namespace gui

// One row of the cached-videos list, made from the scene's row template.
class CachedVideoRow : public engine::Component {
public:
    engine::Handle<gui::Text> label;  // the video's name
    engine::Handle<gui::Text> size;   // its own text, so that "1.8 MB" never breaks
    engine::Handle<gui::Button> deleteButton;
};

class GrownUpsPanel : public engine::Component {
public:
    struct CachedVideo {
        std::string name;
        std::uintmax_t bytes = 0;
    };
    static constexpr float ROW_HEIGHT = 104;
    static constexpr float BAR_HEIGHT = 160;  // a bar at the top of the scale

    // Set by the scene. The platform whose preferences and play history the tab shows and
    // changes; without one it shows nothing.
    const services::Platform* platform = nullptr;
    std::function<std::vector<CachedVideo>()> cachedVideos;
    std::function<void(const std::string& name)> deleteVideo;
    std::function<std::set<std::string>()> catalogue;
    // Asks the grown-up before something goes: a title, what will go, the red action's
    // label, and what to run once they choose it. Absent, the action runs at once.
    using Confirm = std::function<void(const std::string& head, const std::string& question,
                                       const std::string& action, std::function<void()> onConfirmed)>;
    Confirm confirm;

    engine::Color choice_on_color, choice_off_color, check_color, uncheck_color;
    std::vector<std::pair<int, engine::Handle<gui::Image>>> limitChoices;  // minutes, pill
    engine::Handle<gui::Toggle> resumeSwitch;
    engine::Handle<gui::Image> resumeBackground, resumeKnob;
    std::array<engine::Handle<engine::SceneObject>, history::WatchSummary::DAYS> bars;
    std::array<engine::Handle<gui::Text>, history::WatchSummary::DAYS> barMinutes, barDays;
    // The chart's scale: the minutes at its top line and at its middle line.
    engine::Handle<gui::Text> scaleTop, scaleMiddle;
    std::array<engine::Handle<gui::Text>, history::WatchSummary::MOST_WATCHED> mostWatched;
    engine::Handle<gui::Text> cacheTotal;
    engine::Handle<engine::SceneObject> cacheList;  // the rows' parent, last in the tab
    engine::Template cacheRowTemplate;
    // The tab's scrolling content, as tall as it takes to show the whole list.
    engine::Handle<engine::SceneObject> scrollContent;
    float bottomMargin = 24;

    void Refresh();
    void ChooseLimit(int minutes);
    void ToggleResume(gui::Toggle& toggle);
    // Both ask first (confirm), saying what will go.
    void ClearHistory();
    void DeleteVideo(const std::string& name);

    // "12.3 MB", "840 KB".
    static std::string SizeText(std::uintmax_t bytes);
    // The minutes at the top of the chart: a round figure at or above the busiest day's,
    // never under 10, so that a day of a minute or two reads as little.
    static int ScaleMinutes(int mostMinutes);

    void Describe(nlohmann::json& out) const override;

protected:
    void OnEnable() override { Refresh(); }

private:
    void PaintLimit(int minutes);
    void PaintResume(bool on);
    void ShowSummary();
    void ShowCache();
    // A row's delete, once confirmed: the video goes, then the list is shown again.
    void DeleteCachedVideo(const std::string& name);
    void Ask(const std::string& head, const std::string& question, const std::string& action,
             std::function<void()> onConfirmed);

    history::WatchSummary _summary;
    std::vector<CachedVideo> _cached;
};
