#pragma once
// The sharing screen: shows the coloured picture and saves it as a PNG file in the user's
// pictures folder under a new name each time, saying where. Nothing leaves the computer. The
// encoding and writing run on the background save queue (ArtworkSaver), which quitting waits
// for; the status says "Saving…" until the file is written.

#include "platform/graphics/Image.hpp"
#include "platform/ui/views/ImageView.hpp"
#include "platform/ui/views/Label.hpp"
#include "platform/ui/controllers/ViewController.hpp"

namespace colouring {

class SharingViewController : public ui::ViewController {
public:
    SharingViewController();
    std::string className() const override { return "SharingViewController"; }

    // The picture to share, set by the colouring screen before the screen is shown.
    graphics::ImagePtr picture;

    std::weak_ptr<ui::ImageView> previewView;
    std::weak_ptr<ui::Label> statusLabel;

    void viewDidLoad() override;
    // Hands the picture to the save queue and returns at once; the status then says where it
    // went, or why it could not be saved.
    void savePicture();
    void close();
};

} // namespace colouring
