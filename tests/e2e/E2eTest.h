// The base of every end-to-end test: a fresh temporary data folder per test, and a clear
// failure when the binary under test was not built.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "AppSession.h"
#include "support/TempFolder.h"
#include "support/XvfbServer.h"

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

// An end-to-end test of the app in a real window, on a 1280x720 X server of the test's own.
class WindowE2eTest : public E2eTest {
protected:
    void SetUp() override {
        E2eTest::SetUp();
        if (!support::XvfbServer::Installed())
            GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb): no X server to show a window on";
        server = std::make_unique<support::XvfbServer>(1280, 720);
        ASSERT_FALSE(server->display().empty()) << server->error();
    }

    // What the app needs to open its window on that server.
    std::map<std::string, std::string> Environment() const {
        return {{"DISPLAY", server->display()}, {"SDL_VIDEODRIVER", "x11"}};
    }

    std::unique_ptr<support::XvfbServer> server;
};

}  // namespace e2e
