// A machine without sound, whatever the test machine has: while one of these lives, the
// sound server is one that is not there and ALSA knows no device, so the audio outputs the
// app asks libmpv for in a window ("pulse,alsa") all fail to open, as on a kiosk or a
// virtual machine without a sound card. The variables go back as they were.
#pragma once

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "support/TempFolder.h"

namespace support {

class NoSoundDevice {
public:
    // The outputs a windowed app asks for.
    static constexpr const char* AUDIO_OUTPUT = "pulse,alsa";

    NoSoundDevice() {
        const std::string config = (_folder.path() / "asound.conf").string();
        std::ofstream{config};
        Set("PULSE_SERVER", "unix:" + (_folder.path() / "no-server").string(), _pulse);
        Set("ALSA_CONFIG_PATH", config, _alsa);
    }
    ~NoSoundDevice() {
        Restore("PULSE_SERVER", _pulse);
        Restore("ALSA_CONFIG_PATH", _alsa);
    }
    NoSoundDevice(const NoSoundDevice&) = delete;
    NoSoundDevice& operator=(const NoSoundDevice&) = delete;

private:
    static void Set(const char* name, const std::string& value, std::optional<std::string>& old) {
        if (const char* was = std::getenv(name)) old = was;
        setenv(name, value.c_str(), 1);
    }
    static void Restore(const char* name, const std::optional<std::string>& old) {
        if (old)
            setenv(name, old->c_str(), 1);
        else
            unsetenv(name);
    }

    TempFolder _folder;
    std::optional<std::string> _pulse, _alsa;
};

}  // namespace support
