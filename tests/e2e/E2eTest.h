// The base of every end-to-end test: a fresh temporary data folder per test, and a clear
// failure when the binary under test was not built.
#pragma once

#include <gtest/gtest.h>

#include "AppSession.h"
#include "support/TempFolder.h"

namespace e2e {

class E2eTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(RhymesBinary())) << "the rhymes binary is missing: " << RhymesBinary();
    }

    // The folder the app keeps its data in; the same for every run of one test.
    fs::path data() const { return temp.path() / "data"; }

    support::TempFolder temp;
};

}  // namespace e2e
