// Every screen, in the smallest window the app is laid out for (640x480) and a wide one, in
// the pseudo-language (every text longer by about 40%, accented), the real language whose
// texts are longest and Arabic: no text is cut short, drawn beyond its box or over another
// text or a button. A rhyme's name alone may end in "…" after wrapping, as it does in
// English.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>

#include "E2eTest.h"
#include "SceneQueries.h"
#include "history/LocalDay.h"
#include "platform/backends/sqlite/SqlitePreferenceStore.h"
#include "platform/services/Language.h"
#include "support/MosquittoBroker.h"

namespace e2e {
namespace {

constexpr const char* SETTINGS_PANEL = "Dialogs/SettingsDialog/Panel";

// Where the names of rhymes show: they come from the catalogue, not from the app's texts.
bool HoldsARhymeName(const std::string& path) {
    for (const char* place : {"MediaButton", "CachedVideo", "MostWatched", "UpNext"})
        if (path.find(place) != std::string::npos) return true;
    return false;
}

struct Box {
    double x = 0, y = 0, width = 0, height = 0;
    double right() const { return x + width; }
    double bottom() const { return y + height; }
};

Box BoxOf(const Json& rect) {
    return {rect.value("x", 0.0), rect.value("y", 0.0), rect.value("width", 0.0), rect.value("height", 0.0)};
}

Box Intersection(const Box& a, const Box& b) {
    const double x = std::max(a.x, b.x), y = std::max(a.y, b.y);
    return {x, y, std::max(0.0, std::min(a.right(), b.right()) - x),
            std::max(0.0, std::min(a.bottom(), b.bottom()) - y)};
}

// Less than this (in canvas units, two at the smallest window) is a rounding, not a fault.
constexpr double SLACK = 4;

bool Exceeds(const Box& inner, const Box& outer) {
    return inner.x < outer.x - SLACK || inner.y < outer.y - SLACK || inner.right() > outer.right() + SLACK ||
           inner.bottom() > outer.bottom() + SLACK;
}

bool Overlap(const Box& a, const Box& b) {
    const Box both = Intersection(a, b);
    return both.width > SLACK && both.height > SLACK;
}

std::string Describe(const Box& box) {
    char text[96];
    std::snprintf(text, sizeof text, "(%.0f, %.0f, %.0fx%.0f)", box.x, box.y, box.width, box.height);
    return text;
}

// What floats over a screen on purpose: the toast over the grid, the list of languages
// over the Grown-ups tab. Anything else drawn over a text or a button is a fault.
bool IsOverlay(const std::string& name) { return name == "Toast" || name == "LanguageList"; }

// What a screen shows, in the order it is drawn: its texts where they were drawn, the
// buttons that can be tapped and the overlays, each cut to the masks (scroll views)
// around it; what a mask hides is left out.
struct Shown {
    enum Kind { TEXT, BUTTON, OVERLAY } kind = TEXT;  // a switch counts as a button
    std::string path;
    Box box;                  // for a text, where it was drawn
    size_t order = 0;         // in drawing order
    size_t after = 0;         // the order just past its subtree
    std::string text, cutTo;  // a text, and what was drawn when it was cut with "…"
    Box own, panel;           // a text's own box and the dialog panel it lies on (or the canvas)
    bool rhymeName = false;
};

void Collect(const Json& node, const std::string& at, Box clip, Box panel, std::vector<Shown>& shown) {
    if (!node.value("activeInHierarchy", false)) return;
    const Box box = BoxOf(node["rect"]);
    if (node.value("name", "") == "Panel") panel = box;
    if (!Component(node, "gui::RectMask").is_null()) clip = Intersection(clip, box);
    const Box visible = Intersection(box, clip);
    const size_t first = shown.size();
    auto add = [&](Shown::Kind kind, const Box& where) {
        if (where.width <= 0 || where.height <= 0) return;
        Shown item;
        item.kind = kind;
        item.path = at;
        item.box = where;
        item.order = shown.size();
        shown.push_back(std::move(item));
    };
    // An overlay first: what it holds is drawn on it.
    if (IsOverlay(node.value("name", ""))) add(Shown::OVERLAY, visible);
    const Json text = Component(node, "gui::Text");
    // A shadow lies under its own text on purpose.
    if (!text.is_null() && text.contains("inkRect") && !node.value("name", "").ends_with("Shadow")) {
        add(Shown::TEXT, Intersection(BoxOf(text["inkRect"]), clip));
        if (shown.size() > first) {
            Shown& added = shown.back();
            added.text = text.value("text", "");
            added.cutTo = text.value("drawnText", "");
            added.own = visible;
            added.panel = panel;
            added.rhymeName = HoldsARhymeName(at);
        }
    }
    if (!Component(node, "gui::Button").is_null() || !Component(node, "gui::Toggle").is_null())
        add(Shown::BUTTON, visible);
    for (const Json& child : node.value("children", Json::array()))
        Collect(child, at + "/" + child.value("name", ""), clip, panel, shown);
    for (size_t i = first; i < shown.size(); ++i)
        if (shown[i].path == at) shown[i].after = shown.size();
}

bool Contains(const Box& outer, const Box& inner) {
    return inner.x >= outer.x - SLACK && inner.y >= outer.y - SLACK &&
           inner.right() <= outer.right() + SLACK && inner.bottom() <= outer.bottom() + SLACK;
}

// Whether `over`, drawn after `under`, lies on an overlay drawn after `under` (and not a
// part of it) that covers where the two meet.
bool OnTopOf(const std::vector<Shown>& shown, const Shown& over, const Shown& under) {
    const Box meet = Intersection(over.box, under.box);
    for (const Shown& cover : shown)
        if (cover.kind == Shown::OVERLAY && cover.order >= under.after && cover.order <= over.order &&
            over.order < cover.after && !(under.order >= cover.order && under.order < cover.after) &&
            Contains(cover.box, meet))
            return true;
    return false;
}

// The part of the tree that is in front: the topmost open dialog, the break screen, the
// open player, or else the main screen.
std::pair<const Json*, std::string> Front(const Json& tree) {
    static const Json NONE = Json::array();
    auto children = [](const Json& node, const char* key) -> const Json& {
        return node.contains(key) ? node[key] : NONE;
    };
    const Json* canvas = nullptr;
    for (const Json& root : children(tree, "roots")) {
        const std::string name = root.value("name", "");
        if (!root.value("activeInHierarchy", false)) continue;
        if (name == "Canvas") canvas = &root;
        if (name == "BreakScreen") return {&root, name};
    }
    for (const Json& root : children(tree, "roots")) {
        if (root.value("name", "") != "Dialogs") continue;
        const Json* top = nullptr;
        for (const Json& dialog : children(root, "children"))
            if (dialog.value("activeInHierarchy", false) && dialog.value("name", "") != "Overlay")
                top = &dialog;
        if (top) return {top, "Dialogs/" + top->value("name", "")};
    }
    if (!canvas) return {nullptr, ""};
    const double width = BoxOf((*canvas)["rect"]).width;
    for (const Json& child : children(*canvas, "children"))
        if (child.value("name", "") == "VideoPlayer" && BoxOf(child["rect"]).width >= 0.99 * width)
            return {&child, "Canvas/VideoPlayer"};
    return {canvas, "Canvas"};
}

// Every fault of the texts in front: cut with "…" (but a rhyme's name, which may), drawn
// beyond its own box or its panel, or over another text or a button it is not part of.
// What an overlay covers whole is hidden and checked no further.
std::vector<std::string> Faults(const Json& tree) {
    std::vector<std::string> faults;
    const auto [front, path] = Front(tree);
    if (!front) return {"nothing is shown"};
    Box whole{0, 0, 1e9, 1e9};
    for (const Json& root : tree["roots"])
        if (root.value("name", "") == "Canvas") whole = BoxOf(root["rect"]);
    std::vector<Shown> all;
    Collect(*front, path, whole, whole, all);
    // Whether `cover` is an overlay drawn after `item` that is neither part of it nor holds it.
    auto apart = [](const Shown& item, const Shown& cover) {
        return cover.kind == Shown::OVERLAY && cover.order > item.order && cover.order >= item.after &&
               !(item.order >= cover.order && item.order < cover.after);
    };
    std::vector<const Shown*> shown;
    for (const Shown& item : all)
        if (item.kind != Shown::OVERLAY && std::none_of(all.begin(), all.end(), [&](const Shown& cover) {
                return apart(item, cover) && Contains(cover.box, item.box);
            }))
            shown.push_back(&item);
    auto quoted = [](const Shown& item) {
        return item.kind == Shown::TEXT ? item.path + ": \"" + item.text + "\" " + Describe(item.box)
                                        : "the button " + item.path + " " + Describe(item.box);
    };
    for (const Shown* text : shown) {
        if (text->kind != Shown::TEXT) continue;
        if (!text->cutTo.empty() && !text->rhymeName)
            faults.push_back(quoted(*text) + " shown as \"" + text->cutTo + "\"");
        if (Exceeds(text->box, text->own))
            faults.push_back(quoted(*text) + " is drawn beyond its box " + Describe(text->own));
        else if (Exceeds(text->box, text->panel))
            faults.push_back(quoted(*text) + " is drawn beyond its panel " + Describe(text->panel));
        for (const Shown* other : shown) {
            if (other == text || (other->kind == Shown::TEXT && other->order < text->order)) continue;
            // A text on a button is its label.
            if (other->kind == Shown::BUTTON && text->order >= other->order && text->order < other->after)
                continue;
            if (!Overlap(text->box, other->box)) continue;
            const bool textOver = text->order > other->order;
            if (OnTopOf(all, textOver ? *text : *other, textOver ? *other : *text)) continue;
            faults.push_back(quoted(*text) + " overlaps " + quoted(*other));
        }
    }
    return faults;
}

// The code of the language whose texts are longest, counted in characters.
std::string LongestLanguage() {
    std::string longest;
    size_t most = 0;
    for (const services::Language::Choice& choice : services::Language::Choices()) {
        services::Language language(fs::path(RHYMES_BINARY_DIR) / "locale", nullptr);
        language.Set(choice.code);
        size_t length = 0;
        for (const char* text :
             {"Grown-ups: tap these numbers", "Delete all videos", "Autoplay", "Privacy policy",
              "Terms of use", "Resume videos", "Minutes this week", "Clear history",
              "No videos on this device yet", "Are you sure you want to delete all videos?",
              "Please type a message first", "Tell us what you think", "Do you like our rhymes?"})
            for (unsigned char c : language.Text(text)) length += (c & 0xC0) != 0x80;
        if (length > most) most = length, longest = choice.code;
    }
    return longest;
}

struct Shape {
    std::string language;
    int width, height;
};

void PrintTo(const Shape& shape, std::ostream* out) {
    *out << shape.language << " at " << shape.width << "x" << shape.height;
}

class TextFit : public E2eTest, public ::testing::WithParamInterface<Shape> {
protected:
    // Lets the screen settle and draw, then notes every fault of the texts in front.
    void Check(AppSession& app, const std::string& screen) {
        ASSERT_TRUE(app.Send("wait 0.6").value("ok", false));
        const Json answer = app.Send("dump");
        ASSERT_TRUE(answer.value("ok", false)) << answer.dump();
        for (const std::string& fault : Faults(answer["tree"]))
            ADD_FAILURE() << GetParam().language << " at " << GetParam().width << "x" << GetParam().height
                          << ", " << screen << ": " << fault;
    }

