/*
 * Writes each body to its own numbered file in a temporary folder, runs a Python checker over all
 * of them in one shell command, and turns its exit status into the result: empty on exit 0, else
 * what it printed.
 */
#include "OtlpSchema.h"

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "support/TempFolder.h"

namespace testing_otlp {

std::string SchemaFaults(const std::vector<std::string>& bodies, const std::string& message) {
    if (bodies.empty()) return {};
    const std::filesystem::path here =
        std::filesystem::path(RHYMES_SOURCE_DIR) / "tests/platform/backends/analytics";
    support::TempFolder folder;
    // Debian's python3, which python3-protobuf serves; the words are the test's own paths.
    std::string command = "/usr/bin/python3 " + (here / "otlp/check_otlp_json.py").string() + " " +
                          (here / "otlp").string() + " " + message;
    for (size_t i = 0; i < bodies.size(); ++i) {
        const std::filesystem::path file = folder.path() / ("body" + std::to_string(i) + ".json");
        // The unnamed stream closes at the end of this statement, so the body is written out
        // before the checker starts.
        std::ofstream(file, std::ios::binary) << bodies[i];
        command += " " + file.string();
    }
    command += " 2>&1";
    std::string output;
    FILE* checker = popen(command.c_str(), "r");
    if (!checker) return "cannot run " + command;
    char buffer[4096];
    while (fgets(buffer, sizeof buffer, checker)) output += buffer;
    const int status = pclose(checker);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {};
    // Empty means valid to the caller, so a checker that fails silently must still yield some
    // text.
    return output.empty() ? "the schema check failed: " + command : output;
}

}  // namespace testing_otlp
