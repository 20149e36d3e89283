// One line of the script driver: a line that is a command prints exactly one line of
// valid JSON whose "ok" is what the driver returned; a blank or comment line prints nothing.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "FuzzSupport.h"
#include "MemoryPreferences.h"
#include "app/ScriptDriver.h"
#include "platform/engine/World.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string line(reinterpret_cast<const char*>(data), size);
    // Without a newline, find gives npos and the whole text is kept.
    line = line.substr(0, line.find('\n'));

    // Built anew for each input, so that nothing a command changes in the world reaches the next
    // one.
    engine::World world(std::make_unique<engine::SimulatedClock>());
    engine::SceneObject& canvas = world.CreateObject("Canvas");
    canvas.transform.Stretch();
    world.CreateObject("Play Button", &canvas).transform.anchoredPosition = {100, 50};
    world.CreateObject("Panel", &canvas).SetActive(false);
    world.CreateObject("Far Away", &canvas).transform.anchoredPosition = {1000, 0};
    fuzz::MemoryPreferences preferences;
    preferences.SetInt("music", 1);
    preferences.SetFloat("volume", 0.25f);
    // Neither string is valid UTF-8: 0xff never occurs in it, and 0xc3 opens a two-byte sequence
    // that is cut off here. Whatever the driver prints of them must still parse as JSON.
    preferences.SetString("name\xff", "caf\xc3");

    std::ostringstream out;
    // The null is in the renderer's place, so commands run here without one.
    app::ScriptDriver driver({world, [&world] { world.RunFrame(); }, nullptr, &preferences}, out);
    const bool ok = driver.Execute(line);

    std::istringstream printed(out.str());
    std::vector<std::string> lines;
    for (std::string each; std::getline(printed, each);) lines.push_back(each);
    // Leading blanks are skipped first, so an indented # is still a comment, and a line of spaces
    // or a lone carriage return is blank.
    size_t start = line.find_first_not_of(" \t\r\n");
    const bool command = start != std::string::npos && line[start] != '#';
    // getline adds no entry after a final newline, so one printed line counts as one. The count
    // also guards the use of lines[0] below.
    FUZZ_CHECK(lines.size() == (command ? 1u : 0u), "a command prints one line, anything else none");
    if (!command) {
        FUZZ_CHECK(ok, "a blank or comment line succeeds");
        return 0;
    }
    const nlohmann::json result = nlohmann::json::parse(lines[0], nullptr, false);
    FUZZ_CHECK(result.is_object(), "the line printed is a JSON object");
    if (!result.contains("cmd")) return 0;  // the bare preferences object
    FUZZ_CHECK(result.contains("ok") && result["ok"].is_boolean() && result["ok"] == ok,
               "\"ok\" is what the driver returned");
    FUZZ_CHECK(ok || (result.contains("error") && result["error"].is_string()), "a failure says why");
    return 0;
}
