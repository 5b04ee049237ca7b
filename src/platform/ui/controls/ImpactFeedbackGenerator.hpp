#pragma once
// Impact haptics. Desktops have no haptic motor, so an impact is recorded (tests read the
// record) and nothing else happens.

#include <vector>

namespace ui {

enum class ImpactStyle { Light, Medium, Heavy, Soft, Rigid };

class ImpactFeedbackGenerator {
public:
    explicit ImpactFeedbackGenerator(ImpactStyle style) : style_(style) {}
    ImpactStyle style() const { return style_; }
    // Readies the motor; nothing to do here.
    void prepare() {}
    void impactOccurred();

    // Every impact of the run, oldest first.
    static const std::vector<ImpactStyle>& recordedImpacts();
    static void clearRecord();

private:
    ImpactStyle style_;
};

} // namespace ui
