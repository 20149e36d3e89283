/*
 * Runs the analytics service against real files in a temporary folder and a real HTTP server on
 * loopback, with a simulated clock in place of its waits. A logged event becomes a JSON line in
 * events.jsonl and, when a collector URL is set, also waits in outbox.jsonl until a batch is
 * posted and acknowledged. The tests set off flushes and retries by asking the clock which wait
 * the uploader is in and advancing by it, then compare the files with what the server recorded.
 * The server runs on its own thread, so tests read its posts through locked copies.
 */
#include "platform/backends/analytics/LocalAnalyticsService.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "OtlpSchema.h"
#include "support/LogCapture.h"
#include "support/SimulatedWorkerClock.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using backends::AnalyticsConfig;
using backends::LocalAnalyticsService;
using nlohmann::json;

// Each line is parsed by itself, and json::parse throws on a torn or interleaved one, so reading
// the file already proves its lines are whole. A file that does not exist gives an empty list.
std::vector<json> ReadLines(const fs::path& file) {
    std::vector<json> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
    return lines;
}

// Each test gets its own folder and clock. Services are locals of the test bodies, so they are
// destroyed before the clock they were given.
class LocalAnalyticsTest : public ::testing::Test {
protected:
    // Output goes into a subfolder, so a test with several cases can delete it between them and
    // keep the root. No collector URL is set here; tests that want uploads add one.
    AnalyticsConfig Config() {
        AnalyticsConfig config;
        config.root = temp.path();
        config.folder = temp.path() / "analytics";
        return config;
    }
    fs::path Events() const { return temp.path() / "analytics" / "events.jsonl"; }

    // Moves the clock on to each deadline the uploader waits for, until `done`.
    bool RunUntil(const std::function<bool()>& done) {
        // The step limit makes an uploader that never finishes fail the test instead of hanging
        // it.
        for (int step = 0; step < 1000; ++step) {
            if (done()) return true;
            const auto idle = clock.Idle();
            // With no wait to advance past, the condition as it stands is the answer.
            if (!idle) return done();
            // Asked again because the last delivery may have landed while Idle was being called;
            // advancing then would set off another deadline for nothing.
            if (done()) return true;
            clock.Advance(*idle);
        }
        return false;
    }

    support::TempFolder temp;
    support::SimulatedWorkerClock clock;
};

TEST_F(LocalAnalyticsTest, EventsAndPropertiesBecomeJsonLines) {
    {
        // The inner scope destroys the service before the file is read, so the checks see what a
        // finished run leaves behind.
        LocalAnalyticsService service(Config(), clock);
        service.LogEvent("video_start", "Playing", "Baa Baa");
        service.LogEvent("video_end", "Ended", std::nullopt);
        service.SetUserProperty("video_count", "4");
        // The bytes 0xff and 0xfe never occur in valid UTF-8. The line must still be valid JSON;
        // only the readable start of the name is checked, so how the bad bytes are replaced stays
        // open.
        service.LogEvent(std::string("bad\xff\xfe name"), "", "");
    }
    auto lines = ReadLines(Events());
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]["kind"], "event");
    EXPECT_EQ(lines[0]["name"], "video_start");
    EXPECT_EQ(lines[0]["parameterName"], "Playing");
    EXPECT_EQ(lines[0]["parameterValue"], "Baa Baa");
    EXPECT_TRUE(lines[1]["parameterValue"].is_null());
    // Comparing the whole object also proves there are no extra members. The time and id differ on
    // each run, so they are copied from the line itself.
    EXPECT_EQ(lines[2], (json{{"time", lines[2]["time"]},
                              {"id", lines[2]["id"]},
                              {"installId", lines[0]["installId"]},
                              {"kind", "user_property"},
                              {"name", "video_count"},
                              {"value", "4"}}));
    std::set<std::string> ids;
    for (const auto& line : lines) {
        ids.insert(line["id"].get<std::string>());
        EXPECT_EQ(line["id"].get<std::string>().size(), 32u);
        EXPECT_EQ(line["installId"], lines[0]["installId"]);
    }
    // The set drops duplicates, so equal sizes mean that no two lines share an id.
    EXPECT_EQ(ids.size(), lines.size());
    EXPECT_EQ(lines[3]["name"].get<std::string>().substr(0, 3), "bad");
    EXPECT_TRUE(lines[0]["time"].is_string());
    // Only the length is compared, 24 characters, because the moment itself cannot be known; it
    // still pins the milliseconds and the closing Z.
    EXPECT_EQ(lines[0]["time"].get<std::string>().size(), std::string("2024-05-01T09:30:00.125Z").size());
}

