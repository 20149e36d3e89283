// The engine: owns the scene objects, the scenes, the clock, the input state and the
// task scheduler, and runs one frame at a time (RunFrame). One World per app run;
// World::Current() is the running one. Everything here runs on the main thread.
//
// Destroying an object runs OnDisable and OnDestroy at once and makes its handles read
// as absent at once; its memory is released at the end of the frame, so code still
// holding a raw pointer during the frame does not crash.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Clock.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Input.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/TaskScheduler.h"
#include "platform/engine/Template.h"
#include "platform/engine/Time.h"

namespace engine {

class World {
public:
    // A world is the current one from its construction on, until a newer one is made;
    // once it is destroyed, the newest world still alive is current again.
    explicit World(std::unique_ptr<IClock> clock = std::make_unique<RealClock>());
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& Current();

    // A new active object, last child of `parent` or a root of the active scene.
    SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
    // Clones a template under `parent`; Awake/OnEnable run after the whole tree exists.
    SceneObject& Instantiate(const Template& objectTemplate, SceneObject& parent);
    void Destroy(SceneObject& object);
    void DestroyComponent(Component& component);
    // Marks the object's root to survive scene loads.
    void DontDestroyOnLoad(SceneObject& object);

    void RegisterScene(std::string name, SceneBuilder builder);
    // Destroys every non-persistent object, builds the named scene, runs Awake/OnEnable
    // over it, then raises sceneLoaded. False (and nothing changes) for an unknown name
    // or while another scene is being built.
    bool LoadScene(const std::string& name);
    Scene* ActiveScene() const { return _activeScene.get(); }
    Event<Scene&> sceneLoaded;

    // A path of names from a root joined by "/"; "Name[i]" picks the i-th (from 0) of
    // the siblings called Name. Inactive objects are found too.
    SceneObject* Find(std::string_view path) const;
    std::vector<SceneObject*> Roots() const;
    // The tree (or the subtree at `root`): name, active, activeInHierarchy, rect in
    // reference pixels, components with their Describe() fields, children.
    nlohmann::json Dump(const SceneObject* root = nullptr) const;

    // The canvas that root objects fill, in reference pixels: the 1280x720 reference grown
    // along one axis to the window's shape. The frame loop sets it before each frame.
    Vec2 canvasSize() const { return _canvasSize; }
    void SetCanvasSize(Vec2 size) { _canvasSize = size; }
    // Every placement mirrored, as a right-to-left language reads (see RectTransform); a
    // change shows from the next layout on, nothing is rebuilt.
    bool rightToLeft() const { return _rightToLeft; }
    void SetRightToLeft(bool rightToLeft) { _rightToLeft = rightToLeft; }

    Time& time() { return _time; }
    const Time& time() const { return _time; }
    Input& input() { return _input; }
    const Input& input() const { return _input; }
    TaskScheduler& scheduler() { return _scheduler; }

    // One frame. The order of work, in full:
    //   1. time advances; input was already fed for this frame; frameStarted's handlers
    //      run (services that hand results to the main thread drain their queues here),
    //   2. Start for components in their first active frame,
    //   3. Update for every active and enabled component,
    //   4. tasks and invokes that are due,
    //   5. tasks waiting for the end of the frame,
    //   6. the render hook,
    //   7. release of objects destroyed during the frame, and the input frame ends.
    void RunFrame();
    Event<> frameStarted;
    std::function<void()> renderHook;

    // A change of screen: the player opened or closed, a dialog shown or closed. A press
    // that began before it, or within SCREEN_CHANGE_GUARD seconds of real time after it,
    // activates nothing (the event system's rule), so a quick second tap never lands on
    // whatever the change uncovered.
    static constexpr double SCREEN_CHANGE_GUARD = 0.3;
    void ScreenChanged();
    int64_t screenChanges() const { return _screenChanges; }
    // Real seconds since start before which a new press activates nothing.
    double pressesIgnoredUntil() const { return _pressesIgnoredUntil; }
    // Between frames the loop may sleep; these tell it how long. A component whose picture
    // moves by itself (an animation, a scroll coasting, particles) asks for the next frame
    // from its Update; the request lasts until that frame begins.
    void RequestFrame() { _frameRequested = true; }
    // Real seconds from now until the next frame is due: 0 when one was requested, a task
    // waits for the next frame or polls, or the update list changed; the nearest sleeping
    // task or invoke otherwise; infinity when nothing is pending. Input and the services'
    // results are not counted: whoever delivers them wakes the loop.
    double SecondsUntilNextFrame() const;

