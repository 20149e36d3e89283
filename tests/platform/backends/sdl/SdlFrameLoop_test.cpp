/*
 * Drives the SDL frame loop in a headless window with hand-built SDL events and checks what
 * reaches the world: touches, keys, text, wheel, pauses and quit requests. Most cases pass events
 * straight to the loop's handler, read the input state at once, then run a frame so that the next
 * events fall in a new one. The quit cases go through SDL's own queue instead, which a frame has
 * to drain. The last tests cover creating a window without a display and waking a sleeping loop
 * from another thread.
 */
#include "platform/backends/sdl/SdlFrameLoop.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/backends/sdl/SdlSystem.h"

namespace {

using engine::Key;
using engine::TouchPhase;

// Coordinates are output pixels, as SDL reports them for the mouse. The default device 0 stands
// for a real mouse; passing SDL_TOUCH_MOUSEID makes the event an echo of a touch.
SDL_Event MouseButton(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event event{};
    event.type = type;
    event.button.which = which;
    event.button.button = button;
    event.button.x = x;
    event.button.y = y;
    return event;
}

// Unlike the mouse, SDL gives finger positions as fractions of the window, 0 to 1, so x 0.5 means
// the middle whatever its size.
SDL_Event Finger(Uint32 type, SDL_TouchID device, SDL_FingerID finger, float x, float y) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.touchId = device;
    event.tfinger.fingerId = finger;
    event.tfinger.x = x;
    event.tfinger.y = y;
    return event;
}

// Sets the keycode alone and leaves the scancode at zero, so these tests hold as long as the loop
// tells keys apart by keycode.
SDL_Event KeyEvent(Uint32 type, SDL_Keycode key, bool repeat = false) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = key;
    event.key.repeat = repeat;
    return event;
}

SDL_Event WindowEvent(Uint8 what, Uint32 windowId) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    event.window.windowID = windowId;
    return event;
}

// The loop is built on references to the world and the window, so both have to outlive it: the
// world is declared first, and the window is released after the loop.
class SdlFrameLoopTest : public ::testing::Test {
protected:
    // A 640x360 output: reference pixels are twice the output pixels.
    void SetUp() override {
        auto created = backends::SdlWindow::Create({"test", true, 640, 360, nullptr});
        ASSERT_TRUE(created) << created.error().message;
        window = std::move(*created);
        loop = std::make_unique<backends::SdlFrameLoop>(world, *window);
        loop->SetPaced(false);
    }
    // GoogleTest calls this even when SetUp fails its assertion and skips the test body; resetting
    // pointers that are still empty does nothing.
    void TearDown() override {
        loop.reset();
        window.reset();
    }
    void Feed(const SDL_Event& event) { loop->HandleEvent(event); }
    const engine::Input& input() { return world.input(); }

    engine::World world{std::make_unique<engine::SimulatedClock>()};
    std::unique_ptr<backends::SdlWindow> window;
    std::unique_ptr<backends::SdlFrameLoop> loop;
};

