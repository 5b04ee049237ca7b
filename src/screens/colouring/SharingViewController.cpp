#include "screens/colouring/SharingViewController.hpp"

#include "platform/foundation/FileSystem.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/graphics/Codecs.hpp"
#include "screens/colouring/PicturesFolder.hpp"

#include <chrono>
#include <ctime>

namespace colouring {

namespace {

// Local date and time, so that pictures sort in the order they were made.
std::string timeStamp()
{
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local {};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H.%M.%S", &local);
    return text;
}

} // namespace

SharingViewController::SharingViewController()
{
    outlet("previewView", previewView);
    outlet("statusLabel", statusLabel);
    action("savePicture:", [this](const ui::ActionSender&) { savePicture(); });
    action("close:", [this](const ui::ActionSender&) { close(); });
}

void SharingViewController::viewDidLoad()
{
    if (auto preview = previewView.lock())
        preview->setImage(picture);
}

std::string SharingViewController::savePicture()
{
    auto say = [this](const std::string& text) {
        if (auto label = statusLabel.lock())
            label->setText(text);
    };
    auto png = picture ? graphics::encodePNG(*picture) : std::nullopt;
    if (!png) {
        say("There is no picture to save.");
        return {};
    }
    const std::string folder = pictures_folder::path();
    std::string error;
    if (!foundation::FileSystem::createDirectories(folder, 0755, &error)) {
        foundation::log("Unable to save picture in " + folder + ": " + error);
        say("Could not save the picture.");
        return {};
    }
    const std::string file = foundation::FileSystem::join(folder, pictures_folder::newFileName(folder, timeStamp()));
    if (!foundation::FileSystem::writeAtomically(file, *png, &error)) {
        foundation::log("Unable to save picture " + file + ": " + error);
        say("Could not save the picture.");
        return {};
    }
    say("Saved to " + file);
    return file;
}

void SharingViewController::close()
{
    dismissViewControllerAnimated(true);
}

} // namespace colouring
