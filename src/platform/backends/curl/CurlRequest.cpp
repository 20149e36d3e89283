/*
 * Turns the header lines, body pieces and final result of one transfer into a request that other
 * threads can read. OnHeaderLine resets and fills the state of the current response, OnData checks
 * a piece against status, announced length and limit before Keep stores it in memory or in a file
 * stream, and Finish settles one outcome. The result getters return neutral values until _done is
 * set, so the plain result fields need no lock. When OnData refuses a piece it leaves the reason
 * in a field, which Finish prefers to the error text it is given.
 */
#include "platform/backends/curl/CurlRequest.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <new>

namespace backends {
namespace {

// Reserving the announced length avoids copying a growing body, but a lying server must
// not make us claim gigabytes up front.
constexpr uint64_t MAX_RESERVE_BYTES = uint64_t{1} << 30;

// Body() returns a reference, so it needs an object that outlives the call while the request is
// still running.
const std::vector<uint8_t> EMPTY_BODY;

// The casts matter: std::tolower is undefined for negative values, which a plain char above 0x7F
// can be.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) !=
            std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    }
    return true;
}

// Header lines arrive with their line ending, so " 42\r\n" has to become "42" before OnHeaderLine
// can demand that the whole value is a number.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

}  // namespace

// _isFile is worked out from _url, not from the moved-from parameter, and this relies on _url
// being declared first in the class.
CurlRequest::CurlRequest(std::string url, services::HttpRequestOptions options, WakeFn wake)
    : _url(std::move(url)),
      _options(std::move(options)),
      _wake(std::move(wake)),
      _isFile(StartsWithNoCase(_url, "file:")) {}

bool CurlRequest::IsDone() const { return _done.load(std::memory_order_acquire); }

// Gives 512 of 2048 bytes as 0.25. Without an announced length it stays at 0 until success makes
// it 1. The two counters are read separately while the worker may be changing them, so the ratio
// is capped at 1.
float CurlRequest::DownloadProgress() const {
    if (IsDone() && !_networkError && !_httpError) return 1.0f;
    const uint64_t announced = _announced.load(std::memory_order_relaxed);
    if (announced == UNKNOWN || announced == 0) return 0.0f;
    const uint64_t received = _onTheWire.load(std::memory_order_relaxed);
    return static_cast<float>(std::min(1.0, static_cast<double>(received) / static_cast<double>(announced)));
}

bool CurlRequest::IsNetworkError() const { return IsDone() && _networkError; }
bool CurlRequest::IsHttpError() const { return IsDone() && _httpError; }
std::string CurlRequest::Error() const { return IsDone() ? _error : std::string(); }
long CurlRequest::ResponseCode() const { return IsDone() ? _responseCode : 0; }
const std::vector<uint8_t>& CurlRequest::Body() const { return IsDone() ? _body : EMPTY_BODY; }

// Gives the buffer away: a second call, or a later Body() or Text(), finds it empty.
std::vector<uint8_t> CurlRequest::TakeBody() {
    if (!IsDone()) return {};
    return std::move(_body);
}

std::string CurlRequest::Text() const {
    const auto& body = Body();
    return std::string(body.begin(), body.end());
}

// Only asks. The flag is set before the wake-up so that the worker finds it when it looks, and the
// request is not done until Finish has run.
void CurlRequest::Abort() {
    if (IsDone()) return;
    _abortRequested.store(true, std::memory_order_relaxed);
    if (_wake) _wake();
}

void CurlRequest::OnHeaderLine(std::string_view line) {
    if (StartsWithNoCase(line, "HTTP/")) {
        // Whatever a redirect answer brought must not count towards the length or content of the
        // answer that follows it.
        _body.clear();
        _received.store(0, std::memory_order_relaxed);
        _onTheWire.store(0, std::memory_order_relaxed);
        _announced.store(UNKNOWN, std::memory_order_relaxed);
        _headerLengthSeen = false;
        _encoded = false;
        _sawData = false;
        return;
    }
    constexpr std::string_view encoding = "content-encoding:";
    if (StartsWithNoCase(line, encoding)) {
        const std::string_view value = Trim(line.substr(encoding.size()));
        // "identity" means the body is sent as it is, so the announced length can still be
        // compared with the bytes received.
        _encoded = !value.empty() && !StartsWithNoCase(value, "identity");
        return;
    }
    constexpr std::string_view name = "content-length:";
    if (!StartsWithNoCase(line, name)) return;
    const std::string_view value = Trim(line.substr(name.size()));
    uint64_t length = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), length);
    // A value that is empty, overflows 64 bits or has anything after the digits, such as "12, 12",
    // is ignored and the length stays unknown.
    if (ec != std::errc() || end != value.data() + value.size()) return;
    _announced.store(length, std::memory_order_relaxed);
    _headerLengthSeen = true;
}

