/*
 * Owns the object tree and drives its components from Awake through OnEnable, Start and Update to
 * OnDestroy, together with the frame loop around them. Update order comes from _updateList, a
 * flattened walk of the tree; changes to the tree only set flags, and RunFrame rebuilds or
 * compacts the list outside the hook passes. Destroyed objects and components move to the _dead
 * lists and are freed at the end of the frame, so pointers held by running hooks last until then.
 * While _deferAwake is above zero, new components queue in _pendingAwake, so that a tree is
 * complete before its first Awake.
 */
#include "platform/engine/World.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/engine/PathLookup.h"
#include "platform/services/Log.h"

namespace engine {

namespace {
// The worlds alive, oldest first; the last is the current one.
std::vector<World*> liveWorlds;
}  // namespace

World::World(std::unique_ptr<IClock> clock) : _clock(std::move(clock)), _time(*_clock), _scheduler(_time) {
    liveWorlds.push_back(this);
}

World::~World() {
    // Among the live worlds while its objects go, so that their OnDestroy still finds one.
    for (SceneObject* root : Roots()) Destroy(*root);
    // Destroy only moved the objects here; they are freed while this world is still listed.
    _deadObjects.clear();
    _deadComponents.clear();
    std::erase(liveWorlds, this);
}

World& World::Current() {
    if (liveWorlds.empty()) {
        services::Log::Error("engine: no world is running");
        std::abort();
    }
    return *liveWorlds.back();
}

SceneObject& World::CreateObject(std::string name, SceneObject* parent) {
    std::unique_ptr<SceneObject> object(new SceneObject(*this, std::move(name)));
    SceneObject& ref = *object;
    if (parent) {
        // Built under a parent that is already gone, it goes with it.
        if (parent->destroyed()) ref.MarkDestroyed();
        ref._parent = parent;
        parent->_children.push_back(std::move(object));
    } else {
        // Only roots are given the scene here; it is null until a scene has been loaded.
        ref._scene = _activeScene.get();
        _roots.push_back(std::move(object));
    }
    return ref;
}

SceneObject& World::Instantiate(const Template& objectTemplate, SceneObject& parent) {
    // A counter, not a flag, because a template may instantiate others: only the outermost call
    // lets the queued Awakes run.
    ++_deferAwake;
    SceneObject* made = nullptr;
    try {
        made = &objectTemplate(parent);
    } catch (...) {
        --_deferAwake;
        // What was built before the throw stays in the tree, so its components are still awoken.
        FlushPendingAwake();
        throw;
    }
    --_deferAwake;
    FlushPendingAwake();
    return *made;
}

// A component added to a destroyed object is marked destroyed and gets no Awake. On an inactive
// object it waits until PropagateActive reaches it.
void World::Attach(SceneObject& object, Component& component) {
    if (object.destroyed()) {
        component.MarkDestroyed();
        return;
    }
    if (object.activeInHierarchy()) List(component);
    if (_deferAwake > 0)
        _pendingAwake.emplace_back(&component);
    else if (object.activeInHierarchy())
        Awaken(component);
}

// The flag is set before Awake so that a nested call cannot run it twice. The conditions are
// tested again afterwards, since Awake may destroy or disable the component or deactivate its
// object.
void World::Awaken(Component& component) {
    if (component._awoken || component.destroyed()) return;
    component._awoken = true;
    component.Awake();
    if (!component.destroyed() && component._enabled && component._gameObject->activeInHierarchy())
        Enable(component);
}

// _running keeps OnEnable and OnDisable strictly alternating; it changes before the hook, so a
// repeated call from inside the hook returns at once.
void World::Enable(Component& component) {
    if (component._running) return;
    component._running = true;
    MarkRunning(component, true);
    component.OnEnable();
}

void World::Disable(Component& component) {
    if (!component._running) return;
    component._running = false;
    MarkRunning(component, false);
    component.OnDisable();
}

// Keeps the flag beside the list in step and, during hooks, lets a component enabled mid-frame
// join this frame's entries in list order. With entries 2, 5, 9 and the cursor on 5, enabling 3
// inserts it before 5 and moves the cursor along; enabling 7 inserts it after 5, where the pass
// still reaches it.
void World::MarkRunning(Component& component, bool running) {
    const size_t index = component._listIndex;
    if (index >= _updateList.size() || _updateList[index] != &component) return;  // not in the list yet
    _listRunning[index] = running;
    if (!running || !_inFrameHooks) return;
    auto at = std::lower_bound(_frameEntries.begin(), _frameEntries.end(), index);
    // Disabled and enabled again within the frame: its entry was never removed, so it must not get
    // a second one.
    if (at != _frameEntries.end() && *at == index) return;
    const size_t position = static_cast<size_t>(at - _frameEntries.begin());
    _frameEntries.insert(at, index);
    if (position <= _frameCursor) ++_frameCursor;  // the cursor stays on the hook running now
}

// Carries a change of activity down the tree. Children that are inactive themselves are skipped
// with everything below them, as nothing changes for them.
void World::PropagateActive(SceneObject& object, bool active) {
    for (Component* c : object.components()) {
        if (c->destroyed()) continue;
        if (active) {
            // Listed even when disabled: the list follows the object's activity, while
            // _listRunning says which entries get hooks.
            List(*c);
            if (_deferAwake > 0 && !c->_awoken)
                _pendingAwake.emplace_back(c);
            else if (!c->_awoken)
                Awaken(*c);
            else if (c->_enabled)
                Enable(*c);
        } else {
            Unlist(*c);
            Disable(*c);
            // Tasks and invokes end here and not in Disable, so Disable by itself leaves them
            // going.
            _scheduler.StopOwner(c);
            _scheduler.CancelInvokes(c);
        }
    }
    for (SceneObject* child : object.children())
        if (child->_activeSelf && !child->destroyed()) PropagateActive(*child, active);
}

// OnDisable runs through the active tree first, then OnDestroy, and only then does the object
// leave its parent, so both hooks still see the tree in place.
void World::Destroy(SceneObject& object) {
    if (object.destroyed()) return;
    if (object.activeInHierarchy()) PropagateActive(object, false);
    object.MarkDestroyed();
    DestroyTree(object);
    if (auto owned = Detach(object)) _deadObjects.push_back(std::move(owned));
}

// Expects the object to be marked already. A parent's components get OnDestroy before those of its
// children, and a component that was never awoken gets none.
void World::DestroyTree(SceneObject& object) {
    for (Component* c : object.components()) {
        if (c->destroyed()) continue;
        Unlist(*c);
        _scheduler.StopOwner(c);
        _scheduler.CancelInvokes(c);
        if (c->_awoken) c->OnDestroy();
        c->MarkDestroyed();
    }
    for (SceneObject* child : object.children()) {
        if (child->destroyed()) continue;
        child->MarkDestroyed();
        DestroyTree(*child);
    }
}

// Passes ownership to the caller, or null when the object is not among its siblings.
std::unique_ptr<SceneObject> World::Detach(SceneObject& object) {
    auto& siblings = object._parent ? object._parent->_children : _roots;
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](auto& o) { return o.get() == &object; });
    if (it == siblings.end()) return nullptr;
    std::unique_ptr<SceneObject> owned = std::move(*it);
    siblings.erase(it);
    object._parent = nullptr;
    return owned;
}

