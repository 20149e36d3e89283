/*
 * Builds a failure's text from its errno, and recognises a full disk by errno alone.
 */
#include "platform/services/Error.h"

#include <cerrno>
#include <cstring>

namespace services {

Error Error::FromErrno(const std::string& what, int code) {
    return {what + ": " + std::strerror(code), code};
}

bool Error::IsDiskFull() const { return code == ENOSPC || code == EDQUOT; }

}  // namespace services