    void Tap(AppSession& app, const std::string& path) {
        ASSERT_TRUE(app.Send("tap " + path).value("ok", false)) << path;
    }

    // Taps the close button of the dialog in front and waits until it is gone.
    void Close(AppSession& app, const std::string& dialog) {
        ASSERT_NO_FATAL_FAILURE(Tap(app, dialog + "/Panel/Close"));
        ASSERT_TRUE(WaitUntil(app, 2, [&] { return !IsActive(app, dialog); })) << dialog << " stayed open";
    }

    LaunchOptions Options() const {
        LaunchOptions options;
        options.arguments = {"--size",
                             std::to_string(GetParam().width) + "x" + std::to_string(GetParam().height)};
        options.environment = {{"LANGUAGE", GetParam().language}};
        return options;
    }

    std::string Text(const std::string& source) const {
        services::Language language(fs::path(RHYMES_BINARY_DIR) / "locale", nullptr);
        language.Set(GetParam().language);
        return language.Text(source);
    }
};

TEST_P(TextFit, EveryScreenShowsEveryTextWholeInItsBoxAndClearOfTheOthers) {
    {
        support::MosquittoBroker broker;
        fs::create_directories(data());
        std::ofstream(data() / "push.json") << R"({"host": "127.0.0.1", "port": )" << broker.port() << "}";
        AppSession app(data(), Options());
        ASSERT_TRUE(app.Send("wait 2").value("ok", false)) << app.errors();
        ASSERT_NO_FATAL_FAILURE(Check(app, "the grid"));
        ASSERT_NO_FATAL_FAILURE(Tap(app, Button(0)));
        ASSERT_NO_FATAL_FAILURE(Check(app, "the grid with a download's toast"));
        ASSERT_TRUE(WaitUntil(app, 20, [&] { return Status(app, 0) == PLAY; })) << "the download did not end";
        ASSERT_NO_FATAL_FAILURE(Tap(app, Button(0)));
        auto playerOpen = [&] {
            return Fields(app, PLAYER_SCREEN, "VideoSceneUIManager").value("opened", false);
        };
        ASSERT_TRUE(WaitUntilRealTime(app, 30, playerOpen)) << "the player did not open";
        ASSERT_NO_FATAL_FAILURE(Check(app, "the player"));
        ASSERT_TRUE(app.Send("press Escape").value("ok", false));
        ASSERT_TRUE(WaitUntil(app, 2, [&] { return !playerOpen(); })) << "the player did not close";

        ASSERT_NO_FATAL_FAILURE(Tap(app, "Canvas/MainInteractables/Settings"));
        ASSERT_TRUE(WaitUntil(app, 2, [&] { return IsActive(app, GATE); }));
        ASSERT_NO_FATAL_FAILURE(Check(app, "the gate"));
        const int pin = Fields(app, GATE, "ui::dialogs::ParentalDialog").value("verificationPin", 0);
        for (char digit : std::to_string(pin == 999 ? 111 : pin + (pin % 10 == 9 ? -1 : 1)))
            ASSERT_NO_FATAL_FAILURE(Tap(app, std::string(GATE) + "/Panel/Key" + digit));
        ASSERT_NO_FATAL_FAILURE(Check(app, "the gate saying try again"));
        ASSERT_TRUE(app.Send("wait 1").value("ok", false));
        ASSERT_NO_FATAL_FAILURE(PassGate(app));
        ASSERT_TRUE(WaitUntil(app, 2, [&] { return IsActive(app, SETTINGS); }));
        ASSERT_NO_FATAL_FAILURE(Check(app, "the Settings tab"));
        ASSERT_NO_FATAL_FAILURE(Tap(app, std::string(SETTINGS_PANEL) + "/OthersTab"));
        ASSERT_NO_FATAL_FAILURE(Check(app, "the Others tab"));
        ASSERT_NO_FATAL_FAILURE(Tap(app, std::string(SETTINGS_PANEL) + "/GrownUpsTab"));
        ASSERT_NO_FATAL_FAILURE(Check(app, "the Grown-ups tab"));
        ASSERT_NO_FATAL_FAILURE(
            Tap(app, std::string(SETTINGS_PANEL) + "/GrownUpsPanel/Scroll/Content/Language"));
        ASSERT_NO_FATAL_FAILURE(Check(app, "the list of languages"));

        ASSERT_NO_FATAL_FAILURE(Tap(app, std::string(SETTINGS_PANEL) + "/SettingsTab"));
        ASSERT_NO_FATAL_FAILURE(Tap(app, std::string(SETTINGS_PANEL) + "/SettingsPanel/DeleteAllVideos"));
        ASSERT_TRUE(WaitUntil(app, 2, [&] { return IsActive(app, GENERIC); }));
        ASSERT_NO_FATAL_FAILURE(Check(app, "the question before deleting"));
        const std::string cancel = ButtonLabelled(app, GENERIC, Text("Cancel"));
        ASSERT_FALSE(cancel.empty());
        ASSERT_NO_FATAL_FAILURE(Tap(app, cancel));

        ASSERT_NO_FATAL_FAILURE(OpenSettings(app));
        ASSERT_NO_FATAL_FAILURE(Tap(app, std::string(SETTINGS_PANEL) + "/OthersTab"));
        ASSERT_NO_FATAL_FAILURE(Tap(app, std::string(SETTINGS_PANEL) + "/OthersPanel/Feedback"));
        ASSERT_TRUE(WaitUntil(app, 2, [&] { return IsActive(app, "Dialogs/FeedbackDialog"); }));
        ASSERT_NO_FATAL_FAILURE(Check(app, "the feedback form"));
        ASSERT_NO_FATAL_FAILURE(Tap(app, "Dialogs/FeedbackDialog/Panel/Submit"));
        ASSERT_NO_FATAL_FAILURE(Check(app, "the feedback form asking for a message"));
        ASSERT_NO_FATAL_FAILURE(Close(app, "Dialogs/FeedbackDialog"));

        ASSERT_NO_FATAL_FAILURE(Tap(app, "Canvas/MainInteractables/RateUs"));
        ASSERT_NO_FATAL_FAILURE(PassGate(app));
        ASSERT_TRUE(WaitUntil(app, 2, [&] { return IsActive(app, "Dialogs/RateUsDialog"); }));
        ASSERT_NO_FATAL_FAILURE(Check(app, "the rate-us question"));
        ASSERT_NO_FATAL_FAILURE(Close(app, "Dialogs/RateUsDialog"));

        ASSERT_NO_FATAL_FAILURE(Tap(app, "Canvas/MainInteractables/MoreApps"));
        ASSERT_NO_FATAL_FAILURE(PassGate(app));
        ASSERT_TRUE(WaitUntil(app, 2, [&] { return IsActive(app, "Dialogs/PromoDialog"); }));
        ASSERT_NO_FATAL_FAILURE(Check(app, "the more-apps list"));
        ASSERT_NO_FATAL_FAILURE(Close(app, "Dialogs/PromoDialog"));

        // The app subscribes on its own network thread: publish until the question shows.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        bool shown = false;
        while (!shown && std::chrono::steady_clock::now() < giveUp) {
            ASSERT_TRUE(broker.Publish("qb_all", R"({"data":{"update":"9.9"}})"));
            shown = app.Send(std::string("waitfor active ") + GENERIC + " 0.5").value("ok", false);
        }
        ASSERT_TRUE(shown) << "no dialog after the update message\n" << app.errors();
        ASSERT_NO_FATAL_FAILURE(Check(app, "the update question of a push message"));
        const std::string no = ButtonLabelled(app, GENERIC, Text("No"));
        ASSERT_FALSE(no.empty());
        ASSERT_NO_FATAL_FAILURE(Tap(app, no));

        ASSERT_NO_FATAL_FAILURE(Tap(app, "Canvas/MainInteractables/Quit"));
        ASSERT_NO_FATAL_FAILURE(PassGate(app));
        ASSERT_TRUE(WaitUntil(app, 2, [&] { return IsActive(app, GENERIC); }));
        ASSERT_NO_FATAL_FAILURE(Check(app, "the quit question"));
        app.Send("quit");
        EXPECT_EQ(app.Finish(), 0);
    }
    {
        // Today's fifteen minutes used up: the break screen, and the grown-ups' choice on it.
        fs::remove(data() / "push.json");
        auto opened = backends::SqlitePreferenceStore::Open(data());
        ASSERT_TRUE(opened) << opened.error().message;
        (*opened)->SetInt("screen_time_day", history::LocalDay(std::chrono::system_clock::now()));
        (*opened)->SetInt("screen_time_seconds", 15 * 60);
        (*opened)->SetInt("screen_time_limit", 15);
        (*opened)->Save();
    }
    AppSession app(data(), Options());
    ASSERT_TRUE(app.Send("wait 2").value("ok", false)) << app.errors();
    ASSERT_TRUE(WaitUntil(app, 2, [&] { return IsActive(app, "BreakScreen"); }));
    ASSERT_NO_FATAL_FAILURE(Check(app, "the break screen"));
    ASSERT_NO_FATAL_FAILURE(Tap(app, "BreakScreen/GrownUps"));
    ASSERT_NO_FATAL_FAILURE(PassGate(app));
    ASSERT_TRUE(WaitUntil(app, 2, [&] { return IsActive(app, GENERIC); }));
    ASSERT_NO_FATAL_FAILURE(Check(app, "the grown-ups' choice at the limit"));
    app.Send("quit");
    EXPECT_EQ(app.Finish(), 0);
}

// The pseudo-language, the longest real language and the one that runs right to left, in
// the smallest window and a wide one.
std::vector<Shape> Shapes() {
    std::vector<Shape> shapes;
    for (const std::string& language : {std::string("en_XA"), LongestLanguage(), std::string("ar")})
        for (auto [width, height] : {std::pair{640, 480}, std::pair{1280, 720}})
            shapes.push_back({language, width, height});
    return shapes;
}

INSTANTIATE_TEST_SUITE_P(LongTexts, TextFit, ::testing::ValuesIn(Shapes()), [](const auto& info) {
    return info.param.language + "_" + std::to_string(info.param.width) + "x" +
           std::to_string(info.param.height);
});

}  // namespace
}  // namespace e2e
