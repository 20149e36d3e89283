// The rhymes binary: reads the command line and runs the app (see app/CommandLine.h).
#include <malloc.h>

#include <iostream>
#include <string>
#include <vector>

#include "BuildConfig.h"
#include "app/App.h"
#include "app/CommandLine.h"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const auto parsed = app::ParseCommandLine(arguments);
    if (!parsed) {
        std::cerr << "rhymes: " << parsed.error().message << "\n\n" << app::UsageText("rhymes");
        return 2;
    }
    if (parsed->help) {
        std::cout << app::UsageText("rhymes");
        return 0;
    }
    if (parsed->version) {
        std::cout << build_config::PRODUCT_NAME << " " << build_config::VERSION_TEXT << "\n";
        return 0;
    }
    // Pictures, sounds and video frames are large blocks that come and go; with a fixed
    // threshold each is mapped on its own and handed back when freed, where the default
    // rises past them after the first free and keeps their memory in the heap at rest.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    // Every video starts its decoder threads anew, and each new thread may take a heap of
    // its own (up to eight per core) that keeps what it held: over a long watch of autoplay
    // they add up. Two heaps serve the few threads that allocate at once.
    mallopt(M_ARENA_MAX, 2);
    return app::RunApp(*parsed);
}