void World::DestroyComponent(Component& component) {
    if (component.destroyed()) return;
    Unlist(component);
    Disable(component);
    _scheduler.StopOwner(&component);
    _scheduler.CancelInvokes(&component);
    if (component._awoken) component.OnDestroy();
    component.MarkDestroyed();
    auto& list = component._gameObject->_components;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& c) { return c.get() == &component; });
    if (it == list.end()) return;
    // Kept instead of freed, because a component may destroy itself from its own hook and
    // _updateList points to it until the next DropUnlisted.
    _deadComponents.push_back(std::move(*it));
    list.erase(it);
}

// Marks the topmost ancestor, because LoadScene decides root by root what survives.
void World::DontDestroyOnLoad(SceneObject& object) {
    SceneObject* top = &object;
    while (top->_parent) top = top->_parent;
    top->_persistent = true;
    top->_scene = nullptr;
}

void World::RegisterScene(std::string name, SceneBuilder builder) {
    _sceneBuilders[std::move(name)] = std::move(builder);
}

// An unknown name or a load during another build fails before anything is torn down. Otherwise the
// old roots are destroyed before the new builder runs.
bool World::LoadScene(const std::string& name) {
    auto it = _sceneBuilders.find(name);
    if (it == _sceneBuilders.end()) {
        services::Log::Error("engine: no scene named '" + name + "'");
        return false;
    }
    if (_buildingScene) {
        services::Log::Error("engine: scene '" + name + "' requested while another scene is being built");
        return false;
    }
    // A copy, so that the builder survives if its name is registered again while it runs.
    const SceneBuilder builder = it->second;
    // Roots() returns a copy, which Destroy cannot disturb. A root that an earlier OnDestroy
    // already destroyed is still allocated, and Destroy ignores it.
    for (SceneObject* root : Roots())
        if (!root->_persistent) Destroy(*root);
    // Destroyed roots may still point to the old scene, so it is kept until RunFrame has freed
    // them.
    if (_activeScene) _deadScenes.push_back(std::move(_activeScene));
    _activeScene = std::make_unique<Scene>(*this, name);

    _buildingScene = true;
    ++_deferAwake;
    try {
        builder(*_activeScene);
    } catch (...) {
        _buildingScene = false;
        --_deferAwake;
        FlushPendingAwake();
        throw;
    }
    _buildingScene = false;
    --_deferAwake;
    FlushPendingAwake();
    sceneLoaded.Invoke(*_activeScene);
    return true;
}

