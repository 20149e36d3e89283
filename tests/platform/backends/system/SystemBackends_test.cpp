/*
 * Exercises the reachability, random number and link opening backends, partly against the real
 * system. ClassifyInterfaces is fed hand-built interface lists, then the live class is compared
 * with that same function run on what getifaddrs returns. The link tests start a real child
 * program: the fixture writes a shell script that records its arguments in a file, Open launches
 * it, and Arguments waits for that file, reads it and deletes it. Each accepted link must
 * therefore be followed by one Arguments call before the next is opened.
 */
#include <gtest/gtest.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <fstream>
#include <set>
#include <thread>

#include "platform/backends/system/IfaddrsReachability.h"
#include "platform/backends/system/MtRandom.h"
#include "platform/backends/system/UrlOpener.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using services::NetworkReachability;

TEST(ReachabilityTest, OnlyARunningNonLoopbackInterfaceWithAnAddressCounts) {
    // Only the family is set and the rest stays zero, so the cases differ in flags and family and
    // not in the address itself.
    sockaddr v4{}, v6{}, link{};
    v4.sa_family = AF_INET;
    v6.sa_family = AF_INET6;
    link.sa_family = AF_PACKET;
    // Both flags are needed to count as reachable: the "up without carrier" case has IFF_UP alone
    // and must be refused.
    constexpr unsigned kUp = IFF_UP | IFF_RUNNING;
    struct Case {
        const char* what;
        unsigned flags;
        sockaddr* address;
        NetworkReachability expected;
    };
    for (const Case& c : {Case{"loopback", kUp | IFF_LOOPBACK, &v4, NetworkReachability::NotReachable},
                          Case{"down", 0, &v4, NetworkReachability::NotReachable},
                          Case{"up without carrier", IFF_UP, &v4, NetworkReachability::NotReachable},
                          Case{"no address", kUp, nullptr, NetworkReachability::NotReachable},
                          Case{"link layer only", kUp, &link, NetworkReachability::NotReachable},
                          Case{"ipv4", kUp, &v4, NetworkReachability::ReachableViaLocalAreaNetwork},
                          Case{"ipv6", kUp, &v6, NetworkReachability::ReachableViaLocalAreaNetwork}}) {
        SCOPED_TRACE(c.what);
        // Behind a loopback entry, as getifaddrs lists them.
        ifaddrs candidate{};
        candidate.ifa_name = const_cast<char*>("eth0");
        candidate.ifa_flags = c.flags;
        candidate.ifa_addr = c.address;
        // Both nodes live on the stack and are linked by hand, so this list must not be given to
        // freeifaddrs. The loopback head is up, running and has an address, so the candidate
        // decides the result only if the walk skips the head and goes on.
        ifaddrs loopback{};
        loopback.ifa_name = const_cast<char*>("lo");
        loopback.ifa_flags = kUp | IFF_LOOPBACK;
        loopback.ifa_addr = &v4;
        loopback.ifa_next = &candidate;
        EXPECT_EQ(backends::ClassifyInterfaces(&loopback), c.expected);
    }
    EXPECT_EQ(backends::ClassifyInterfaces(nullptr), NetworkReachability::NotReachable);
}

TEST(ReachabilityTest, ReadsThisMachinesInterfaces) {
    ifaddrs* interfaces = nullptr;
    ASSERT_EQ(getifaddrs(&interfaces), 0);
    // Classify before the list is freed, since the walk reads its nodes. The right answer depends
    // on the machine, so the two paths are compared with each other and not with a fixed value.
    auto expected = backends::ClassifyInterfaces(interfaces);
    freeifaddrs(interfaces);
    EXPECT_EQ(backends::IfaddrsReachability().Current(), expected);
}

TEST(RandomTest, StaysInItsRangeAndReachesEveryValue) {
    backends::MtRandom random;
    std::set<int> seen;
    // The upper bound is excluded, so the values are -3 to 6, ten in all. With even draws, the
    // chance that 2000 of them miss one value is about 0.9 to the power 2000, which is practically
    // zero.
    for (int i = 0; i < 2000; ++i) {
        int value = random.Range(-3, 7);
        ASSERT_GE(value, -3);
        ASSERT_LT(value, 7);
        seen.insert(value);
    }
    EXPECT_EQ(seen.size(), 10u);
    // An empty range (5, 5) and a reversed one (5, 4) both give the lower bound.
    EXPECT_EQ(random.Range(5, 5), 5);
    EXPECT_EQ(random.Range(5, 4), 5);
}

