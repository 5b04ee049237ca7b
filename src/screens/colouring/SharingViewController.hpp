#pragma once
// The sharing screen: shows the coloured picture and saves it as a PNG file in the user's
// pictures folder under a new name each time, saying where. It also prints the page: a one-page
// PDF (A4 or Letter, from the locale) of the coloured picture, or of the bare line art to colour
// by hand, written beside the PNG files and handed to the default printer when there is one.
// Nothing else leaves the computer. The encoding and writing run on the background save queue
// (ArtworkSaver), which quitting waits for, and the printer is asked on a queue of its own, so a
// slow spooler never holds up a save; the status says what is under way, then what happened.

#include "platform/graphics/Image.hpp"
#include "platform/ui/controllers/ViewController.hpp"
#include "platform/ui/views/ClassName.hpp"
#include "platform/ui/views/ImageView.hpp"
#include "platform/ui/views/Label.hpp"

namespace colouring {

class SharingViewController : public ui::ViewController {
public:
    SharingViewController();
    UI_OBJECT(SharingViewController)

    // The picture to share and its line art alone, set by the colouring screen before the
    // screen is shown.
    graphics::ImagePtr picture;
    graphics::ImagePtr lineArt;

    std::weak_ptr<ui::ImageView> previewView;
    std::weak_ptr<ui::Label> statusLabel;

    void viewDidLoad() override;
    // Hands the picture to the save queue and returns at once; the status then says where it
    // went, or why it could not be saved.
    void savePicture();
    // Writes the page as a PDF on the save queue, then sends it to the default printer if one is
    // set up; returns at once. `blank` prints the line art alone, to colour by hand. The status
    // says whether the page went to the printer and where the PDF is, or why it could not be made.
    void printPage(bool blank);
    void close();
};

} // namespace colouring
