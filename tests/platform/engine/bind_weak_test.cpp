#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "EngineFixture.h"
#include "platform/engine/BindWeak.h"
#include "platform/engine/Event.h"

namespace engine_test {
namespace {

class Target : public engine::Component {
public:
    Log calls;
    std::function<void()> onDone;

    void Hit(const std::string& from, int count) { calls.push_back(from + " " + std::to_string(count)); }
    // Drops the callback that is running and the object, then reads its bound word.
    void Finish(const std::string& word) {
        onDone = nullptr;
        world().Destroy(gameObject());
        calls.push_back(word);
    }
    std::string Name(const std::string& prefix) const { return prefix + gameObject().name; }
};

TEST_F(EngineTest, WeakCallbackFiresOnlyWhileItsObjectLives) {
    Target& target = world.CreateObject("T").AddComponent<Target>();
    engine::Event<int> event;
    event += engine::BindWeak(&target, &Target::Hit, std::string("tap"));
    event.Invoke(3);
    EXPECT_EQ(target.calls, (Log{"tap 3"}));

    Log& calls = target.calls;
    world.Destroy(target.gameObject());
    event.Invoke(4);  // destroyed, memory not yet released
    EXPECT_EQ(calls, (Log{"tap 3"}));
    Frames(1);
    event.Invoke(5);  // memory released
}

TEST_F(EngineTest, WeakCallbackSurvivesItsObjectDestroyedDuringTheCall) {
    Target& target = world.CreateObject("T").AddComponent<Target>();
    // Longer than a short-string buffer, so a read after the callback died is seen by ASan.
    const std::string word = "a word long enough to live on the heap";
    target.onDone = engine::BindWeak(&target, &Target::Finish, word);
    const std::function<void()> copy = target.onDone;
    Log& calls = target.calls;

    target.onDone();
    EXPECT_EQ(calls, (Log{word}));
    copy();
    EXPECT_EQ(calls, (Log{word}));
}

TEST_F(EngineTest, WeakCallbackAnswersTheResultOrAnEmptyOneOnceItsObjectIsGone) {
    Target& target = world.CreateObject("T").AddComponent<Target>();
    const std::function<std::string()> name = engine::BindWeak(&target, &Target::Name, std::string("is "));
    EXPECT_EQ(name(), "is T");
    world.Destroy(target.gameObject());
    EXPECT_EQ(name(), "");
}

TEST_F(EngineTest, WeakCallbackCanAnswerAGivenValueOnceItsObjectIsGone) {
    Target& target = world.CreateObject("T").AddComponent<Target>();
    // A step that is no method of the object, and a question whose answer without it is yes.
    const std::function<bool(size_t)> moreThan = engine::BindWeakOr(
        true, &target, [](const Target* t, size_t count) { return t->calls.size() > count; });
    EXPECT_FALSE(moreThan(0));
    target.calls.push_back("one");
    EXPECT_TRUE(moreThan(0));
    EXPECT_FALSE(moreThan(1));
    world.Destroy(target.gameObject());
    EXPECT_TRUE(moreThan(1));
}

}  // namespace
}  // namespace engine_test