// Works on a moved-out batch, since an Awake may queue more. A component whose object is inactive
// by now is dropped from the queue; PropagateActive awakens it once the object becomes active.
void World::FlushPendingAwake() {
    if (_deferAwake > 0) return;
    while (!_pendingAwake.empty()) {
        std::vector<Handle<Component>> batch = std::move(_pendingAwake);
        _pendingAwake.clear();
        for (auto& handle : batch) {
            Component* c = handle.Get();
            if (c && !c->_awoken && c->_gameObject->activeInHierarchy()) Awaken(*c);
        }
    }
}

SceneObject* World::Find(std::string_view path) const { return FindByPath(Roots(), path); }

std::vector<SceneObject*> World::Roots() const {
    std::vector<SceneObject*> out;
    out.reserve(_roots.size());
    for (auto& root : _roots) out.push_back(root.get());
    return out;
}

namespace {
nlohmann::json DumpObject(const SceneObject& object) {
    const Rect rect = WorldRect(object);
    nlohmann::json out{
        {"name", object.name},
        {"active", object.activeSelf()},
        {"activeInHierarchy", object.activeInHierarchy()},
        {"rect", {{"x", rect.x}, {"y", rect.y}, {"width", rect.width}, {"height", rect.height}}},
    };
    nlohmann::json components = nlohmann::json::array();
    for (const Component* c : object.components()) {
        nlohmann::json entry{{"type", c->TypeName()}, {"enabled", c->enabled()}};
        c->Describe(entry);
        components.push_back(std::move(entry));
    }
    out["components"] = std::move(components);
    nlohmann::json children = nlohmann::json::array();
    for (const SceneObject* child : object.children()) children.push_back(DumpObject(*child));
    out["children"] = std::move(children);
    return out;
}
}  // namespace

nlohmann::json World::Dump(const SceneObject* root) const {
    if (root) return DumpObject(*root);
    nlohmann::json roots = nlohmann::json::array();
    for (const SceneObject* object : Roots()) roots.push_back(DumpObject(*object));
    return {{"scene", _activeScene ? nlohmann::json(_activeScene->name()) : nlohmann::json()},
            {"roots", std::move(roots)}};
}

void World::CollectComponents(SceneObject& object, std::vector<Component*>& out) const {
    if (!object._activeSelf) return;
    for (auto& c : object._components) out.push_back(c.get());
    for (auto& child : object._children) CollectComponents(*child, out);
}

// The component gets its slot at the next RunFrame, when the stale flag forces a rebuild.
void World::List(Component& component) {
    if (component._noUpdate) return;
    component._listed = true;
    _listStale = true;
}

// Leaves the slot in place, because the indices in _frameEntries must stay valid while hooks run.
void World::Unlist(Component& component) {
    if (!component._listed) return;
    component._listed = false;
    _listHasGaps = true;
}

void World::OrderChanged(const SceneObject& object) {
    if (object.activeInHierarchy()) _listStale = true;
}

// This walk defines the update order: an object's components come first, then each child's subtree
// in turn.
void World::RebuildList(SceneObject& object) {
    if (!object._activeSelf) return;
    for (auto& c : object._components) {
        if (!c->_listed) continue;
        c->_listIndex = _updateList.size();
        _updateList.push_back(c.get());
        _listRunning.push_back(c->_running);
    }
    for (auto& child : object._children) RebuildList(*child);
}

