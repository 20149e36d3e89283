// The generated resource bundle and sample CDN: everything the catalogues name must be
// there, loadable the way the app resolves it, and every video must carry the streams
// its extension promises.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "BuildConfig.h"
#include "platform/services/ResourceBundle.h"

// Checks media files on disk against the names, formats and loudness expected of them. The tests
// take names from the JSON catalogues or from lists in the code, turn them into paths, mostly
// through ResourceBundle, and then look inside the files: images by their signature, sound and
// video by running ffprobe and ffmpeg as child processes. Run collects a tool's text, and
// ProbeStreams and Measure turn it into values. When a tool yields nothing usable, they return
// defaults that the tests reject. The tests only read, so their order does not matter.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Sprites and clips are named without an extension, so these lists tell Find and FindAll which
// file types may answer a name.
const std::vector<std::string> kSprite = {".png"};
const std::vector<std::string> kClip = {".ogg", ".wav"};

fs::path BundleDir() { return build_config::BUNDLE_DIR; }
fs::path CdnDir() { return BundleDir() / "samplecdn/qb/rhymes/android"; }

json ParseFile(const fs::path& path) {
    std::ifstream in(path);
    // A gtest ASSERT cannot be used in a function that returns a value, so after a failed open the
    // code goes on to parse, which throws on the empty input and ends the test there.
    EXPECT_TRUE(in) << path;
    return json::parse(in);
}

