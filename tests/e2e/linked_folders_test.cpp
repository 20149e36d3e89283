// A symbolic link planted where the app keeps a folder or a file: the app runs on, and what
// the link points to is never created, written, renamed, chmod-ed or deleted. A cached
// video reached through a link counts as not cached and is never opened.
#include <sys/stat.h>

#include <cctype>
#include <fstream>
#include <map>

#include "E2eTest.h"
#include "SceneQueries.h"
#include "support/ReadWholeFile.h"

namespace e2e {
namespace {

// What a folder holds, to the byte and the permission bit.
struct Entry {
    mode_t mode = 0;
    long mtime = 0;
    std::string content;
    bool operator==(const Entry&) const = default;
    friend void PrintTo(const Entry& e, std::ostream* out) {
        *out << "mode " << std::oct << e.mode << std::dec << ", mtime " << e.mtime << ", \"" << e.content
             << "\"";
    }
};

std::map<std::string, Entry> Snapshot(const fs::path& folder) {
    std::map<std::string, Entry> entries;
    for (const auto& item : fs::recursive_directory_iterator(folder)) {
        struct stat info {};
        ::lstat(item.path().c_str(), &info);
        Entry entry{info.st_mode, info.st_mtim.tv_sec * 1000000000L + info.st_mtim.tv_nsec, {}};
        if (S_ISREG(info.st_mode)) entry.content = support::ReadWholeFile(item.path());
        entries[fs::relative(item.path(), folder).string()] = entry;
    }
    return entries;
}

void Put(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

class LinkedFoldersTest : public E2eTest {
protected:
    // A folder outside the app's that holds a file of every name the app writes, open to
    // all, as a target for the links.
    fs::path MakeDecoy() {
        const fs::path decoy = temp.path() / "decoy";
        for (const std::string& name : std::vector<std::string>{
                 "events.jsonl", "events.jsonl.1", "events.jsonl.2", "install_id", "outbox.jsonl", "target",
                 "prefs.sqlite", "promo.json", "remote_settings.json", Video(), Video() + ".part-Ab12Cd"})
            Put(decoy / name, "not the app's: " + name + "\n");
        fs::create_directories(decoy / VideoName());
        Put(decoy / VideoName() / Video(), "not the app's video\n");
        for (const auto& item : fs::recursive_directory_iterator(decoy))
            fs::permissions(item.path(), fs::perms::all);
        fs::permissions(decoy, fs::perms::all);
        return decoy;
    }

    static std::string VideoName() { return CatalogueRows()[0].value("fileDownloadName", ""); }
    static std::string Video() {
        const std::string url = CatalogueRows()[0].value("mediaDownloadableUrl", "");
        return VideoName() + fs::path(url).extension().string();
    }

    // A data folder an earlier run left: an event log about to rotate, its rotated copies,
    // an outbox, and a collector that is never reached so that lines queue.
    void LivedIn() {
        Put(data() / "analytics.json",
            R"({"collectorUrl": "http://127.0.0.1:9/v1/events", "maxFileBytes": 1024, "keepFiles": 3})");
        std::string full;
        while (full.size() < 1000) full += "{\"kind\":\"old\"}\n";
        Put(data() / "analytics" / "events.jsonl", full);
        Put(data() / "analytics" / "events.jsonl.1", "{\"kind\":\"older\"}\n");
        Put(data() / "analytics" / "events.jsonl.2", "{\"kind\":\"oldest\"}\n");
        Put(data() / "analytics" / "outbox.jsonl", "{\"kind\":\"queued\"}\n");
    }

    // A run that writes everywhere the app writes: settings kept, promo fetched, a video
    // downloaded and played, events logged, queued and rotated, switches stored.
    void RunEverything() {
        const fs::path settings = temp.path() / "settings.json";
        Put(settings, R"({"autoDownloadNext": false})");
        AppSession app(data(),
                       LaunchOptions{{"--remote-config", settings.string()}, {}, std::chrono::seconds(90)});
        ASSERT_TRUE(app.Send("wait 3").value("ok", false)) << app.errors();
        ASSERT_TRUE(app.Send("tap " + Button(0)).value("ok", false));
        // Where the link stands in the cache's way the download fails, and says so.
        WaitUntilRealTime(app, 20, [&] {
            return Status(app, 0) == PLAY || IsActive(app, Button(0) + "/Body/DownloadFailed");
        });
        ASSERT_TRUE(app.Send("tap " + Button(0)).value("ok", false));
        ASSERT_TRUE(app.Send("wait 1").value("ok", false));
        ASSERT_TRUE(app.Send("press Escape").value("ok", false));
        ASSERT_TRUE(app.Send("wait 1").value("ok", false));
        EXPECT_EQ(app.Finish("quit\n"), 0) << app.errors();
    }
};

// Where a link is planted, below the data folder, and what it points to, below the decoy
// (empty: the decoy itself). VIDEO and FILE stand for the first rhyme's folder and file.
struct LinkCase {
    const char* at;
    const char* target;
    friend void PrintTo(const LinkCase& c, std::ostream* out) { *out << c.at << " -> " << c.target; }
};

class LinkedFoldersTableTest : public LinkedFoldersTest, public testing::WithParamInterface<LinkCase> {
protected:
    static std::string Expand(std::string text) {
        for (const auto& [word, value] :
             {std::pair<std::string, std::string>{"VIDEO", VideoName()}, {"FILE", Video()}})
            for (size_t at = text.find(word); at != std::string::npos;
                 at = text.find(word, at + value.size()))
                text.replace(at, word.size(), value);
        return text;
    }
};

TEST_P(LinkedFoldersTableTest, NothingALinkPointsToIsTouched) {
    LivedIn();
    const fs::path decoy = MakeDecoy();
    const fs::path link = data() / Expand(GetParam().at);
    fs::remove_all(link);
    fs::create_directories(link.parent_path());
    fs::create_symlink(decoy / Expand(GetParam().target), link);
    const auto before = Snapshot(decoy);

    ASSERT_NO_FATAL_FAILURE(RunEverything());
    EXPECT_EQ(Snapshot(decoy), before);
}

INSTANTIATE_TEST_SUITE_P(
    EveryPlaceTheAppWrites, LinkedFoldersTableTest,
    testing::Values(LinkCase{"analytics", ""}, LinkCase{"analytics/events.jsonl", "events.jsonl"},
                    LinkCase{"analytics/events.jsonl.1", "events.jsonl.1"},
                    LinkCase{"analytics/events.jsonl.2", "events.jsonl.2"},
                    LinkCase{"analytics/install_id", "install_id"},
                    LinkCase{"analytics/outbox.jsonl", "outbox.jsonl"},
                    LinkCase{"prefs.sqlite", "prefs.sqlite"}, LinkCase{"prefs.sqlite-wal", "target"},
                    LinkCase{"history.sqlite", "target"}, LinkCase{".lock", "target"},
                    LinkCase{"remote_settings.json", "remote_settings.json"},
                    LinkCase{"promo.json", "promo.json"}, LinkCase{"promo", ""},
                    LinkCase{"PlayLocalFolder", ""}, LinkCase{"PlayLocalFolder/VIDEO", "VIDEO"},
                    LinkCase{"PlayLocalFolder/VIDEO/FILE", "FILE"}),
    [](const testing::TestParamInfo<LinkCase>& info) {
        std::string name;
        for (const char* c = info.param.at; *c; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

class LinkedCacheTest : public E2eTest {
protected:
    // Downloads the first video in a run of its own and moves its cache out of the data
    // folder, so that only a link can lead there.
    fs::path CacheElsewhere() {
        {
            AppSession app(data());
            EXPECT_TRUE(app.Send("wait 2").value("ok", false)) << app.errors();
            Download(app, 0);
            EXPECT_EQ(app.Finish("quit\n"), 0);
        }
        const fs::path elsewhere = temp.path() / "elsewhere";
        fs::rename(data() / "PlayLocalFolder", elsewhere);
        return elsewhere;
    }
};

TEST_F(LinkedCacheTest, AVideoReachedThroughALinkIsNotCachedAndNeverOpened) {
    const fs::path elsewhere = CacheElsewhere();
    if (HasFatalFailure()) return;
    const std::string name = CatalogueRows()[0].value("fileDownloadName", "");
    ASSERT_TRUE(fs::exists(elsewhere / name)) << "the download left nothing to link to";

    for (const bool wholeCache : {true, false}) {
        SCOPED_TRACE(wholeCache ? "the cache folder is a link" : "the video's folder is a link");
        fs::remove_all(data() / "PlayLocalFolder");
        if (wholeCache) {
            fs::create_symlink(elsewhere, data() / "PlayLocalFolder");
        } else {
            fs::create_directories(data() / "PlayLocalFolder");
            fs::create_symlink(elsewhere / name, data() / "PlayLocalFolder" / name);
        }
        const auto before = Snapshot(elsewhere);
        AppSession app(data(), LaunchOptions{{"--verbose"}, {}, std::chrono::seconds(60)});
        ASSERT_TRUE(app.Send("wait 2").value("ok", false)) << app.errors();
        EXPECT_EQ(Status(app, 0), DOWNLOAD);
        // The tap tries a download, which cannot go through the link either; its failure
        // redraws the card, asking the disk again.
        ASSERT_TRUE(app.Send("tap " + Button(0)).value("ok", false));
        ASSERT_TRUE(app.Send("wait 2").value("ok", false));
        EXPECT_FALSE(Fields(app, PLAYER_SCREEN, "VideoSceneUIManager").value("opened", false));
        EXPECT_NE(Status(app, 0), PLAY);
        EXPECT_EQ(app.Finish("quit\n"), 0);
        EXPECT_EQ(Snapshot(elsewhere), before);

        const std::string log = app.errors();
        const std::string told = "the video counts as not cached";
        const auto first = log.find(told);
        EXPECT_NE(first, std::string::npos) << log;
        EXPECT_EQ(log.find(told, first + 1), std::string::npos) << "told more than once:\n" << log;
    }
}

}  // namespace
}  // namespace e2e