// Closes the gaps without changing the order: with A, B, C and B unlisted, C moves from slot 2 to
// 1 and the size becomes 2. Must not run during the hook passes, as it shifts indices.
void World::DropUnlisted() {
    if (!_listHasGaps) return;
    size_t kept = 0;
    for (size_t i = 0; i < _updateList.size(); ++i) {
        Component* c = _updateList[i];
        if (!c->_listed) continue;
        c->_listIndex = kept;
        _updateList[kept] = c;
        _listRunning[kept] = _listRunning[i];
        ++kept;
    }
    _updateList.resize(kept);
    _listRunning.resize(kept);
    _listHasGaps = false;
}

void World::RunFrame() {
    // Cleared first, so that a request made during this frame leads to another one.
    _frameRequested = false;
    _time.BeginFrame();
    frameStarted.Invoke();

    if (_listStale) {
        _updateList.clear();
        _listRunning.clear();
        for (auto& root : _roots) RebuildList(*root);
        _listStale = false;
        _listHasGaps = false;
    }
    DropUnlisted();
    // Components added during Start or Update wait for the next frame: the entries are the
    // list as the frame began, whatever joins or leaves it while hooks run (the list
    // itself only changes between frames).
    _frameEntries.clear();
    for (size_t i = 0; i < _listRunning.size(); ++i)
        if (_listRunning[i]) _frameEntries.push_back(i);
    _inFrameHooks = true;
    // Starts run in a pass of their own, ahead of the first Update. The cursor is a member because
    // MarkRunning shifts it when it inserts an entry.
    for (_frameCursor = 0; _frameCursor < _frameEntries.size(); ++_frameCursor) {
        Component* c = _updateList[_frameEntries[_frameCursor]];
        if (c->destroyed() || !c->_running || c->_started) continue;
        c->_started = true;
        c->Start();
    }
    for (_frameCursor = 0; _frameCursor < _frameEntries.size(); ++_frameCursor) {
        Component* c = _updateList[_frameEntries[_frameCursor]];
        // A component first enabled during this pass has missed the Start pass, so its Update
        // waits for the next frame too.
        if (c->destroyed() || !c->_running || !c->_started) continue;
        c->Update();
        // List refuses such a component, so it stays out while the flag is set.
        if (c->_noUpdate) Unlist(*c);
    }
    _inFrameHooks = false;

    _scheduler.RunDue();
    _scheduler.RunEndOfFrame();

    if (renderHook) renderHook();

    // Entries of components released below must not outlive them.
    DropUnlisted();
    _deadObjects.clear();
    _deadComponents.clear();
    _deadScenes.clear();
    _input.EndFrame(_time.realtimeSinceStartup());
}

// Gives the real seconds the loop may rest: 0 when a frame is wanted now, infinity when nothing is
// scheduled. With a real-time wake at 12.0, a frame begun at 10.0 and the clock at 10.5, the
// result is 1.5.
double World::SecondsUntilNextFrame() const {
    if (_frameRequested || _listStale || _scheduler.HasFrameWork()) return 0;
    // Timers are kept in frame-start times; the real clock has moved on since.
    const double sinceFrameStart = _time.realtimeSinceStartup() - _time.unscaledTime();
    double wait = _scheduler.NextRealWake() - _time.unscaledTime();
    // Game seconds become real ones: a wake 4 s ahead at scale 2 is 2 s away. At scale 0 game
    // timers cannot come due and are left out.
    if (_time.timeScale > 0)
        wait = std::min(wait, (_scheduler.NextGameWake() - _time.time()) / _time.timeScale);
    if (wait == std::numeric_limits<double>::infinity()) return wait;
    return std::max(0.0, wait - sinceFrameStart);
}

void World::SetApplicationPaused(bool paused) {
    if (paused == _paused) return;
    _paused = paused;
    // Collected first, since a handler may change the tree; components destroyed meanwhile are
    // skipped below.
    std::vector<Component*> components;
    for (auto& root : _roots) CollectComponents(*root, components);
    for (Component* c : components)
        if (!c->destroyed() && c->_running) c->OnApplicationPause(paused);
    applicationPause.Invoke(paused);
}

void World::ScreenChanged() {
    ++_screenChanges;
    // Counted from the clock's present reading, not from the frame start, which may lie well back
    // after a rest.
    _pressesIgnoredUntil = _time.realtimeSinceStartup() + SCREEN_CHANGE_GUARD;
}

// Tells the listeners once, however often it is called; nothing is torn down here.
void World::Quit() {
    if (_quitRequested) return;
    _quitRequested = true;
    applicationQuit.Invoke();
}

}  // namespace engine