TEST_F(LocalAnalyticsTest, CollectionRunsOnlyWhenTheConfigurationAndTheAppBothAllowIt) {
    struct Case {
        bool allowed;
        std::optional<bool> requested;
        bool written;
    };
    // The configuration has the last word: with it off, a request from the app does not turn
    // collection on. With it on, collection runs unless the app switches it off.
    for (const Case& c : {Case{true, std::nullopt, true}, Case{true, true, true}, Case{true, false, false},
                          Case{false, std::nullopt, false}, Case{false, true, false}}) {
        SCOPED_TRACE(testing::Message()
                     << "allowed " << c.allowed << " requested " << c.requested.value_or(-1));
        // Removes the files of the previous case, which would otherwise satisfy the existence
        // checks below.
        fs::remove_all(temp.path() / "analytics");
        auto config = Config();
        config.collectionAllowed = c.allowed;
        // A URL is needed for an outbox to be kept at all; nothing has to be delivered to it.
        config.collectorUrl = "http://127.0.0.1:9/never";
        {
            LocalAnalyticsService service(config, clock);
            if (c.requested) service.SetAnalyticsCollectionEnabled(*c.requested);
            service.LogEvent("e", "p", "v");
            service.SetUserProperty("n", "v");
        }
        // Existence is what counts: with collection off, not even an empty file may appear.
        EXPECT_EQ(fs::exists(Events()), c.written);
        EXPECT_EQ(fs::exists(temp.path() / "analytics" / "outbox.jsonl"), c.written);
    }
}

TEST_F(LocalAnalyticsTest, TheFileRotatesAtItsBoundKeepingTheNewestLines) {
    auto config = Config();
    // Three files of 2000 bytes hold 6000 at most. The two 32-character ids and the 24-character
    // time alone make 88 bytes a line, so 200 events need over 17,600 and old lines must be
    // dropped.
    config.maxFileBytes = 2000;
    config.keepFiles = 3;
    constexpr int kEvents = 200;
    {
        LocalAnalyticsService service(config, clock);
        for (int i = 0; i < kEvents; ++i) service.LogEvent("e", "i", std::to_string(i));
    }
    // The three files kept include the live one, so the copies stop at ".2" and a ".3" would be
    // one too many.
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
        LocalAnalyticsService service(Config(), clock);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&service, t] {
                for (int i = 0; i < kEach; ++i) service.LogEvent("e", std::to_string(t), std::to_string(i));
            });
        // The threads hold a reference to the service, so they must be joined before the scope
        // ends and destroys it.
        for (auto& thread : threads) thread.join();
    }
    // All 600 lines must be there, and ReadLines throws if two calls mixed their bytes on one
    // line.
    EXPECT_EQ(ReadLines(Events()).size(), static_cast<size_t>(kThreads * kEach));
}

// A collector on loopback, one connection at a time. Each POST gets the next reply of
// its script (then 200 for good); it records the lines of every POST it read, whatever
// it answered, with that answer. In OTLP mode it takes the lines out of an OTLP/HTTP
// JSON logs body, failing the test on any departure from the encoding, and checks every
// body against the OTLP protobuf schema when it goes.
struct Reply {
    int status = 200;
    std::string headers = {};  // more header lines, each ending in \r\n
    std::string body = {};
    bool hangUp = false;  // no answer at all
    bool slow = false;    // answered after half a second
    // hangUp has to be tested as well as the status, because the HangUp reply keeps the default
    // status of 200 although the client never sees it.
    bool Acknowledged() const { return !hangUp && status >= 200 && status < 300; }
    // Constants of the struct's own type can only be declared here, where the type is still
    // incomplete; they are defined just after it.
    static const Reply Ok, Unavailable, HangUp, Slow;
};
const Reply Reply::Ok{}, Reply::Unavailable{.status = 503}, Reply::HangUp{.hangUp = true},
    Reply::Slow{.slow = true};

// Keeps the reply beside the lines it answered, so that acknowledged and refused posts can be told
// apart later.
struct Post {
    Reply reply;
    std::vector<json> lines;
    std::string contentType;
    std::string body = {};
};

