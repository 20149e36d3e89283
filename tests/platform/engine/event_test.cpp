/*
 * Pins down what Event does when its handlers change the list while it is being invoked. Handlers
 * run in the order they were added; a removed one is skipped at once, and an added one first runs
 * in the next invoke.
 */
#include "platform/engine/Event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

TEST(EventTest, HandlersAddedOrRemovedWhileInvokingAreSafe) {
    engine::Event<int> event;
    Calls calls;
    engine::Subscription second;
    engine::Subscription self;
    event += [&](int v) {
        calls.push_back("first " + std::to_string(v));
        event.Remove(second);  // not called any more, even in this invoke
        event.Add([&](int w) { calls.push_back("added " + std::to_string(w)); });
    };
    second = event.Add([&](int v) { calls.push_back("second " + std::to_string(v)); });
    self = event.Add([&](int v) {
        calls.push_back("self " + std::to_string(v));
        event.Remove(self);  // removing itself while running
    });

    event.Invoke(1);
    EXPECT_EQ(calls, (Calls{"first 1", "self 1"}));
    calls.clear();
    event.Invoke(2);
    EXPECT_EQ(calls, (Calls{"first 2", "added 2"}));
    EXPECT_EQ(event.size(), 3u);  // first and two added ones
}

TEST(EventTest, NestedInvokeAndClear) {
    engine::Event<> event;
    int depth = 0, calls = 0;
    event += [&] {
        ++calls;
        // Only the first call nests. The outer call makes calls 1, the inner one makes it 2, then
        // the inner second handler clears the list, so the outer invoke finds nothing left to run.
        if (depth++ == 0) event.Invoke();
    };
    event += [&] { event.Clear(); };
    event.Invoke();
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(event.empty());
    event.Invoke();
    EXPECT_EQ(calls, 2);
    // A null handler is not stored, and the subscription returned tests false.
    EXPECT_FALSE(event.Add(nullptr));
}

}  // namespace
