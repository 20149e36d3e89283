#include "platform/backends/analytics/LocalAnalyticsService.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <nlohmann/json.hpp>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using backends::AnalyticsConfig;
using backends::LocalAnalyticsService;
using nlohmann::json;

std::vector<json> ReadLines(const fs::path& file) {
    std::vector<json> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
    return lines;
}

class LocalAnalyticsTest : public ::testing::Test {
protected:
    AnalyticsConfig Config() {
        AnalyticsConfig config;
        config.folder = temp.path() / "analytics";
        return config;
    }
    fs::path Events() const { return temp.path() / "analytics" / "events.jsonl"; }

    support::TempFolder temp;
};

TEST_F(LocalAnalyticsTest, EventsAndPropertiesBecomeJsonLines) {
    {
        LocalAnalyticsService service(Config());
        service.LogEvent("video_start", "Playing", "Baa Baa");
        service.LogEvent("video_end", "Ended", std::nullopt);
        service.SetUserProperty("video_count", "4");
        service.LogEvent(std::string("bad\xff\xfe name"), "", "");
    }
    auto lines = ReadLines(Events());
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]["kind"], "event");
    EXPECT_EQ(lines[0]["name"], "video_start");
    EXPECT_EQ(lines[0]["parameterName"], "Playing");
    EXPECT_EQ(lines[0]["parameterValue"], "Baa Baa");
    EXPECT_TRUE(lines[1]["parameterValue"].is_null());
    EXPECT_EQ(
        lines[2],
        (json{
            {"time", lines[2]["time"]}, {"kind", "user_property"}, {"name", "video_count"}, {"value", "4"}}));
    EXPECT_EQ(lines[3]["name"].get<std::string>().substr(0, 3), "bad");
    EXPECT_TRUE(lines[0]["time"].is_string());
    EXPECT_EQ(lines[0]["time"].get<std::string>().size(), std::string("2024-05-01T09:30:00.125Z").size());
}

TEST_F(LocalAnalyticsTest, CollectionRunsOnlyWhenTheConfigurationAndTheAppBothAllowIt) {
    struct Case {
        bool allowed;
        std::optional<bool> requested;
        bool written;
    };
    for (const Case& c : {Case{true, std::nullopt, true}, Case{true, true, true}, Case{true, false, false},
                          Case{false, std::nullopt, false}, Case{false, true, false}}) {
        SCOPED_TRACE(testing::Message()
                     << "allowed " << c.allowed << " requested " << c.requested.value_or(-1));
        fs::remove_all(temp.path() / "analytics");
        auto config = Config();
        config.collectionAllowed = c.allowed;
        config.collectorUrl = "http://127.0.0.1:9/never";
        {
            LocalAnalyticsService service(config);
            if (c.requested) service.SetAnalyticsCollectionEnabled(*c.requested);
            service.LogEvent("e", "p", "v");
            service.SetUserProperty("n", "v");
        }
        EXPECT_EQ(fs::exists(Events()), c.written);
        EXPECT_EQ(fs::exists(temp.path() / "analytics" / "outbox.jsonl"), c.written);
    }
}

TEST_F(LocalAnalyticsTest, TheFileRotatesAtItsBoundKeepingTheNewestLines) {
    auto config = Config();
    config.maxFileBytes = 2000;
    config.keepFiles = 3;
    constexpr int kEvents = 200;
    {
        LocalAnalyticsService service(config);
        for (int i = 0; i < kEvents; ++i) service.LogEvent("e", "i", std::to_string(i));
    }
    fs::path live = Events(), first = live.string() + ".1", second = live.string() + ".2";
    EXPECT_FALSE(fs::exists(live.string() + ".3"));
    std::vector<json> lines;
    for (const auto& file : {second, first, live}) {
        ASSERT_TRUE(fs::exists(file)) << file;
        EXPECT_LE(fs::file_size(file), config.maxFileBytes);
        for (auto& line : ReadLines(file)) lines.push_back(line);
    }
    ASSERT_FALSE(lines.empty());
    // Oldest copy first: the survivors are the last events, without gaps.
    int firstKept = kEvents - static_cast<int>(lines.size());
    EXPECT_GT(firstKept, 0);
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i]["parameterValue"], std::to_string(firstKept + i));
}

TEST_F(LocalAnalyticsTest, ConcurrentCallsWriteWholeLines) {
    constexpr int kThreads = 6, kEach = 100;
    {
        LocalAnalyticsService service(Config());
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&service, t] {
                for (int i = 0; i < kEach; ++i) service.LogEvent("e", std::to_string(t), std::to_string(i));
            });
        for (auto& thread : threads) thread.join();
    }
    EXPECT_EQ(ReadLines(Events()).size(), static_cast<size_t>(kThreads * kEach));
}