// Rebuilds from an OTLP body the same line objects that newline-delimited posts carry, so tests
// can use Delivered in either mode. The result goes through a parameter because gtest's ASSERT
// macros need a void function; when one fails, the lines already added stay.
void CheckOtlpBody(const json& body, std::vector<json>& lines) {
    // The value as the text it was made from: numbers go as intValue (a decimal string) or
    // doubleValue.
    auto stringValue = [](const json& value) {
        // A value has exactly one member, which names its type: {"intValue": "4"} gives "4" and
        // {"doubleValue": 2.5} gives "2.5".
        EXPECT_TRUE(value.is_object() && value.size() == 1) << value;
        if (value.contains("intValue") && value["intValue"].is_string())
            return value["intValue"].get<std::string>();
        if (value.contains("doubleValue") && value["doubleValue"].is_number_float())
            return value["doubleValue"].dump();
        EXPECT_TRUE(value.contains("stringValue") && value["stringValue"].is_string()) << value;
        return value.value("stringValue", "");
    };
    auto attributes = [&](const json& list) {
        std::map<std::string, std::string> found;
        EXPECT_TRUE(list.is_array());
        for (const json& pair : list) {
            EXPECT_TRUE(pair.is_object() && pair.size() == 2 && pair["key"].is_string()) << pair;
            found[pair.value("key", "")] = stringValue(pair["value"]);
        }
        return found;
    };
    ASSERT_TRUE(body.is_object() && body.size() == 1 && body["resourceLogs"].is_array()) << body;
    for (const json& resourceLogs : body["resourceLogs"]) {
        auto resource = attributes(resourceLogs["resource"]["attributes"]);
        // The name and version are fixed here, so a test using a collector in OTLP mode must
        // configure these same values.
        EXPECT_EQ(resource["service.name"], "com.example.rhymes");
        EXPECT_EQ(resource["service.version"], "2.5.0");
        EXPECT_EQ(resource["app.installation.id"].size(), 32u);
        ASSERT_TRUE(resourceLogs["scopeLogs"].is_array());
        for (const json& scopeLogs : resourceLogs["scopeLogs"]) {
            EXPECT_TRUE(scopeLogs["scope"]["name"].is_string());
            ASSERT_TRUE(scopeLogs["logRecords"].is_array());
            for (const json& record : scopeLogs["logRecords"]) {
                // 64-bit integers travel as decimal strings in OTLP JSON.
                const std::string time = record.value("timeUnixNano", "");
                EXPECT_TRUE(!time.empty() && time.find_first_not_of("0123456789") == std::string::npos)
                    << record;
                // Checks the unit: nanoseconds since 1970 have had 19 digits since 2001, while
                // milliseconds have 13.
                EXPECT_GT(time.size(), 18u);
                EXPECT_TRUE(record["severityNumber"].is_number_integer());
                auto fields = attributes(record["attributes"]);
                EXPECT_EQ(stringValue(record["body"]), fields["event.name"]);
                json line = {{"id", fields["rhymes.event_id"]},
                             {"installId", resource["app.installation.id"]},
                             {"kind", fields["rhymes.kind"]},
                             {"name", fields["event.name"]}};
                if (fields.count("rhymes.parameter_name"))
                    line["parameterName"] = fields["rhymes.parameter_name"];
                // This member is always set, and is null when the attribute is missing, just as
                // events.jsonl writes null for an event without a value. A user property's value
                // is not carried over, so its line has null here too.
                line["parameterValue"] =
                    fields.count("rhymes.parameter_value") ? json(fields["rhymes.parameter_value"]) : json();
                lines.push_back(line);
            }
        }
    }
}

