/*
 * Builds the one set of switches on first use, with defaults.
 */
#include "app/SettingsManager.hpp"

bool reviewRequested = false;

SettingsManager& SettingsManager::shared()
{
    static SettingsManager instance;
    return instance;
}
