// An X server of our own (Xvfb) for tests of what a real window shows: one screen of the
// given size, on a display number that Xvfb picks itself (-displayfd), so that suites
// running at once never meet. Started by the constructor, which returns once the server
// takes clients; stopped by the destructor.
#pragma once

#include <sys/types.h>

#include <string>

#include "support/TempFolder.h"

namespace support {

class XvfbServer {
public:
    // Whether Xvfb is on the PATH (Debian's package xvfb).
    static bool Installed();

    XvfbServer(int width, int height);
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // ":N" once the server takes clients, else empty and error() says why.
    const std::string& display() const { return _display; }
    const std::string& error() const { return _error; }

private:
    void Fail(const std::string& why);

    TempFolder _folder;  // the server's log
    std::string _display, _error;
    pid_t _pid = -1;
};

}  // namespace support
