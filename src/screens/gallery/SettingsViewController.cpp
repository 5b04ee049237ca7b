/*
 * Builds the settings page in two passes. Loading fills the connected text label, adds a label and
 * a switch for each entry of the switch table, then creates the closing label; layout stacks these
 * from top to bottom and takes the scroll view's content height from the running total. A toggle
 * writes straight into the shared settings, so the page keeps no copy of a value. Both passes do
 * nothing further when an outlet is not connected.
 */
#include "screens/gallery/SettingsViewController.hpp"

#include "content/PictureImporter.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/FileSystem.hpp"
#include "platform/foundation/Translation.hpp"
#include "platform/media/AudioPlayer.hpp"
#include "settings/SettingsManager.hpp"
#include "sound/SoundManager.hpp"

#include <algorithm>

namespace gallery {

namespace {

using foundation::tr;

// A text file of the bundle's licences folder, or nothing when it is not shipped.
std::string licenceText(const std::string& name)
{
    auto text = foundation::FileSystem::readText(
        foundation::FileSystem::join(foundation::Bundle::main().path(), "licences/" + name));
    return text ? *text : std::string();
}

// One switch of the page: its words, its identifier for scripts, and what it changes.
struct RunSwitch {
    std::string title;
    const char* identifier;
    // A pointer to member names the setting without an object; it is applied to the shared manager
    // once to show the value and again at each change.
    bool settings::SettingsManager::*value;
};

// Built anew on each call, so the titles are translated when the page loads and not during static
// initialisation. The order here is the order of the rows on the page.
std::vector<RunSwitch> runSwitches()
{
    return {
        {tr("Music"), "settings.music", &settings::SettingsManager::music},
        {tr("Sound effects"), "settings.sounds", &settings::SettingsManager::soundEffects},
        {tr("Smart borders: the colour stays inside the lines"), "settings.borders",
         &settings::SettingsManager::smartBorders},
        {tr("Undo and redo with two-finger swipes"), "settings.swipes", &settings::SettingsManager::undoSwipe},
    };
}

} // namespace

SettingsViewController::SettingsViewController()
{
    outlet("scrollView", scrollView);
    outlet("textLabel", textLabel);
    action("close:", [this](const ui::ActionSender&) { dismissViewControllerAnimated(true); });
}

std::string SettingsViewController::introText()
{
    std::string text;
    text += tr("Where pictures are kept") + "\n";
    // The folder's path is joined on outside tr, so the sentence looked up for translation is the
    // same on every device.
    text += tr("Coloured pictures and their thumbnails are saved in") + "\n"
        + foundation::FileSystem::documentsDirectory() + "\n\n";
    text += tr("This run") + "\n";
    text += tr("These switches work at once and last until Paintpot quits. Each start begins with the usual "
               "settings again.");
    return text;
}

std::string SettingsViewController::closingText()
{
    std::string text;
    const auto& skipped = content::PictureImporter::shared().skippedPictures();
    if (!skipped.empty()) {
        text += tr("Pictures that did not become pages") + "\n";
        // The importer keeps each reason in English, with the picture's record across runs:
        // it reads in this run's language.
        for (const auto& picture : skipped)
            text += picture.source + ": " + tr(picture.reason.c_str()) + "\n";
        text += "\n";
    }
    // The licences are legal texts and stay as their authors wrote them.
    for (const char* name : {"credits.txt", "pictures.txt"}) {
        std::string part = licenceText(name);
        // Each text ends with a blank line: one that already ends in a newline gains one more, one
        // that does not gains two. A file that is absent or empty adds nothing, not even the gap.
        if (!part.empty())
            text += part + (part.back() == '\n' ? "\n" : "\n\n");
    }
    return text;
}

void SettingsViewController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    auto scroll = scrollView.lock();
    auto label = textLabel.lock();
    // Leaving here keeps closingLabel_ null, which viewDidLayoutSubviews checks before it places
    // anything.
    if (!scroll || !label)
        return;
    label->setNumberOfLines(0);
    label->setText(introText());
    addSwitches(*scroll, *label);
    closingLabel_ = ui::View::create<ui::Label>();
    closingLabel_->setFont(label->font());
    closingLabel_->setTextColor(label->textColor());
    closingLabel_->setNumberOfLines(0);
    closingLabel_->setText(closingText());
    closingLabel_->accessibilityIdentifier = "settings.credits";
    scroll->addSubview(closingLabel_);
}

