/*
 * Keeps one process-wide count of requests in an atomic, so threads may raise, read or clear it
 * without a lock.
 */
#include "platform/ui/controllers/StoreReviewController.hpp"

#include <atomic>

namespace ui {

namespace {
std::atomic<int> requests{0};
} // namespace

void StoreReviewController::requestReview()
{
    ++requests;
}

int StoreReviewController::requestCount()
{
    return requests;
}

void StoreReviewController::resetCount()
{
    requests = 0;
}

} // namespace ui
