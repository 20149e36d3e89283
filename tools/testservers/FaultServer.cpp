// A loopback HTTP server whose routes misbehave on purpose, for tests and benchmarks of
// the downloader. Prints "PORT <n>" once it listens and serves until SIGTERM or SIGINT.
//
//   rhymes_faultserver [--port N] [--root DIR]
//
// Routes (sizes in bytes, times in milliseconds):
//   /bytes?n=N             N bytes of a fixed pattern, with Content-Length
//   /chunked?n=N           the same, chunked
//   /endless               the pattern, chunked, without end
//   /status/<code>         that status with a short body
//   /reset?n=N, /short?n=N announces N, sends half, closes the connection
//   /chunkedcut?n=N        chunked, drops the connection after half, without the last chunk
//   /oversize?n=N&real=M   announces N, sends M (> N) chunked
//   /stall?n=N&after=K     announces N (or is chunked with &chunked=1), sends K bytes, then nothing
//   /trickle?n=N&every=T   sends N bytes, one every T ms
//   /loop                  redirects to itself
//   /redirect/<k>          k redirects, then /bytes?n=100
//   /to?url=U              redirects to U
//   /empty                 200 with an empty body
//   /delay/<path>?ms=T     after T ms (default 100): <root>/<path>, or 1000 pattern bytes
//   /files/<path>          <root>/<path>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <thread>

namespace {

std::atomic<bool> stopping{false};
std::atomic<bool> listenEnded{false};

std::size_t Param(const httplib::Request& req, const char* name, std::size_t fallback) {
    if (!req.has_param(name)) return fallback;
    return std::stoull(req.get_param_value(name));
}

char PatternByte(std::size_t offset) { return static_cast<char>('a' + offset % 26); }

std::string Pattern(std::size_t from, std::size_t count) {
    std::string out(count, '\0');
    for (std::size_t i = 0; i < count; ++i) out[i] = PatternByte(from + i);
    return out;
}

// Sleeps in small slices so that stopping the server is never held up by a stalled route.
bool SleepFor(std::chrono::milliseconds duration) {
    const auto end = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < end) {
        if (stopping) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return !stopping;
}

// Writes [offset, end) of the pattern in slices of at most 64 KiB.
bool WritePattern(httplib::DataSink& sink, std::size_t offset, std::size_t end) {
    constexpr std::size_t SLICE = 64 * 1024;
    while (offset < end) {
        const std::size_t count = std::min(SLICE, end - offset);
        const std::string piece = Pattern(offset, count);
        if (!sink.write(piece.data(), piece.size())) return false;
        offset += count;
    }
    return true;
}

bool ReadFile(const std::filesystem::path& root, const std::string& relative, std::string& out) {
    if (root.empty() || relative.find("..") != std::string::npos) return false;
    std::ifstream in(root / relative, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), {});
    return true;
}

