/*
 * Drives a World through creation, activation, reparenting, destruction and scene loads, and
 * checks which component hooks run, in what order, and what can still be found afterwards. Most
 * tests add Recorder components that append entries like "a.Awake" to the fixture's log or log2,
 * then compare the whole list, so an extra, missing or reordered call fails. Awake and OnEnable
 * can arrive inside AddComponent or SetActive, while Start and Update need a call to Frames; where
 * a test reads or clears the log therefore matters.
 */
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>

#include "EngineFixture.h"

namespace engine_test {
namespace {

using engine::SceneObject;

// The first frame gives both Start and Update, the second only Update. Switching off and on
// repeats OnDisable and OnEnable but not Awake or Start, and destroying an enabled component sends
// OnDisable before OnDestroy.
TEST_F(EngineTest, HooksRunInOrderAcrossALifetime) {
    SceneObject& object = world.CreateObject("A");
    auto& recorder = object.AddComponent<Recorder>(log, "a");
    recorder.recordUpdates = true;
    // No frame has run yet, so both hooks must have come from AddComponent itself.
    EXPECT_EQ(log, (Log{"a.Awake", "a.OnEnable"}));

    Frames(2);
    object.SetActive(false);
    object.SetActive(true);
    Frames(1);
    world.Destroy(object);
    Frames(1);
    EXPECT_EQ(log, (Log{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.Update", "a.OnDisable",
                        "a.OnEnable", "a.Update", "a.OnDisable", "a.OnDestroy"}));
}

// Awake depends on the whole chain of parents: the child is active itself, but its parent is not,
// so even a frame gives it no hook. recordUpdates stays unset here, which keeps Update out of the
// expected lists.
TEST_F(EngineTest, InactiveObjectWaitsForActivationBeforeAwake) {
    SceneObject& parent = world.CreateObject("P");
    parent.SetActive(false);
    SceneObject& child = world.CreateObject("C", &parent);
    child.AddComponent<Recorder>(log, "c");
    Frames(1);
    EXPECT_TRUE(log.empty());

    parent.SetActive(true);
    Frames(1);
    EXPECT_EQ(log, (Log{"c.Awake", "c.OnEnable", "c.Start"}));

    // A disabled component is awake but neither enabled nor started.
    auto& disabled = world.CreateObject("D").AddComponent<Recorder>(log2, "d");
    // AddComponent has already enabled the component, so OnDisable is logged. Start is then held
    // back until the first frame after it is enabled again.
    disabled.SetEnabled(false);
    Frames(1);
    EXPECT_EQ(log2, (Log{"d.Awake", "d.OnEnable", "d.OnDisable"}));
    disabled.SetEnabled(true);
    Frames(1);
    EXPECT_EQ(log2, (Log{"d.Awake", "d.OnEnable", "d.OnDisable", "d.OnEnable", "d.Start"}));
}

// Awake may look for objects built later in the same template.
class FindsSibling : public engine::Component {
public:
    bool sawSibling = false;

protected:
    // Goes through the parent because "Later" is a sibling. If Awake ran straight from
    // AddComponent, as it does on an active object outside a template, "Later" would not exist yet
    // and the flag would stay false.
    void Awake() override { sawSibling = gameObject().parent()->Find("Later") != nullptr; }
};

// Instantiate has to hold Awake back until the builder function returns. The builder adds the
// component between creating "Early" and "Later" to make a premature Awake visible.
TEST_F(EngineTest, TemplateAwakesAfterTheWholeTreeExists) {
    SceneObject& canvas = world.CreateObject("Canvas");
    engine::Template button = engine::MakeTemplate("Button", [](SceneObject& root) {
        root.world().CreateObject("Early", &root).AddComponent<FindsSibling>();
        root.world().CreateObject("Later", &root);
    });
    SceneObject& made = world.Instantiate(button, canvas);
    EXPECT_EQ(made.parent(), &canvas);
    EXPECT_TRUE(made.Find("Early")->GetComponent<FindsSibling>()->sawSibling);
}

// Destroying a parent must empty the handles to it, to its child and to the child's component
// before any frame runs, although memory is released later.
TEST_F(EngineTest, HandlesReadAbsentAtOnceAfterDestroy) {
    SceneObject& parent = world.CreateObject("P");
    SceneObject& child = world.CreateObject("C", &parent);
    auto& host = child.AddComponent<Host>();
    engine::Handle<SceneObject> parentHandle = parent.handle();
    engine::Handle<SceneObject> childHandle = child.handle();
    engine::Handle<Host> hostHandle = host.handle<Host>();
    // A handle converted to the base type follows the same component, so it must turn absent
    // together with hostHandle.
    engine::Handle<engine::Component> asBase = hostHandle;
    ASSERT_TRUE(childHandle && hostHandle && asBase);

    world.Destroy(parent);
    EXPECT_FALSE(parentHandle);
    EXPECT_FALSE(childHandle);
    EXPECT_EQ(hostHandle.Get(), nullptr);
    EXPECT_FALSE(asBase);
    EXPECT_EQ(world.Find("P"), nullptr);
    Frames(1);  // memory released; the handles still answer
    EXPECT_FALSE(childHandle);

    // Destroying one component leaves its object alive: the component's handle and GetComponent
    // report nothing, while the object's own handle still holds.
    SceneObject& other = world.CreateObject("O");
    auto& component = other.AddComponent<Host>();
    engine::Handle<Host> componentHandle(component);
    world.DestroyComponent(component);
    EXPECT_FALSE(componentHandle);
    EXPECT_EQ(other.GetComponent<Host>(), nullptr);
    EXPECT_TRUE(other.handle());
}

// A's Update destroys B while the same frame still has B's Update ahead of it. B must get its
// closing hooks and no further Update.
TEST_F(EngineTest, DestroyDuringUpdateIsSafeForLaterComponents) {
    class Killer : public engine::Component {
    public:
        SceneObject* victim = nullptr;

    protected:
        void Update() override {
            if (victim) world().Destroy(*victim);
            // Forgets the object just destroyed, so another Update would not dereference a stale
            // pointer.
            victim = nullptr;
        }
    };
    SceneObject& a = world.CreateObject("A");
    SceneObject& b = world.CreateObject("B");
    auto& recorder = b.AddComponent<Recorder>(log, "b");
    recorder.recordUpdates = true;
    // Gets B's Awake, OnEnable, Start and first Update over with, so that after the clear the log
    // holds only what the destruction causes.
    Frames(1);
    log.clear();
    // Setting victim after AddComponent is early enough, because Update runs only in the next
    // frame.
    a.AddComponent<Killer>().victim = &b;
    Frames(1);  // A comes first: B never updates again
    EXPECT_EQ(log, (Log{"b.OnDisable", "b.OnDestroy"}));
}

TEST_F(EngineTest, SceneReloadKeepsPersistentObjectsAndRebuildsTheRest) {
    int builds = 0;
    world.RegisterScene("Start", [&](engine::Scene& scene) {
        SceneObject& hub = scene.CreateObject("Hub");
        hub.AddComponent<Recorder>(log, "hub");
        // Takes the hub out of its scene, so its scene() is null later on and loading "Main" does
        // not destroy it.
        scene.world().DontDestroyOnLoad(hub);
    });
    world.RegisterScene("Main", [&](engine::Scene& scene) {
        // Numbers each build, so the log tells the old grid ("grid1") from its replacement
        // ("grid2").
        ++builds;
        SceneObject& canvas = scene.CreateObject("Canvas");
        scene.CreateObject("Grid", &canvas).AddComponent<Recorder>(log, "grid" + std::to_string(builds));
    });
    std::vector<std::string> loaded;
    world.sceneLoaded += [&](engine::Scene& scene) {
        loaded.push_back(scene.name());
        log.push_back("loaded " + scene.name());
    };

    ASSERT_TRUE(world.LoadScene("Start"));
    ASSERT_TRUE(world.LoadScene("Main"));
    SceneObject* hub = world.Find("Hub");
    engine::Handle<SceneObject> firstGrid = world.Find("Canvas/Grid")->handle();
    EXPECT_EQ(hub->scene(), nullptr);
    EXPECT_EQ(world.Find("Canvas")->scene(), world.ActiveScene());

    log.clear();
    ASSERT_TRUE(world.LoadScene("Main"));
    // The same pointer is expected: the hub is kept, not rebuilt, and it logs nothing during the
    // reload.
    EXPECT_EQ(world.Find("Hub"), hub);
    EXPECT_FALSE(firstGrid);
    EXPECT_NE(world.Find("Canvas/Grid"), nullptr);
    // The two roots are the kept Hub and the new Canvas; a third would mean that the old Canvas
    // survived.
    EXPECT_EQ(world.Roots().size(), 2u);
    // The old scene is torn down completely before the new one wakes, and sceneLoaded fires last,
    // when the new objects are already enabled.
    EXPECT_EQ(log,
              (Log{"grid1.OnDisable", "grid1.OnDestroy", "grid2.Awake", "grid2.OnEnable", "loaded Main"}));
    EXPECT_EQ(loaded, (std::vector<std::string>{"Start", "Main", "Main"}));

    // An unknown scene name returns false and leaves the active scene in place.
    EXPECT_FALSE(world.LoadScene("Missing"));
    EXPECT_EQ(world.ActiveScene()->name(), "Main");
}

// A scene component that reloads its own scene from Update, as "delete all videos" does.
class Reloader : public engine::Component {
public:
    explicit Reloader(Log& log) : _log(log) {}

protected:
    void Start() override {
        // The log is passed as a parameter, not captured: a coroutine keeps its parameters in its
        // own frame, but the captures live in the lambda object, which is gone after this
        // statement.
        StartCoroutine([](Log& log) -> engine::Task {
            // The wait of 100 seconds cannot end within this test, so "task guard" is logged only
            // when the reload destroys the suspended task.
            engine::ScopeGuard guard([&] { log.push_back("task guard"); });
            co_await engine::WaitForSeconds{100};
        }(_log));
    }
    void Update() override {
        _log.push_back("reloading");
        world().LoadScene("Main");
        _log.push_back("reloaded");  // this component is gone, its memory is not
    }

private:
    Log& _log;
};

// Starts run before updates, so later1 starts, then Root's Update reloads and later1 never
// updates. The replacement wakes inside LoadScene but gets its Start and first Update only in the
// following frame.
TEST_F(EngineTest, SceneReloadFromInsideAFrame) {
    int builds = 0;
    world.RegisterScene("Main", [&](engine::Scene& scene) {
        SceneObject& root = scene.CreateObject("Root");
        // Only the first build gets a Reloader; otherwise every frame would reload again. The
        // increment happens here, so the name below is "later1" in the first build and "later2" in
        // the second.
        if (builds++ == 0) root.AddComponent<Reloader>(log);
        auto& later =
            scene.CreateObject("Later").AddComponent<Recorder>(log, "later" + std::to_string(builds));
        later.recordUpdates = true;
    });
    world.LoadScene("Main");
    Frames(1);
    EXPECT_EQ(log,
              (Log{"later1.Awake", "later1.OnEnable", "later1.Start", "reloading", "task guard",
                   "later1.OnDisable", "later1.OnDestroy", "later2.Awake", "later2.OnEnable", "reloaded"}));
    log.clear();
    Frames(1);
    EXPECT_EQ(log, (Log{"later2.Start", "later2.Update"}));
    EXPECT_EQ(world.Roots().size(), 2u);
}

// An index in brackets counts only siblings of the same name. Content's children alternate between
// MediaButton and Spacer, so MediaButton[3] is child 6 and MediaButton[1] is child 2.
TEST_F(EngineTest, FindUsesNamesAndSiblingIndices) {
    SceneObject& canvas = world.CreateObject("Canvas");
    SceneObject& content = world.CreateObject("Content", &world.CreateObject("Grid", &canvas));
    for (int i = 0; i < 4; ++i) {
        SceneObject& button = world.CreateObject("MediaButton", &content);
        world.CreateObject("Name", &button).transform.anchoredPosition = {float(i), 0};
        world.CreateObject("Spacer", &content);
    }
    content.child(2)->SetActive(false);  // inactive objects are found too

    struct Case {
        const char* path;
        SceneObject* expected;
    };
    // No index means the first match, and a leading slash is accepted. An index past the end, a
    // malformed index, an empty segment and an empty path all give null.
    const Case cases[] = {
        {"Canvas/Grid/Content/MediaButton[3]/Name", content.child(6)->child(0)},
        {"Canvas/Grid/Content/MediaButton/Name", content.child(0)->child(0)},
        {"Canvas/Grid/Content/MediaButton[0]", content.child(0)},
        {"Canvas/Grid/Content/MediaButton[1]", content.child(2)},
        {"/Canvas", &canvas},
        {"Canvas/Grid/Content/MediaButton[4]", nullptr},
        {"Canvas/Missing", nullptr},
        {"Canvas/Grid/Content/MediaButton[x]", nullptr},
        {"Canvas/Grid/Content/MediaButton[", nullptr},
        {"Canvas//Grid", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) EXPECT_EQ(world.Find(c.path), c.expected) << c.path;
    // Find on an object resolves the path from its children, so "Canvas" is not part of it.
    EXPECT_EQ(canvas.Find("Grid/Content"), &content);
}

class Labelled : public engine::Component {
public:
    // The key lands in the component's own entry of the dump, beside its "type".
    void Describe(nlohmann::json& out) const override { out["text"] = "Hello"; }
};

TEST_F(EngineTest, DumpDescribesTheTree) {
    SceneObject& canvas = world.CreateObject("Canvas");
    canvas.transform.Stretch();
    SceneObject& label = world.CreateObject("Label", &canvas);
    label.transform.sizeDelta = {200, 50};
    label.AddComponent<Labelled>();
    label.SetActive(false);

    const nlohmann::json dump = world.Dump();
    ASSERT_EQ(dump["roots"].size(), 1u);
    const nlohmann::json& node = dump["roots"][0]["children"][0];
    EXPECT_EQ(node["name"], "Label");
    EXPECT_EQ(node["active"], false);
    // 540 + 200 / 2 is 640 and 335 + 50 / 2 is 360, so the label is centred on (640, 360). Being
    // inactive does not keep it from having a rect.
    EXPECT_EQ(node["rect"], (nlohmann::json{{"x", 540.0}, {"y", 335.0}, {"width", 200.0}, {"height", 50.0}}));
    // The type is the fully qualified name, so moving Labelled to another namespace changes this
    // string.
    EXPECT_EQ(node["components"][0]["type"], "engine_test::(anonymous namespace)::Labelled");
    EXPECT_EQ(node["components"][0]["text"], "Hello");
    EXPECT_EQ(world.Dump(&label)["name"], "Label");
}

// The second call with true repeats the current state and logs nothing. B is inactive and gets no
// call, and components hear of a change before the event's subscribers do.
TEST_F(EngineTest, PauseReachesActiveComponentsThenTheEvent) {
    world.CreateObject("A").AddComponent<Recorder>(log, "a");
    world.CreateObject("B").AddComponent<Recorder>(log, "b");
    world.Find("B")->SetActive(false);
    world.applicationPause += [&](bool paused) { log.push_back(paused ? "event pause" : "event resume"); };
    log.clear();
    world.SetApplicationPaused(true);
    world.SetApplicationPaused(true);
    world.SetApplicationPaused(false);
    EXPECT_EQ(log, (Log{"a.Pause", "event pause", "a.Resume", "event resume"}));
}

// The object's own active flag never changes; moving it under an inactive parent and back out is
// enough to send OnDisable and OnEnable. Awake is not repeated.
TEST_F(EngineTest, ReparentingUnderAnInactiveParentDisables) {
    SceneObject& hidden = world.CreateObject("Hidden");
    hidden.SetActive(false);
    SceneObject& object = world.CreateObject("O");
    object.AddComponent<Recorder>(log, "o");
    object.SetParent(&hidden);
    EXPECT_EQ(world.Find("Hidden/O"), &object);
    object.SetParent(&object);  // refused
    EXPECT_EQ(object.parent(), &hidden);
    object.SetParent(nullptr);
    EXPECT_EQ(log, (Log{"o.Awake", "o.OnEnable", "o.OnDisable", "o.OnEnable"}));
}

// Switches its second tab off and its first on as it goes, as a tabbed dialog does.
class BackToFirstTab : public engine::Component {
protected:
    // Runs while the dialog is being switched off, so it changes the children's own flags in the
    // middle of that pass.
    void OnDisable() override {
        gameObject().child(1)->SetActive(false);
        gameObject().child(0)->SetActive(true);
    }
};

// The second tab must get exactly one OnDisable, although both the dialog and the hook switch it
// off. The first tab's flag is turned on under an inactive dialog, so its OnEnable waits until the
// dialog returns. The second then stays off until it is switched on itself.
TEST_F(EngineTest, AChildSwitchedOffWhileItsParentGoesStillStopsAndStartsAgainWithIt) {
    SceneObject& dialog = world.CreateObject("Dialog");
    SceneObject& first = world.CreateObject("First", &dialog);
    first.AddComponent<Recorder>(log, "first");
    first.SetActive(false);
    world.CreateObject("Second", &dialog).AddComponent<Recorder>(log2, "second");
    dialog.AddComponent<BackToFirstTab>();
    Frames(1);
    log.clear();
    log2.clear();

    dialog.SetActive(false);
    EXPECT_EQ(log2, (Log{"second.OnDisable"}));
    EXPECT_TRUE(log.empty());
    dialog.SetActive(true);
    EXPECT_EQ(log, (Log{"first.OnEnable"}));
    dialog.child(1)->SetActive(true);
    EXPECT_EQ(log2, (Log{"second.OnDisable", "second.OnEnable"}));
}

// Destroying an older world must not disturb the current one. When the newest goes, the fixture's
// world takes over, because the middle one is already gone.
TEST_F(EngineTest, TheNewestLiveWorldIsTheCurrentOne) {
    EXPECT_EQ(&engine::World::Current(), &world);
    auto middle = std::make_unique<engine::World>(std::make_unique<engine::SimulatedClock>());
    auto newest = std::make_unique<engine::World>(std::make_unique<engine::SimulatedClock>());
    EXPECT_EQ(&engine::World::Current(), newest.get());
    middle.reset();  // out of order
    EXPECT_EQ(&engine::World::Current(), newest.get());
    newest.reset();
    EXPECT_EQ(&engine::World::Current(), &world);
}

}  // namespace
}  // namespace engine_test
