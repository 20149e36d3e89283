// The in-app store review flow. Both operations complete asynchronously and are
// polled from frame tasks.
#pragma once

#include <memory>

namespace services {

class IReviewOperation {
public:
    virtual ~IReviewOperation() = default;
    virtual bool IsDone() const = 0;
    // 0 means no error.
    virtual int ErrorCode() const = 0;
};

class IReviewService {
public:
    virtual ~IReviewService() = default;
    virtual std::shared_ptr<IReviewOperation> RequestReviewFlow() = 0;
    // Launches the flow that a successful request returned.
    virtual std::shared_ptr<IReviewOperation> LaunchReviewFlow(const IReviewOperation& request) = 0;
};

}  // namespace services
