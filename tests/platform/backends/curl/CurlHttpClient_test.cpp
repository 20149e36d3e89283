/*
 * Runs the curl client against local servers that misbehave on request, and against nginx for real
 * files. Get returns at once with a shared request, so a test starts one or more transfers, polls
 * them with WaitDone or WaitFor, and only then reads the outcome. A finished request is a success,
 * a network error or an HTTP error. Bodies are checked against a byte pattern computed from the
 * position, so lost or reordered data shows as well as a wrong length. Stall limits are a few
 * seconds where a test waits for one to strike, and the default where a stalled transfer has to
 * stay open.
 */
#include "platform/backends/curl/CurlHttpClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include "support/TempFolder.h"
#include "support/TestServers.h"

namespace {

using namespace std::chrono_literals;
using services::IHttpRequest;

// Waits for a transfer on a real server; the bound only keeps a broken build from hanging.
bool WaitDone(const IHttpRequest& request, std::chrono::seconds bound = 20s) {
    // The steady clock keeps the bound right even if the system time is changed during a test.
    const auto end = std::chrono::steady_clock::now() + bound;
    while (!request.IsDone() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(1ms);
    // Asks once more instead of reporting the timeout, so a request that ends just at the deadline
    // still counts as done.
    return request.IsDone();
}

// The same polling for conditions other than completion, such as progress reached in mid-transfer.
// The predicate runs about once a millisecond and once more at the end, so it should be cheap and
// repeatable.
template <class Pred>
bool WaitFor(Pred pred, std::chrono::seconds bound = 20s) {
    const auto end = std::chrono::steady_clock::now() + bound;
    while (!pred() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(1ms);
    return pred();
}

// Compares each byte with what the server sends at that offset. An empty body passes, so callers
// check the size separately.
bool IsPattern(const std::vector<uint8_t>& body) {
    for (std::size_t i = 0; i < body.size(); ++i)
        if (body[i] != static_cast<uint8_t>(support::FaultServerByte(i))) return false;
    return true;
}

// Each test gets a fresh server and client. Members are destroyed in reverse order, so the client
// goes first and ends its transfers while the server still exists. The one-second stall limit
// keeps the tests that wait for a stall short.
class CurlHttpClientTest : public ::testing::Test {
protected:
    support::FaultServer server;
    backends::CurlHttpClient client{{.stallSeconds = 1, .connectTimeoutSeconds = 5, .maxRedirects = 5}};
};

// Covers an announced length, a chunked body without one, an empty body and a redirect chain
// within the limit of five. The empty body must also end with progress at exactly 1, though there
// are no bytes to measure it by.
TEST_F(CurlHttpClientTest, CompleteBodiesArriveWhole) {
    struct Case {
        const char* path;
        std::size_t size;
    } cases[] = {
        {"/bytes?n=1", 1}, {"/bytes?n=3000000", 3000000}, {"/chunked?n=200000", 200000},
        {"/empty", 0},     {"/redirect/3", 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto request = client.Get(server.Url(c.path));
        ASSERT_TRUE(WaitDone(*request));
        EXPECT_FALSE(request->IsNetworkError()) << request->Error();
        EXPECT_FALSE(request->IsHttpError());
        EXPECT_EQ(request->ResponseCode(), 200);
        EXPECT_EQ(request->Error(), "");
        EXPECT_EQ(request->DownloadProgress(), 1.0f);
        ASSERT_EQ(request->Body().size(), c.size);
        EXPECT_TRUE(IsPattern(request->Body()));
    }
}

TEST_F(CurlHttpClientTest, FaultsEndAsErrorsWithoutABody) {
    struct Case {
        std::string url;
        // True when the transfer itself must fail, even after a 200 had arrived, as with a body
        // cut short; false when a complete answer has the wrong status.
        bool networkError;
        // Compared only in the rows that expect an HTTP error.
        long code;
    } cases[] = {
        {server.Url("/status/404"), false, 404},
        {server.Url("/status/500"), false, 500},
        {server.Url("/status/403"), false, 403},
        // Only a 200 carries the resource: no content, a range nobody asked for, not modified.
        {server.Url("/status/204"), false, 204},
        {server.Url("/status/206"), false, 206},
        {server.Url("/status/304"), false, 304},
        {"http://127.0.0.1:1/refused", true, 0},
        {server.Url("/reset?n=400000"), true, 200},
        {server.Url("/short?n=1000"), true, 200},
        {server.Url("/chunkedcut?n=400000"), true, 200},
        {server.Url("/oversize?n=1000&real=5000000"), true, 200},
        {server.Url("/stall?n=100000&after=1000"), true, 200},
        {server.Url("/stall?after=1000&chunked=1"), true, 200},
        {server.Url("/loop"), true, 302},
        {server.Url("/redirect/6"), true, 302},
        {"file:///nonexistent/rhymes/video.webm", true, 0},
        {"ftp://127.0.0.1:1/video.webm", true, 0},
        {"dict://127.0.0.1:1/word", true, 0},
        {"not a url", true, 0},
    };
    // All at once: the two stalls take the longest, everything else finishes meanwhile.
    std::vector<std::shared_ptr<IHttpRequest>> requests;
    for (const auto& c : cases) requests.push_back(client.Get(c.url));
    // Requests were pushed in table order, so index i pairs each one with its case. Waiting in
    // that order costs no extra time, since all are already running.
    for (std::size_t i = 0; i < requests.size(); ++i) {
        const auto& c = cases[i];
        const auto& request = requests[i];
        SCOPED_TRACE(c.url);
        ASSERT_TRUE(WaitDone(*request));
        EXPECT_EQ(request->IsNetworkError(), c.networkError);
        // Exactly one of the two error flags is set on a failed request, never both.
        EXPECT_EQ(request->IsHttpError(), !c.networkError);
        EXPECT_NE(request->Error(), "");
        if (c.networkError) {
            EXPECT_TRUE(request->Body().empty());
            // Progress of 1 is kept for success, so a caller can't take a broken transfer for a
            // complete one.
            EXPECT_LT(request->DownloadProgress(), 1.0f);
        } else {
            EXPECT_EQ(request->ResponseCode(), c.code);
        }
    }
}

TEST_F(CurlHttpClientTest, FileUrlsReadLocallyButNoRedirectLeadsThere) {
    support::TempFolder folder;
    const std::string fileUrl = "file://" + (folder.path() / "secret").string();
    // The unnamed stream is closed here, so the content is on disk before the client opens the
    // file.
    std::ofstream(folder.path() / "secret") << "local";

    auto local = client.Get(fileUrl);
    ASSERT_TRUE(WaitDone(*local));
    EXPECT_EQ(local->Text(), "local");
    // A file has no HTTP status, so the code stays 0 and the rule that only a 200 succeeds must
    // not apply to it.
    EXPECT_EQ(local->ResponseCode(), 0);
    EXPECT_FALSE(local->IsHttpError());
    EXPECT_EQ(local->DownloadProgress(), 1.0f);

    // The server redirects to the same file that was just read directly. The failure therefore
    // comes from the redirect and not from a missing file.
    auto redirected = client.Get(server.Url("/to?url=" + fileUrl));
    ASSERT_TRUE(WaitDone(*redirected));
    EXPECT_TRUE(redirected->IsNetworkError());
    EXPECT_TRUE(redirected->Body().empty());
}

// Each 100 ms gap is well below the limit, so every byte has to restart the stall time; a limit on
// the whole transfer would cut this one after about ten bytes.
TEST_F(CurlHttpClientTest, SlowButMovingTransferOutlivesTheStallTime) {
    // 25 bytes 100 ms apart take 2.5 s against a 1 s stall limit.
    auto request = client.Get(server.Url("/trickle?n=25&every=100"));
    ASSERT_TRUE(WaitDone(*request));
    EXPECT_FALSE(request->IsNetworkError()) << request->Error();
    EXPECT_EQ(request->Body().size(), 25u);
}

// The stall rule counts time without a single byte, not an average speed: a transfer that
// keeps moving below one byte a second is never cut, one that stops is.
TEST(CurlHttpClientStall, OnlyTimeWithoutAByteFailsATransfer) {
    support::FaultServer server;
    // Three seconds lies above the longest gap between bytes, 2 s, but below the length of both
    // moving transfers: five bytes 1 s apart and three bytes 2 s apart. A limit on total time
    // would fail them.
    backends::CurlHttpClient client{{.stallSeconds = 3, .connectTimeoutSeconds = 5, .maxRedirects = 5}};
    auto everySecond = client.Get(server.Url("/trickle?n=5&every=1000"));
    auto everyTwoSeconds = client.Get(server.Url("/trickle?n=3&every=2000"));
    // Started together with the moving transfers, so its stall runs out while the loop below waits
    // for them.
    auto stalled = client.Get(server.Url("/stall?n=100000&after=10"));
    for (const auto& moving : {everySecond, everyTwoSeconds}) {
        ASSERT_TRUE(WaitDone(*moving));
        EXPECT_FALSE(moving->IsNetworkError()) << moving->Error();
        EXPECT_TRUE(IsPattern(moving->Body()));
    }
    EXPECT_EQ(everySecond->Body().size(), 5u);
    EXPECT_EQ(everyTwoSeconds->Body().size(), 3u);
    ASSERT_TRUE(WaitDone(*stalled));
    // The text carries the configured stallSeconds, so this has to change along with the limit
    // above.
    EXPECT_EQ(stalled->Error(), "no byte received for 3 s");
}

TEST_F(CurlHttpClientTest, ProgressFollowsTheAnnouncedLengthAndAbortEndsTheRequest) {
    // Of 4000 announced bytes 1000 arrive before the stall, so progress stops at 1000 / 4000 =
    // 0.25. That value is exact in binary, which makes the comparison with == below sound.
    auto known = client.Get(server.Url("/stall?n=4000&after=1000"));
    auto unknown = client.Get(server.Url("/stall?after=1000&chunked=1"));
    ASSERT_TRUE(WaitFor([&] { return known->DownloadProgress() == 0.25f; }));
    EXPECT_FALSE(known->IsDone());
    // Bytes received so far count as progress, but the body stays empty until the transfer has
    // succeeded.
    EXPECT_TRUE(known->Body().empty());
    // A chunked answer announces no length, so there is nothing to divide by and progress stays 0
    // while it runs.
    EXPECT_EQ(unknown->DownloadProgress(), 0.0f);

    known->Abort();
    ASSERT_TRUE(WaitDone(*known, 2s));
    EXPECT_TRUE(known->IsNetworkError());
    // Aborting one request must leave the others of the same client running.
    EXPECT_FALSE(unknown->IsDone());
}

// The limit is inclusive: 1000 bytes pass a limit of 1000 and 1001 fail. Chunked bodies announce
// no size, so they can only be caught by counting what arrives. A limit of 0 means no limit, as
// the last row shows.
TEST_F(CurlHttpClientTest, MaximumBodySizeFailsLargerBodies) {
    struct Case {
        const char* path;
        std::size_t limit;
        bool fails;
    } cases[] = {
        {"/bytes?n=1000", 1000, false},  {"/bytes?n=1001", 1000, true},
        {"/chunked?n=1001", 1000, true}, {"/chunked?n=5000000", 1000000, true},
        {"/bytes?n=5000000", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto request = client.Get(server.Url(c.path), {.maxBodyBytes = c.limit});
        ASSERT_TRUE(WaitDone(*request));
        EXPECT_EQ(request->IsNetworkError(), c.fails) << request->Error();
        EXPECT_EQ(request->Body().empty(), c.fails);
    }
}

TEST_F(CurlHttpClientTest, RequestsRunIndependently) {
    // The default stall time, so that the stalled request outlives the others even on a slow,
    // instrumented build.
    backends::CurlHttpClient client;
    auto stalled = client.Get(server.Url("/stall?n=100000&after=10"));
    auto failing = client.Get(server.Url("/status/404"));
    std::vector<std::shared_ptr<IHttpRequest>> quick;
    // Sizes run from 1000 to 8000 bytes, all different, so a body delivered to the wrong request
    // would show.
    for (int i = 0; i < 8; ++i)
        quick.push_back(client.Get(server.Url("/bytes?n=" + std::to_string(1000 * (i + 1)))));
    for (std::size_t i = 0; i < quick.size(); ++i) {
        ASSERT_TRUE(WaitDone(*quick[i]));
        EXPECT_EQ(quick[i]->Body().size(), 1000 * (i + 1));
    }
    ASSERT_TRUE(WaitDone(*failing));
    EXPECT_TRUE(failing->IsHttpError());
    EXPECT_FALSE(stalled->IsDone());
}

// The vector is handed to the caller, so a second read finds an empty body. Take it only after the
// request is done.
TEST_F(CurlHttpClientTest, TakeBodyMovesTheBodyOut) {
    auto request = client.Get(server.Url("/bytes?n=5000"));
    ASSERT_TRUE(WaitDone(*request));
    const auto body = request->TakeBody();
    EXPECT_EQ(body.size(), 5000u);
    EXPECT_TRUE(IsPattern(body));
    EXPECT_TRUE(request->Body().empty());
}

// A body saved to a file streams there on the worker and is put in place whole, checked
// first; a failed transfer leaves what was there before and no temporary.
TEST_F(CurlHttpClientTest, SavedBodiesLandWholeOrLeaveTheOldFile) {
    support::TempFolder data;
    // The videos folder doesn't exist yet, so the client has to create it below saveRoot.
    const auto target = data.path() / "videos" / "clip.bin";
    // Builds a check that accepts bodies starting with the given text. The inner lambda keeps only
    // a view, which is fine for the string literals passed here but would dangle with a temporary
    // string. Fewer bytes than the text compare unequal and are refused.
    auto firstBytesAre = [](std::string_view start) {
        return [start](std::span<const uint8_t> bytes) -> services::ErrorOr<> {
            if (std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())
                    .substr(0, start.size()) == start)
                return {};
            return services::Fail("refused");
        };
    };
    auto saved =
        client.Get(server.Url("/bytes?n=3000000"),
                   {.saveRoot = data.path(), .saveAs = target, .checkFirstBytes = firstBytesAre("abc")});
    ASSERT_TRUE(WaitDone(*saved));
    EXPECT_FALSE(saved->IsNetworkError()) << saved->Error();
    // A saved body goes to the file alone and is not kept in memory as well.
    EXPECT_TRUE(saved->Body().empty());
    EXPECT_EQ(std::filesystem::file_size(target), 3000000u);
    const std::string whole = [&] {
        std::ifstream in(target, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    EXPECT_TRUE(IsPattern(std::vector<uint8_t>(whole.begin(), whole.end())));

    struct Case {
        const char* path;
        services::HttpRequestOptions options;
        // Null where the wording isn't checked and any failure will do.
        const char* error;
    } cases[] = {
        {"/bytes?n=1000", {.checkFirstBytes = firstBytesAre("xyz")}, "refused"},
        {"/short?n=100000", {}, nullptr},
        {"/endless", {.maxBodyBytes = 2'000'000}, "body larger than the limit of 2000000 bytes"},
        {"/status/404", {}, "HTTP 404"},
    };
    // Each case aims at the file saved above and fails at a different point: the first bytes, a
    // body cut short, the size limit, the status. The loop variable is not const because the
    // shared target is filled in here.
    for (auto& c : cases) {
        SCOPED_TRACE(c.path);
        c.options.saveRoot = data.path();
        c.options.saveAs = target;
        auto request = client.Get(server.Url(c.path), c.options);
        ASSERT_TRUE(WaitDone(*request));
        EXPECT_TRUE(request->IsNetworkError() || request->IsHttpError());
        if (c.error) {
            EXPECT_EQ(request->Error(), c.error);
        }
        // The first download's size must survive each failure. The largest failing body is cut off
        // at 2000000 bytes, so a partial overwrite could not pass for it.
        EXPECT_EQ(std::filesystem::file_size(target), 3000000u);
        // Counts the folder's entries: one means that only clip.bin is there and no temporary was
        // left beside it.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(target.parent_path()),
                                std::filesystem::directory_iterator()),
                  1);
    }
}

TEST(CurlHttpClientLifetime, DestroyingTheClientAbortsTransfersInFlight) {
    support::FaultServer server;
    // Declared outside the block so that the requests outlive the client and can be examined after
    // it is gone.
    std::shared_ptr<IHttpRequest> stalled, waiting;
    const auto start = std::chrono::steady_clock::now();
    {
        backends::CurlHttpClient client;  // default 30 s stall time
        stalled = client.Get(server.Url("/stall?n=100000&after=10"));
        waiting = client.Get(server.Url("/delay?ms=60000"));
        // Makes sure that one transfer has already received bytes when the client is destroyed,
        // while the other is still held up by a 60 s delay.
        ASSERT_TRUE(WaitFor([&] { return stalled->DownloadProgress() > 0.0f; }));
    }
    // Ten seconds is below both the 30 s stall time and the 60 s delay, so only an abort by the
    // destructor can end both requests this early.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
    for (const auto& request : {stalled, waiting}) {
        // No waiting here: the requests must be done by the time the destructor returns.
        EXPECT_TRUE(request->IsDone());
        EXPECT_TRUE(request->IsNetworkError());
        request->Abort();  // harmless once the client is gone
    }
}

TEST(CurlHttpClientNginx, ServesAFolderByteForByte) {
    support::TempFolder folder;
    // The 7 extra bytes give 3145735 in all, so the last piece doesn't fill a round buffer size.
    std::vector<uint8_t> bytes(3 * 1024 * 1024 + 7);
    // Scatters the values so that shifted data shows: i = 1 gives 7919 >> 3 = 989, stored as 221,
    // and i = 2 gives 1979, stored as 187.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>((i * 7919) >> 3);
    std::ofstream(folder.path() / "clip.webm", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    support::NginxServer nginx(folder.path());
    backends::CurlHttpClient client;

    auto found = client.Get(nginx.Url("/clip.webm"));
    auto missing = client.Get(nginx.Url("/missing.webm"));
    ASSERT_TRUE(WaitDone(*found));
    ASSERT_TRUE(WaitDone(*missing));
    EXPECT_FALSE(found->IsNetworkError()) << found->Error();
    // With both ends given, std::equal also compares the lengths, so a short body fails instead of
    // being read past its end.
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), found->Body().begin(), found->Body().end()));
    EXPECT_TRUE(missing->IsHttpError());
    EXPECT_EQ(missing->ResponseCode(), 404);
}

// nginx's gzip_static always: the pre-compressed copy is sent whatever was asked; the body
// must still arrive as what the file holds, kept in memory or saved.
TEST(CurlHttpClientNginx, GzipEncodedBodiesArriveDecoded) {
    support::TempFolder folder, data;
    const std::string json =
        R"({"is_auto_download_allowed": true, "padding": ")" + std::string(20000, 'x') + "\"}";
    std::vector<uint8_t> video(2 * 1024 * 1024);
    for (std::size_t i = 0; i < video.size(); ++i) video[i] = static_cast<uint8_t>((i * 7919) >> 5);
    std::ofstream(folder.path() / "settings.json") << json;
    std::ofstream(folder.path() / "clip.webm", std::ios::binary)
        .write(reinterpret_cast<const char*>(video.data()), static_cast<std::streamsize>(video.size()));
    for (const char* name : {"settings.json", "clip.webm"}) {
        support::GzipBeside(folder.path() / name);
        // Compress first, then remove: with only the compressed copy left, nginx has nothing else
        // to send, and a body that matches must have been decoded.
        std::filesystem::remove(folder.path() / name);
    }
    support::NginxServer nginx(folder.path());
    backends::CurlHttpClient client;

    auto text = client.Get(nginx.Url("/settings.json"));
    auto saved =
        client.Get(nginx.Url("/clip.webm"), {.saveRoot = data.path(), .saveAs = data.path() / "clip.webm"});
    ASSERT_TRUE(WaitDone(*text));
    ASSERT_TRUE(WaitDone(*saved));
    EXPECT_FALSE(text->IsNetworkError()) << text->Error();
    EXPECT_EQ(text->Text(), json);
    EXPECT_FALSE(saved->IsNetworkError()) << saved->Error();
    std::ifstream in(data.path() / "clip.webm", std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    // Compared inside EXPECT_TRUE so that a mismatch doesn't print two strings of 2 MiB each.
    EXPECT_TRUE(bytes == std::string(video.begin(), video.end()));
}

}  // namespace
