// The back key (Escape) on the main screen: one press asks to quit behind the parental
// gate; a second press within 0.4 s sends the app to the background instead of closing
// the gate. Headless, the window that would be minimised does not exist, so what shows
// is that the gate stays up and the app keeps running.
#include "E2eTest.h"
#include "SceneQueries.h"

namespace e2e {
namespace {

using BackKeyTest = E2eTest;

TEST_F(BackKeyTest, OnePressAsksToQuitBehindTheGate) {
    AppSession app(data());
    ASSERT_TRUE(app.Send("wait 2").value("ok", false)) << app.errors();
    ASSERT_TRUE(app.Send("press Escape").value("ok", false));
    ASSERT_TRUE(WaitUntil(app, 1, [&] { return IsActive(app, GATE); })) << "no gate before quitting";
    EXPECT_FALSE(IsActive(app, GENERIC)) << "the quit question skipped the gate";

    ASSERT_NO_FATAL_FAILURE(PassGate(app));
    ASSERT_TRUE(WaitUntil(app, 2, [&] { return IsActive(app, GENERIC); }));
    const Json dialog = Fields(app, GENERIC, "ui::dialogs::GenericDialog");
    EXPECT_EQ(dialog.value("head", ""), "Quit?");
    EXPECT_EQ(dialog.value("content", ""), "Are you sure you want to quit?");

    // "Yes" sends the app away but keeps the question for when the user comes back.
    const std::string yes = ButtonLabelled(app, GENERIC, "Yes");
    ASSERT_FALSE(yes.empty());
    ASSERT_TRUE(app.Send("tap " + yes).value("ok", false));
    ASSERT_TRUE(app.Send("wait 0.5").value("ok", false))
        << "the app ended instead of going to the background";
    EXPECT_TRUE(IsActive(app, GENERIC));

    // A later single press closes the open dialog rather than quitting.
    ASSERT_TRUE(app.Send("press Escape").value("ok", false));
    EXPECT_TRUE(WaitUntil(app, 1, [&] { return !IsActive(app, GENERIC); }));
    EXPECT_FALSE(IsActive(app, GATE));
}

TEST_F(BackKeyTest, DoublePressSendsTheAppAwayAndASlowOneClosesTheGate) {
    AppSession app(data());
    ASSERT_TRUE(app.Send("wait 2").value("ok", false)) << app.errors();
    // Each press takes two frames, so these two are 1/30 s apart.
    ASSERT_TRUE(app.Send("press Escape").value("ok", false));
    ASSERT_TRUE(app.Send("press Escape").value("ok", false));
    ASSERT_TRUE(app.Send("wait 0.5").value("ok", false))
        << "the app ended instead of going to the background";
    EXPECT_TRUE(IsActive(app, GATE)) << "the second press was taken as a new press and closed the gate";

    // 0.5 s later the quit request has lapsed: a press only closes the gate.
    ASSERT_TRUE(app.Send("press Escape").value("ok", false));
    EXPECT_TRUE(WaitUntil(app, 1, [&] { return !IsActive(app, GATE); })) << "the gate stayed";
    app.Send("quit");
    EXPECT_EQ(app.Finish(), 0) << app.errors();
}

}  // namespace
}  // namespace e2e
