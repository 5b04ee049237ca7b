#include "screens/colouring/DrawingViewController.hpp"

#include "content/ArtworkSaver.hpp"
#include "content/DataManager.hpp"
#include "engine/DrawingManager.hpp"
#include "engine/DrawingUndoManager.hpp"
#include "engine/PixelKernels.hpp"
#include "palettes/PalettesManager.hpp"
#include "palettes/RgbValue.hpp"
#include "palettes/VellPalettePickerController.hpp"
#include "platform/dispatch/Clock.hpp"
#include "platform/dispatch/MainQueue.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/foundation/Memory.hpp"
#include "platform/media/AudioPlayer.hpp"
#include "platform/ui/controllers/NavigationController.hpp"
#include "platform/ui/controllers/StoreReviewController.hpp"
#include "platform/ui/controls/ImpactFeedbackGenerator.hpp"
#include "platform/ui/gestures/PanGestureRecognizer.hpp"
#include "platform/ui/gestures/PinchGestureRecognizer.hpp"
#include "platform/ui/interface/StoryboardSegue.hpp"
#include "platform/ui/layers/Animator.hpp"
#include "platform/ui/layers/LayerImage.hpp"
#include "platform/ui/views/Application.hpp"
#include "platform/ui/views/ImageView.hpp"
#include "platform/ui/views/Window.hpp"
#include "screens/colouring/PaletteList.hpp"
#include "screens/colouring/SharingViewController.hpp"
#include "screens/colouring/StickerBook.hpp"
#include "screens/colouring/StickerPickerController.hpp"
#include "settings/SettingsManager.hpp"
#include "sound/PlayEffect.hpp"
#include "sound/SoundManager.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

using content::ArtworkSaver;
using content::DataManager;
using palettes::PalettesManager;
using palettes::rgbValue;
using palettes::VellPalettePickerController;
using palettes::VellPalettePickerDataSource;
using palettes::VellPalettePickerDelegate;
using sound::playEffect;
using sound::Sound;
using sound::SoundManager;

