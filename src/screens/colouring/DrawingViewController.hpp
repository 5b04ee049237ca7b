#pragma once
// The colouring screen. On loading it takes the selected picture's line art and saved colouring,
// builds the canvas inside a zoomable content view, wires the canvas to the undo history and
// sets up the tool bar, the palette button and the hint bubbles. It answers the tool buttons
// (brush, fill, and stickers, whose button shows the chosen sticker and opens the sticker page),
// the palette, undo and redo (buttons and, when switched on, two-finger swipes), share and back;
// going back saves a coloured picture. It also saves when the application terminates with a
// coloured picture open, exactly as going back would, and after every change (fill, stroke,
// undo, redo) once the picture has been left alone for `autosaveDelay` seconds of the app's
// clock, so that a crash loses nothing older. All three render the picture here and hand it to
// the background save queue (ArtworkSaver); quitting waits for the queue. On a desktop, Ctrl+Z undoes, Ctrl+Y and
// Ctrl+Shift+Z redo, Escape goes back as the back button does, and the wheel zooms the picture.
//
// Index: outlets - life cycle - actions - palette - zoom (ZoomLayout in the .cpp) - leaving.

#include "drawingview/DrawingView.hpp"
#include "palettes/VellPalettePickerButton.hpp"
#include "palettes/VellPalettePickerDataSource.hpp"
#include "palettes/VellPalettePickerDelegate.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/ui/controllers/ViewController.hpp"
#include "platform/ui/controls/Button.hpp"
#include "platform/ui/gestures/SwipeGestureRecognizer.hpp"
#include "platform/ui/layout/LayoutConstraint.hpp"
#include "platform/ui/scrolling/ScrollView.hpp"
#include "platform/ui/scrolling/ScrollViewDelegate.hpp"
#include "platform/ui/views/ClassName.hpp"
#include "screens/colouring/KindRow.hpp"
#include "screens/colouring/MessageView.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace colouring {

using palettes::VellPalettePickerButton;
using palettes::VellPalettePickerController;
using palettes::VellPalettePickerDataSource;
using palettes::VellPalettePickerDelegate;

class DrawingViewController : public ui::ViewController,
                              public ui::ScrollViewDelegate,
                              public VellPalettePickerDataSource,
                              public VellPalettePickerDelegate {
public:
    DrawingViewController();
    ~DrawingViewController() override;
    UI_OBJECT(DrawingViewController)

    // ---- Outlets of the interface file (never kept alive here).
    std::weak_ptr<ui::ScrollView> scrollView;
    std::weak_ptr<ui::Button> undoBtn;
    std::weak_ptr<ui::Button> redoBtn;
    std::weak_ptr<MessageView> stopView;
    std::weak_ptr<MessageView> undoView;
    std::weak_ptr<MessageView> redoView;
    std::weak_ptr<ui::Button> paintBrus;
    std::weak_ptr<ui::Button> paintBucket;
    std::weak_ptr<ui::Button> stickerButton;
    std::weak_ptr<ui::View> drawingToolBarView;
    std::weak_ptr<VellPalettePickerButton> pickerButton;
    // The back button, which Escape presses; the screen works without it.
    std::weak_ptr<ui::Button> backButton;

    std::shared_ptr<drawingview::DrawingView> drawingView;
    std::shared_ptr<ui::View> contentView;
    std::shared_ptr<ui::LayoutConstraint> contentViewTop, contentViewBottom, contentViewTrailing, contentViewLeading;
    std::optional<double> lastZoomScale;
    std::optional<foundation::Size> imageSize;
    std::optional<double> imageScale;
    std::optional<double> minZoomScale, fitZoomScale;
    // The zoom view's size at the last layout: a new one (the window was resized) keeps the
    // part of the picture in the middle of the view where it was.
    std::optional<foundation::Size> lastScrollSize;
    std::vector<std::weak_ptr<ui::Button>> toolButtons;

    // ---- Life cycle.
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) override;
    bool keyCommand(const ui::KeyEvent& key) override;

    // ---- Actions (also reachable by name from the interface file).
    void didTappen();
    void didTapFill();
    // The kinds' rows: tapping the chosen fill or brush again opens its row; a kind chosen
    // there becomes the tool's (and the tool is chosen too) and shows as the tool's badge.
    void chooseFillKind(engine::FillKind kind);
    void chooseBrushKind(engine::BrushKind kind);
    // The row of fill kinds and the row of brush kinds; each is hidden while closed.
    const std::shared_ptr<KindRow>& fillKindRow() const { return fillKinds_; }
    const std::shared_ptr<KindRow>& brushKindRow() const { return brushKinds_; }
    // Chooses the sticker tool and opens the sticker page.
    void didTapSticker();
    // The sticker the tool places, by its index in the StickerBook.
    void chooseSticker(std::size_t index);
    std::size_t chosenSticker() const { return chosenSticker_; }
    void undo();
    void redo();
    void shareAndSave();
    void backToGallery(ui::View* sender);
    void handleSwipes(ui::SwipeGestureRecognizer& recognizer);

    // ---- Palette picker.
    std::vector<foundation::Color> paletteColors(VellPalettePickerController& picker) override;
    void presentPicker(const std::shared_ptr<VellPalettePickerController>& picker) override;
    void didSelectColor(const foundation::Color& color) override;

    // ---- Zoom.
    void updateZoomScales();
    // The width the controls beside the picture take at either side of the scroll view (the
    // wider of the two), which the fitted picture keeps clear of.
    double controlColumnsWidth(const ui::ScrollView& scroll) const;
    void centreContent();
    ui::View* viewForZoomingInScrollView(ui::ScrollView&) override;
    void scrollViewWillBeginZooming(ui::ScrollView&, ui::View*) override;
    void scrollViewDidZoom(ui::ScrollView&) override;
    void scrollViewDidScroll(ui::ScrollView&) override;
    void scrollViewDidEndZooming(ui::ScrollView&, ui::View*, double scale) override;

    // ---- Leaving and autosave.
    // Hands the picture (when it carries colour) to the save queue as the back button does;
    // true when it did. A picture with no colour left has its saved files removed instead.
    bool savePicture();
    // Seconds of the app's clock a changed picture must be left alone before it is saved.
    static constexpr double autosaveDelay = 2.0;
    // Seconds of the app's clock after which a change is saved even while the child keeps
    // colouring (once the stroke under way, if any, ends).
    static constexpr double autosaveMaxDelay = 10.0;
    // The picture as the canvas shows it, at the line art's size and scale, black outside the
    // rounded corners; nothing before the picture is prepared.
    graphics::ImagePtr renderedPicture();

