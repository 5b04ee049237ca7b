#pragma once
// Process-wide switches. Nothing is stored: every launch starts from the defaults below,
// and the command line may set them for one run.

class SettingsManager {
public:
    static SettingsManager& shared();

    bool soundEffects = false;
    bool smartBorders = true;
    bool undoSwipe = false;
    bool waitForTransition = false;

private:
    SettingsManager() = default;
};

// Limits the store-review prompt to one request per run.
extern bool reviewRequested;