void AddRoutes(httplib::Server& server, const std::filesystem::path& root) {
    server.Get("/bytes", [](const httplib::Request& req, httplib::Response& res) {
        const std::size_t n = Param(req, "n", 1000);
        res.set_content_provider(n, "application/octet-stream",
                                 [](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                     return WritePattern(sink, offset, offset + length);
                                 });
    });
    server.Get("/chunked", [](const httplib::Request& req, httplib::Response& res) {
        const std::size_t n = Param(req, "n", 1000);
        res.set_chunked_content_provider("application/octet-stream",
                                         [n](std::size_t offset, httplib::DataSink& sink) {
                                             if (!WritePattern(sink, offset, n)) return false;
                                             sink.done();
                                             return true;
                                         });
    });
    server.Get("/endless", [](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider(
            "application/octet-stream", [](std::size_t offset, httplib::DataSink& sink) {
                return !stopping && WritePattern(sink, offset, offset + 64 * 1024);
            });
    });
    server.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
        res.status = std::stoi(req.matches[1]);
        // 1xx, 204 and 304 answers end at their headers: a client reading the next answer
        // on the same connection would take a body here for its status line.
        if (res.status >= 200 && res.status != 204 && res.status != 304)
            res.set_content("status " + std::string(req.matches[1]), "text/plain");
    });
    // Both end the body early by closing the connection; /short keeps the name that
    // tests of a truncated body read best with.
    const auto dropHalfway = [](const httplib::Request& req, httplib::Response& res) {
        const std::size_t n = Param(req, "n", 100000);
        res.set_content_provider(n, "application/octet-stream",
                                 [n](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                     if (offset >= n / 2) return false;
                                     return WritePattern(sink, offset, n / 2);
                                 });
    };
    server.Get("/reset", dropHalfway);
    server.Get("/short", dropHalfway);
    server.Get("/chunkedcut", [](const httplib::Request& req, httplib::Response& res) {
        const std::size_t n = Param(req, "n", 100000);
        res.set_chunked_content_provider("application/octet-stream",
                                         [n](std::size_t offset, httplib::DataSink& sink) {
                                             if (offset >= n / 2) return false;
                                             return WritePattern(sink, offset, n / 2);
                                         });
    });
    server.Get("/oversize", [](const httplib::Request& req, httplib::Response& res) {
        const std::size_t n = Param(req, "n", 1000);
        const std::size_t real = Param(req, "real", 1000000);
        res.set_header("Content-Length", std::to_string(n));
        res.set_chunked_content_provider("application/octet-stream",
                                         [real](std::size_t offset, httplib::DataSink& sink) {
                                             if (!WritePattern(sink, offset, real)) return false;
                                             sink.done();
                                             return true;
                                         });
    });
    server.Get("/stall", [](const httplib::Request& req, httplib::Response& res) {
        const std::size_t n = Param(req, "n", 100000);
        const std::size_t after = Param(req, "after", 1000);
        auto provide = [after](std::size_t offset, httplib::DataSink& sink) {
            if (offset < after) return WritePattern(sink, offset, after);
            SleepFor(std::chrono::minutes(5));
            return false;
        };
        if (Param(req, "chunked", 0)) {
            res.set_chunked_content_provider("application/octet-stream", provide);
        } else {
            res.set_content_provider(n, "application/octet-stream",
                                     [provide](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                         return provide(offset, sink);
                                     });
        }
    });
    server.Get("/trickle", [](const httplib::Request& req, httplib::Response& res) {
        const std::size_t n = Param(req, "n", 20);
        const auto every = std::chrono::milliseconds(Param(req, "every", 100));
        res.set_content_provider(n, "application/octet-stream",
                                 [every](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                     if (!SleepFor(every)) return false;
                                     return WritePattern(sink, offset, offset + 1);
                                 });
    });
    server.Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
    server.Get(R"(/redirect/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
        const int left = std::stoi(req.matches[1]);
        res.set_redirect(left <= 1 ? "/bytes?n=100" : "/redirect/" + std::to_string(left - 1));
    });
    server.Get("/to", [](const httplib::Request& req, httplib::Response& res) {
        res.set_redirect(req.get_param_value("url"));
    });
    server.Get("/empty", [](const httplib::Request&, httplib::Response& res) {
        res.status = 200;
        res.set_content("", "application/octet-stream");
    });
    server.Get(R"(/delay(/.*)?)", [root](const httplib::Request& req, httplib::Response& res) {
        if (!SleepFor(std::chrono::milliseconds(Param(req, "ms", 100)))) return;
        std::string body;
        const std::string relative = req.matches[1].length() > 1 ? req.matches[1].str().substr(1) : "";
        if (relative.empty()) {
            body = Pattern(0, 1000);
        } else if (!ReadFile(root, relative, body)) {
            res.status = 404;
            return;
        }
        res.set_content(body, "application/octet-stream");
    });
    server.Get(R"(/files/(.+))", [root](const httplib::Request& req, httplib::Response& res) {
        std::string body;
        if (!ReadFile(root, req.matches[1], body)) {
            res.status = 404;
            return;
        }
        res.set_content(body, "application/octet-stream");
    });
}

}  // namespace

int main(int argc, char** argv) {
    int port = 0;
    std::filesystem::path root;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--port") == 0)
            port = std::stoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--root") == 0)
            root = argv[i + 1];
        else {
            std::cerr << "usage: rhymes_faultserver [--port N] [--root DIR]\n";
            return 2;
        }
    }

    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    httplib::Server server;
    AddRoutes(server, root);
    server.set_keep_alive_timeout(1);
    if (port == 0) {
        port = server.bind_to_any_port("127.0.0.1");
    } else if (!server.bind_to_port("127.0.0.1", port)) {
        port = -1;
    }
    if (port < 0) {
        std::cerr << "rhymes_faultserver: cannot listen\n";
        return 1;
    }

    std::thread waiter([&] {
        int received = 0;
        sigwait(&signals, &received);
        stopping = true;
        // A signal that comes before listening began finds nothing to stop: stop() does
        // nothing then and the server would listen on for good.
        while (!listenEnded && !server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        server.stop();
    });
    std::printf("PORT %d\n", port);
    std::fflush(stdout);
    server.listen_after_bind();
    listenEnded = true;
    stopping = true;
    // listen can also end on an error; wake the waiter so that it can be joined.
    kill(getpid(), SIGTERM);
    waiter.join();
    return 0;
}