    // Tells every active component, then applicationPause's handlers.
    void SetApplicationPaused(bool paused);
    bool applicationPaused() const { return _paused; }
    // Raises applicationQuit once; the frame loop ends after the current frame.
    void Quit();
    bool quitRequested() const { return _quitRequested; }
    Event<bool> applicationPause;
    Event<> applicationQuit;
    // The window was asked to close (its title bar's button, Alt+F4). Nothing ends by
    // itself: whoever offers the way out asks a grown-up first.
    Event<> closeRequested;

private:
    friend class SceneObject;
    friend class Component;

    void Attach(SceneObject& object, Component& component);
    void Awaken(Component& component);
    void Enable(Component& component);
    void Disable(Component& component);
    // Hooks for objects whose activeInHierarchy changed to `active`.
    void PropagateActive(SceneObject& object, bool active);
    void DestroyTree(SceneObject& object);
    std::unique_ptr<SceneObject> Detach(SceneObject& object);
    void FlushPendingAwake();
    void CollectComponents(SceneObject& object, std::vector<Component*>& out) const;

    // The frame's Start and Update go to the components of active objects, in tree order
    // (depth first, parents first), as they stood when the frame began. The World keeps
    // that list between frames instead of walking the tree: a component joins it when it
    // is added to an active object or its object becomes active, and leaves it when its
    // object becomes inactive, when it is destroyed, and once it has started if it has no
    // Update of its own. Leaving only clears the component's flag (the entry is dropped
    // before memory is released); joining, reparenting and reordering siblings mark the
    // order stale, and the next frame rebuilds the list from the tree.
    void List(Component& component);
    void Unlist(Component& component);
    // Keeps the entry's running mark (see _listRunning) in step with the component; a
    // component that starts running during the frame's hooks joins the frame's entries.
    void MarkRunning(Component& component, bool running);
    // A move in the tree: the list's order may no longer be the tree's.
    void OrderChanged(const SceneObject& object);
    void RebuildList(SceneObject& object);
    void DropUnlisted();

    std::vector<Component*> _updateList;
    // Beside each entry of _updateList: whether the component runs (enabled on an active
    // object), so that a frame passes the disabled ones without touching them: a grid of
    // thousands of cards keeps thousands of disabled icons and finished animators.
    std::vector<uint8_t> _listRunning;
    // The running frame's entries, as indices into _updateList in its order: those that
    // ran as the frame began, and those that start running during its hooks (as every
    // entry was looked at in turn, such a one is still called if its turn is to come).
    std::vector<size_t> _frameEntries;
    size_t _frameCursor = 0;
    bool _inFrameHooks = false;
    bool _listStale = false;
    bool _listHasGaps = false;

    std::unique_ptr<IClock> _clock;
    Time _time;
    Input _input;
    TaskScheduler _scheduler;

    std::vector<std::unique_ptr<SceneObject>> _roots;
    std::vector<std::unique_ptr<SceneObject>> _deadObjects;
    std::vector<std::unique_ptr<Component>> _deadComponents;
    std::vector<std::unique_ptr<Scene>> _deadScenes;

    std::map<std::string, SceneBuilder> _sceneBuilders;
    std::unique_ptr<Scene> _activeScene;
    bool _buildingScene = false;

    // While a scene or template is built, Awake waits for the whole tree.
    int _deferAwake = 0;
    std::vector<Handle<Component>> _pendingAwake;

    Vec2 _canvasSize{REFERENCE_WIDTH, REFERENCE_HEIGHT};
    bool _rightToLeft = false;
    bool _paused = false;
    bool _quitRequested = false;
    int64_t _screenChanges = 0;
    double _pressesIgnoredUntil = -1;
    bool _frameRequested = false;
};

}  // namespace engine
