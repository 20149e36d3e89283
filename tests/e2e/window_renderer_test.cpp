// Which renderer the app's window draws with. Without a graphics device OpenGL could only
// rasterise in software: the window draws with SDL's software renderer and never loads a
// GL driver, whose rasteriser and compiler cost more memory than the whole app. A renderer
// named by SDL_RENDER_DRIVER is the one used.
#include <dlfcn.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "E2eTest.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace e2e {
namespace {

// The libraries of a GL driver the process has mapped: Mesa's and glvnd's.
std::string GlLibrariesMapped(pid_t pid) {
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::string line, found;
    while (std::getline(maps, line)) {
        const size_t slash = line.rfind('/');
        if (slash == std::string::npos) continue;
        const std::string file = line.substr(slash + 1);
        if (file.starts_with("libGL") || file.find("_dri.so") != std::string::npos ||
            file.starts_with("libLLVM"))
            if (found.find(file) == std::string::npos) found += file + " ";
    }
    return found;
}

bool GraphicsDevicePresent() {
    std::error_code error;
    return std::filesystem::exists("/dev/dri", error) || std::filesystem::exists("/dev/nvidiactl", error);
}

// Whether SDL could load an OpenGL library at all.
bool OpenGlInstalled() {
#if defined(__SANITIZE_ADDRESS__)
    // What the library keeps from its own start is not ours to free.
    __lsan::ScopedDisabler libraryStart;
#endif
    void* library = dlopen("libGL.so.1", RTLD_LAZY | RTLD_LOCAL);
    if (library) dlclose(library);
    return library != nullptr;
}

class WindowRendererTest : public WindowE2eTest {
protected:
    // The GL libraries mapped by the app once its window has drawn the grid.
    std::string MappedAtRest(const std::string& driver) {
        std::map<std::string, std::string> environment = Environment();
        // An empty value reads as not set, whatever the test's own environment says.
        environment["SDL_RENDER_DRIVER"] = driver;
        AppSession app(data(), {.arguments = {}, .environment = environment, .headless = false});
        const Json waited = app.Send("waitfor active Canvas/Grid/Content/MediaButton 30");
        EXPECT_TRUE(waited.value("ok", false)) << waited.dump() << app.errors();
        const std::string mapped = GlLibrariesMapped(app.pid());
        EXPECT_EQ(app.Finish("quit\n"), 0) << app.errors();
        return mapped;
    }
};

TEST_F(WindowRendererTest, WithoutAGraphicsDeviceTheWindowLoadsNoGlDriver) {
    if (GraphicsDevicePresent()) GTEST_SKIP() << "this machine has a graphics device";
    EXPECT_EQ(MappedAtRest(""), "");
}

TEST_F(WindowRendererTest, OpenGlAskedForByNameIsUsed) {
    if (!OpenGlInstalled()) GTEST_SKIP() << "no OpenGL library (Debian package libgl1) to ask for";
    EXPECT_NE(MappedAtRest("opengl").find("libGL"), std::string::npos);
}

}  // namespace
}  // namespace e2e
