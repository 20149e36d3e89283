// What an operation that could not do its job hands back instead of its value. Everything
// that can fail returns an ErrorOr<T> (ErrorOr<> when there is no value): the value, or an
// Error. Only programmer errors assert; nothing throws to report a failure.
//
// The message says what failed and then why, joined by a colon: "Could not write
// /data/prefs.sqlite: No space left on device". `code` keeps the errno behind a failed
// system call (0 when the failure has no system cause), so that a caller which treats one
// cause apart, a full disk or a missing file, tests the code and never the text.
#pragma once

#include <expected>
#include <string>

namespace services {

struct Error {
    std::string message;
    int code = 0;

    // `what` followed by the system's text for the errno `code`.
    static Error FromErrno(const std::string& what, int code);

    // Whether the disk (or the owner's quota) has no room left.
    bool IsDiskFull() const;
};

template <typename T = void>
using ErrorOr = std::expected<T, Error>;

// The failure branch of an ErrorOr: `return services::Fail("Refused " + name + ": ...");`.
inline std::unexpected<Error> Fail(std::string message, int code = 0) {
    return std::unexpected(Error{std::move(message), code});
}
inline std::unexpected<Error> Fail(Error error) { return std::unexpected(std::move(error)); }

}  // namespace services