// Runs a program without a shell and returns what it printed on `stream` (stdout or stderr).
std::string Run(std::vector<std::string> args, int stream = STDOUT_FILENO) {
    // The pointers refer to the strings inside args, which is taken by value for that reason; args
    // must not change until the child has been spawned.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    // posix_spawnp finds the end of the argument list by this null pointer.
    argv.push_back(nullptr);

    int out[2];
    if (pipe(out) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only the chosen stream goes into the pipe; the child's other streams stay those of the test
    // process.
    posix_spawn_file_actions_adddup2(&actions, out[1], stream);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t pid = 0;
    // The program is looked up on PATH. A non-zero result means there is no child, so the read
    // loop and waitpid below are both skipped and the text stays empty.
    int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end has to go before reading starts: while it is open, read
    // never reports end of file and the loop would hang.
    close(out[1]);
    std::string text;
    std::array<char, 4096> buffer{};
    // The pipe is drained before waitpid, because a child that prints more than the pipe holds
    // blocks until someone reads.
    for (ssize_t n; spawned == 0 && (n = read(out[0], buffer.data(), buffer.size())) > 0;)
        text.append(buffer.data(), static_cast<size_t>(n));
    close(out[0]);
    // This reaps the child. Its exit status is dropped, so callers judge a run by its text alone.
    if (spawned == 0) waitpid(pid, nullptr, 0);
    return text;
}

// The entries use ffprobe's own syntax, sections joined by colons, as in
// "stream=codec_name:format=duration". The result is JSON text, or empty if ffprobe could not be
// started.
std::string Probe(const fs::path& media, const std::string& entries) {
    return Run({"ffprobe", "-v", "error", "-show_entries", entries, "-of", "json", media.string()});
}

// A clip's integrated loudness (LUFS) and true peak (dBFS) by ffmpeg's EBU R128 meter,
// padded to half a second so that a short tap fills a measuring block.
struct Loudness {
    // The defaults lie far outside what the tests accept, so a clip the meter could not read
    // fails: -100 is below every expected level, and a peak of 100 dBFS breaks the sum of peaks.
    double integrated = -100, peak = 100;
};

Loudness Measure(const fs::path& clip) {
    // The decoded sound goes to the null muxer; the meter's figures come out in ffmpeg's log,
    // which is why stderr is captured here rather than stdout.
    const std::string log = Run({"ffmpeg", "-hide_banner", "-nostats", "-i", clip.string(), "-af",
                                 "apad=whole_dur=0.5,ebur128=peak=true", "-f", "null", "-"},
                                STDERR_FILENO);
    // The last "Summary:" is used so that the same labels in earlier log lines are not picked up.
    // If there is none, rfind gives npos, min turns that into the log's length, and substr returns
    // an empty string instead of throwing.
    const std::string summary = log.substr(std::min(log.rfind("Summary:"), log.size()));
    Loudness result;
    auto number = [&](const std::string& label) -> std::optional<double> {
        const size_t at = summary.find(label);
        if (at == std::string::npos) return std::nullopt;
        // strtod skips the blanks after the label and stops at the unit, so "I:   -21.3 LUFS"
        // gives -21.3.
        return std::strtod(summary.c_str() + at + label.size(), nullptr);
    };
    if (auto i = number("I:")) result.integrated = *i;
    if (auto p = number("Peak:")) result.peak = *p;
    return result;
}

struct Streams {
    std::map<std::string, std::string> codecByType;  // "video" -> "vp9"
    double duration = 0;
};

Streams ProbeStreams(const fs::path& media) {
    Streams result;
    // With exceptions switched off, empty or broken output becomes a discarded value, and the
    // caller gets no codecs and a duration of 0.
    auto info = json::parse(Probe(media, "stream=codec_type,codec_name:format=duration"), nullptr, false);
    if (info.is_discarded()) return result;
    // There is one entry per type, so a later stream of the same type replaces an earlier one.
    for (const auto& stream : info.value("streams", json::array()))
        result.codecByType[stream.value("codec_type", "")] = stream.value("codec_name", "");
    // ffprobe writes the duration as a JSON string, hence the conversion.
    if (info.contains("format")) result.duration = std::stod(info["format"].value("duration", "0"));
    return result;
}

bool IsPng(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::array<unsigned char, 8> head{};
    in.read(reinterpret_cast<char*>(head.data()), head.size());
    // The stream is false if the file is missing or shorter than eight bytes. Otherwise the bytes
    // must equal the PNG signature; nothing after them is read.
    return in && head == std::array<unsigned char, 8>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
}

class BundleTest : public ::testing::Test {
protected:
    services::ResourceBundle bundle{BundleDir()};

    json Catalogue() {
        auto text = bundle.LoadText("thumbnaildata");
        EXPECT_TRUE(text.has_value());
        // A missing catalogue has been reported by now and becomes an empty object. Indexing that
        // non-const object yields null, so loops over its rows run zero times instead of throwing.
        return json::parse(text.value_or("{}"));
    }

    void ExpectSprite(const std::string& path) {
        auto file = bundle.Find(path, kSprite);
        // The ASSERT leaves only this helper, so the calling test goes on and one run lists all
        // its missing sprites.
        ASSERT_TRUE(file.has_value()) << "missing sprite " << path;
        EXPECT_TRUE(IsPng(*file)) << *file;
    }
};

TEST_F(BundleTest, CatalogueRowsCarryEveryRequiredFieldAndUniqueNames) {
    json catalogue = Catalogue();
    ASSERT_TRUE(catalogue["mediaButtonInfo"].is_array());
    EXPECT_TRUE(catalogue["shouldShowSlider"].is_boolean());
    const auto& rows = catalogue["mediaButtonInfo"];
    EXPECT_GE(rows.size(), 8u);

    std::set<std::string> names;
    for (const auto& row : rows) {
        for (const char* field :
             {"mediaDownloadableUrl", "mediaName", "fileDownloadName", "thumbnailPath", "thumbnailBGPath",
              "downloadButtonSpritPath", "playButtonSprite", "colorCodeForThumbBG"}) {
            // The row is const, and indexing a const object by an absent key is undefined, so
            // contains comes first and a failure ends the test before the lines below use the
            // field.
            ASSERT_TRUE(row.contains(field) && row[field].is_string()) << field << " in " << row.dump();
            EXPECT_FALSE(row[field].get<std::string>().empty()) << field;
        }
        if (row.contains("mediaAnimationSpritesPath")) {
            EXPECT_TRUE(row["mediaAnimationSpritesPath"].is_string());
        }
        // The crash test builds a cached video's folder and file name from this field, so rows
        // sharing a name would share a folder. insert reports false in second when the name is
        // already there.
        EXPECT_TRUE(names.insert(row["fileDownloadName"].get<std::string>()).second)
            << "duplicate fileDownloadName " << row["fileDownloadName"];
        // mediaName is the English name; every other language has one of its own.
        for (const char* language :
             {"es", "fr", "de", "pt_BR", "it", "pl", "ru", "ar", "hi", "zh_CN", "ja"}) {
            ASSERT_TRUE(row["mediaNames"].contains(language)) << language << " in " << row["mediaName"];
            EXPECT_FALSE(row["mediaNames"][language].get<std::string>().empty());
        }

        // The colour code is six or eight hex digits once "0x" and "#" are dropped.
        std::string colour = row["colorCodeForThumbBG"];
        // Each mark is erased until none is left, so "0xFF8800" becomes "FF8800" with six digits
        // and "#80FF8800" becomes "80FF8800" with eight.
        for (const std::string mark : {"0x", "#"})
            for (size_t at; (at = colour.find(mark)) != std::string::npos;) colour.erase(at, mark.size());
        EXPECT_TRUE(colour.size() == 6 || colour.size() == 8) << row["colorCodeForThumbBG"];
        EXPECT_EQ(colour.find_first_not_of("0123456789abcdefABCDEF"), std::string::npos) << colour;
    }
}

TEST_F(BundleTest, EveryRowSpriteAndAnimationFrameResolves) {
    size_t animated = 0;
    // The catalogue needs a variable of its own: before C++23, a loop over a reference into a
    // temporary would outlive the object it walks.
    json catalogue = Catalogue();
    for (const auto& row : catalogue["mediaButtonInfo"]) {
        for (const char* field :
             {"thumbnailPath", "thumbnailBGPath", "downloadButtonSpritPath", "playButtonSprite"})
            ExpectSprite(row[field]);
        // Animation is optional. A row without the field reads as an empty string and is skipped.
        std::string frames = row.value("mediaAnimationSpritesPath", "");
        if (frames.empty()) continue;
        ++animated;
        auto files = bundle.FindAll(frames, kSprite);
        EXPECT_GE(files.size(), 3u) << frames;
        EXPECT_LE(files.size(), 4u) << frames;  // the button animates at most four frames
        for (const auto& f : files) EXPECT_TRUE(IsPng(f)) << f;
    }
    // Without this, a catalogue with no animated row would pass without checking a single frame.
    EXPECT_GT(animated, 0u);
}

TEST_F(BundleTest, EveryRowVideoIsOnTheSampleCdnWithPictureAndSound) {
    // The extension, dot included, selects the expected video codec and then the audio codec.
    const std::map<std::string, std::pair<std::string, std::string>> codecs = {{".webm", {"vp9", "opus"}},
                                                                               {".mp4", {"h264", "aac"}}};
    std::set<std::string> seen;
    json catalogue = Catalogue();
    for (const auto& row : catalogue["mediaButtonInfo"]) {
        fs::path video = CdnDir() / row["mediaDownloadableUrl"].get<std::string>();
        ASSERT_TRUE(fs::is_regular_file(video)) << video;
        auto expected = codecs.find(video.extension().string());
        // This must be fatal, since the lines below dereference the iterator.
        ASSERT_NE(expected, codecs.end()) << video;
        seen.insert(expected->first);

        Streams streams = ProbeStreams(video);
        // Indexing a type the file lacks gives an empty codec name, so a video without picture or
        // sound fails the comparison.
        EXPECT_EQ(streams.codecByType["video"], expected->second.first) << video;
        EXPECT_EQ(streams.codecByType["audio"], expected->second.second) << video;
        EXPECT_GE(streams.duration, 9.0) << video;
        EXPECT_LE(streams.duration, 21.0) << video;
    }
    // Only keys of codecs enter seen, so equal sizes mean each container occurred at least once.
    EXPECT_EQ(seen.size(), codecs.size()) << "both containers should be exercised";
}

TEST_F(BundleTest, MusicAndEverySoundClipResolveAndDecode) {
    std::vector<fs::path> clips;
    for (const char* name : {"BUTTON", "CLOSE", "PLOP", "PASSCORRECT", "PASSINCORRECT", "MAGICAL",
                             "SWOOSHFRONT", "SWOOSHBACK", "DOWNLOAD", "CALLGROWNUPS", "WELCOME", "NOINTERNET",
                             "MOREAPPS", "BREAKTIME", "DOWNLOADFAILED", "NEARLYBREAK"}) {
        auto file = bundle.Find(std::string("AudioClips/") + name, kClip);
        ASSERT_TRUE(file.has_value()) << name;
        clips.push_back(*file);
    }
    // The music sits in "audioclips", apart from the "AudioClips" folder of the effects and
    // voices, and is found by the same extension list.
    auto music = bundle.Find("audioclips/BG", kClip);
    ASSERT_TRUE(music.has_value());
    clips.push_back(*music);
    for (const auto& clip : clips) {
        Streams streams = ProbeStreams(clip);
        EXPECT_EQ(streams.codecByType.count("audio"), 1u) << clip;
        EXPECT_GT(streams.duration, 0.05) << clip;
    }
    EXPECT_GE(ProbeStreams(*music).duration, 10.0);
}

TEST_F(BundleTest, ClipsAreLoudnessNormalisedVoicesOverEffectsOverMusicAndTogetherUnderMinusOneDbfs) {
    // Every clip that is not one of these effects is spoken.
    const std::set<std::string> effects = {"BUTTON",      "CLOSE",         "PLOP",
                                           "PASSCORRECT", "PASSINCORRECT", "MAGICAL",
                                           "SWOOSHFRONT", "SWOOSHBACK",    "DOWNLOAD"};
    struct Kind {
        // The limits start inside out, so the first clip added replaces all three.
        double quietest = 100, loudest = -100, peak = -100;
        void Add(const Loudness& clip) {
            quietest = std::min(quietest, clip.integrated);
            loudest = std::max(loudest, clip.integrated);
            peak = std::max(peak, clip.peak);
        }
    } voices, taps, music;
    size_t spoken = 0;
    // The folder itself is walked rather than a list of names, so a newly added clip counts as a
    // voice until its name joins the effects.
    for (const auto& entry : fs::directory_iterator(BundleDir() / "AudioClips")) {
        const Loudness clip = Measure(entry.path());
        const std::string name = entry.path().stem().string();
        SCOPED_TRACE(name + ": " + std::to_string(clip.integrated) + " LUFS, peak " +
                     std::to_string(clip.peak));
        if (effects.contains(name)) {
            taps.Add(clip);
        } else {
            voices.Add(clip);
            ++spoken;
            EXPECT_NEAR(clip.integrated, -21, 1) << "a voice off the voices' level";
        }
    }
    // This folder differs from the one above only in case. On a case-sensitive file system they
    // are separate, which keeps the music out of the voices.
    music.Add(Measure(BundleDir() / "audioclips/BG.ogg"));
    ASSERT_GE(spoken, 6u);
    // A level per kind, a step apart: the effects within a couple of LU of each other, all
    // well below every voice; the music below them.
    EXPECT_LT(taps.loudest - taps.quietest, 2.5);
    // For example, with voices at -21 and music at -31, every effect must lie between -29.5 and
    // -26 LUFS.
    EXPECT_GE(voices.quietest - taps.loudest, 5);
    EXPECT_GE(taps.quietest - music.loudest, 1.5);
    EXPECT_NEAR(music.loudest, -31, 1);
    // The loudest moment of a voice, a tap and the music playing at once.
    auto amplitude = [](double dbfs) { return std::pow(10.0, dbfs / 20); };
    EXPECT_LT(amplitude(voices.peak) + amplitude(taps.peak) + amplitude(music.peak), amplitude(-1));
}

// Each language speaks its own words: a clip of its own, normalised as the English ones
// are, and longer than the chime in front of it.
TEST_F(BundleTest, EveryLanguageHasEverySpokenClipAtTheVoicesLevel) {
    for (const char* language : {"es", "fr", "de", "pt_BR", "it", "pl", "ru", "ar", "hi", "zh_CN", "ja"}) {
        for (const char* name : {"CALLGROWNUPS", "WELCOME", "NOINTERNET", "MOREAPPS", "BREAKTIME",
                                 "DOWNLOADFAILED", "NEARLYBREAK"}) {
            SCOPED_TRACE(std::string(language) + " " + name);
            auto file = bundle.Find(std::string("voices/") + language + "/" + name, kClip);
            ASSERT_TRUE(file.has_value());
            auto english = bundle.Find(std::string("AudioClips/") + name, kClip);
            ASSERT_TRUE(english.has_value());
            // A different size is enough to show that the file is not simply a copy of the English
            // clip.
            EXPECT_NE(fs::file_size(*file), fs::file_size(*english)) << "the English clip";
            EXPECT_GT(ProbeStreams(*file).duration, 1.2);
            // The voices' level, or a little under where the peak cap holds a sharper voice
            // down; silence would read -70 or less.
            const double integrated = Measure(*file).integrated;
            EXPECT_GE(integrated, -24);
            EXPECT_LE(integrated, -20);
        }
    }
}

TEST_F(BundleTest, PlayerAndDialogArtResolve) {
    for (const char* path : {"videoplayerui/Pause",
                             "videoplayerui/Play",
                             "videoplayerui/Home",
                             "videoplayerui/VideoPlayerSceneBG",
                             "ui/Settings",
                             "ui/Close",
                             "ui/Home",
                             "ui/RateStar",
                             "ui/Mail",
                             "ui/Quit",
                             "ui/MoreApps",
                             "ui/PanelBG",
                             "ui/KeyBG",
                             "ui/Button",
                             "ui/TabBG",
                             "ui/ToggleBG",
                             "ui/ToggleKnob",
                             "ui/ProgressRing",
                             "ui/Bar",
                             "ui/Sparkle",
                             "ui/TryAgain",
                             "ui/NoInternet"})
        ExpectSprite(path);
    // The font is checked by its exact path, since ExpectSprite accepts only PNG files.
    EXPECT_TRUE(fs::is_regular_file(BundleDir() / "fonts/ComicNeue-Bold.otf"));
}

// Both promo catalogues share one format: "AppsData" rows with six string values.
void ExpectPromoFormat(const json& catalogue) {
    ASSERT_TRUE(catalogue.contains("AppsData") && catalogue["AppsData"].is_array());
    EXPECT_FALSE(catalogue["AppsData"].empty());
    for (const auto& app : catalogue["AppsData"]) {
        for (const char* key : {"Name", "ThumbnailLink", "ImageLink"})
            EXPECT_TRUE(app.contains(key) && app[key].is_string()) << key << " in " << app.dump();
        ASSERT_TRUE(app.contains("StoreLink") && app["StoreLink"].is_object()) << app.dump();
        for (const char* store : {"Google", "Amazon", "Apple"})
            EXPECT_TRUE(app["StoreLink"].contains(store) && app["StoreLink"][store].is_string()) << store;
    }
}

TEST_F(BundleTest, PackagedPromoCatalogueHasEverySpriteItNames) {
    auto text = bundle.LoadText("promo");
    ASSERT_TRUE(text.has_value());
    json catalogue = json::parse(*text);
    ExpectPromoFormat(catalogue);
    for (const auto& app : catalogue["AppsData"]) {
        // The name is part of the file names: an app called X needs promo/X_thumbnail,
        // promo/X_image and promo/X/X_image.
        std::string name = app["Name"];
        ExpectSprite("promo/" + name + "_thumbnail");
        ExpectSprite("promo/" + name + "_image");
        ExpectSprite("promo/" + name + "/" + name + "_image");
    }
}

TEST_F(BundleTest, RemotePromoCatalogueImagesAreOnTheSampleCdn) {
    json catalogue = ParseFile(CdnDir() / "plumwood/moreapps.json");
    ExpectPromoFormat(catalogue);
    // The root is resolved first so that it has the same form as the links in the catalogue.
    const std::string root = services::ResourceBundle(BundleDir()).ResolveUrl(build_config::PROMO_ROOT);
    for (const auto& app : catalogue["AppsData"]) {
        for (const char* key : {"ThumbnailLink", "ImageLink"}) {
            std::string link = app[key];
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test. It is fatal because the substr below counts on the prefix.
            ASSERT_EQ(link.rfind(root, 0), 0u) << link << " does not start with " << root;
            // The extra 1 drops the slash after the root: root/plumwood/a.png maps to
            // samplecdn/plumwood/a.png.
            fs::path file = BundleDir() / "samplecdn" / link.substr(root.size() + 1);
            EXPECT_TRUE(IsPng(file)) << file;
        }
    }
}

}  // namespace