private:
    // The steps of viewDidLoad, in order.
    void prepareScreen(ui::ScrollView& scroll, VellPalettePickerButton& picker);
    // The canvas over the selected picture, its callbacks, and the view that shows the lines.
    std::shared_ptr<ui::ImageView> makeDrawingView(const std::shared_ptr<ui::ScrollView>& scroll);
    void buildContentView(const std::shared_ptr<ui::ImageView>& lineArtView);
    void pinContentView(const std::shared_ptr<ui::ScrollView>& scroll);
    void connectPalette(VellPalettePickerButton& picker);
    void styleCanvasAndTools();
    void saveOnTermination();
    void addSwipes();
    void waitForSwipes();
    void showHint(const std::weak_ptr<MessageView>& hint);
    void selectToolButton(const std::weak_ptr<ui::Button>& enlarged, const std::weak_ptr<ui::Button>& normal);
    void showToolButtonSelected(const std::weak_ptr<ui::Button>& selected, const std::weak_ptr<ui::Button>& other);
    // The tool buttons that are not `chosen`: `named` and those of the tool bar.
    std::vector<std::shared_ptr<ui::Button>> otherToolButtons(const std::shared_ptr<ui::Button>& chosen,
                                                              const std::weak_ptr<ui::Button>& named) const;
    void tintToolButtons(const foundation::Color& color);
    void makeKindRows();
    // Opens the row (closing the other), or closes it when it is open.
    void toggleKindRow(const std::shared_ptr<KindRow>& row);
    void closeKindRows();
    void placeKindRows();
    void chooseDrawingColor(const foundation::Color& color);
    // Called after every change to the picture: (re)starts the autosave timer.
    void pictureChanged();
    // A timer's end: saves when no change came since change number `change` was made (or the
    // deadline of the oldest unsaved change has come) and no stroke is under way.
    void autosave(std::uint64_t change);

    std::vector<std::shared_ptr<ui::SwipeGestureRecognizer>> swipes_;
    std::shared_ptr<KindRow> fillKinds_;
    std::shared_ptr<KindRow> brushKinds_;
    std::size_t chosenSticker_ = 0;
    bool pinchWaitsForSwipes_ = false;
    // Set once the screen is on its way back to the gallery, so it goes (and saves) only once.
    bool leaving_ = false;
    // Counts changes to the picture, so that only the timer of the latest change saves.
    std::uint64_t changes_ = 0;
    // Counts autosaves, so that a deadline timer set before a save does nothing after it.
    std::uint64_t saves_ = 0;
    // When the oldest change not yet handed to the save queue was made; nothing when none is.
    std::optional<double> firstUnsavedChange_;
    // The first picture the canvas reports is the one it opened with, not a change.
    bool openingPictureReported_ = false;
    std::optional<foundation::NotificationCenter::Token> terminateObserver_;
};

} // namespace colouring
