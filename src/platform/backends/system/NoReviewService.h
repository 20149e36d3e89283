// The desktop has no in-app store review flow: every request completes at once with an
// error code, so the review prompt ends there. Main thread only.
#pragma once

#include "platform/services/Review.h"

namespace backends {

class NoReviewService final : public services::IReviewService {
public:
    // The error code of every operation: no review flow is available here.
    static constexpr int ERROR_NOT_AVAILABLE = 1;

    std::shared_ptr<services::IReviewOperation> RequestReviewFlow() override;
    std::shared_ptr<services::IReviewOperation> LaunchReviewFlow(
        const services::IReviewOperation& request) override;
};

}  // namespace backends