// Appends to rows_ without clearing it, so it must run once per page. Frames are left to
// viewDidLayoutSubviews.
void SettingsViewController::addSwitches(ui::ScrollView& scroll, const ui::Label& style)
{
    for (const RunSwitch& runSwitch : runSwitches()) {
        Row row{ui::View::create<ui::Label>(), ui::View::create<ui::Switch>()};
        row.label->setFont(style.font());
        row.label->setTextColor(style.textColor());
        row.label->setNumberOfLines(0);
        row.label->setText(runSwitch.title);
        row.toggle->accessibilityIdentifier = runSwitch.identifier;
        // Set before the handler is added, so showing the current value cannot be taken for a
        // change.
        row.toggle->setOn(settings::SettingsManager::shared().*runSwitch.value);
        // Copied because the handler outlives the loop: runSwitch refers into a temporary vector
        // that is gone once the loop ends.
        auto member = runSwitch.value;
        row.toggle->addTarget(ui::ControlEvent::ValueChanged, [member](ui::Control& sender) {
            const bool on = static_cast<ui::Switch&>(sender).isOn();
            settings::SettingsManager::shared().*member = on;
            // Music that plays stops at once; the next picture then starts none.
            if (member == &settings::SettingsManager::music && !on) {
                // The player is null until some background music has been started.
                if (auto player = sound::SoundManager::shared().audioPlayer)
                    player->stop();
            }
        });
        scroll.addSubview(row.label);
        scroll.addSubview(row.toggle);
        rows_.push_back(std::move(row));
    }
}

void SettingsViewController::viewDidLayoutSubviews()
{
    // The texts wrap at the page's width; each switch sits at the right of its words, and the
    // scroll view holds all of it.
    auto scroll = scrollView.lock();
    auto label = textLabel.lock();
    if (!scroll || !label || !closingLabel_)
        return;
    constexpr double margin = 24;
    constexpr double gap = 16;
    constexpr double rowHeight = 52;
    // The clamp keeps the width from going negative on a page narrower than both margins. A page
    // 600 wide leaves 552 for the texts.
    const double width = std::max(0.0, scroll->bounds().width() - 2 * margin);
    double y = margin;
    // The huge height stands for no limit, so the label reports the full height its wrapped text
    // needs.
    foundation::Size fitted = label->sizeThatFits({width, 1e9});
    label->setFrame(foundation::Rect(margin, y, width, fitted.height));
    y += fitted.height + gap;
    const double textWidth = std::max(0.0, width - ui::Switch::width - gap);
    for (const Row& row : rows_) {
        foundation::Size words = row.label->sizeThatFits({textWidth, 1e9});
        // A row is at least 52 high and grows with its words. Words 20 high start 16 below the
        // row's top; words 80 high make the row 80, with the switch centred beside them.
        const double height = std::max(rowHeight, words.height);
        row.label->setFrame(foundation::Rect(margin, y + (height - words.height) / 2, textWidth, words.height));
        row.toggle->setFrame(foundation::Rect(margin + width - ui::Switch::width, y + (height - ui::Switch::height) / 2,
                                              ui::Switch::width, ui::Switch::height));
        y += height;
    }
    y += gap;
    fitted = closingLabel_->sizeThatFits({width, 1e9});
    closingLabel_->setFrame(foundation::Rect(margin, y, width, fitted.height));
    y += fitted.height + margin;
    // The content is exactly as wide as the scroll view, so the page scrolls only up and down.
    scroll->setContentSize({scroll->bounds().width(), y});
}

} // namespace gallery
