/*
 * Checks that platform installations nest: the set installed last is the current one, and ending
 * its installation makes the set before it current again.
 */
#include "platform/services/Platform.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(PlatformInstallation, EndingPutsBackTheSetInstalledBefore) {
    services::Platform outer, inner;
    const auto first = services::Platform::Install(outer);
    {
        std::optional<services::Platform::Installation> held;
        held.emplace(services::Platform::Install(inner));  // the moved-from one ends as nothing
        EXPECT_EQ(&services::Platform::Current(), &inner);
    }
    EXPECT_EQ(&services::Platform::Current(), &outer);
}

}  // namespace
