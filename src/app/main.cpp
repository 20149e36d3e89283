// The rhymes binary: reads the command line and runs the app (see app/CommandLine.h).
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
    return app::RunApp(*parsed);
}