namespace colouring {

using engine::DrawingTools;
using foundation::Color;

namespace {

constexpr double canvasCornerRadius = 120;
constexpr double backDelay = 0.6;
const Color toolBarBorder{0.83, 0.55, 0.97, 1};
// The chosen tool's button is enlarged by this much (and shown selected).
constexpr double selectedToolScale = 1.2;

// A saved picture is rendered with the canvas's rounded corners, so the pixels the corners
// cover hold black and the greys of its smoothed edge: nothing the child painted, and never to
// be read back as colouring (or a page cleared after Continue would still count as coloured).
// They are made transparent, so the line art shows through them when the picture is reopened.
graphics::ImagePtr withoutHiddenCorners(graphics::ImagePtr saved)
{
    if (!saved)
        return saved;
    const int w = saved->pixelWidth(), h = saved->pixelHeight();
    const std::vector<int> hidden = engine::hiddenCornerWidths(w, h, canvasCornerRadius * saved->scale());
    std::vector<std::uint32_t> pixels = saved->pixels();
    for (int y = 0; y < static_cast<int>(hidden.size()); ++y) {
        for (int x = 0; x < hidden[static_cast<std::size_t>(y)]; ++x) {
            for (auto [px, py] : {std::pair{x, y}, {w - 1 - x, y}, {x, h - 1 - y}, {w - 1 - x, h - 1 - y}})
                pixels[static_cast<std::size_t>(py) * static_cast<std::size_t>(w) + static_cast<std::size_t>(px)] = 0;
        }
    }
    return graphics::Image::make(w, h, std::move(pixels), saved->scale());
}

void impact(ui::ImpactStyle style)
{
    ui::ImpactFeedbackGenerator(style).impactOccurred();
}

} // namespace

DrawingViewController::DrawingViewController()
{
    outlet("scrollView", scrollView);
    outlet("undoBtn", undoBtn);
    outlet("redoBtn", redoBtn);
    outlet("stopView", stopView);
    outlet("undoView", undoView);
    outlet("redoView", redoView);
    outlet("paintBrus", paintBrus);
    outlet("paintBucket", paintBucket);
    outlet("stickerButton", stickerButton);
    outlet("drawingToolBarView", drawingToolBarView);
    outlet("pickerButton", pickerButton);
    outlet("backButton", backButton);
    outletCollection("toolButtons", toolButtons);
    action("didTappen:", [this](const ui::ActionSender&) { didTappen(); });
    action("didTapFill:", [this](const ui::ActionSender&) { didTapFill(); });
    action("didTapSticker:", [this](const ui::ActionSender&) { didTapSticker(); });
    action("undo:", [this](const ui::ActionSender&) { undo(); });
    action("redo:", [this](const ui::ActionSender&) { redo(); });
    action("shareAndSave:", [this](const ui::ActionSender&) { shareAndSave(); });
    action("backToGallery:", [this](const ui::ActionSender& sender) { backToGallery(sender.view); });
    action("handleSwipes:", [this](const ui::ActionSender& sender) {
        if (auto* swipe = dynamic_cast<ui::SwipeGestureRecognizer*>(sender.recognizer))
            handleSwipes(*swipe);
    });
}

DrawingViewController::~DrawingViewController()
{
    if (terminateObserver_)
        foundation::NotificationCenter::defaultCenter().removeObserver(*terminateObserver_);
    // The picture's buffers are free once its last save has been written and the screen's views,
    // which this destructor has not destroyed yet, are gone. The save queue runs in order, and
    // the main queue takes the job only after the destruction under way, so memory handed back
    // from there includes them.
    dispatch::MainQueue::shared().async([] { ArtworkSaver::shared().async([] { foundation::returnFreeMemory(); }); });
}

// ---- Life cycle --------------------------------------------------------------------------------

void DrawingViewController::viewDidLoad()
{
    auto scroll = scrollView.lock();
    auto picker = pickerButton.lock();
    if (!scroll || !picker || !paintBrus.lock() || !paintBucket.lock() || !drawingToolBarView.lock())
        foundation::fatal("The colouring screen's interface file lacks one of its outlets");

    prepareScreen(*scroll, *picker);
    auto lineArtView = makeDrawingView(scroll);
    buildContentView(lineArtView);
    if (settings::SettingsManager::shared().undoSwipe)
        addSwipes();
    pinContentView(scroll);
    connectPalette(*picker);
    styleCanvasAndTools();
    makeKindRows();
    saveOnTermination();
}

void DrawingViewController::prepareScreen(ui::ScrollView& scroll, VellPalettePickerButton& picker)
{
    picker.layer().setBorderWidth(5);
    picker.layer().setBorderColor(Color::whiteColor());
    PalettesManager::shared().selectedColorId = 0;
    PalettesManager::shared().selectedPaletteId = 0;
    // Every picture opens with the plain fill and brush, as it opens with the first colour.
    engine::DrawingManager::shared().setSelectedFillKind(engine::FillKind::Plain);
    engine::DrawingManager::shared().setSelectedBrushKind(engine::BrushKind::Plain);
    if (settings::SettingsManager::shared().music)
        SoundManager::shared().playLooped(Sound::storybg3, 0.5f);
    auto self = this->self<DrawingViewController>();
    scroll.setDelegate(std::static_pointer_cast<ui::ScrollViewDelegate>(self));
    // The wheel has nothing to scroll on a picture that the brush holds still: it zooms.
    scroll.wheelZooms = true;
}

std::shared_ptr<ui::ImageView> DrawingViewController::makeDrawingView(const std::shared_ptr<ui::ScrollView>& scroll)
{
    // Only the line art's header is read here: both pictures are decoded with the preparation,
    // off the main thread, and the lines appear with the prepared picture.
    std::optional<graphics::ImageFile> lineArt = DataManager::shared().selectedBigImageFile();
    if (!lineArt) {
        // The gallery does not open such a picture; should it be asked to all the same, the
        // screen shows no picture and its back button still leads out.
        foundation::log("The selected picture has no readable line art");
        lineArt = graphics::ImageFile{"", 1, 1, 1};
    }
    imageSize = lineArt->size();
    imageScale = lineArt->scale;
    auto lineArtView = std::make_shared<ui::ImageView>();
    lineArtView->setFrame({0, 0, imageSize->width, imageSize->height});
    lineArtView->userInteractionEnabled = false;

    drawingView = std::make_shared<drawingview::DrawingView>(lineArtView->frame(),
                                                             settings::SettingsManager::shared().smartBorders,
                                                             engine::DrawingManager::shared().lineWidth());
    drawingView->color = engine::DrawingManager::shared().selectedColor();
    drawingView->accessibilityIdentifier = "canvas";
    drawingView->scrollView = scroll;
    engine::DrawingManager::shared().setSelectedTool(DrawingTools::Pen);
    drawingView->setTool(DrawingTools::Pen);
    engine::DrawingUndoManager::shared().clear();
    std::weak_ptr<DrawingViewController> weak = self<DrawingViewController>();
    drawingView->onImageDraw = [weak](graphics::ImagePtr image) {
        engine::DrawingUndoManager::shared().addSnapshot(std::move(image));
        auto screen = weak.lock();
        if (!screen)
            return;
        if (!screen->openingPictureReported_)
            screen->openingPictureReported_ = true;
        else
            screen->pictureChanged();
    };
    std::weak_ptr<ui::ImageView> weakLines = lineArtView;
    drawingView->onProcessComplete = [weak, weakLines] {
        auto screen = weak.lock();
        if (!screen || !screen->contentView)
            return;
        if (auto lines = weakLines.lock())
            lines->setImage(screen->drawingView->lineArt());
        screen->contentView->setHidden(false);
    };
    drawingView->onFillSound = [] { playEffect("click"); };
    // A sticker lands with the fill's click: the sound of something put on the page.
    drawingView->onStickerSound = [] { playEffect("click"); };
    drawingView->sticker = StickerBook::image(chosenSticker_);
    std::optional<std::string> savedPath = DataManager::shared().savedImagePath();
    drawingView->loadPicture([file = *lineArt] { return file.decode(); },
                             [savedPath]() -> graphics::ImagePtr {
                                 return savedPath ? withoutHiddenCorners(graphics::Image::fromFile(*savedPath))
                                                  : nullptr;
                             });

    return lineArtView;
}

// The content view follows the zoom view's content area on every side.
void DrawingViewController::pinContentView(const std::shared_ptr<ui::ScrollView>& scroll)
{
    using ui::LayoutAttribute;
    using ui::LayoutConstraint;
    // The constraints below decide the position, so the frame must not be turned into constraints
    // of its own that would compete with them.
    contentView->translatesAutoresizingMaskIntoConstraints = false;
    contentViewTop = LayoutConstraint::equal(contentView, LayoutAttribute::Top, scroll);
    contentViewBottom = LayoutConstraint::equal(contentView, LayoutAttribute::Bottom, scroll);
    contentViewLeading = LayoutConstraint::equal(contentView, LayoutAttribute::Leading, scroll);
    contentViewTrailing = LayoutConstraint::equal(contentView, LayoutAttribute::Trailing, scroll);
    LayoutConstraint::activateConstraints({contentViewTop, contentViewBottom, contentViewLeading, contentViewTrailing});
}

void DrawingViewController::connectPalette(VellPalettePickerButton& picker)
{
    auto self = this->self<DrawingViewController>();
    picker.controller->delegate = std::static_pointer_cast<VellPalettePickerDelegate>(self);
    picker.controller->dataSource = std::static_pointer_cast<VellPalettePickerDataSource>(self);
    picker.setCurrentColor(palette_list::initialColor());
    chooseDrawingColor(picker.currentColor());
    // The tools show the colour they will paint with from the start, not only after a choice.
    tintToolButtons(picker.currentColor());
}

void DrawingViewController::styleCanvasAndTools()
{
    drawingView->layer().setCornerRadius(canvasCornerRadius);
    contentView->setBackgroundColor(Color::clear());
    for (auto& weakButton : toolButtons) {
        if (auto button = weakButton.lock()) {
            button->contentHorizontalAlignment = ui::ContentHorizontalAlignment::Fill;
            button->contentVerticalAlignment = ui::ContentVerticalAlignment::Fill;
            button->imageView().setContentMode(ui::ContentMode::ScaleAspectFit);
        }
    }
    // The sticker button shows the sticker it places.
    if (auto button = stickerButton.lock())
        button->setImage(StickerBook::image(chosenSticker_));
    // The brush is the tool when the screen opens, and it looks chosen from the first frame.
    showToolButtonSelected(paintBrus, paintBucket);
    if (auto brush = paintBrus.lock())
        brush->setTransform(foundation::AffineTransform::scale(selectedToolScale, selectedToolScale));
    auto toolBar = drawingToolBarView.lock();
    toolBar->layer().setCornerRadius(18);
    toolBar->layer().setBorderWidth(8);
    toolBar->layer().setBorderColor(toolBarBorder);
}

// Quitting with the picture open saves it as Back would, and waits for the save to land.
void DrawingViewController::saveOnTermination()
{
    std::weak_ptr<DrawingViewController> weak = self<DrawingViewController>();
    terminateObserver_ = foundation::NotificationCenter::defaultCenter().addObserver(
        ui::Application::willTerminateNotification, [weak] {
            if (auto screen = weak.lock()) {
                screen->leaving_ = true;
                screen->savePicture();
            }
            // The process ends after this: whatever is still being written must land first.
            ArtworkSaver::shared().waitForPendingSaves();
        });
}

// Puts the canvas and the lines into one view, so that they move and scale together. The subview
// order is the drawing order: the lines are added last and so cover the paint.
void DrawingViewController::buildContentView(const std::shared_ptr<ui::ImageView>& lineArtView)
{
    auto scroll = scrollView.lock();
    contentView = ui::View::create(drawingView->frame());
    contentView->addSubview(drawingView);
    contentView->addSubview(lineArtView);
    // Stays hidden until onProcessComplete, since neither layer has a picture to show yet.
    contentView->setHidden(true);
    ui::LayoutConstraint::activateConstraints(
        {ui::LayoutConstraint::size(contentView, ui::LayoutAttribute::Width, imageSize->width),
         ui::LayoutConstraint::size(contentView, ui::LayoutAttribute::Height, imageSize->height)});
    scroll->addSubview(contentView);
    scroll->setContentSize(contentView->frame().size);
    // One finger is enough to pan, but only while scrolling is enabled: didTappen switches it off
    // for the brush and didTapFill switches it on again.
    scroll->panGestureRecognizer().minimumNumberOfTouches = 1;
}

void DrawingViewController::addSwipes()
{
    auto scroll = scrollView.lock();
    std::weak_ptr<DrawingViewController> weak = self<DrawingViewController>();
    for (unsigned direction : {unsigned(ui::SwipeLeft), unsigned(ui::SwipeRight)}) {
        auto swipe = std::make_shared<ui::SwipeGestureRecognizer>();
        swipe->direction = direction;
        swipe->numberOfTouchesRequired = 2;
        swipe->addAction([weak](ui::GestureRecognizer& recognizer) {
            if (auto screen = weak.lock())
                screen->performAction("handleSwipes:", ui::ActionSender{recognizer.view(), &recognizer});
        });
        scroll->addGestureRecognizer(swipe);
        scroll->panGestureRecognizer().requireGestureRecognizerToFail(swipe);
        swipes_.push_back(swipe);
    }
    waitForSwipes();
}

void DrawingViewController::waitForSwipes()
{
    // The pinch recogniser exists only while the zoom view can zoom, which it cannot before the
    // first layout; it is made to wait for the swipes as soon as it appears.
    auto scroll = scrollView.lock();
    // Safe to call repeatedly: it does nothing once the links are made, when swipes are switched
    // off, or when the zoom view is gone.
    if (pinchWaitsForSwipes_ || swipes_.empty() || !scroll)
        return;
    if (auto pinch = scroll->pinchGestureRecognizer()) {
        for (auto& swipe : swipes_)
            pinch->requireGestureRecognizerToFail(swipe);
        // Set only when a pinch recogniser was found, so an early call without one leaves the work
        // for a later call.
        pinchWaitsForSwipes_ = true;
    }
}

void DrawingViewController::viewDidAppear(bool)
{
    // Cleared on appearing instead of on loading, so a flag that was set holds until the
    // transition to this screen has ended.
    settings::SettingsManager::shared().waitForTransition = false;
}

void DrawingViewController::viewWillDisappear(bool)
{
    // The shared player may be absent, so it is tested before it is stopped.
    if (SoundManager::shared().audioPlayer)
        SoundManager::shared().audioPlayer->stop();
}

void DrawingViewController::prepareForSegue(ui::StoryboardSegue& segue, const std::any&)
{
    // The shared picture keeps its rounded corners see-through, unlike the saved artwork.
    if (auto sharing = std::dynamic_pointer_cast<SharingViewController>(segue.destinationViewController())) {
        // Before the picture is prepared there is nothing to render, and the sharing screen then
        // gets neither picture nor lines.
        if (drawingView && drawingView->isPrepared()) {
            // Work still pending on the canvas is completed first, or the last stroke or fill
            // could be absent from the shared picture.
            drawingView->finishPendingWork();
            sharing->picture = drawingView->renderImage();
            sharing->lineArt = drawingView->lineArt();
        }
    }
}

bool DrawingViewController::keyCommand(const ui::KeyEvent& key)
{
    if (key.alt)
        return false;
    if (key.ctrl && key.name == "z" && !key.shift) {
        undo();
        return true;
    }
    if (key.ctrl && ((key.name == "z" && key.shift) || (key.name == "y" && !key.shift))) {
        redo();
        return true;
    }
    if (!key.ctrl && !key.shift && key.name == "escape" && fillKinds_
        && (!fillKinds_->isHidden() || !brushKinds_->isHidden())) {
        closeKindRows();
        return true;
    }
    if (!key.ctrl && !key.shift && key.name == "escape") {
        // The back button's own path: its spring, the save and the return to the gallery.
        if (!leaving_)
            backToGallery(backButton.lock().get());
        return true;
    }
    return false;
}

// ---- Actions -----------------------------------------------------------------------------------

// Every tool button other than the chosen one goes back to normal: the one named and the rest
// of the tool bar's buttons.
void DrawingViewController::selectToolButton(const std::weak_ptr<ui::Button>& enlarged,
                                             const std::weak_ptr<ui::Button>& normal)
{
    showToolButtonSelected(enlarged, normal);
    auto chosen = enlarged.lock();
    if (chosen)
        ui::animate(0.2, 0, {}, [chosen] {
            chosen->setTransform(foundation::AffineTransform::scale(selectedToolScale, selectedToolScale));
        });
    for (const auto& button : otherToolButtons(chosen, normal))
        ui::animate(0.2, 0, {}, [button] { button->setTransform(foundation::AffineTransform::identity()); });
}

void DrawingViewController::showToolButtonSelected(const std::weak_ptr<ui::Button>& selected,
                                                   const std::weak_ptr<ui::Button>& other)
{
    auto chosen = selected.lock();
    for (const auto& button : otherToolButtons(chosen, other))
        button->setSelected(false);
    if (chosen)
        chosen->setSelected(true);
}

std::vector<std::shared_ptr<ui::Button>>
DrawingViewController::otherToolButtons(const std::shared_ptr<ui::Button>& chosen,
                                        const std::weak_ptr<ui::Button>& named) const
{
    std::vector<std::shared_ptr<ui::Button>> others;
    auto add = [&](const std::shared_ptr<ui::Button>& button) {
        if (button && button != chosen && std::find(others.begin(), others.end(), button) == others.end())
            others.push_back(button);
    };
    add(named.lock());
    for (const auto& weakButton : toolButtons)
        add(weakButton.lock());
    return others;
}

void DrawingViewController::tintToolButtons(const Color& color)
{
    if (auto button = paintBrus.lock())
        button->setTintColor(color);
    if (auto button = paintBucket.lock())
        button->setTintColor(color);
    for (const auto& row : {fillKinds_, brushKinds_}) {
        if (row)
            for (const auto& button : row->buttons())
                button->setTintColor(color);
    }
}

void DrawingViewController::makeKindRows()
{
    std::vector<KindRow::Kind> fills, brushes;
    auto iconName = [](std::string prefix, std::string_view kind) {
        prefix += char(std::toupper(static_cast<unsigned char>(kind.front())));
        prefix += kind.substr(1);
        return prefix;
    };
    for (engine::FillKind kind : engine::allFillKinds)
        fills.push_back({"fill.kind." + std::string(engine::name(kind)), iconName("fillKind", engine::name(kind))});
    for (engine::BrushKind kind : engine::allBrushKinds)
        brushes.push_back({"brush.kind." + std::string(engine::name(kind)), iconName("brushKind", engine::name(kind))});
    fillKinds_ = std::make_shared<KindRow>("fill.kinds", fills);
    brushKinds_ = std::make_shared<KindRow>("brush.kinds", brushes);
    std::weak_ptr<DrawingViewController> weak = self<DrawingViewController>();
    fillKinds_->onChoose = [weak](std::size_t index) {
        if (auto screen = weak.lock())
            screen->chooseFillKind(engine::allFillKinds[index]);
    };
    brushKinds_->onChoose = [weak](std::size_t index) {
        if (auto screen = weak.lock())
            screen->chooseBrushKind(engine::allBrushKinds[index]);
    };
    for (const auto& row : {fillKinds_, brushKinds_}) {
        row->setHidden(true);
        view()->addSubview(row);
    }
    tintToolButtons(engine::DrawingManager::shared().selectedColor());
}

void DrawingViewController::placeKindRows()
{
    auto toolBar = drawingToolBarView.lock();
    if (!toolBar || !fillKinds_)
        return;
    const foundation::Rect bar = toolBar->frame();
    const std::pair<const std::shared_ptr<KindRow>&, std::shared_ptr<ui::Button>> rows[]
        = {{fillKinds_, paintBucket.lock()}, {brushKinds_, paintBrus.lock()}};
    for (const auto& [row, tool] : rows) {
        const foundation::Rect toolFrame = tool ? tool->convertRectToView(tool->bounds(), view()) : bar;
        row->placeBeside(bar, toolFrame, view()->bounds());
    }
}

void DrawingViewController::toggleKindRow(const std::shared_ptr<KindRow>& row)
{
    const bool open = row->isHidden();
    closeKindRows();
    if (!open)
        return;
    placeKindRows();
    row->setHidden(false);
    view()->bringSubviewToFront(row.get());
}

void DrawingViewController::closeKindRows()
{
    for (const auto& row : {fillKinds_, brushKinds_}) {
        if (row)
            row->setHidden(true);
    }
}

void DrawingViewController::chooseFillKind(engine::FillKind kind)
{
    engine::DrawingManager::shared().setSelectedFillKind(kind);
    drawingView->fillKind = kind;
    fillKinds_->setSelectedIndex(std::size_t(kind));
    if (auto bucket = std::dynamic_pointer_cast<ToolButton>(paintBucket.lock())) {
        const auto& chosen = fillKinds_->buttons()[std::size_t(kind)];
        if (kind == engine::FillKind::Plain)
            bucket->hideBadge();
        else
            bucket->showBadge(chosen->image(), chosen->paintImage());
    }
    closeKindRows();
    if (drawingView->tool() != DrawingTools::Fill)
        didTapFill();
    else
        SoundManager::shared().playOnce(Sound::tap);
}

void DrawingViewController::chooseBrushKind(engine::BrushKind kind)
{
    engine::DrawingManager::shared().setSelectedBrushKind(kind);
    drawingView->brushKind = kind;
    brushKinds_->setSelectedIndex(std::size_t(kind));
    if (auto brush = std::dynamic_pointer_cast<ToolButton>(paintBrus.lock())) {
        const auto& chosen = brushKinds_->buttons()[std::size_t(kind)];
        if (kind == engine::BrushKind::Plain)
            brush->hideBadge();
        else
            brush->showBadge(chosen->image(), chosen->paintImage());
    }
    closeKindRows();
    if (drawingView->tool() != DrawingTools::Pen)
        didTappen();
    else
        SoundManager::shared().playOnce(Sound::tap);
}

void DrawingViewController::didTappen()
{
    // The chosen brush tapped again opens its kinds; any other tap on a tool closes them.
    if (drawingView->tool() == DrawingTools::Pen && brushKinds_)
        toggleKindRow(brushKinds_);
    else
        closeKindRows();
    if (auto scroll = scrollView.lock())
        scroll->setScrollEnabled(false);
    engine::DrawingManager::shared().setSelectedTool(DrawingTools::Pen);
    drawingView->setTool(DrawingTools::Pen);
    impact(ui::ImpactStyle::Rigid);
    SoundManager::shared().playOnce(Sound::tap);
    selectToolButton(paintBrus, paintBucket);
}

void DrawingViewController::didTapFill()
{
    if (drawingView->tool() == DrawingTools::Fill && fillKinds_)
        toggleKindRow(fillKinds_);
    else
        closeKindRows();
    drawingView->setScrollEnabled(true);
    engine::DrawingManager::shared().setSelectedTool(DrawingTools::Fill);
    drawingView->setTool(DrawingTools::Fill);
    impact(ui::ImpactStyle::Rigid);
    SoundManager::shared().playOnce(Sound::tap);
    selectToolButton(paintBucket, paintBrus);
}

void DrawingViewController::didTapSticker()
{
    closeKindRows();
    // One finger is the sticker's, as it is the brush's: the picture does not scroll under it.
    if (auto scroll = scrollView.lock())
        scroll->setScrollEnabled(false);
    engine::DrawingManager::shared().setSelectedTool(DrawingTools::Sticker);
    drawingView->setTool(DrawingTools::Sticker);
    impact(ui::ImpactStyle::Rigid);
    SoundManager::shared().playOnce(Sound::tap);
    selectToolButton(stickerButton, paintBrus);
    auto button = stickerButton.lock();
    if (!button)
        return;
    auto page = std::make_shared<StickerPickerController>();
    page->chosen = chosenSticker_;
    std::weak_ptr<DrawingViewController> weak = self<DrawingViewController>();
    page->onChoose = [weak](std::size_t index) {
        if (auto screen = weak.lock())
            screen->chooseSticker(index);
    };
    page->setupPopover(button);
    presentViewController(page, true);
}

void DrawingViewController::chooseSticker(std::size_t index)
{
    graphics::ImagePtr image = StickerBook::image(index);
    if (!image)
        return;
    chosenSticker_ = index;
    drawingView->sticker = image;
    if (auto button = stickerButton.lock())
        button->setImage(image);
    impact(ui::ImpactStyle::Rigid);
    SoundManager::shared().playOnce(Sound::tap);
}

void DrawingViewController::undo()
{
    // A null picture means there is no step to take, and then there is no sound, no redraw and no
    // autosave.
    if (graphics::ImagePtr image = engine::DrawingUndoManager::shared().undo()) {
        playEffect("undo");
        drawingView->restoreImage(image);
        // Stepping back is a change like any other, so the picture as it now stands is the one
        // saved when the timer ends.
        pictureChanged();
    }
}

void DrawingViewController::redo()
{
    if (graphics::ImagePtr image = engine::DrawingUndoManager::shared().redo()) {
        playEffect("undo");
        drawingView->restoreImage(image);
        pictureChanged();
    }
}

// Left undoes and right redoes. Unlike the buttons, a swipe with no step available is answered,
// with a sound and the stop bubble.
void DrawingViewController::handleSwipes(ui::SwipeGestureRecognizer& recognizer)
{
    auto& history = engine::DrawingUndoManager::shared();
    const bool redoing = recognizer.direction == ui::SwipeRight;
    if (!redoing && recognizer.direction != ui::SwipeLeft)
        return;
    if (redoing ? history.canRedo() : history.canUndo()) {
        graphics::ImagePtr image = redoing ? history.redo() : history.undo();
        // The history said a step exists but gave no picture, so the swipe ends here without sound
        // or bubble.
        if (!image)
            return;
        playEffect("undo");
        showHint(redoing ? redoView : undoView);
        drawingView->restoreImage(image);
        pictureChanged();
    } else {
        playEffect("wrong");
        showHint(stopView);
    }
}

void DrawingViewController::showHint(const std::weak_ptr<MessageView>& weakHint)
{
    auto hint = weakHint.lock();
    if (!hint)
        return;
    view()->bringSubviewToFront(hint.get());
    hint->setHidden(false);
    // The fade leaves the bubble unhidden but fully transparent, so the alpha must be restored
    // before each showing. A swipe during the fade starts it again from full strength.
    hint->setAlpha(1.0);
    ui::animate(1.0, 0, {}, [hint] { hint->setAlpha(0); });
}

void DrawingViewController::shareAndSave()
{
    // The picture is rendered and handed over in prepareForSegue, which runs as part of this
    // segue. Nothing is written to the saved artwork here.
    performSegueWithIdentifier("ShowSharingViewController");
}

void DrawingViewController::backToGallery(ui::View* sender)
{
    leaving_ = true;
    if (sender) {
        sender->userInteractionEnabled = false;
        sender->setTransform(foundation::AffineTransform::scale(0.1, 0.1));
        std::shared_ptr<ui::View> button = sender->sharedFromThis();
        ui::AnimationOptions options;
        options.allowUserInteraction = true;
        ui::animateWithSpring(2.0, 0, 0.3, 4.0, options,
                              [button] { button->setTransform(foundation::AffineTransform::identity()); });
    }
    if (navigationController()) {
        std::weak_ptr<DrawingViewController> weak = self<DrawingViewController>();
        dispatch::MainQueue::shared().asyncAfter(backDelay, [weak] {
            auto screen = weak.lock();
            ui::NavigationController* nav = screen ? screen->navigationController() : nullptr;
            if (!nav)
                return;
            const auto& stack = nav->viewControllers();
            auto it = std::find(stack.begin(), stack.end(), screen);
            if (it != stack.end() && it != stack.begin())
                nav->popViewControllerAnimated(true);
            else
                nav->dismissViewControllerAnimated(true);
        });
    } else {
        dismissViewControllerAnimated(true);
    }
    impact(ui::ImpactStyle::Medium);
    SoundManager::shared().playOnce(Sound::tap);
    if (savePicture() && settings::claimReviewRequest())
        ui::StoreReviewController::requestReview();
}

// ---- Palette picker ----------------------------------------------------------------------------

std::vector<Color> DrawingViewController::paletteColors(VellPalettePickerController&)
{
    return palette_list::colors();
}

void DrawingViewController::presentPicker(const std::shared_ptr<VellPalettePickerController>& picker)
{
    presentViewController(picker, true);
    impact(ui::ImpactStyle::Rigid);
    SoundManager::shared().playOnce(Sound::tap);
}

void DrawingViewController::chooseDrawingColor(const Color& color)
{
    // Pure black would paint exactly the colour of the lines; a very dark grey looks the same
    // and keeps the painted pixels apart from them.
    const Color painted = rgbValue(color) == 0 ? palette_list::darkGrey() : color;
    engine::DrawingManager::shared().setSelectedColor(painted);
    if (drawingView)
        drawingView->color = painted;
}

void DrawingViewController::didSelectColor(const Color& color)
{
    foundation::log("Selected " + color.description());
    // The buttons take the colour as picked, before black is replaced, so they can show pure black
    // while the brush paints the dark grey.
    tintToolButtons(color);
    chooseDrawingColor(color);
    impact(ui::ImpactStyle::Rigid);
    SoundManager::shared().playOnce(Sound::tap);
}

// ---- Leaving -----------------------------------------------------------------------------------

graphics::ImagePtr DrawingViewController::renderedPicture()
{
    // Null tells the caller that there is no picture yet. Size and scale are tested as well
    // because both are needed for the pixel count.
    if (!drawingView || !drawingView->isPrepared() || !imageSize || !imageScale)
        return nullptr;
    drawingView->finishPendingWork();
    // Memory made ready by the last change: a fresh picture-sized image would stall the frame
    // that saves with page faults.
    std::vector<std::uint32_t> buffer;
    // The count comes from the same size and scale that pictureChanged prepared for, so the two
    // requests agree. Without a spare the renderer is given an empty buffer.
    if (engine::PreparedBuffer* spare = drawingView->spareBuffer())
        buffer = spare->take(ui::renderedPixelCount(*imageSize, *imageScale));
    return ui::renderLayerToImage(drawingView->layer(), *imageSize, *imageScale, true, std::move(buffer));
}

bool DrawingViewController::savePicture()
{
    // Before the picture is prepared there is nothing of the child's to keep or to clear.
    if (!drawingView || !drawingView->isPrepared() || !imageScale)
        return false;
    if (!drawingView->hasColouring()) {
        // The newest state wins, blank included: an earlier save (an autosave, or the work this
        // picture was continued from) must not bring the colour back.
        ArtworkSaver::shared().remove(*imageScale);
        return false;
    }
    graphics::ImagePtr picture = renderedPicture();
    if (!picture)
        return false;
    // Only the rendering needs the canvas; encoding and writing go to the background queue.
    ArtworkSaver::shared().save(std::move(picture));
    return true;
}

void DrawingViewController::pictureChanged()
{
    const std::uint64_t change = ++changes_;
    // The save that follows renders into a buffer made ready meanwhile.
    if (engine::PreparedBuffer* spare = drawingView ? drawingView->spareBuffer() : nullptr;
        spare && imageSize && imageScale)
        spare->prepare(ui::renderedPixelCount(*imageSize, *imageScale));
    const double now = dispatch::Clock::now();
    std::weak_ptr<DrawingViewController> weak = self<DrawingViewController>();
    if (!firstUnsavedChange_) {
        // Work that never pauses is still saved: the oldest change not on disk is never more
        // than `autosaveMaxDelay` old for long.
        firstUnsavedChange_ = now;
        const std::uint64_t epoch = saves_;
        dispatch::MainQueue::shared().asyncAfter(autosaveMaxDelay, [weak, epoch] {
            if (auto screen = weak.lock(); screen && screen->saves_ == epoch)
                screen->autosave(screen->changes_);
        });
    } else if (now - *firstUnsavedChange_ >= autosaveMaxDelay) {
        // The deadline passed during a stroke, whose end is this change.
        autosave(change);
        return;
    }
    dispatch::MainQueue::shared().asyncAfter(autosaveDelay, [weak, change] {
        if (auto screen = weak.lock())
            screen->autosave(change);
    });
}

void DrawingViewController::autosave(std::uint64_t change)
{
    // Leaving saves by itself; a newer change has a timer of its own; nothing unsaved, nothing to do.
    if (leaving_ || change != changes_ || !drawingView || !firstUnsavedChange_)
        return;
    // A stroke in progress is not a picture left alone, and its paint is not merged yet: its end
    // is a change of its own, which saves at once when the deadline has passed (and two fingers
    // taking the stroke away leave the picture as it was, so this timer tries again).
    if (drawingView->isStroking() || drawingView->isPlacingSticker()) {
        std::weak_ptr<DrawingViewController> weak = self<DrawingViewController>();
        dispatch::MainQueue::shared().asyncAfter(autosaveDelay, [weak, change] {
            if (auto screen = weak.lock())
                screen->autosave(change);
        });
        return;
    }
    ++saves_;
    firstUnsavedChange_.reset();
    savePicture();
}

} // namespace colouring
