// Small video clips made with ffmpeg when a test or benchmark runs, so no media file is
// checked in. Header-only so that benchmarks, which do not link the test support library,
// can use it too.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace support::clips {

struct ClipSpec {
    int width = 64;
    int height = 48;
    int fps = 15;
    double seconds = 1.5;
};

// Encodes a test pattern with a tone into `path`; the container follows the extension
// (.webm: VP8 + Vorbis, .mp4: H.264 + AAC). Returns false when ffmpeg fails.
inline bool Make(const std::filesystem::path& path, const ClipSpec& format = {}) {
    const bool webm = path.extension() == ".webm";
    const std::string size = std::to_string(format.width) + "x" + std::to_string(format.height);
    const std::string duration = std::to_string(format.seconds);
    const std::string codecs = webm ? "-c:v libvpx -b:v 200k -c:a libvorbis"
                                    : "-c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac";
    const std::string command = "ffmpeg -v error -nostdin -y -f lavfi -i testsrc=size=" + size +
                                ":rate=" + std::to_string(format.fps) + ":duration=" + duration +
                                " -f lavfi -i sine=frequency=440:duration=" + duration + " " + codecs +
                                " -shortest '" + path.string() + "'";
    return std::system(command.c_str()) == 0 && std::filesystem::exists(path);
}

// A 64x48 H.264 .mp4 whose top half is white and bottom half black, stored with a rotation
// tag of `degrees` as a phone writes a portrait video (ffmpeg's "rotate" tag: shown upright
// the white half lies left for 90, at the bottom for 180, right for 270). Returns false when
// ffmpeg fails.
inline bool MakeRotated(const std::filesystem::path& path, int degrees) {
    const std::string plain = path.string() + ".plain.mp4";
    const std::string encode =
        "ffmpeg -v error -nostdin -y -f lavfi -i "
        "'color=c=black:s=64x48:r=15:d=1,drawbox=x=0:y=0:w=64:h=24:color=white:t=fill' "
        "-c:v libx264 -preset ultrafast -pix_fmt yuv420p '" +
        plain + "'";
    const std::string tag = "ffmpeg -v error -nostdin -y -i '" + plain +
                            "' -c copy -metadata:s:v:0 rotate=" + std::to_string(degrees) + " '" +
                            path.string() + "'";
    const bool made = std::system(encode.c_str()) == 0 && std::system(tag.c_str()) == 0;
    std::filesystem::remove(plain);
    return made && std::filesystem::exists(path);
}

// A fresh folder under the system temporary folder, removed by the caller.
inline std::filesystem::path MakeTempFolder(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
    char* made = mkdtemp(pattern.data());
    return made ? std::filesystem::path(made) : std::filesystem::path();
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace support::clips
