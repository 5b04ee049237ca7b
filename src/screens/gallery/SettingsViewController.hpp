#pragma once
// The grown-ups' page behind the gallery's settings button: where the child's pictures are
// kept, the switches of this run (fixed when the app starts, so only shown), and the credits
// and licences of the pictures, font and sounds that ship with the app.

#include "platform/ui/controllers/ViewController.hpp"
#include "platform/ui/scrolling/ScrollView.hpp"
#include "platform/ui/views/ClassName.hpp"
#include "platform/ui/views/Label.hpp"

namespace gallery {

class SettingsViewController : public ui::ViewController {
public:
    SettingsViewController();
    UI_OBJECT(gallery::SettingsViewController)

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

    // The page's text: storage, switches, then the shipped credits and licences.
    static std::string pageText();

    std::weak_ptr<ui::ScrollView> scrollView;
    std::weak_ptr<ui::Label> textLabel;
};

} // namespace gallery
