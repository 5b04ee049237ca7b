/*
 * Holds the one settings object, built on first use, and a process-wide flag that refuses further
 * claims until it is reset.
 */
#include "settings/SettingsManager.hpp"

namespace settings {

SettingsManager& SettingsManager::shared()
{
    static SettingsManager instance;
    return instance;
}

namespace {

bool reviewRequested = false;

} // namespace

bool claimReviewRequest()
{
    if (reviewRequested)
        return false;
    reviewRequested = true;
    return true;
}

void resetReviewRequest()
{
    reviewRequested = false;
}

} // namespace settings
