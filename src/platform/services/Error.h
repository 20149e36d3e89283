// What an operation that could not do its job hands back instead of its value. Everything
// that can fail returns an ErrorOr<T> (ErrorOr<> when there is no value): the value, or an
// Error. A failure is returned, never thrown: only a caller's mistake asserts (or, for
// value() on a failure, throws).
//
// The message says what failed and then why, joined by a colon: "Could not write
// /data/prefs.sqlite: No space left on device". `code` keeps the errno behind a failed
// system call (0 when the failure has no system cause), so that a caller which treats one
// cause apart, a full disk or a missing file, tests the code and never the text.
//
// ErrorOr has the shape of C++23's std::expected (has_value, operator bool, *, ->, value,
// value_or, error), which the project cannot use yet: libstdc++ 12 offers it to GCC only,
// and the fuzz targets are built with clang.
#pragma once

#include <cassert>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace services {

struct Error {
    std::string message;
    int code = 0;

    // `what` followed by the system's text for the errno `code`.
    static Error FromErrno(const std::string& what, int code);

    // Whether the disk (or the owner's quota) has no room left.
    bool IsDiskFull() const;
};

// The failure branch of an ErrorOr, made by Fail.
struct Unexpected {
    Error error;
};

// `return services::Fail("Refused " + name + ": not a file name", EINVAL);`
inline Unexpected Fail(std::string message, int code = 0) { return {Error{std::move(message), code}}; }
inline Unexpected Fail(Error error) { return {std::move(error)}; }

template <typename T = void>
class [[nodiscard]] ErrorOr {
public:
    ErrorOr() requires std::is_default_constructible_v<T> : _state(std::in_place_index<0>) {}
    template <typename U = T>
    requires(std::is_constructible_v<T, U&&> && !std::is_same_v<std::remove_cvref_t<U>, ErrorOr> &&
             !std::is_same_v<std::remove_cvref_t<U>, Unexpected>) ErrorOr(U&& value)
        : _state(std::in_place_index<0>, std::forward<U>(value)) {}
    ErrorOr(Unexpected failure) : _state(std::in_place_index<1>, std::move(failure.error)) {}

    bool has_value() const { return _state.index() == 0; }
    explicit operator bool() const { return has_value(); }

    T& operator*() & { return std::get<0>(Checked()); }
    const T& operator*() const& { return std::get<0>(Checked()); }
    T&& operator*() && { return std::get<0>(std::move(Checked())); }
    T* operator->() { return &**this; }
    const T* operator->() const { return &**this; }

    // As std::expected::value: reading the value of a failure is a mistake of the caller,
    // thrown (with the failure's message) so that a test reports it instead of crashing.
    T& value() & {
        ThrowIfFailed();
        return **this;
    }
    const T& value() const& {
        ThrowIfFailed();
        return **this;
    }
    T&& value() && {
        ThrowIfFailed();
        return std::move(**this);
    }
    template <typename U>
    T value_or(U&& fallback) const& {
        return has_value() ? **this : static_cast<T>(std::forward<U>(fallback));
    }

    const Error& error() const {
        assert(!has_value());
        return std::get<1>(_state);
    }

private:
    std::variant<T, Error>& Checked() {
        assert(has_value());
        return _state;
    }
    const std::variant<T, Error>& Checked() const {
        assert(has_value());
        return _state;
    }
    void ThrowIfFailed() const {
        if (!has_value()) throw std::logic_error("the value of a failure: " + error().message);
    }

    std::variant<T, Error> _state;
};

template <>
class [[nodiscard]] ErrorOr<void> {
public:
    ErrorOr() = default;
    ErrorOr(Unexpected failure) : _error(std::move(failure.error)) {}

    bool has_value() const { return !_error; }
    explicit operator bool() const { return has_value(); }

    const Error& error() const {
        assert(!has_value());
        return *_error;
    }

private:
    std::optional<Error> _error;
};

}  // namespace services
