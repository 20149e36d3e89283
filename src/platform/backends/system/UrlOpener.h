// Opens links with the desktop's opener (xdg-open), started directly without a shell
// and given the link as its one argument, so nothing in a link is ever interpreted.
// Only http, https, market and mailto links are opened; anything else is refused here,
// for every caller, with one log line.
// Store links ("market://details?id=X") go to the store's web page when nothing on
// the desktop handles market: links. Opening never waits for the opener; finished
// openers are reaped on the next call. Main thread only.
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace backends {

// The store's web page for a store details link; any other link unchanged.
std::string StoreLinkForWeb(const std::string& url);

class UrlOpener {
public:
    // `marketHandled` tells whether a desktop handler for market: links exists; by
    // default xdg-mime is asked, once.
    explicit UrlOpener(std::string program = "xdg-open", std::function<bool()> marketHandled = {});
    ~UrlOpener();
    UrlOpener(const UrlOpener&) = delete;
    UrlOpener& operator=(const UrlOpener&) = delete;

    // False when the link was refused (another scheme, nothing after the scheme, control
    // characters) or the opener could not be started.
    bool Open(const std::string& url);

private:
    bool MarketHandled();
    void Reap();

    const std::string _program;
    std::function<bool()> _marketQuery;
    std::optional<bool> _marketHandled;
    std::vector<pid_t> _children;
};

}  // namespace backends