// Owns the listening socket and the thread that serves it. Only that thread advances through the
// script; the recorded posts are shared with the test and guarded by the mutex.
class Collector {
public:
    explicit Collector(std::vector<Reply> script = {}, bool otlp = false, int fixedPort = 0)
        : _script(std::move(script)), _otlp(otlp) {
        _listener = socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        // Lets a test bind a fixed port again soon after an earlier listener on it was closed.
        setsockopt(_listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(fixedPort));
        bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        // With port 0 the system picks a free port, and getsockname is how the chosen number is
        // learnt for Url.
        socklen_t length = sizeof address;
        getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
        // Listening starts before the constructor returns, so a client that connects at once is
        // queued even if the thread has not reached accept.
        listen(_listener, 16);
        _thread = std::thread([this] { Serve(); });
    }
    ~Collector() {
        // Makes the blocked accept fail, which ends the loop in Serve; without it the join below
        // would wait for another client.
        shutdown(_listener, SHUT_RDWR);
        close(_listener);
        _thread.join();
        if (!_otlp) return;
        std::vector<std::string> bodies;
        // No lock is needed for the posts here, because the thread that adds to them has been
        // joined.
        for (const Post& post : _posts) bodies.push_back(post.body);
        EXPECT_EQ(testing_otlp::SchemaFaults(bodies, "ExportLogsServiceRequest"), "");
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port) + "/events"; }
    // Returns a copy made under the lock, so a caller can loop over it while the server records
    // more.
    std::vector<Post> Posts() {
        std::lock_guard lock(_mutex);
        return _posts;
    }
    // The lines of the posts it acknowledged.
    std::vector<json> Delivered() {
        std::vector<json> lines;
        for (const Post& post : Posts())
            if (post.reply.Acknowledged()) lines.insert(lines.end(), post.lines.begin(), post.lines.end());
        return lines;
    }
    bool WaitFor(size_t count) {
        // This deadline is in real time, since the sockets and threads are real even though the
        // service's clock is not. The 30 seconds are only spent when a delivery never comes.
        auto deadline = std::chrono::steady_clock::now() + 30s;
        while (Delivered().size() < count && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(10ms);
        return Delivered().size() >= count;
    }

    int port = 0;

private:
    void Serve() {
        // The close stands in the loop's step, so each continue below also closes the connection;
        // that is how a reply that hangs up is played.
        for (int client; (client = accept(_listener, nullptr, nullptr)) >= 0; close(client)) {
            std::string request;
            char buffer[4096];
            size_t headerEnd = std::string::npos;
            // TCP may deliver the headers in several pieces, so reading goes on until the blank
            // line that ends them.
            while (headerEnd == std::string::npos) {
                ssize_t n = recv(client, buffer, sizeof buffer, 0);
                if (n <= 0) break;
                request.append(buffer, static_cast<size_t>(n));
                headerEnd = request.find("\r\n\r\n");
            }
            if (headerEnd == std::string::npos) continue;
            std::string headers = request.substr(0, headerEnd);
            // Header names are case-insensitive, so they are searched for in a lower-case copy.
            // Positions are the same in both strings, which lets values be cut from the original
            // with their case kept.
            std::string lower = headers;
            for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            size_t lengthAt = lower.find("content-length:");
            // 15 is the length of "content-length:", and stoul skips the space after it. Without
            // the header the body is taken as empty.
            size_t length = lengthAt == std::string::npos ? 0 : std::stoul(headers.substr(lengthAt + 15));
            // The last read of the headers may already have brought the start of the body, so that
            // part is kept and only the remainder is read.
            std::string body = request.substr(headerEnd + 4);
            while (body.size() < length) {
                ssize_t n = recv(client, buffer, sizeof buffer, 0);
                if (n <= 0) break;
                body.append(buffer, static_cast<size_t>(n));
            }
            Post post{Reply::Ok, {}, {}, body};
            // Replies are used up in order of arrival; once the script has run out, the Ok set
            // above stands.
            if (_next < _script.size()) post.reply = _script[_next++];
            if (_otlp) {
                CheckOtlpBody(json::parse(body), post.lines);
            } else {
                std::istringstream text(body);
                for (std::string line; std::getline(text, line);) post.lines.push_back(json::parse(line));
            }
            size_t typeAt = lower.find("content-type:");
            if (typeAt != std::string::npos) {
                size_t from = headers.find_first_not_of(' ', typeAt + 13);
                // When this is the last header, find returns npos and the resulting huge length
                // makes substr take everything that is left.
                post.contentType = headers.substr(from, headers.find("\r\n", from) - from);
            }
            // The delay comes before the lock is taken, so the test can still read the posts
            // meanwhile; this one appears only once the half second is over.
            if (post.reply.slow) std::this_thread::sleep_for(500ms);
            // A copy, because the post is moved into the list before the reply has been sent.
            const Reply reply = post.reply;
            {
                std::lock_guard lock(_mutex);
                // Recorded before the answer goes out, so once the uploader has reacted to a
                // reply, its post is sure to be counted. Tests that check Posts right after Idle
                // depend on this order.
                _posts.push_back(std::move(post));
            }
            if (reply.hangUp) continue;
            std::string answer = "HTTP/1.1 " + std::to_string(reply.status) + " Answer\r\n" + reply.headers +
                                 "Content-Length: " + std::to_string(reply.body.size()) +
                                 "\r\nConnection: close\r\n\r\n" + reply.body;
            // If the client has already gone, MSG_NOSIGNAL gives an error instead of a SIGPIPE
            // that would end the test program.
            send(client, answer.data(), answer.size(), MSG_NOSIGNAL);
        }
    }

    const std::vector<Reply> _script;
    const bool _otlp;
    size_t _next = 0;
    std::mutex _mutex;
    std::vector<Post> _posts;
    int _listener = -1;
    std::thread _thread;
};

TEST_F(LocalAnalyticsTest, EventsAreForwardedToTheCollectorInBatches) {
    Collector collector;
    auto config = Config();
    config.collectorUrl = collector.Url();
    config.batchSize = 5;
    config.flushInterval = 30s;
    LocalAnalyticsService service(config, clock);
    for (int i = 0; i < 12; ++i) service.LogEvent("e", "i", std::to_string(i));
    // Full batches go at once; the rest waits for the flush interval.
    ASSERT_TRUE(collector.WaitFor(10));
    // The uploader is now in a full flush wait with two events left, so the ten below is a settled
    // count, not one caught in passing.
    EXPECT_EQ(clock.Idle(), config.flushInterval);
    EXPECT_EQ(collector.Delivered().size(), 10u);
    clock.Advance(config.flushInterval);
    ASSERT_TRUE(collector.WaitFor(12));
    const auto lines = collector.Delivered();
    for (int i = 0; i < 12; ++i) EXPECT_EQ(lines[i]["parameterValue"], std::to_string(i));
    std::vector<size_t> sizes;
    for (const Post& post : collector.Posts()) sizes.push_back(post.lines.size());
    // Twelve events make two full batches of five, and the flush sends the last two.
    EXPECT_EQ(sizes, (std::vector<size_t>{5, 5, 2}));
    EXPECT_EQ(collector.Posts()[0].contentType, "application/x-ndjson");
}