TEST_F(SdlFrameLoopTest, MouseClickIsOneTouchInReferencePixels) {
    Feed(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 50));
    ASSERT_EQ(input().touchCount(), 1);
    EXPECT_EQ(input().GetTouch(0).fingerId, engine::Input::MOUSE_FINGER_ID);
    EXPECT_EQ(input().GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(input().GetTouch(0).position, (engine::Vec2{200, 100}));
    EXPECT_TRUE(input().GetMouseButtonDown(0));
    EXPECT_TRUE(input().mousePresent());
    // Closes the frame of the press, so the release arrives in a later one. The touch is still the
    // same one, so the count stays at 1 while its phase turns to Ended.
    loop->RunOneFrame();
    Feed(MouseButton(SDL_MOUSEBUTTONUP, 100, 50));
    ASSERT_EQ(input().touchCount(), 1);
    EXPECT_EQ(input().GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(input().GetMouseButtonUp(0));
}

// The expected positions are the fractions times the 1280x720 reference size: 0.5 and 0.25 give
// 640 and 180, and after the move 0.6 gives 768. SDL's large finger ids are replaced by small ones
// starting at 0.
TEST_F(SdlFrameLoopTest, RealTouchIsOneTouchAndItsMouseEchoIsDropped) {
    // SDL follows a touch with a synthetic mouse press from SDL_TOUCH_MOUSEID.
    Feed(Finger(SDL_FINGERDOWN, 7, 123456789, 0.5f, 0.25f));
    // The same point as the finger in output pixels, 0.5 x 640 and 0.25 x 360. Were it not
    // dropped, one tap would count as two touches.
    Feed(MouseButton(SDL_MOUSEBUTTONDOWN, 320, 90, SDL_TOUCH_MOUSEID));
    ASSERT_EQ(input().touchCount(), 1);
    EXPECT_EQ(input().GetTouch(0).fingerId, 0);
    EXPECT_EQ(input().GetTouch(0).position, (engine::Vec2{640, 180}));
    EXPECT_FALSE(input().GetMouseButtonDown(0));
    // A second finger gets the next small id; touches echoed from the mouse are dropped.
    Feed(Finger(SDL_FINGERDOWN, 7, 987654321, 0.1f, 0.1f));
    Feed(Finger(SDL_FINGERDOWN, SDL_MOUSE_TOUCHID, 1, 0.9f, 0.9f));
    ASSERT_EQ(input().touchCount(), 2);
    EXPECT_EQ(input().GetTouch(1).fingerId, 1);
    loop->RunOneFrame();
    Feed(Finger(SDL_FINGERMOTION, 7, 123456789, 0.6f, 0.25f));
    EXPECT_EQ(input().GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(input().GetTouch(0).position, (engine::Vec2{768, 180}));
    Feed(Finger(SDL_FINGERUP, 7, 123456789, 0.6f, 0.25f));
    Feed(MouseButton(SDL_MOUSEBUTTONUP, 384, 90, SDL_TOUCH_MOUSEID));
    EXPECT_FALSE(input().GetMouseButtonUp(0));
    loop->RunOneFrame();
    // The lifted finger's id is free again.
    Feed(Finger(SDL_FINGERDOWN, 7, 555, 0.5f, 0.5f));
    // The second finger is still down with id 1, so the newcomer takes the lowest free id, not the
    // next in sequence. It is last in the list because touches are kept in order of arrival, not
    // of id.
    EXPECT_EQ(input().touches().back().fingerId, 0);
}

TEST_F(SdlFrameLoopTest, KeysTextAndWheel) {
    Feed(KeyEvent(SDL_KEYDOWN, SDLK_ESCAPE));
    Feed(KeyEvent(SDL_KEYDOWN, SDLK_a));
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::strcpy(text.text.text, "a\xc3\xa9");
    Feed(text);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.preciseY = 1.5f;
    wheel.wheel.preciseX = 0.5f;  // a touchpad swipe is partly sideways
    // Flipped means SDL reports the values with the opposite sign, so both axes have to be
    // negated: 1.5 becomes -1.5 and 0.5 becomes -0.5.
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    Feed(wheel);
    EXPECT_TRUE(input().GetKeyDown(Key::Escape));
    EXPECT_TRUE(input().GetKeyDown(Key::AcBack));  // the back key and Escape are one
    EXPECT_TRUE(input().GetKeyDown(engine::KeyFromChar('a')));
    EXPECT_EQ(input().inputString(), "a\xc3\xa9");
    EXPECT_FLOAT_EQ(input().mouseWheel(), -1.5f);
    EXPECT_FLOAT_EQ(input().mouseWheelX(), -0.5f);
    // A new frame ends the "went down" state but not the "is held" state, which is what the repeat
    // below is checked against.
    loop->RunOneFrame();
    // Auto-repeat is not a new press.
    Feed(KeyEvent(SDL_KEYDOWN, SDLK_ESCAPE, true));
    EXPECT_FALSE(input().GetKeyDown(Key::Escape));
    EXPECT_TRUE(input().GetKey(Key::Escape));
    Feed(KeyEvent(SDL_KEYUP, SDLK_ESCAPE));
    EXPECT_TRUE(input().GetKeyUp(Key::Escape));
}

// Minimised and hidden are two separate reasons to pause. The second adds no further notification,
// and restoring clears just the first, so the world stays paused until the window is shown as
// well. The list therefore ends as one true and one false.
TEST_F(SdlFrameLoopTest, MinimiseAndHidingPauseOnceAndResumeWhenTheWindowIsBack) {
    std::vector<bool> pauses;
    world.applicationPause += [&](bool paused) { pauses.push_back(paused); };
    Uint32 id = window->WindowId();
    Feed(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10));
    Feed(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST, id));
    EXPECT_FALSE(input().GetMouseButton(0));  // a press held while away is let go
    EXPECT_FALSE(world.applicationPaused()) << "focus loss alone plays on";
    Feed(WindowEvent(SDL_WINDOWEVENT_MINIMIZED, id));
    Feed(WindowEvent(SDL_WINDOWEVENT_HIDDEN, id));
    Feed(WindowEvent(SDL_WINDOWEVENT_RESTORED, id));
    EXPECT_TRUE(world.applicationPaused());
    Feed(WindowEvent(SDL_WINDOWEVENT_SHOWN, id));
    Feed(WindowEvent(SDL_WINDOWEVENT_MINIMIZED, id + 1));  // another window's
    EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
}