// A collector on loopback: one connection at a time, records the lines of every POST
// it accepts, or answers 503 to all of them.
class Collector {
public:
    explicit Collector(bool accepting = true) : _accepting(accepting) {
        _listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
        listen(_listener, 16);
        _thread = std::thread([this] { Serve(); });
    }
    ~Collector() {
        shutdown(_listener, SHUT_RDWR);
        close(_listener);
        _thread.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port) + "/events"; }
    size_t Received() {
        std::lock_guard lock(mutex);
        return lines.size();
    }
    bool WaitFor(size_t count) {
        auto deadline = std::chrono::steady_clock::now() + 30s;
        while (Received() < count && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(10ms);
        return Received() >= count;
    }

    int port = 0;
    std::mutex mutex;
    std::vector<json> lines;
    std::vector<std::string> contentTypes;
    int posts = 0;

private:
    void Serve() {
        for (int client; (client = accept(_listener, nullptr, nullptr)) >= 0; close(client)) {
            std::string request;
            char buffer[4096];
            size_t headerEnd = std::string::npos;
            while (headerEnd == std::string::npos) {
                ssize_t n = recv(client, buffer, sizeof buffer, 0);
                if (n <= 0) break;
                request.append(buffer, static_cast<size_t>(n));
                headerEnd = request.find("\r\n\r\n");
            }
            if (headerEnd == std::string::npos) continue;
            std::string headers = request.substr(0, headerEnd);
            std::string lower = headers;
            for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            size_t lengthAt = lower.find("content-length:");
            size_t length = lengthAt == std::string::npos ? 0 : std::stoul(headers.substr(lengthAt + 15));
            std::string body = request.substr(headerEnd + 4);
            while (body.size() < length) {
                ssize_t n = recv(client, buffer, sizeof buffer, 0);
                if (n <= 0) break;
                body.append(buffer, static_cast<size_t>(n));
            }
            if (_accepting) {
                std::lock_guard lock(mutex);
                std::istringstream text(body);
                for (std::string line; std::getline(text, line);) lines.push_back(json::parse(line));
                size_t typeAt = lower.find("content-type:");
                if (typeAt != std::string::npos) {
                    size_t from = headers.find_first_not_of(' ', typeAt + 13);
                    contentTypes.push_back(headers.substr(from, headers.find("\r\n", from) - from));
                }
                ++posts;
            }
            std::string reply = _accepting ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 503 Service Unavailable\r\n";
            reply += "Content-Length: 0\r\nConnection: close\r\n\r\n";
            send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
        }
    }

    const bool _accepting;
    int _listener = -1;
    std::thread _thread;
};

TEST_F(LocalAnalyticsTest, EventsAreForwardedToTheCollectorInBatches) {
    Collector collector;
    auto config = Config();
    config.collectorUrl = collector.Url();
    config.batchSize = 5;
    config.flushInterval = 100ms;
    LocalAnalyticsService service(config);
    for (int i = 0; i < 12; ++i) service.LogEvent("e", "i", std::to_string(i));
    ASSERT_TRUE(collector.WaitFor(12));
    std::lock_guard lock(collector.mutex);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(collector.lines[i]["parameterValue"], std::to_string(i));
    EXPECT_GE(collector.posts, 3);
    EXPECT_EQ(collector.contentTypes[0], "application/x-ndjson");
}

TEST_F(LocalAnalyticsTest, UndeliveredEventsWaitOnDiskForTheNextRun) {
    auto config = Config();
    config.batchSize = 2;
    config.flushInterval = 50ms;
    {
        Collector refusing(false);
        config.collectorUrl = refusing.Url();
        LocalAnalyticsService service(config);
        for (int i = 0; i < 3; ++i) service.LogEvent("e", "i", std::to_string(i));
    }
    EXPECT_EQ(ReadLines(temp.path() / "analytics" / "outbox.jsonl").size(), 3u);

    Collector collector;
    config.collectorUrl = collector.Url();
    LocalAnalyticsService service(config);
    service.LogEvent("e", "i", "3");
    ASSERT_TRUE(collector.WaitFor(4));
    std::lock_guard lock(collector.mutex);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(collector.lines[i]["parameterValue"], std::to_string(i));
}

TEST_F(LocalAnalyticsTest, TheOutboxKeepsTheNewestLinesWithinItsBound) {
    auto config = Config();
    config.collectorUrl = "http://127.0.0.1:9/unreachable";
    config.maxQueuedLines = 20;
    config.flushInterval = 1h;
    {
        LocalAnalyticsService service(config);
        for (int i = 0; i < 100; ++i) service.LogEvent("e", "i", std::to_string(i));
    }
    auto lines = ReadLines(temp.path() / "analytics" / "outbox.jsonl");
    ASSERT_FALSE(lines.empty());
    EXPECT_LE(lines.size(), 20u);
    EXPECT_EQ(lines.back()["parameterValue"], "99");
}

TEST_F(LocalAnalyticsTest, ConfigurationFileOverridesTheDefaults) {
    std::ofstream(temp.path() / "analytics.json")
        << R"({"collection": false, "collectorUrl": "https://c.example/e", "keepFiles": 0, "flushSeconds": 7})";
    auto config = backends::LoadAnalyticsConfig(temp.path(), temp.path());
    EXPECT_FALSE(config.collectionAllowed);
    EXPECT_EQ(config.collectorUrl, "https://c.example/e");
    EXPECT_EQ(config.keepFiles, 1);
    EXPECT_EQ(config.flushInterval, 7s);
    EXPECT_EQ(config.folder, temp.path() / "analytics");

    std::ofstream(temp.path() / "analytics.json") << "not json";
    EXPECT_TRUE(backends::LoadAnalyticsConfig(temp.path(), temp.path()).collectionAllowed);
}

}  // namespace
