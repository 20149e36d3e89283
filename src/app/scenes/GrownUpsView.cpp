/*
 * Fills the Grown-ups tab of the settings: language, daily limit, resume switch, week chart, most
 * watched list and cached videos. FillGrownUpsTab adds a GrownUpsPanel to the tab, builds the
 * widgets into one scrolling column and stores their handles in the panel, which keeps them up to
 * date. The playlist and the question dialog reach the panel as callbacks, so it holds no direct
 * reference to either. The sections have fixed tops, and the list of cached videos comes last
 * because its length varies.
 */
#include "app/scenes/GrownUpsView.h"

#include "app/scenes/DialogWidgets.h"
#include "app/scenes/SceneStyle.h"
#include "core/Master.h"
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
#include "ui/Dialogs.h"
#include "ui/LabelledAction.h"

namespace scenes {

namespace {

constexpr engine::Color CHOICE_ON{0.36f, 0.22f, 0.62f, 1};
constexpr engine::Color CHOICE_OFF{0.74f, 0.70f, 0.86f, 1};
constexpr engine::Color BAR{0.98f, 0.60f, 0.22f, 1};
constexpr engine::Color SCALE_LINE{0.24f, 0.18f, 0.42f, 0.18f};
constexpr engine::Color LIST_BG{0.95f, 0.94f, 0.99f, 1};

// The tab is one column that scrolls. Every size here is in reference pixels: a text of 28
// and a target of 96 still make 14 and 48 pixels in the smallest window, at half scale.
constexpr float WIDTH = 860, MARGIN = 40;
// A heading's box is taller than its letters: Arabic letters reach further down.
constexpr float TEXT = 28, HEADING = 34, HEADING_BOX = 50, TARGET = 96;
// These tops are set by hand, so a section that grows must push down those after it. The limit
// buttons end at 128 + 52 + 96 = 276, before the next row at 296. The chart's day names end 48
// below its base line, so bars can be at most 180 high before the names reach 736.
constexpr float LANGUAGE_TOP = 8, LIMIT_TOP = 128, RESUME_TOP = 296, CHART_TOP = 416, MOST_TOP = 736,
                CACHE_TOP = 920;
// The chart: the scale's labels on the left, then a column per day.
constexpr float SCALE_WIDTH = 110, CHART_LINE = CHART_TOP + 92;
// The days share what the scale's labels leave, 860 - 110 = 750. BAR_WIDTH has to stay below this
// step, or neighbouring bars touch.
constexpr float DAY_STEP = (WIDTH - SCALE_WIDTH) / history::WatchSummary::DAYS, BAR_WIDTH = 60;

gui::Text& AddLeftLabel(engine::SceneObject& parent, const std::string& name, engine::Rect rect,
                        const std::string& text, float size, bool bold = true) {
    auto& label = AddLabel(parent, name, rect, text, static_cast<int>(size), INK, bold);
    label.horizontalAlign = gui::HorizontalAlign::Left;
    return label;
}

gui::Image& AddPanelRect(engine::SceneObject& parent, const std::string& name, engine::Rect rect,
                         engine::Color color, float radius) {
    auto& object = parent.world().CreateObject(name, &parent);
    Place(object, rect);
    auto& image = object.AddComponent<gui::Image>();
    image.panelColor = color;
    image.cornerRadius = radius;
    // These shapes are only painted. Touches pass through them, so a drag that starts on the chart
    // still scrolls the column.
    image.raycastTarget = false;
    return image;
}

void AddLimitChoices(FileUtils& files, engine::SceneObject& tab, GrownUpsPanel& panel) {
    AddLeftLabel(tab, "LimitLabel", {0, LIMIT_TOP, WIDTH, HEADING_BOX}, N_("Daily limit (minutes)"), HEADING);
    // Spreads the buttons evenly: the first starts at 0 and the last at 860 - 96 = 764, however
    // many there are. There must be at least two choices, since the divisor is their number less
    // one.
    constexpr float STEP = (WIDTH - TARGET) / (ScreenTime::LIMIT_CHOICES.size() - 1);
    int i = 0;
    for (int minutes : ScreenTime::LIMIT_CHOICES) {
        gui::Text* label = nullptr;
        // A limit of 0 minutes means no limit and reads as "Off". The others are shown as numbers
        // written for the current language.
        auto& button = AddPillButton(files, tab, "Limit" + std::to_string(minutes),
                                     {STEP * static_cast<float>(i), LIMIT_TOP + 52, TARGET + 8, TARGET},
                                     minutes == 0 ? N_("Off") : TrNumber(minutes, 0), CHOICE_OFF, &label);
        // Smaller than a pill's usual 38, because these buttons are 104 wide and leave only 80 for
        // the label.
        label->fontSize = 32;
        // Each picture is kept with its minutes, so the panel can find the chosen limit and tint
        // its button. All of them start in the colour for not chosen.
        panel.limitChoices.emplace_back(minutes,
                                        engine::Handle<gui::Image>(button.GetComponent<gui::Image>()));
        button.onClick += engine::BindWeak(&panel, &GrownUpsPanel::ChooseLimit, minutes);
        ++i;
    }
}

void AddResumeAndClear(FileUtils& files, engine::SceneObject& tab, GrownUpsPanel& panel) {
    // A gap before the switch, so that a long name does not run into it.
    AddLeftLabel(tab, "ResumeLabel", {0, RESUME_TOP, 284, TARGET}, N_("Resume videos"), HEADING);
    // The switch runs from 300 to 480 and the clear button from 520 to 860, so a tap meant for one
    // does not easily land on the other.
    gui::Image* bg = nullptr;
    gui::Image* knob = nullptr;
    auto& toggle = AddSwitch(files, tab, "Resume", {300, RESUME_TOP, 180, TARGET}, &bg, &knob);
    panel.resumeSwitch = engine::Handle<gui::Toggle>(toggle);
    panel.resumeBackground = engine::Handle<gui::Image>(bg);
    panel.resumeKnob = engine::Handle<gui::Image>(knob);
    // The switch owns the event, so it is there whenever the callback runs.
    toggle.onValueChanged +=
        [resume = engine::BindWeak(panel.handle<GrownUpsPanel>(), &GrownUpsPanel::ToggleResume,
                                   std::ref(toggle))](bool) { resume(); };
    OnClick(AddPillButton(files, tab, "ClearHistory", {WIDTH - 340, RESUME_TOP, 340, TARGET},
                          N_("Clear history"), BUTTON_RED),
            panel, &GrownUpsPanel::ClearHistory);
}

void AddWeekChart(engine::SceneObject& tab, GrownUpsPanel& panel) {
    AddLeftLabel(tab, "WeekLabel", {0, CHART_TOP, WIDTH, HEADING_BOX}, N_("Minutes this week"), HEADING);
    // Heights are counted downwards, so the base line lies below the top line by the full height
    // of a bar. A bar of BAR_HEIGHT reaches the top line exactly, and one of half that height the
    // middle line.
    constexpr float BASE = CHART_LINE + GrownUpsPanel::BAR_HEIGHT;
    const float middle = CHART_LINE + GrownUpsPanel::BAR_HEIGHT / 2;
    for (const auto& [name, y] :
         {std::pair{"ScaleTopLine", CHART_LINE}, std::pair{"ScaleMiddleLine", middle}})
        AddPanelRect(tab, name, {SCALE_WIDTH, y - 1, WIDTH - SCALE_WIDTH, 3}, SCALE_LINE, 1);
    AddPanelRect(tab, "BaseLine", {SCALE_WIDTH, BASE, WIDTH - SCALE_WIDTH, 4}, INK, 2);
    // The boxes of the scale's labels are centred on their lines: this one is 80 high and starts
    // 40 above the line, the middle one is 40 high and starts 20 above.
    panel.scaleTop = engine::Handle<gui::Text>(
        AddLeftLabel(tab, "ScaleTop", {0, CHART_LINE - 40, SCALE_WIDTH, 80}, "", TEXT, false));
    panel.scaleMiddle = engine::Handle<gui::Text>(
        AddLeftLabel(tab, "ScaleMiddle", {0, middle - 20, SCALE_WIDTH, 40}, "", TEXT, false));
    for (int i = 0; i < history::WatchSummary::DAYS; ++i) {
        const float column = SCALE_WIDTH + DAY_STEP * static_cast<float>(i);
        auto& bar = tab.world().CreateObject("Bar" + std::to_string(i), &tab);
        auto& t = bar.transform;
        // Anchored to the column's top-left corner but held by its own bottom-left one. The panel
        // only has to change the height: the foot stays on the base line and the top moves.
        t.anchorMin = t.anchorMax = {0, 0};
        t.pivot = {0, 1};  // grows upwards from the base line
        // Centres the bar in its day's column by putting half of the spare width on its left.
        t.anchoredPosition = {column + (DAY_STEP - BAR_WIDTH) / 2, BASE};
        t.sizeDelta = {BAR_WIDTH, 6};
        auto& image = bar.AddComponent<gui::Image>();
        image.panelColor = BAR;
        image.cornerRadius = 10;
        image.raycastTarget = false;
        panel.bars[i] = bar.handle();
        // On the bar's top, whatever its height.
        auto& minutes = AddLabel(bar, "Minutes", {0, 0, DAY_STEP, 40}, "0", static_cast<int>(TEXT), INK);
        // Replaces the placing done by AddLabel: the label's bottom centre is tied to the bar's
        // top centre, 2 above it. As a child of the bar it rises and falls with it, and it stays
        // as wide as the day's column.
        auto& m = minutes.gameObject().transform;
        m.anchorMin = m.anchorMax = {0.5f, 0};
        m.pivot = {0.5f, 1};
        m.anchoredPosition = {0, -2};
        panel.barMinutes[i] = engine::Handle<gui::Text>(minutes);
        panel.barDays[i] = engine::Handle<gui::Text>(AddLabel(tab, "BarDay" + std::to_string(i),
                                                              {column, BASE + 8, DAY_STEP, 40}, "",
                                                              static_cast<int>(TEXT), INK));
    }
}

void AddMostWatched(engine::SceneObject& tab, GrownUpsPanel& panel) {
    AddLeftLabel(tab, "MostWatchedLabel", {0, MOST_TOP, WIDTH, HEADING_BOX}, N_("Most watched"), HEADING);
    // The number of lines follows the panel's own array. At 40 each from 786 on, three lines end
    // at 906, and a fourth would run into the next section at 920.
    for (size_t i = 0; i < panel.mostWatched.size(); ++i)
        panel.mostWatched[i] = engine::Handle<gui::Text>(
            AddLeftLabel(tab, "MostWatched" + std::to_string(i),
                         {0, MOST_TOP + 50 + 40 * static_cast<float>(i), WIDTH, 40}, "", TEXT, false));
}

engine::Template CacheRowTemplate(FileUtils& files) {
    return engine::MakeTemplate("CachedVideo", [&files](engine::SceneObject& row) {
        // The parts share the row's 860: the name takes 20 to 560, the size 560 to 730 and the
        // delete button 756 to 852. Each row is built at the list's top, so it has to be moved to
        // its place after it is made.
        constexpr float H = GrownUpsPanel::ROW_HEIGHT;
        Place(row, {0, 0, WIDTH, H});
        auto& parts = row.AddComponent<CachedVideoRow>();
        parts.label = engine::Handle<gui::Text>(AddLeftLabel(row, "Label", {20, 0, 540, H}, "", 30, false));
        // One line high: a size never breaks.
        auto& size = AddLabel(row, "Size", {560, (H - 40) / 2, 170, 40}, "", static_cast<int>(TEXT), INK);
        size.horizontalAlign = gui::HorizontalAlign::Right;
        parts.size = engine::Handle<gui::Text>(size);
        parts.deleteButton = engine::Handle<gui::Button>(AddIconButton(
            files, row, "Delete", {WIDTH - TARGET - 8, (H - TARGET) / 2, TARGET, TARGET}, "ui/Close"));
    });
}

void AddCacheList(FileUtils& files, engine::SceneObject& tab, GrownUpsPanel& panel) {
    panel.cacheTotal = engine::Handle<gui::Text>(
        AddLeftLabel(tab, "CacheTotal", {0, CACHE_TOP, WIDTH, HEADING_BOX}, "", HEADING));
    // The list starts with no height, since there are no rows yet. It has to grow with them for
    // its background to lie behind them.
    auto& list = AddPanelRect(tab, "CacheList", {0, CACHE_TOP + 52, WIDTH, 0}, LIST_BG, 18);
    panel.cacheList = list.gameObject().handle();
    panel.cacheRowTemplate = CacheRowTemplate(files);
}

// The tab's one scrolling column; returns the content the sections go into.
engine::SceneObject& AddScrollingColumn(engine::SceneObject& tab, GrownUpsPanel& panel) {
    auto& view = tab.world().CreateObject("Scroll", &tab);
    Stretch(view, 0, 0, 0, 28);       // clear of the panel's rim
    view.AddComponent<gui::Image>();  // no picture: catches drags between the widgets
    // Cuts the column off at the edges of the view, so scrolled widgets do not show over the tabs.
    view.AddComponent<gui::RectMask>();
    auto& content = tab.world().CreateObject("Content", &view);
    // The height at first is 920 + 52 = 972, which ends where the list of cached videos begins.
    // The panel gets the content's handle so that it can make room for the rows.
    Place(content, {MARGIN, 0, WIDTH, CACHE_TOP + 52});
    auto& scroll = view.AddComponent<gui::ScrollView>();
    scroll.content = content.handle();
    scroll.horizontal = false;
    scroll.vertical = true;
    panel.scrollContent = content.handle();
    return content;
}

// The question takes the settings' place, as "Delete all videos" does; either answer comes
// back to this tab, so that a grown-up deleting several videos passes the gate once.
void AskInADialog(ui::dialogs::Dialogs* dialogs, const std::string& head, const std::string& question,
                  const std::string& action, std::function<void()> onConfirmed) {
    auto back = engine::BindWeak(dialogs, &ui::dialogs::Dialogs::ShowGrownUpsDirect);
    // What was confirmed is done before the tab is shown again, so the tab comes back with the
    // result, such as a list without the deleted video. Cancel goes back without doing anything.
    auto confirmed = [back, onConfirmed = std::move(onConfirmed)] {
        onConfirmed();
        back();
    };
    dialogs->ShowGenericDialogDirect(
        head, question,
        {misc::LabelledAction(action, confirmed, true), misc::LabelledAction(N_("Cancel"), back)}, false);
}

// The language in use, named in itself, on a button that opens the list of every language;
// the list covers the whole tab until one is chosen.
void AddLanguageRow(FileUtils& files, engine::SceneObject& tab, engine::SceneObject& column,
                    GrownUpsPanel& panel) {
    auto& chooser = tab.AddComponent<LanguageChooser>();
    // Copied once, so the panel's platform has to be set before this row is built.
    chooser.platform = panel.platform;
    AddLeftLabel(column, "LanguageLabel", {0, LANGUAGE_TOP, 420, TARGET}, N_("Language"), HEADING);
    gui::Text* current = nullptr;
    OnClick(AddPillButton(files, column, "Language", {WIDTH - 400, LANGUAGE_TOP, 400, TARGET}, "",
                          BUTTON_BLUE, &current),
            chooser, &LanguageChooser::Open);
    current->fontSize = 34;
    chooser.current = engine::Handle<gui::Text>(current);

    // The list is a child of the tab and not of the column, so it stays in place however far the
    // column has been scrolled.
    auto& list = tab.world().CreateObject("LanguageList", &tab);
    Stretch(list, 0, 0, 0, 28);
    auto& bg = list.AddComponent<gui::Image>();
    bg.panelColor = LIST_BG;
    bg.cornerRadius = 24;
    // Three buttons and two gaps make 3 * 280 + 2 * 10 = 860, the column's width. The fifth
    // language, i = 4, goes to column 1 of row 1, at x = 40 + 290 = 330 and y = 12 + 116 = 128.
    constexpr float W = 280, H = TARGET, GAP_X = 10, GAP_Y = 20;
    int i = 0;
    for (const services::Language::Choice& choice : services::Language::Choices()) {
        const float x = MARGIN + static_cast<float>(i % 3) * (W + GAP_X);
        const float y = 12 + static_cast<float>(i / 3) * (H + GAP_Y);
        gui::Text* label = nullptr;
        auto& button = AddPillButton(files, list, choice.code, {x, y, W, H}, "", CHOICE_OFF, &label);
        // A language's own name is never translated.
        label->SetText(choice.ownName);
        label->fontSize = 34;
        button.onClick += engine::BindWeak(&chooser, &LanguageChooser::Choose, std::string(choice.code));
        ++i;
    }
    chooser.list = list.handle();
    // A change of language refreshes the panel, because the numbers and names it writes itself
    // have to be written anew.
    chooser.changed = engine::BindWeak(&panel, &GrownUpsPanel::Refresh);
}

void ConnectPlaylist(GrownUpsPanel& panel, engine::Handle<Playlist> playlist) {
    // Turns the playlist's entries into the name and size that the panel shows. Entries without
    // media have no name to show and are left out.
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

// The platform and colours are set before the sections are built, and the column comes first
// because the others are placed in it. The callbacks are connected last, so nothing during the
// building may call them.
void FillGrownUpsTab(FileUtils& files, engine::SceneObject& tab, engine::Handle<Playlist> playlist,
                     engine::Handle<ui::dialogs::Dialogs> dialogs, engine::Handle<Master> hub) {
    auto& panel = tab.AddComponent<GrownUpsPanel>();
    if (Master* services = hub.Get()) panel.platform = &services->platform();
    panel.choice_on_color = CHOICE_ON;
    panel.choice_off_color = CHOICE_OFF;
    panel.check_color = SWITCH_ON;
    panel.uncheck_color = SWITCH_OFF;
    engine::SceneObject& column = AddScrollingColumn(tab, panel);
    AddLanguageRow(files, tab, column, panel);
    AddLimitChoices(files, column, panel);
    AddResumeAndClear(files, column, panel);
    AddWeekChart(column, panel);
    AddMostWatched(column, panel);
    AddCacheList(files, column, panel);
    ConnectPlaylist(panel, playlist);
    // AskInADialog takes the manager as its first argument, which the weak binding supplies. The
    // panel can thus ask a question without knowing who shows it.
    panel.confirm = engine::BindWeak(std::move(dialogs), &AskInADialog);
}

}  // namespace scenes
