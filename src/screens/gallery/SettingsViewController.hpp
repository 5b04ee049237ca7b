#pragma once
// The grown-ups' page behind the gallery's settings button: where the child's pictures are
// kept, switches for this run (music, sound effects, smart borders, undo swipes) that take
// effect at once and are forgotten when the app quits, the family's pictures that did not
// become pages with the reason for each, and the credits and licences of the pictures, font
// and sounds that ship with the app.

#include "platform/ui/controllers/ViewController.hpp"
#include "platform/ui/controls/Switch.hpp"
#include "platform/ui/scrolling/ScrollView.hpp"
#include "platform/ui/views/ClassName.hpp"
#include "platform/ui/views/Label.hpp"

#include <vector>

namespace gallery {

class SettingsViewController : public ui::ViewController {
public:
    SettingsViewController();
    UI_OBJECT(gallery::SettingsViewController)

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

    // The text above the switches: where pictures are kept and what the switches do.
    static std::string introText();
    // The text below the switches: the pictures that gave no page, then the credits.
    static std::string closingText();

    std::weak_ptr<ui::ScrollView> scrollView;
    std::weak_ptr<ui::Label> textLabel;

private:
    struct Row {
        std::shared_ptr<ui::Label> label;
        std::shared_ptr<ui::Switch> toggle;
    };
    void addSwitches(ui::ScrollView& scroll, const ui::Label& style);
    std::vector<Row> rows_;
    std::shared_ptr<ui::Label> closingLabel_;
};

} // namespace gallery
