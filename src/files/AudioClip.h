// A sound in the resource bundle: its name (the file name without extension, which is
// how effects are matched) and the file the audio service plays.
#pragma once

#include <filesystem>
#include <string>

struct AudioClip {
    std::string name;
    std::filesystem::path file;
};
