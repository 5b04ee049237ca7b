#include "screens/colouring/SharingViewController.hpp"

#include "content/ArtworkSaver.hpp"
#include "platform/dispatch/MainQueue.hpp"
#include "platform/dispatch/SerialQueue.hpp"
#include "platform/foundation/FileSystem.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/foundation/Printer.hpp"
#include "platform/foundation/Translation.hpp"
#include "platform/graphics/Codecs.hpp"
#include "platform/graphics/PaperSize.hpp"
#include "platform/graphics/PdfPage.hpp"
#include "screens/colouring/PicturesFolder.hpp"

#include <chrono>
#include <ctime>
#include <memory>

using content::ArtworkSaver;
using foundation::Printer;
using foundation::tr;

namespace colouring {

namespace {

// Local date and time, so that pictures sort in the order they were made.
std::string timeStamp()
{
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H.%M.%S", &local);
    return text;
}

void say(const std::weak_ptr<ui::Label>& weakLabel, const std::string& text)
{
    if (auto label = weakLabel.lock())
        label->setText(text);
}

// The spooler is asked here rather than on the save queue: a printing system that is slow to
// answer then delays only the next page to print. Never destroyed, like the save queue, so a
// print still running at exit is not joined by a static destructor.
dispatch::SerialQueue& printQueue()
{
    static auto* queue = new dispatch::SerialQueue("printing");
    return *queue;
}

// Names the folder rather than the file, so the sentence fits a phone's status lines.
std::string printedText(const Printer::Result& result, const std::string& folder)
{
    switch (result.outcome) {
    case Printer::Outcome::Sent:
        return tr("Sent to the printer. The PDF is in {}", folder);
    case Printer::Outcome::NoPrinter:
        return tr("No printer is set up. Saved as a PDF in {}", folder);
    case Printer::Outcome::Failed:
        break;
    }
    return tr("The printer could not take the page. Saved as a PDF in {}", folder);
}

} // namespace

SharingViewController::SharingViewController()
{
    outlet("previewView", previewView);
    outlet("statusLabel", statusLabel);
    action("savePicture:", [this](const ui::ActionSender&) { savePicture(); });
    action("printPicture:", [this](const ui::ActionSender&) { printPage(false); });
    action("printBlankPage:", [this](const ui::ActionSender&) { printPage(true); });
    action("close:", [this](const ui::ActionSender&) { close(); });
}

void SharingViewController::viewDidLoad()
{
    if (auto preview = previewView.lock())
        preview->setImage(picture);
}

void SharingViewController::savePicture()
{
    if (!picture) {
        say(statusLabel, tr("There is no picture to save."));
        return;
    }
    say(statusLabel, tr("Saving…"));
    // The folder, the new name and the file are all made on the queue: a name is only new once
    // the save before it has written its file.
    const std::string folder = pictures_folder::path();
    auto status = std::make_shared<std::string>();
    ArtworkSaver::shared().async(
        [image = picture, folder, stamp = timeStamp(), status] {
            std::string error;
            auto png = graphics::encodePNG(*image);
            if (!png) {
                *status = tr("There is no picture to save.");
            } else if (folder.empty() || !foundation::FileSystem::createDirectories(folder, 0755, &error)) {
                foundation::log("Unable to save picture in "
                                + (folder.empty() ? "a pictures folder: HOME is not set" : folder + ": " + error));
                *status = tr("Could not save the picture.");
            } else {
                const std::string file
                    = foundation::FileSystem::join(folder, pictures_folder::newFileName(folder, stamp));
                if (foundation::FileSystem::writeAtomically(file, *png, &error)) {
                    *status = tr("Saved to {}", file);
                } else {
                    foundation::log("Unable to save picture " + file + ": " + error);
                    *status = tr("Could not save the picture.");
                }
            }
        },
        // Labels belong to the main thread.
        [weakLabel = statusLabel, status] { say(weakLabel, *status); });
}

void SharingViewController::printPage(bool blank)
{
    graphics::ImagePtr page = blank ? lineArt : picture;
    if (!page) {
        say(statusLabel, tr("There is no picture to print."));
        return;
    }
    say(statusLabel, tr("Making the page…"));
    const std::string folder = pictures_folder::path();
    const graphics::Paper paper = graphics::localPaper();
    // Empty when the PDF could not be written.
    auto file = std::make_shared<std::string>();
    ArtworkSaver::shared().async(
        [page, paper, folder, stamp = timeStamp() + (blank ? " to colour" : ""), file] {
            std::string error;
            auto pdf = graphics::PdfPage::render(*page, paper, &error);
            if (!pdf) {
                foundation::log("Unable to make a page to print: " + error);
            } else if (folder.empty() || !foundation::FileSystem::createDirectories(folder, 0755, &error)) {
                foundation::log("Unable to save a page to print in "
                                + (folder.empty() ? "a pictures folder: HOME is not set" : folder + ": " + error));
            } else {
                const std::string path
                    = foundation::FileSystem::join(folder, pictures_folder::newFileName(folder, stamp, ".pdf"));
                if (foundation::FileSystem::writeAtomically(path, *pdf, &error))
                    *file = path;
                else
                    foundation::log("Unable to save page " + path + ": " + error);
            }
        },
        [weakLabel = statusLabel, file, folder] {
            if (file->empty()) {
                say(weakLabel, tr("Could not make the page to print."));
                return;
            }
            say(weakLabel, tr("Looking for a printer…"));
            printQueue().async([weakLabel, path = *file, folder] {
                Printer::Result result = Printer::print(path);
                dispatch::MainQueue::shared().async(
                    [weakLabel, text = printedText(result, folder)] { say(weakLabel, text); });
            });
        });
}

void SharingViewController::close()
{
    dismissViewControllerAnimated(true);
}

} // namespace colouring
