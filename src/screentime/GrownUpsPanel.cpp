/*
 * Fills the grown-ups' panel from stored settings, the play history and the videos kept on the
 * device, and writes the changes made there. Refresh repaints the whole panel; after a change,
 * only the part concerned is painted again. Clearing the history and deleting a video go through
 * Ask first, and their follow-ups are bound weakly, so an answer that comes after the panel is
 * gone does nothing. The summary and the video list last shown are kept as members, which Describe
 * reports.
 */
#include "screentime/GrownUpsPanel.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "history/ResumePositions.h"
#include "platform/engine/BindWeak.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/services/DateClock.h"
#include "platform/services/Platform.h"
#include "platform/services/PlayHistory.h"
#include "platform/services/Tr.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "screentime/ScreenTime.h"

namespace {

// The knob's pivot at either end of its switch, as on the Settings tab.
constexpr float KNOB_OFF_X = 0.06f, KNOB_ON_X = 0.94f;

// `day` is a date written as the number yyyymmdd: 20240315 splits into 2024, 3 and 15, a Friday,
// and c_encoding counts from Sunday as 0, so TrWeekday gets 5.
std::string WeekdayLetter(int32_t day) {
    using namespace std::chrono;
    const year_month_day date{year(day / 10000), month(static_cast<unsigned>(day / 100 % 100)),
                              std::chrono::day(static_cast<unsigned>(day % 100))};
    return TrWeekday(static_cast<int>(weekday(sys_days(date)).c_encoding()));
}

}  // namespace

// Units are decimal. Kilobytes round up, so a single byte shows as 1 KB rather than 0, and 999,999
// bytes show as 1000 KB; from 1,000,000 bytes on, megabytes with one decimal take over.
std::string GrownUpsPanel::SizeText(std::uintmax_t bytes) {
    if (bytes >= 1000 * 1000)
        return TrFill(Tr("%s MB"), {TrNumber(static_cast<double>(bytes) / (1000.0 * 1000.0), 1)});
    return TrFill(Tr("%s KB"), {TrNumber(static_cast<double>((bytes + 999) / 1000), 0)});
}

// The top of the chart's scale: the smallest step that holds the longest day, so 45 gives 60. Past
// the last step it rounds up to a whole hour: 1441 gives 1500. The result is never below 10, so
// ShowSummary can divide by it even when nothing was played.
int GrownUpsPanel::ScaleMinutes(int mostMinutes) {
    static constexpr int STEPS[] = {10, 20, 30, 60, 90, 120, 180, 240, 360, 480, 720, 1440};
    for (int step : STEPS)
        if (mostMinutes <= step) return step;
    return (mostMinutes + 59) / 60 * 60;
}

void GrownUpsPanel::Refresh() {
    if (!platform || !platform->preferences) return;
    PaintLimit(ScreenTime(*platform->preferences, *platform->dateClock).LimitMinutes());
    // The choices' numbers in the language's digits, which change with it; "Off" is a text
    // that translates itself.
    for (auto& [minutes, pill] : limitChoices) {
        // The choice of 0 minutes is "Off"; leaving its image null skips the relabelling.
        gui::Image* image = minutes > 0 ? pill.Get() : nullptr;
        gui::Text* label = image ? image->gameObject().GetComponentInChildren<gui::Text>() : nullptr;
        if (label) label->SetText(TrNumber(minutes, 0));
    }
    const bool resume = history::ResumePositions(*platform->preferences).IsOn();
    // Set without notifying, since this only shows the stored state and must not count as a
    // grown-up's change.
    if (auto* toggle = resumeSwitch.Get()) toggle->SetIsOnWithoutNotify(resume);
    PaintResume(resume);
    ShowSummary();
    ShowCache();
}

void GrownUpsPanel::ChooseLimit(int minutes) {
    if (!platform || !platform->preferences) return;
    ScreenTime(*platform->preferences, *platform->dateClock).SetLimitMinutes(minutes);
    // The limit is read back rather than painted from `minutes`, so the marked pill shows what was
    // really stored.
    PaintLimit(ScreenTime(*platform->preferences, *platform->dateClock).LimitMinutes());
}

void GrownUpsPanel::ToggleResume(gui::Toggle& toggle) {
    if (!platform || !platform->preferences) return;
    history::ResumePositions(*platform->preferences).SetOn(toggle.isOn());
    PaintResume(toggle.isOn());
}

void GrownUpsPanel::ClearHistory() {
    Ask(N_("Clear history?"), N_("Forget what was watched: the week's minutes and the most watched?"),
        N_("Clear"), engine::BindWeak(this, [](GrownUpsPanel* panel) {
            // The history is looked up when the answer comes, not when the question is put, and
            // the summary is redrawn even if there is none.
            if (services::IPlayHistory* plays = panel->platform ? panel->platform->history : nullptr)
                plays->Clear();
            panel->ShowSummary();
        }));
}

void GrownUpsPanel::DeleteVideo(const std::string& name) {
    // The name is bound into the callback, so the answer still concerns this video if the list has
    // been rebuilt meanwhile.
    Ask(N_("Delete?"), TrFill(Tr("Delete %s from this device?"), {name}), N_("Delete"),
        engine::BindWeak(this, &GrownUpsPanel::DeleteCachedVideo, name));
}

// With no `confirm` hook set, the action runs at once without a question.
void GrownUpsPanel::Ask(const std::string& head, const std::string& question, const std::string& action,
                        std::function<void()> onConfirmed) {
    if (confirm)
        confirm(head, question, action, std::move(onConfirmed));
    else
        onConfirmed();
}

