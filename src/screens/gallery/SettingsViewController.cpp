#include "screens/gallery/SettingsViewController.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/FileSystem.hpp"
#include "platform/foundation/Translation.hpp"
#include "settings/SettingsManager.hpp"

namespace gallery {

namespace {

using foundation::tr;

std::string onOff(bool value)
{
    return value ? tr("on") : tr("off");
}

// A text file of the bundle's licences folder, or nothing when it is not shipped.
std::string licenceText(const std::string& name)
{
    auto text = foundation::FileSystem::readText(
        foundation::FileSystem::join(foundation::Bundle::main().path(), "licences/" + name));
    return text ? *text : std::string();
}

} // namespace

SettingsViewController::SettingsViewController()
{
    outlet("scrollView", scrollView);
    outlet("textLabel", textLabel);
    action("close:", [this](const ui::ActionSender&) { dismissViewControllerAnimated(true); });
}

std::string SettingsViewController::pageText()
{
    const auto& settings = settings::SettingsManager::shared();
    std::string text;
    text += tr("Where pictures are kept") + "\n";
    text += tr("Coloured pictures and their thumbnails are saved in") + "\n"
        + foundation::FileSystem::documentsDirectory() + "\n\n";
    text += tr("This run") + "\n";
    text += tr("These switches are chosen when Paintpot starts (see paintpot --help) and stay as they are until it "
               "quits.")
        + "\n";
    text += tr("Sound effects: {}", onOff(settings.soundEffects)) + "\n";
    text += tr("Smart borders: {}", onOff(settings.smartBorders)) + "\n";
    text += tr("Undo and redo with two-finger swipes: {}", onOff(settings.undoSwipe)) + "\n\n";
    // The licences are legal texts and stay as their authors wrote them.
    for (const char* name : {"credits.txt", "pictures.txt"}) {
        std::string part = licenceText(name);
        if (!part.empty())
            text += part + (part.back() == '\n' ? "\n" : "\n\n");
    }
    return text;
}

void SettingsViewController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    if (auto label = textLabel.lock()) {
        label->setNumberOfLines(0);
        label->setText(pageText());
    }
}

void SettingsViewController::viewDidLayoutSubviews()
{
    // The text wraps at the page's width and the scroll view holds all of it.
    auto scroll = scrollView.lock();
    auto label = textLabel.lock();
    if (!scroll || !label)
        return;
    constexpr double margin = 24;
    double width = std::max(0.0, scroll->bounds().width() - 2 * margin);
    foundation::Size fitted = label->sizeThatFits({width, 1e9});
    label->setFrame(foundation::Rect(margin, margin, width, fitted.height));
    scroll->setContentSize({scroll->bounds().width(), fitted.height + 2 * margin});
}

} // namespace gallery
