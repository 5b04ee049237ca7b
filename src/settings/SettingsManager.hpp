#pragma once
// Process-wide switches. Nothing is stored: every launch starts from the defaults below,
// and the command line may set them for one run.

namespace settings {

class SettingsManager {
public:
    static SettingsManager& shared();

    bool music = true;
    bool soundEffects = false;
    bool smartBorders = true;
    bool undoSwipe = false;
    bool waitForTransition = false;

private:
    SettingsManager() = default;
};

// The store-review prompt is asked for at most once per run: true for the first caller only.
bool claimReviewRequest();
// Makes the next claim succeed again, as at launch (tests start each case afresh).
void resetReviewRequest();

} // namespace settings
