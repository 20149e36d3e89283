#include "app/scenes/GrownUpsView.h"

#include "app/scenes/DialogWidgets.h"
#include "app/scenes/SceneStyle.h"
#include "files/IMedia.h"
#include "platform/engine/BindWeak.h"
#include "platform/engine/World.h"
#include "platform/services/Language.h"
#include "platform/services/Tr.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "playlist/Playlist.h"
#include "screentime/GrownUpsPanel.h"
#include "screentime/LanguageChooser.h"
#include "screentime/ScreenTime.h"

namespace scenes {

namespace {

constexpr engine::Color CHOICE_ON{0.36f, 0.22f, 0.62f, 1};
constexpr engine::Color CHOICE_OFF{0.74f, 0.70f, 0.86f, 1};
constexpr engine::Color BAR{0.98f, 0.60f, 0.22f, 1};
constexpr engine::Color LIST_BG{0.95f, 0.94f, 0.99f, 1};

gui::Text& AddLeftLabel(engine::SceneObject& parent, const std::string& name, engine::Rect rect,
                        const std::string& text, int size, bool bold = true) {
    auto& label = AddLabel(parent, name, rect, text, size, INK, bold);
    label.horizontalAlign = gui::HorizontalAlign::Left;
    return label;
}

void AddLimitChoices(engine::SceneObject& tab, GrownUpsPanel& panel) {
    AddLeftLabel(tab, "LimitLabel", {40, 0, 420, 44}, N_("Daily limit"), 34);
    int i = 0;
    for (int minutes : ScreenTime::LIMIT_CHOICES) {
        const float x = 40 + static_cast<float>(i % 4) * 104, y = 50 + static_cast<float>(i / 4) * 72;
        gui::Text* label = nullptr;
        auto& button = AddPillButton(tab, "Limit" + std::to_string(minutes), {x, y, 96, 64},
                                     minutes == 0 ? N_("Off") : TrNumber(minutes, 0), CHOICE_OFF, &label);
        label->fontSize = 32;
        panel.limitChoices.emplace_back(minutes,
                                        engine::Handle<gui::Image>(button.GetComponent<gui::Image>()));
        button.onClick += engine::BindWeak(&panel, &GrownUpsPanel::ChooseLimit, minutes);
        ++i;
    }
    AddLeftLabel(tab, "MinutesLabel", {360, 122, 110, 64}, N_("min"), 28, false);
}

void AddResumeAndClear(engine::SceneObject& tab, GrownUpsPanel& panel) {
    AddLeftLabel(tab, "ResumeLabel", {40, 198, 256, 84}, N_("Resume videos"), 34);
    gui::Image* bg = nullptr;
    gui::Image* knob = nullptr;
    auto& toggle = AddSwitch(tab, "Resume", {300, 200, 150, 76}, &bg, &knob);
    panel.resumeSwitch = engine::Handle<gui::Toggle>(toggle);
    panel.resumeBackground = engine::Handle<gui::Image>(bg);
    panel.resumeKnob = engine::Handle<gui::Image>(knob);
    // The switch owns the event, so it is there whenever the callback runs.
    toggle.onValueChanged +=
        [resume = engine::BindWeak(panel.handle<GrownUpsPanel>(), &GrownUpsPanel::ToggleResume,
                                   std::ref(toggle))](bool) { resume(); };
    OnClick(AddPillButton(tab, "ClearHistory", {40, 292, 300, 76}, N_("Clear history"), BUTTON_RED), panel,
            &GrownUpsPanel::ClearHistory);
}

void AddMostWatched(engine::SceneObject& tab, GrownUpsPanel& panel) {
    AddLeftLabel(tab, "MostWatchedLabel", {40, 384, 420, 40}, N_("Most watched"), 30);
    for (size_t i = 0; i < panel.mostWatched.size(); ++i)
        panel.mostWatched[i] = engine::Handle<gui::Text>(
            AddLeftLabel(tab, "MostWatched" + std::to_string(i),
                         {40, 424 + 32 * static_cast<float>(i), 420, 32}, "", 26, false));
}

void AddWeekChart(engine::SceneObject& tab, GrownUpsPanel& panel) {
    AddLeftLabel(tab, "WeekLabel", {500, 0, 400, 44}, N_("Minutes this week"), 30);
    constexpr float BASE = 142, LEFT = 510, STEP = 58, WIDTH = 40;
    for (int i = 0; i < history::WatchSummary::DAYS; ++i) {
        const float x = LEFT + STEP * static_cast<float>(i);
        auto& bar = tab.world().CreateObject("Bar" + std::to_string(i), &tab);
        auto& t = bar.transform;
        t.anchorMin = t.anchorMax = {0, 0};
        t.pivot = {0, 1};  // grows upwards from the base line
        t.anchoredPosition = {x, BASE};
        t.sizeDelta = {WIDTH, 6};
        auto& image = bar.AddComponent<gui::Image>();
        image.panelColor = BAR;
        image.cornerRadius = 10;
        image.raycastTarget = false;
        panel.bars[i] = bar.handle();
        panel.barMinutes[i] = engine::Handle<gui::Text>(AddLabel(
            tab, "BarMinutes" + std::to_string(i), {x - 9, 148, WIDTH + 18, 28}, "0", 22, INK, false));
        panel.barDays[i] = engine::Handle<gui::Text>(
            AddLabel(tab, "BarDay" + std::to_string(i), {x - 9, 172, WIDTH + 18, 28}, "", 22, INK));
    }
}

engine::Template CacheRowTemplate() {
    return engine::MakeTemplate("CachedVideo", [](engine::SceneObject& row) {
        Place(row, {0, 0, 400, GrownUpsPanel::ROW_HEIGHT});
        auto& parts = row.AddComponent<CachedVideoRow>();
        auto& label = AddLeftLabel(row, "Label", {12, 0, 320, GrownUpsPanel::ROW_HEIGHT}, "", 24, false);
        label.raycastTarget = false;
        parts.label = engine::Handle<gui::Text>(label);
        parts.deleteButton =
            engine::Handle<gui::Button>(AddIconButton(row, "Delete", {344, 4, 48, 48}, "ui/Close"));
    });
}

void AddCacheList(engine::SceneObject& tab, GrownUpsPanel& panel) {
    panel.cacheTotal =
        engine::Handle<gui::Text>(AddLeftLabel(tab, "CacheTotal", {500, 202, 410, 68}, "", 28));
    auto& view = tab.world().CreateObject("CacheList", &tab);
    Place(view, {500, 272, 410, 168});
    auto& bg = view.AddComponent<gui::Image>();
    bg.panelColor = LIST_BG;
    bg.cornerRadius = 18;
    view.AddComponent<gui::RectMask>();
    auto& content = tab.world().CreateObject("Content", &view);
    Place(content, {0, 0, 410, 0});
    auto& scroll = view.AddComponent<gui::ScrollView>();
    scroll.content = content.handle();
    scroll.horizontal = false;
    scroll.vertical = true;
    panel.cacheList = content.handle();
    panel.cacheRowTemplate = CacheRowTemplate();
}

// The row sits under the cached videos; the list it opens covers the whole tab.
void AddLanguageRow(engine::SceneObject& tab, GrownUpsPanel& panel) {
    auto& chooser = tab.AddComponent<LanguageChooser>();
    AddLeftLabel(tab, "LanguageLabel", {500, 446, 190, 70}, N_("Language"), 28);
    gui::Text* current = nullptr;
    OnClick(AddPillButton(tab, "Language", {690, 450, 220, 62}, "", BUTTON_BLUE, &current), chooser,
            &LanguageChooser::Open);
    current->fontSize = 28;
    chooser.current = engine::Handle<gui::Text>(current);

    auto& list = tab.world().CreateObject("LanguageList", &tab);
    Place(list, {0, 0, 940, 520});
    auto& bg = list.AddComponent<gui::Image>();
    bg.panelColor = LIST_BG;
    bg.cornerRadius = 24;
    constexpr float LEFT = 40, TOP = 16, W = 280, H = 96, GAP_X = 10, GAP_Y = 30;
    int i = 0;
    for (const services::Language::Choice& choice : services::Language::Choices()) {
        const float x = LEFT + static_cast<float>(i % 3) * (W + GAP_X),
                    y = TOP + static_cast<float>(i / 3) * (H + GAP_Y);
        gui::Text* label = nullptr;
        auto& button = AddPillButton(list, choice.code, {x, y, W, H}, "", CHOICE_OFF, &label);
        // A language's own name is never translated.
        label->SetText(choice.ownName);
        label->fontSize = 34;
        button.onClick += engine::BindWeak(&chooser, &LanguageChooser::Choose, std::string(choice.code));
        ++i;
    }
    chooser.list = list.handle();
    chooser.changed = engine::BindWeak(&panel, &GrownUpsPanel::Refresh);
}

void ConnectPlaylist(GrownUpsPanel& panel, engine::Handle<Playlist> playlist) {
    panel.cachedVideos = [cachedVideos = engine::BindWeak(playlist, &Playlist::CachedVideos)] {
        std::vector<GrownUpsPanel::CachedVideo> videos;
        for (const Playlist::CachedVideo& cached : cachedVideos())
            if (cached.media) videos.push_back({cached.media->GetMediaName(), cached.bytes});
        return videos;
    };
    panel.deleteVideo = engine::BindWeak(playlist, &Playlist::DeleteCachedVideo);
    panel.catalogue = engine::BindWeak(playlist, &Playlist::MediaNames);
}

}  // namespace

void FillGrownUpsTab(engine::SceneObject& tab, engine::Handle<Playlist> playlist) {
    auto& panel = tab.AddComponent<GrownUpsPanel>();
    panel.choice_on_color = CHOICE_ON;
    panel.choice_off_color = CHOICE_OFF;
    panel.check_color = SWITCH_ON;
    panel.uncheck_color = SWITCH_OFF;
    AddLimitChoices(tab, panel);
    AddResumeAndClear(tab, panel);
    AddMostWatched(tab, panel);
    AddWeekChart(tab, panel);
    AddCacheList(tab, panel);
    AddLanguageRow(tab, panel);
    ConnectPlaylist(panel, playlist);
}

}  // namespace scenes
