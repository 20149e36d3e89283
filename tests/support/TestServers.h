// Local HTTP servers for tests: the fault-injecting server and a private nginx serving a
// folder. Each starts on a free loopback port in its constructor, returns once the server
// listens (or fails the test), and is stopped by its destructor.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace support {

class FaultServer {
public:
    // `root` is served under /files/ and /delay/.
    explicit FaultServer(const std::filesystem::path& root = {});
    ~FaultServer();
    FaultServer(const FaultServer&) = delete;
    FaultServer& operator=(const FaultServer&) = delete;

    int port() const { return _port; }
    // "http://127.0.0.1:<port>" + pathAndQuery (which starts with "/").
    std::string Url(std::string_view pathAndQuery) const;

private:
    pid_t _pid = -1;
    int _port = -1;
};

// Serves `root`; a file with a sibling NAME.gz is answered with the sibling, gzip-encoded,
// whatever the client accepts (nginx's `gzip_static always`).
class NginxServer {
public:
    explicit NginxServer(const std::filesystem::path& root);
    ~NginxServer();
    NginxServer(const NginxServer&) = delete;
    NginxServer& operator=(const NginxServer&) = delete;

    int port() const { return _port; }
    std::string Url(std::string_view pathAndQuery) const;

private:
    std::string _stateDir;
    int _port = -1;
};

// Writes `file` gzip-compressed as `file`.gz beside it, as a server's pre-compressed copy.
void GzipBeside(const std::filesystem::path& file);

// The pattern byte the fault server sends at `offset` of every generated body.
char FaultServerByte(std::size_t offset);

}  // namespace support