TEST_F(SdlFrameLoopTest, RunsFramesUntilQuitThenStops) {
    int frames = 0;
    world.renderHook = [&] {
        window->renderer().FillRect({0, 0, 10, 10}, {1, 1, 1, 1});
        // Quitting from inside the third frame does not cut it short: it is still counted, and no
        // fourth begins.
        if (++frames == 3) world.Quit();
    };
    loop->Run();
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(world.time().frameCount(), 3);
}

// SDL_QUIT (SIGINT, SIGTERM) ends the app; the window's close only asks.
TEST_F(SdlFrameLoopTest, QuitEndsTheAppAndTheWindowsCloseIsARequest) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    struct Case {
        SDL_Event event;
        bool quits;
    } cases[] = {{quit, true}, {WindowEvent(SDL_WINDOWEVENT_CLOSE, 0), false}};
    for (Case& c : cases) {
        // A new world for each case, since a quit request left from the first would make the
        // second look as if it had quit too.
        engine::World fresh{std::make_unique<engine::SimulatedClock>()};
        backends::SdlFrameLoop freshLoop(fresh, *window);
        int requests = 0;
        fresh.closeRequested += [&] { ++requests; };
        // SDL returns 1 when the event was queued, 0 when a filter dropped it and a negative
        // number on error.
        ASSERT_EQ(SDL_PushEvent(&c.event), 1) << SDL_GetError();
        freshLoop.RunOneFrame();
        EXPECT_EQ(fresh.quitRequested(), c.quits) << c.event.type;
        EXPECT_EQ(requests, c.quits ? 0 : 1) << c.event.type;
    }
}

TEST_F(SdlFrameLoopTest, SystemActionsReachTheLoop) {
    std::vector<std::string> opened;
    // The opener is passed in, so the test records the address and no browser starts.
    backends::SdlSystem system(*loop, [&](const std::string& url) { opened.push_back(url); });
    system.SetTargetFrameRate(30);
    EXPECT_EQ(loop->targetFrameRate(), 30);
    // A negative rate selects the default instead of being stored as it is.
    system.SetTargetFrameRate(-1);
    EXPECT_EQ(loop->targetFrameRate(), backends::SdlFrameLoop::DEFAULT_FRAME_RATE);
    system.SetScreenNeverSleeps(true);
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());
    system.SetScreenNeverSleeps(false);
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());
    system.OpenURL("https://example.org/");
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/"}));
    system.MoveTaskToBack();  // headless: nothing to minimise, and no crash
    system.Quit();
    EXPECT_TRUE(world.quitRequested());
    EXPECT_FALSE(system.ProductName().empty());
}

TEST(SdlWindowTest, WithoutADisplayTheWindowFailsWithAHintToRunHeadless) {
    // An unknown driver, and the drivers SDL falls back to when no display answers.
    for (const char* driver : {"no-such-display", "offscreen", "dummy"}) {
        setenv("SDL_VIDEODRIVER", driver, 1);
        auto created = backends::SdlWindow::Create({"test", false, 1280, 720, nullptr});
        // Cleared before the assertions, because a failing ASSERT returns at once and would leave
        // the driver name set for the tests that follow.
        unsetenv("SDL_VIDEODRIVER");
        ASSERT_FALSE(created) << driver;
        EXPECT_NE(created.error().message.find("rhymes --headless"), std::string::npos)
            << created.error().message;
    }
    // Headless still works afterwards.
    EXPECT_TRUE(backends::SdlWindow::Create({"test", true, 64, 64, nullptr}));
}

}  // namespace

// Wait returns true when woken and false when the time runs out. The 60 seconds are an upper
// bound: a lost wake shows as a failure after a minute, not as a hang.
TEST(LoopWakeupTest, AWakeFromAnotherThreadEndsTheSleep) {
    backends::LoopWakeup wakeup(false);  // offscreen: a window needs a display
    const auto ignore = [](const SDL_Event&) {};
    EXPECT_FALSE(wakeup.Wait(0.001, ignore)) << "nothing came: the sleep ran out";
    std::thread other([&] { wakeup.Wake(); });
    // Passes whether the other thread wakes before or during the wait. It is an EXPECT because an
    // ASSERT could return before the join, and destroying a thread that is still joinable ends the
    // program.
    EXPECT_TRUE(wakeup.Wait(60, ignore)) << "the wake did not end the sleep";
    other.join();
    wakeup.Wake();  // a wake before the sleep is not lost
    EXPECT_TRUE(wakeup.Wait(60, ignore));
}