void GrownUpsPanel::PaintLimit(int minutes) {
    // Each pill is repainted, which also unmarks the earlier choice; a limit that matches no
    // choice leaves them all unmarked.
    for (auto& [choice, pill] : limitChoices)
        if (auto* image = pill.Get()) image->color = choice == minutes ? choice_on_color : choice_off_color;
}

void GrownUpsPanel::PaintResume(bool on) {
    if (auto* bg = resumeBackground.Get()) bg->color = on ? check_color : uncheck_color;
    // The knob moves by its pivot alone: the pivot's x is near 0 for off and near 1 for on.
    if (auto* knob = resumeKnob.Get())
        knob->gameObject().transform.pivot = {on ? KNOB_ON_X : KNOB_OFF_X, 0.5f};
}

void GrownUpsPanel::ShowSummary() {
    services::IPlayHistory* plays = platform ? platform->history : nullptr;
    _summary = {};
    if (plays)
        _summary = history::Summarize(*plays, catalogue ? catalogue() : std::set<std::string>{},
                                      platform->dateClock->UtcNow());
    const int scale = ScaleMinutes(*std::max_element(_summary.minutes.begin(), _summary.minutes.end()));
    if (auto* label = scaleTop.Get()) label->SetText(TrFill(Tr("%s min"), {TrNumber(scale, 0)}));
    if (auto* label = scaleMiddle.Get()) label->SetText(TrNumber(scale / 2, 0));
    for (int i = 0; i < history::WatchSummary::DAYS; ++i) {
        if (auto* bar = bars[i].Get()) {
            // A day without play still shows a sliver, so the chart reads as a chart.
            const float height = std::max(6.0f, BAR_HEIGHT * static_cast<float>(_summary.minutes[i]) / scale);
            bar->transform.sizeDelta.y = height;
        }
        if (auto* label = barMinutes[i].Get()) label->SetText(TrNumber(_summary.minutes[i], 0));
        if (auto* label = barDays[i].Get()) label->SetText(WeekdayLetter(_summary.days[i]));
    }
    for (size_t i = 0; i < mostWatched.size(); ++i) {
        gui::Text* line = mostWatched[i].Get();
        if (!line) continue;
        if (i < _summary.mostWatched.size()) {
            const services::PlayCount& count = _summary.mostWatched[i];
            line->SetText(count.video + "  x" + TrNumber(count.plays, 0));
        } else {
            // With an empty history the first line says so; lines beyond the end of the list are
            // blanked, which clears names from an earlier, longer one.
            line->SetText(i == 0 ? Tr("Nothing watched yet") : "");
        }
    }
}

void GrownUpsPanel::DeleteCachedVideo(const std::string& name) {
    if (deleteVideo) deleteVideo(name);
    // Not now: the list about to be rebuilt may hold the button being clicked.
    Invoke("ShowCache", 0, engine::BindWeak(this, &GrownUpsPanel::ShowCache));
}

void GrownUpsPanel::ShowCache() {
    // Asked for afresh on each call, so the total and the rows reflect a deletion just made.
    _cached = cachedVideos ? cachedVideos() : std::vector<CachedVideo>{};
    std::uintmax_t total = 0;
    for (const CachedVideo& video : _cached) total += video.bytes;
    if (auto* label = cacheTotal.Get())
        label->SetText(_cached.empty() ? Tr("No videos on this device yet")
                                       : TrFill(Tr("Videos on this device: %s"), {SizeText(total)}));

    engine::SceneObject* list = cacheList.Get();
    if (!list || !cacheRowTemplate) return;
    // Walks a copy of the children, so destroying rows cannot disturb the loop.
    for (engine::SceneObject* row : std::vector<engine::SceneObject*>(list->children()))
        world().Destroy(*row);
    float y = 0;
    for (const CachedVideo& video : _cached) {
        engine::SceneObject& row = world().Instantiate(cacheRowTemplate, *list);
        row.transform.anchoredPosition = {0, y};
        y += ROW_HEIGHT;
        auto* parts = row.GetComponent<CachedVideoRow>();
        if (!parts) continue;
        if (auto* label = parts->label.Get()) label->SetText(video.name);
        if (auto* size = parts->size.Get()) size->SetText(SizeText(video.bytes));
        if (auto* button = parts->deleteButton.Get())
            button->onClick += engine::BindWeak(this, &GrownUpsPanel::DeleteVideo, video.name);
    }
    list->transform.sizeDelta.y = y;
    // The scrolled area ends below the last row: the list's own offset, plus the rows, plus the
    // margin. It has to follow the row count, or the scroll range would not match the list.
    if (engine::SceneObject* content = scrollContent.Get())
        content->transform.sizeDelta.y = list->transform.anchoredPosition.y + y + bottomMargin;
}

void GrownUpsPanel::Describe(nlohmann::json& out) const {
    // These are the values last painted, not a fresh reading of the history or the cache.
    out["minutes"] = _summary.minutes;
    out["days"] = _summary.days;
    auto& most = out["mostWatched"] = nlohmann::json::array();
    for (const services::PlayCount& count : _summary.mostWatched)
        most.push_back({{"video", count.video}, {"plays", count.plays}});
    auto& cached = out["cached"] = nlohmann::json::array();
    for (const CachedVideo& video : _cached)
        cached.push_back({{"video", video.name}, {"bytes", video.bytes}});
}