bool CurlRequest::OnData(const char* data, std::size_t size, const Progress& progress) {
    if (_abortRequested.load(std::memory_order_relaxed)) {
        _stopReason = "aborted";
        return false;
    }
    // The status, the announced length and the destination are settled once, on the first piece of
    // a response; OnHeaderLine clears the flag when another response begins.
    if (!_sawData) {
        _sawData = true;
        // Only a 200 carries the resource; the body of anything else is not worth a byte.
        if (!_isFile && progress.status != 200) {
            // Kept apart from _stopReason so that Finish reports an HTTP error with this status
            // rather than a network error.
            _refusedStatus = progress.status;
            return false;
        }
        // file:// sends no headers; curl still knows the file's size.
        if (!_headerLengthSeen && progress.length >= 0)
            _announced.store(static_cast<uint64_t>(progress.length), std::memory_order_relaxed);
        const uint64_t announced = _announced.load(std::memory_order_relaxed);
        // UNKNOWN is the largest 64-bit value, so with a limit set an unknown length also counts
        // as outside it. This only decides on reserving; the limit itself is enforced on the
        // running total below.
        const bool withinLimit = _options.maxBodyBytes == 0 || announced <= _options.maxBodyBytes;
        if (!_options.saveAs.empty()) {
            auto opened = AtomicFileWriter::Open(_options.saveRoot, _options.saveAs);
            if (!opened) {
                _stopReason = opened.error().message;
                return false;
            }
            _file = std::move(*opened);
        } else if (announced != UNKNOWN && announced <= MAX_RESERVE_BYTES && withinLimit && !_encoded) {
            try {
                _body.reserve(static_cast<std::size_t>(announced));
            } catch (const std::bad_alloc&) {
                // Growing as the bytes come is still possible.
            }
        }
    }
    // Both checks come before Keep, so an excess piece is not stored: with a limit of 1000 and 900
    // bytes received, a piece of 200 makes 1100 and stops the transfer with the count still at
    // 900.
    const uint64_t received = _received.load(std::memory_order_relaxed) + size;
    const uint64_t announced = _announced.load(std::memory_order_relaxed);
    if (announced != UNKNOWN && !_encoded && received > announced) {
        _stopReason = "body larger than announced (" + std::to_string(announced) + " bytes)";
        return false;
    }
    if (_options.maxBodyBytes != 0 && received > _options.maxBodyBytes) {
        _stopReason = "body larger than the limit of " + std::to_string(_options.maxBodyBytes) + " bytes";
        return false;
    }
    if (!Keep(data, size)) return false;
    _received.store(received, std::memory_order_relaxed);
    // An encoded body grows when decoded, so progress has to set wire bytes against the announced
    // wire length.
    _onTheWire.store(_encoded ? progress.onTheWire : received, std::memory_order_relaxed);
    return true;
}

bool CurlRequest::Keep(const char* data, std::size_t size) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(data);
    if (!_file) {
        try {
            _body.insert(_body.end(), bytes, bytes + size);
        } catch (const std::bad_alloc&) {
            _stopReason = "out of memory for the body";
            return false;
        }
        return true;
    }
    // The start of the body is collected across pieces for checkFirstBytes. If FIRST_BYTES were
    // 16, two pieces of 10 would add 10 and then 6, and later ones nothing.
    const std::size_t wanted = services::HttpRequestOptions::FIRST_BYTES - _firstBytes.size();
    _firstBytes.insert(_firstBytes.end(), bytes, bytes + std::min(wanted, size));
    const auto appended = _file->Append({bytes, size});
    if (!appended) _stopReason = appended.error().message;
    return appended.has_value();
}

services::ErrorOr<> CurlRequest::SaveFile() {
    if (!_file) {
        // A 200 without a body, or a file:// read of an empty file: nothing was streamed.
        auto opened = AtomicFileWriter::Open(_options.saveRoot, _options.saveAs);
        if (!opened) return services::Fail(opened.error());
        _file = std::move(*opened);
    }
    // The check has to precede Commit, so that content it rejects does not take the place of the
    // target file.
    if (_options.checkFirstBytes)
        if (auto checked = _options.checkFirstBytes(_firstBytes); !checked) return checked;
    return _file->Commit();
}

void CurlRequest::Finish(std::string transferError, long responseCode) {
    _responseCode = responseCode;
    // A refused status outranks a stop reason, which outranks the caller's text: when OnData stops
    // a transfer, libcurl reports only a general write error. Clearing the text lets the status
    // branch below report it.
    if (_refusedStatus != 0) {
        _responseCode = _refusedStatus;
        transferError.clear();
    } else if (!_stopReason.empty()) {
        transferError = _stopReason;
    }
    // A non-200 answer without a body never reaches OnData, so the status has to be tested here as
    // well.
    const bool statusOk = _isFile || _responseCode == 200;
    const uint64_t announced = _announced.load(std::memory_order_relaxed);
    // Catches a truncated body, such as 800 bytes of an announced 1000. An encoded one is exempt
    // because _received counts decoded bytes.
    if (transferError.empty() && statusOk && !_encoded && announced != UNKNOWN &&
        _received.load(std::memory_order_relaxed) != announced)
        transferError = "body shorter than announced (" + std::to_string(announced) + " bytes)";
    if (transferError.empty() && statusOk && !_options.saveAs.empty())
        if (const auto saved = SaveFile(); !saved) transferError = saved.error().message;
    _file.reset();
    _firstBytes = {};
    if (!transferError.empty()) {
        _networkError = true;
        _error = std::move(transferError);
    } else if (!statusOk) {
        _httpError = true;
        _error = "HTTP " + std::to_string(_responseCode);
    }
    if (_networkError || _httpError) {
        // A failed request exposes no partial body, and its memory is released at once.
        _body.clear();
        _body.shrink_to_fit();
    }
    // Must stay the last write: the release store makes everything written above visible to a
    // thread that sees true in IsDone().
    _done.store(true, std::memory_order_release);
}

}  // namespace backends