TEST_F(LocalAnalyticsTest, UndeliveredEventsWaitOnDiskForTheNextRun) {
    auto config = Config();
    config.batchSize = 2;
    config.flushInterval = 50ms;
    {
        // Far more refusals than the run can use, so no post is ever accepted. The service is
        // declared later and so is destroyed first, while this server still answers.
        Collector refusing(std::vector<Reply>(1000, Reply::Unavailable));
        config.collectorUrl = refusing.Url();
        LocalAnalyticsService service(config, clock);
        for (int i = 0; i < 3; ++i) service.LogEvent("e", "i", std::to_string(i));
    }
    // The refused batch and the event that never filled one are both still on disk.
    EXPECT_EQ(ReadLines(temp.path() / "analytics" / "outbox.jsonl").size(), 3u);

    Collector collector;
    config.collectorUrl = collector.Url();
    LocalAnalyticsService service(config, clock);
    service.LogEvent("e", "i", "3");
    // The three lines from the earlier run and the new one make two full batches of two, so
    // everything goes out without moving the clock, the old lines first.
    ASSERT_TRUE(collector.WaitFor(4));
    const auto lines = collector.Delivered();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(lines[i]["parameterValue"], std::to_string(i));
}

// Every event reaches the collector in order, and the only copies are of lines whose
// post was not acknowledged.
void ExpectEachOnceInOrder(Collector& collector, int events) {
    const auto delivered = collector.Delivered();
    // Must stop the function when the count is wrong, as the loop below indexes up to that number.
    ASSERT_EQ(delivered.size(), static_cast<size_t>(events));
    // Delivered leaves out unacknowledged posts, so a line sent again after a refusal counts once;
    // a repeated id would mean that an acknowledged line was sent twice.
    std::set<std::string> ids;
    for (int i = 0; i < events; ++i) {
        EXPECT_EQ(delivered[i]["parameterValue"], std::to_string(i));
        ids.insert(delivered[i]["id"].get<std::string>());
    }
    EXPECT_EQ(ids.size(), delivered.size());
}

