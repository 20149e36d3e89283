/*
 * Answers both review calls with a new operation that is already done and carries the error code,
 * so a caller that polls IsDone() never waits. The request given to LaunchReviewFlow is ignored.
 */
#include "platform/backends/system/NoReviewService.h"

namespace backends {

namespace {

class Unavailable final : public services::IReviewOperation {
public:
    bool IsDone() const override { return true; }
    int ErrorCode() const override { return NoReviewService::ERROR_NOT_AVAILABLE; }
};

}  // namespace

std::shared_ptr<services::IReviewOperation> NoReviewService::RequestReviewFlow() {
    return std::make_shared<Unavailable>();
}

std::shared_ptr<services::IReviewOperation> NoReviewService::LaunchReviewFlow(
    const services::IReviewOperation&) {
    return std::make_shared<Unavailable>();
}

}  // namespace backends
