/*
 * Appends the style of each impact to one process-wide list, which recordedImpacts exposes by
 * reference and clearRecord empties for all generators at once.
 */
#include "platform/ui/controls/ImpactFeedbackGenerator.hpp"

namespace ui {

namespace {
std::vector<ImpactStyle>& record()
{
    static std::vector<ImpactStyle> impacts;
    return impacts;
}
} // namespace

void ImpactFeedbackGenerator::impactOccurred()
{
    record().push_back(style_);
}

const std::vector<ImpactStyle>& ImpactFeedbackGenerator::recordedImpacts()
{
    return record();
}

void ImpactFeedbackGenerator::clearRecord()
{
    record().clear();
}

} // namespace ui
