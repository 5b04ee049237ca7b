#include "screens/colouring/SharingViewController.hpp"

#include "content/ArtworkSaver.hpp"
#include "platform/foundation/FileSystem.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/graphics/Codecs.hpp"
#include "screens/colouring/PicturesFolder.hpp"

#include <chrono>
#include <ctime>
#include <memory>

using content::ArtworkSaver;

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

void SharingViewController::savePicture()
{
    auto say = [](const std::weak_ptr<ui::Label>& weakLabel, const std::string& text) {
        if (auto label = weakLabel.lock())
            label->setText(text);
    };
    if (!picture) {
        say(statusLabel, "There is no picture to save.");
        return;
    }
    say(statusLabel, "Saving…");
    // The folder, the new name and the file are all made on the queue: a name is only new once
    // the save before it has written its file.
    const std::string folder = pictures_folder::path();
    auto status = std::make_shared<std::string>();
    ArtworkSaver::shared().async(
        [image = picture, folder, stamp = timeStamp(), status] {
            std::string error;
            auto png = graphics::encodePNG(*image);
            if (!png) {
                *status = "There is no picture to save.";
            } else if (!foundation::FileSystem::createDirectories(folder, 0755, &error)) {
                foundation::log("Unable to save picture in " + folder + ": " + error);
                *status = "Could not save the picture.";
            } else {
                const std::string file = foundation::FileSystem::join(folder, pictures_folder::newFileName(folder, stamp));
                if (foundation::FileSystem::writeAtomically(file, *png, &error)) {
                    *status = "Saved to " + file;
                } else {
                    foundation::log("Unable to save picture " + file + ": " + error);
                    *status = "Could not save the picture.";
                }
            }
        },
        // Labels belong to the main thread.
        [weakLabel = statusLabel, say, status] { say(weakLabel, *status); });
}

void SharingViewController::close()
{
    dismissViewControllerAnimated(true);
}

} // namespace colouring
