#pragma once
// The store-review prompt. There is no store to ask on a desktop, so a request is counted
// (tests read the count) and nothing is shown.

namespace ui {

class StoreReviewController {
public:
    static void requestReview();
    static int requestCount();
    static void resetCount();
};

} // namespace ui
