/*
 * Builds the main scene with its dialogs and buttons, and plays a user on it through simulated
 * touches and keys. The constructor only registers the scene builder, so Start() has to run before
 * the lookups and the input. Input runs frames so that the World handles it, and sounds collect in
 * the audio double until TakeEffects() empties it.
 */
#include "support/DialogsFixture.h"

#include "app/scenes/DialogsView.h"
#include "app/scenes/MainButtons.h"
#include "app/scenes/RhymeScene.h"
#include "core/Master.h"
#include "platform/engine/Scene.h"
#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/TextInput.h"
#include "ui/CrossPromotionDialog.h"
#include "ui/Dialogs.h"
#include "ui/ParentalDialog.h"

namespace support {

namespace {
void BuildScene(engine::Scene& scene) {
    scenes::MainScreen screen;
    screen.scene = &scene;
    screen.hub = Master::instance();
    auto& canvas = scene.CreateObject("Canvas");
    canvas.transform.Stretch();
    canvas.AddComponent<gui::Canvas>();
    screen.canvas = &canvas;
    scene.CreateObject("EventSystem").AddComponent<gui::EventSystem>();
    auto& dialogs = scenes::BuildDialogsView(screen);
    dialogs.promoTemplate = engine::MakeTemplate("PromoDialog", [](engine::SceneObject& root) {
        root.SetActive(false);
        root.AddComponent<ui::dialogs::CrossPromotionDialog>();
    });
    scenes::BuildMainButtons(screen);
}
}  // namespace

DialogsFixture::DialogsFixture() {
    platform.audio = &audio;
    platform.random = &random;
    // Takes the name under which the base constructor has already registered an empty scene.
    world().RegisterScene("Rhyme", BuildScene);
}

void DialogsFixture::Start() {
    StartApp();
    RunFrames(1);
    // Drops the effects recorded during the start, so that a test's first TakeEffects() holds only
    // what its own steps played.
    TakeEffects();
}

ui::dialogs::Dialogs& DialogsFixture::dialogs() {
    engine::SceneObject* object = world().Find("Dialogs");
    auto* manager = object ? object->GetComponent<ui::dialogs::Dialogs>() : nullptr;
    EXPECT_NE(manager, nullptr);
    return *manager;
}

ui::dialogs::ParentalDialog& DialogsFixture::gate() {
    auto* parental = dialogs().parentalDialog();
    EXPECT_NE(parental, nullptr);
    return *parental;
}

engine::SceneObject& DialogsFixture::Object(const std::string& path) {
    engine::SceneObject* object = world().Find(path);
    EXPECT_NE(object, nullptr) << path;
    return *object;
}

bool DialogsFixture::Visible(const std::string& path) {
    engine::SceneObject* object = world().Find(path);
    return object && object->activeInHierarchy();
}

void DialogsFixture::Tap(const std::string& path) { Tap(Object(path)); }

void DialogsFixture::Tap(engine::SceneObject& object) {
    WaitOutScreenChange();
    // Measured after the wait, because the frames run there may move the object.
    const engine::Vec2 centre = engine::WorldRect(object).Center();
    world().input().TouchDown(0, centre);
    RunFrames(1);
    world().input().TouchUp(0, centre);
    RunFrames(1);
}

// No frame runs after the release, so it is first handled in the next frame the caller runs.
void DialogsFixture::Press(engine::Key key) {
    world().input().KeyDown(key);
    RunFrames(1);
    world().input().KeyUp(key);
}

void DialogsFixture::Enter(const std::vector<int>& digits) {
    for (int digit : digits) Tap("Dialogs/ParentalDialog/Panel/Key" + std::to_string(digit));
}

void DialogsFixture::PassGate() {
    const int pin = gate().verificationPin;
    // Splits a three-digit number from the left: 407 gives 4, 0 and 7.
    Enter({pin / 100, pin / 10 % 10, pin % 10});
    RunFor(0.35);
}

std::vector<std::string> DialogsFixture::TakeEffects() { return std::exchange(audio.effects, {}); }

}  // namespace support