// An opener that writes the arguments it was given, one per line, to a file.
class UrlOpenerTest : public ::testing::Test {
protected:
    UrlOpenerTest() {
        opener = temp.path() / "fake-opener";
        std::ofstream script(opener);
        // The first line written is the argument count, then come the arguments. The script fills
        // args.tmp and renames it, so Output() appears only once it is complete and a waiting
        // reader can't see half of it.
        script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"" << (temp.path() / "args.tmp").string()
               << "\"\n"
               << "mv \"" << (temp.path() / "args.tmp").string() << "\" \"" << Output().string() << "\"\n";
        // Close before running: this flushes the text, and Linux can refuse to execute a file that
        // is still open for writing.
        script.close();
        fs::permissions(opener, fs::perms::owner_all);
    }
    fs::path Output() const { return temp.path() / "args"; }
    // The arguments of the one run, once it finished.
    std::vector<std::string> Arguments() {
        // Open doesn't hand back the child's output, so poll for the file. On timeout the file is
        // absent and the result is an empty list, which fails the caller's comparison instead of
        // hanging.
        auto deadline = std::chrono::steady_clock::now() + 30s;
        while (!fs::exists(Output()) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(5ms);
        std::vector<std::string> lines;
        std::ifstream in(Output());
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        // Remove the file so that the next call waits for a new run and doesn't read this one
        // again.
        fs::remove(Output());
        return lines;
    }

    support::TempFolder temp;
    fs::path opener;
};

TEST_F(UrlOpenerTest, TheLinkIsOneArgumentAndNothingInItIsInterpreted) {
    backends::UrlOpener urls(opener.string(), [] { return true; });
    // If a shell parsed this link, the part after the semicolon would create the file "pwned" and
    // the substitutions would change the text. The recorded count "1" and the unchanged string
    // show that it went through as a single argument.
    std::string hostile =
        "https://a.example/x?q=1&b=2; touch " + (temp.path() / "pwned").string() + " $(id) `id` | x";
    ASSERT_TRUE(urls.Open(hostile));
    EXPECT_EQ(Arguments(), (std::vector<std::string>{"1", hostile}));
    EXPECT_FALSE(fs::exists(temp.path() / "pwned"));
}

TEST_F(UrlOpenerTest, StoreLinksGoToTheWebStoreOnlyWithoutADesktopHandler) {
    {
        // With the predicate returning false, a market link is rewritten to the web store with the
        // same id, while a mail link is passed on unchanged.
        backends::UrlOpener urls(opener.string(), [] { return false; });
        ASSERT_TRUE(urls.Open("market://details?id=com.example.app"));
        EXPECT_EQ(Arguments(), (std::vector<std::string>{
                                   "1", "https://play.google.com/store/apps/details?id=com.example.app"}));
        ASSERT_TRUE(urls.Open("mailto:someone@example.org"));
        EXPECT_EQ(Arguments(), (std::vector<std::string>{"1", "mailto:someone@example.org"}));
    }
    backends::UrlOpener urls(opener.string(), [] { return true; });
    ASSERT_TRUE(urls.Open("market://details?id=com.example.app"));
    EXPECT_EQ(Arguments(), (std::vector<std::string>{"1", "market://details?id=com.example.app"}));
}

TEST_F(UrlOpenerTest, OpensOnlyWebStoreAndMailLinks) {
    backends::UrlOpener urls(opener.string(), [] { return true; });
    // The scheme is matched without regard to case, yet the link is passed on as written. A bare
    // scheme with nothing after it, a leading space and an embedded newline are all refused.
    const struct {
        std::string url;
        bool opened;
    } cases[] = {
        {"https://play.google.com/store/apps/details?id=a.b", true},
        {"http://example.com", true},
        {"HTTPS://EXAMPLE.COM", true},
        {"market://details?id=com.tamblo.puzzle", true},
        {"mailto:someone@example.org?subject=Hi", true},
        {"https://", false},
        {"mailto:", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"intent://scan/#Intent;scheme=zxing;end", false},
        {"/usr/bin/xterm", false},
        {"xterm", false},
        {"--help", false},
        {"-x", false},
        {" https://example.com", false},
        {"https://a.example/\n--x", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(urls.Open(c.url), c.opened);
        // Ask for arguments only after an accepted link; after a refused one the call would wait
        // out its full 30 seconds.
        if (c.opened) {
            EXPECT_EQ(Arguments(), (std::vector<std::string>{"1", c.url}));
        }
    }
    // A refused link never started the opener, so no run is left to report.
    EXPECT_FALSE(fs::exists(Output()));
}

TEST_F(UrlOpenerTest, AMissingOpenerIsAFailure) {
    // The failure to start must come back through the return value of Open itself.
    backends::UrlOpener missing((temp.path() / "no-such-opener").string(), [] { return true; });
    EXPECT_FALSE(missing.Open("https://a.example"));
}

}  // namespace