TEST_F(LocalAnalyticsTest, AFailingCollectorLosesNothingAndGetsCopiesOnlyOfUnacknowledgedPosts) {
    const struct {
        const char* name;
        std::vector<Reply> script;
    } cases[] = {
        {"slow", {Reply::Slow, Reply::Slow, Reply::Slow}},
        {"unavailable", {Reply::Unavailable, Reply::Unavailable, Reply::Ok, Reply::Unavailable}},
        {"hangs up", {Reply::HangUp, Reply::Ok, Reply::HangUp, Reply::HangUp}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(temp.path() / "analytics");
        Collector collector(c.script);
        auto config = Config();
        config.collectorUrl = collector.Url();
        config.batchSize = 3;
        config.flushInterval = 100ms;
        constexpr int kEvents = 10;
        LocalAnalyticsService service(config, clock);
        for (int i = 0; i < kEvents; ++i) {
            service.LogEvent("e", "i", std::to_string(i));
            // A flush or a retry now and then, while more events come.
            if (i % 3 == 1) {
                // Happens after events 1, 4 and 7, so some deadlines pass while the queue is still
                // growing.
                const auto idle = clock.Idle();
                ASSERT_TRUE(idle);
                clock.Advance(*idle);
            }
        }
        // Ten events in batches of three leave one over, so the end needs a flush, and perhaps
        // retries, that only a moving clock brings about.
        ASSERT_TRUE(RunUntil([&] { return collector.Delivered().size() >= kEvents; }));
        ExpectEachOnceInOrder(collector, kEvents);
    }
}

TEST_F(LocalAnalyticsTest, TheOutboxRemovesOnlyWhatIsLeftOfADeliveredBatch) {
    backends::CollectorOutbox outbox(temp.path(), temp.path() / "outbox.jsonl", 10);
    for (int i = 0; i < 10; ++i) outbox.Push(std::to_string(i));
    const auto batch = outbox.Peek(5);                             // 0..4 go out
    for (int i = 10; i < 13; ++i) outbox.Push(std::to_string(i));  // the bound drops 0, 1, 2
    // The batch held 0 to 4, but the bound has already dropped 0, 1 and 2, so only 3 and 4 may go.
    // Removing five lines from the front would lose 5, 6 and 7 undelivered.
    outbox.Remove(batch);
    const auto left = outbox.Peek(100).lines;
    EXPECT_EQ(left, (std::vector<std::string>{"5", "6", "7", "8", "9", "10", "11", "12"}));
    // A second outbox opened on the same file finds the same lines, so the file agrees with what
    // the first holds in memory.
    EXPECT_EQ(backends::CollectorOutbox(temp.path(), temp.path() / "outbox.jsonl", 10).Peek(100).lines, left);
}

TEST_F(LocalAnalyticsTest, RetriesBackOffAndNewEventsWaitForTheRetry) {
    // The wait doubles from one second until a limit stops it: after 4s the first case would reach
    // 8s and gets 5s, while the second would reach 4s and gets its flush interval of 3s.
    const struct {
        const char* name;
        std::chrono::milliseconds flushInterval;
        std::vector<std::chrono::milliseconds> waits;  // after each refused post
    } cases[] = {
        {"doubling up to five seconds", 1h, {1s, 2s, 4s, 5s, 5s}},
        {"never longer than the flush interval", 3s, {1s, 2s, 3s, 3s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(temp.path() / "analytics");
        // Exactly one refusal for each wait, so the post after the last wait is accepted.
        Collector collector(std::vector<Reply>(c.waits.size(), Reply::Unavailable));
        auto config = Config();
        config.collectorUrl = collector.Url();
        config.batchSize = 1;  // every event would start a post
        config.flushInterval = c.flushInterval;
        LocalAnalyticsService service(config, clock);
        // The uploader is known to be waiting before the first event, so the posts counted below
        // are all set off by events and retries.
        ASSERT_EQ(clock.Idle(), c.flushInterval);
        service.LogEvent("e", "i", "0");
        for (size_t refused = 1; refused <= c.waits.size(); ++refused) {
            SCOPED_TRACE(refused);
            const auto wait = c.waits[refused - 1];
            ASSERT_EQ(clock.Idle(), wait);
            EXPECT_EQ(collector.Posts().size(), refused);
            // An event during the wait starts no post of its own.
            service.LogEvent("e", "i", std::to_string(refused));
            ASSERT_EQ(clock.Idle(), wait);
            EXPECT_EQ(collector.Posts().size(), refused);
            clock.Advance(wait);
        }
        // The first event and one more during each wait: six in the first case, five in the
        // second.
        const int events = static_cast<int>(c.waits.size()) + 1;
        ASSERT_TRUE(collector.WaitFor(events));
        ExpectEachOnceInOrder(collector, events);
        // In the first case that is 5 refused posts and 6 accepted ones, 11 in all; a higher
        // number would mean that an event had not waited for the retry.
        EXPECT_EQ(collector.Posts().size(), c.waits.size() + events)
            << "the refused posts, then one per event";
    }
}

TEST_F(LocalAnalyticsTest, DeliveryResumesWhenACollectorThatWasDownComesBack) {
    int port = 0;
    {
        // Its destructor closes the listener, so connections to this port are refused until a
        // collector is started on it again.
        Collector probe;  // a free port, closed again
        port = probe.port;
    }
    auto config = Config();
    config.collectorUrl = "http://127.0.0.1:" + std::to_string(port) + "/events";
    config.batchSize = 2;
    config.flushInterval = 1h;
    LocalAnalyticsService service(config, clock);
    for (int i = 0; i < 6; ++i) service.LogEvent("e", "i", std::to_string(i));
    // A connection that cannot be made counts as a failed post and starts the same backoff, at one
    // second. It also overrides the flush interval of an hour, which would otherwise hold up
    // delivery.
    ASSERT_EQ(clock.Idle(), 1s) << "the first post was refused";
    Collector collector({}, false, port);
    clock.Advance(1s);
    ASSERT_TRUE(collector.WaitFor(6));
    ExpectEachOnceInOrder(collector, 6);
}

TEST_F(LocalAnalyticsTest, TheInstallIdLastsUntilCollectionIsSwitchedOff) {
    auto firstLine = [&](AnalyticsConfig config, bool switchOff = false) {
        // Only the event file is removed; the rest of the folder stays, so the id has to survive
        // without it.
        fs::remove(Events());
        LocalAnalyticsService service(config, clock);
        if (switchOff) {
            service.SetAnalyticsCollectionEnabled(false);
            service.SetAnalyticsCollectionEnabled(true);
        }
        service.LogEvent("e", "", "");
        // The file is read while the service is still running, which relies on LogEvent having
        // written its line when it returns.
        const auto lines = ReadLines(Events());
        return lines.empty() ? std::string() : lines[0]["installId"].get<std::string>();
    };
    const std::string first = firstLine(Config());
    EXPECT_EQ(first.size(), 32u);
    EXPECT_EQ(firstLine(Config()), first);  // the next start

    auto off = Config();
    // A run with collection off in the configuration writes nothing and also forgets the id, so
    // the next run must make a new one.
    off.collectionAllowed = false;
    EXPECT_EQ(firstLine(off), "");
    const std::string second = firstLine(Config());
    EXPECT_NE(second, first);
    // Switching off and on again within one run has the same effect, and the new id then lasts
    // into the next start.
    const std::string third = firstLine(Config(), true);
    EXPECT_NE(third, second);
    EXPECT_EQ(firstLine(Config()), third);
}

TEST_F(LocalAnalyticsTest, AnOtlpCollectorGetsLogsInTheOtlpJsonEncoding) {
    Collector collector({}, true);
    auto config = Config();
    config.collectorUrl = collector.Url();
    config.format = backends::CollectorFormat::Otlp;
    config.serviceName = "com.example.rhymes";
    config.serviceVersion = "2.5.0";
    config.batchSize = 3;
    config.flushInterval = 100ms;
    LocalAnalyticsService service(config, clock);
    service.LogEvent("video_start", "Playing", "Baa Baa");
    service.LogEvent("video_end", "Ended", std::nullopt);
    service.SetUserProperty("video_count", "4");
    service.LogEvent("privacy_clicked", "1", "");
    service.LogEvent("seek", "fraction", "2.5");
    // As a number this would become 7 and lose its zeros, so it has to travel as a string.
    service.LogEvent("code", "entered", "007");
    ASSERT_TRUE(RunUntil([&] { return collector.Delivered().size() >= 6; }));
    EXPECT_EQ(collector.Posts()[0].contentType, "application/json");

    // The event file serves as the reference: what arrived through OTLP must match it line by
    // line.
    const auto written = ReadLines(Events());
    const auto delivered = collector.Delivered();
    ASSERT_EQ(delivered.size(), written.size());
    for (size_t i = 0; i < written.size(); ++i) {
        SCOPED_TRACE(i);
        for (const char* key : {"id", "installId", "kind", "name"})
            EXPECT_EQ(delivered[i][key], written[i][key]);
        // User properties are left out because the rebuilt line does not hold their value; it is
        // checked from the raw bodies below.
        if (written[i]["kind"] == "event") {
            EXPECT_EQ(delivered[i]["parameterName"], written[i]["parameterName"]);
            EXPECT_EQ(delivered[i]["parameterValue"], written[i]["parameterValue"]);
        }
    }
    // Numbers go as numbers, unless that would change their text.
    std::map<std::string, json> values;
    for (const Post& post : collector.Posts()) {
        const json body = json::parse(post.body);
        for (const json& resource : body["resourceLogs"])
            for (const json& record : resource["scopeLogs"][0]["logRecords"])
                for (const json& attribute : record["attributes"])
                    if (attribute["key"] == "rhymes.value" || attribute["key"] == "rhymes.parameter_value")
                        values[record["body"]["stringValue"]] = attribute["value"];
    }
    EXPECT_EQ(values["video_count"], json({{"intValue", "4"}}));
    EXPECT_EQ(values["seek"], json({{"doubleValue", 2.5}}));
    EXPECT_EQ(values["code"], json({{"stringValue", "007"}}));
    EXPECT_EQ(values["video_start"], json({{"stringValue", "Baa Baa"}}));
}

Reply Answer(int status, std::string headers = "", std::string body = "") {
    Reply reply;
    reply.status = status;
    reply.headers = std::move(headers);
    reply.body = std::move(body);
    return reply;
}

// An OTLP sender with batches of two that only a full batch (or a retry) sends.
AnalyticsConfig OtlpConfig(AnalyticsConfig config, const Collector& collector) {
    config.collectorUrl = collector.Url();
    config.format = backends::CollectorFormat::Otlp;
    // The name and version must be the ones that CheckOtlpBody expects.
    config.serviceName = "com.example.rhymes";
    config.serviceVersion = "2.5.0";
    config.batchSize = 2;
    config.flushInterval = 1h;
    return config;
}

TEST_F(LocalAnalyticsTest, ABatchTheCollectorRefusesIsDroppedWithOneLineAndTheNextGoesOut) {
    // Each of these answers makes the uploader give the batch up, 500 included, unlike the 429,
    // 502, 503 and 504 of the Retry-After test, which are tried again.
    for (int status : {400, 401, 404, 413, 500}) {
        SCOPED_TRACE(status);
        fs::remove_all(temp.path() / "analytics");
        support::LogCapture log;
        // The message holds a JSON-escaped line break; the expected log text has a space there, so
        // the report stays on one line.
        Collector collector({Answer(status, "Content-Type: application/json\r\n",
                                    R"({"code":3,"message":"attribute \"x\" is\nbad"})")},
                            true);
        LocalAnalyticsService service(OtlpConfig(Config(), collector), clock);
        for (int i = 0; i < 4; ++i) service.LogEvent("e", "i", "n" + std::to_string(i));
        ASSERT_TRUE(collector.WaitFor(2));
        const auto posts = collector.Posts();
        ASSERT_EQ(posts.size(), 2u);  // the refused batch is not sent again
        // The first delivered line is n2, because n0 and n1 went down with the refused batch.
        EXPECT_EQ(collector.Delivered()[0]["parameterValue"], "n2");
        const std::string expected = "analytics collector: dropped a batch of 2 events it refused (HTTP " +
                                     std::to_string(status) + ": attribute \"x\" is bad)";
        const auto lines = log.lines();
        EXPECT_EQ(std::count(lines.begin(), lines.end(), expected), 1) << testing::PrintToString(lines);
    }
}

TEST_F(LocalAnalyticsTest, ABusyCollectorIsAskedAgainNoSoonerThanItsRetryAfterSays) {
    const auto date = [](int secondsFromNow) {
        const std::time_t at = std::time(nullptr) + secondsFromNow;
        char text[64];
        std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", std::gmtime(&at));
        return std::string(text);
    };
    const struct {
        int status;
        std::string retryAfter;  // "date": an HTTP date a minute ahead
        std::chrono::milliseconds atLeast, atMost;
    } cases[] = {
        {429, "3", 3s, 3s},
        // A date is whole seconds, read when the answer comes: on a loaded machine seconds
        // may pass between writing it and reading it.
        {503, "date", 30s, 60s},
        {502, "", 1s, 1s},      // no Retry-After: the first step of the backoff
        {504, "soon", 1s, 1s},  // not a Retry-After: as without one
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        fs::remove_all(temp.path() / "analytics");
        // The date is made just before the server starts, so that as little as possible of its
        // minute has passed when the answer is read.
        const std::string retryAfter = c.retryAfter == "date" ? date(60) : c.retryAfter;
        Collector collector(
            {Answer(c.status, retryAfter.empty() ? "" : "Retry-After: " + retryAfter + "\r\n")}, true);
        LocalAnalyticsService service(OtlpConfig(Config(), collector), clock);
        for (int i = 0; i < 2; ++i) service.LogEvent("e", "i", std::to_string(i));
        const auto wait = clock.Idle();
        ASSERT_TRUE(wait);
        EXPECT_GE(*wait, c.atLeast);
        EXPECT_LE(*wait, c.atMost);
        EXPECT_EQ(collector.Posts().size(), 1u);
        // Advancing by exactly the reported wait must be enough to bring the second and last post.
        clock.Advance(*wait);
        ASSERT_TRUE(collector.WaitFor(2));
        EXPECT_EQ(collector.Posts().size(), 2u);
        ExpectEachOnceInOrder(collector, 2);
    }
}

TEST_F(LocalAnalyticsTest, APartialSuccessLogsTheRejectedCountOnceAndSendsNothingAgain) {
    const std::string partial = R"({"partialSuccess":{"rejectedLogRecords":"1","errorMessage":"too old"}})";
    // Checks the test's own reply against the schema, so the result does not rest on a malformed
    // answer.
    EXPECT_EQ(testing_otlp::SchemaFaults({partial}, "ExportLogsServiceResponse"), "");
    support::LogCapture log;
    // Only the first of the two posts gets this reply; the second gets a plain 200, which is why
    // the log line is expected once.
    Collector collector({Answer(200, "Content-Type: application/json\r\n", partial)}, true);
    LocalAnalyticsService service(OtlpConfig(Config(), collector), clock);
    for (int i = 0; i < 4; ++i) service.LogEvent("e", "i", std::to_string(i));
    ASSERT_TRUE(collector.WaitFor(4));
    // A partial success acknowledges the whole batch, so the rejected record is not sent again
    // either.
    ExpectEachOnceInOrder(collector, 4);
    const auto lines = log.lines();
    EXPECT_EQ(
        std::count(lines.begin(), lines.end(), "analytics collector: rejected 1 of 2 log records (too old)"),
        1)
        << testing::PrintToString(lines);
}

TEST_F(LocalAnalyticsTest, TheOutboxKeepsTheNewestLinesWithinItsBound) {
    auto config = Config();
    config.collectorUrl = "http://127.0.0.1:9/unreachable";
    config.maxQueuedLines = 20;
    config.flushInterval = 1h;
    size_t dropped = 0, dropLines = 0;
    {
        support::LogCapture log;
        LocalAnalyticsService service(config, clock);
        for (int i = 0; i < 100; ++i) service.LogEvent("e", "i", std::to_string(i));
        // One line per batch the bound drops, counting its lines.
        const std::regex counted(R"(analytics outbox full \(20 lines\): (\d+) undelivered lines dropped)");
        for (const std::string& line : log.lines())
            if (std::smatch match; std::regex_search(line, match, counted)) {
                // The captured number is how many lines that one report covers.
                dropped += std::stoul(match[1]);
                ++dropLines;
            }
    }
    auto lines = ReadLines(temp.path() / "analytics" / "outbox.jsonl");
    ASSERT_FALSE(lines.empty());
    // At most 20 rather than exactly 20, since lines are dropped in batches and fewer may be left.
    EXPECT_LE(lines.size(), 20u);
    EXPECT_EQ(lines.back()["parameterValue"], "99");
    // For example, 20 lines left on disk must go with reports that add up to 80.
    EXPECT_EQ(dropped + lines.size(), 100u) << "every line is delivered, kept or counted";
    // One report for each dropped line would make the two numbers equal.
    EXPECT_LT(dropLines, dropped) << "a batch of lines is one log line";
}

TEST_F(LocalAnalyticsTest, ConfigurationFileOverridesTheDefaults) {
    std::ofstream(temp.path() / "analytics.json")
        << R"({"collection": false, "collectorUrl": "https://c.example/e", "keepFiles": 0, "flushSeconds": 7})";
    auto config = backends::LoadAnalyticsConfig(temp.path(), temp.path());
    EXPECT_FALSE(config.collectionAllowed);
    EXPECT_EQ(config.collectorUrl, "https://c.example/e");
    EXPECT_EQ(config.keepFiles, 3);  // out of range: the default
    EXPECT_EQ(config.flushInterval, 7s);
    EXPECT_EQ(config.folder, temp.path() / "analytics");

    // A file that does not parse gives the defaults; the false from the file it replaces must not
    // linger.
    std::ofstream(temp.path() / "analytics.json") << "not json";
    EXPECT_TRUE(backends::LoadAnalyticsConfig(temp.path(), temp.path()).collectionAllowed);
}

}  // namespace
