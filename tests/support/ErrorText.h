// The message of a failed result, or "" for a success, so that a test states an outcome in
// one comparison and shows the message when it is not the one expected.
#pragma once

#include <string>

#include "platform/services/Error.h"

namespace support {

template <typename T>
std::string ErrorText(const services::ErrorOr<T>& result) {
    return result ? std::string() : result.error().message;
}

}  // namespace support
