// The sanitizer options for a child app that opens a real window. What Mesa (asked whether
// OpenGL draws on a GPU) and libdbus (asked by SDL's X11 video for the session bus) allocate
// once and keep, from code they unload, has too short a stack for a suppression to name; such
// a child runs without the leak check, which the in-process window test keeps.
#pragma once

#include <cstdlib>
#include <string>

namespace support {

inline std::string WithoutLeakCheck() {
    const char* options = std::getenv("ASAN_OPTIONS");
    return (options && *options ? std::string(options) + ":" : std::string()) + "detect_leaks=0";
}

}  // namespace support
