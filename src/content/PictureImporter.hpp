#pragma once
// The family's own pictures: image files (PNG, JPEG, SVG) in the folder "My pictures" of the
// documents folder, or dropped onto the window, become colouring pages of their own category.
//
// Each file is converted once, on a background queue, into line art at the screen's density
// (lineart::PageCleaner's rules: those of the bundle's pictures), laid out as our pictures are:
// a 1024-point square page with a 64-point margin. The pages and a manifest are kept in
// "My pictures/.pages":
//   { "scale": 2, "pictures": [ { "source": "cat.png", "size": "1234", "modified": "<ns>",
//                                  "page": "page-<hash>@2x.png" } ] }
// "page" is "" for a file that gave no page (it is skipped until it changes). A launch reuses
// every entry whose source still has the same size and modification time and whose page is
// still there; a changed source is converted again, a removed one forgotten with its page, and
// everything is converted again when the screen's density differs from the manifest's.
//
// Work saved on a page whose file has since changed or gone would colour the wrong drawing if
// the name came back: it is moved out of sight into "My pictures/.pages/replaced", not deleted.
//
// A file that cannot be read, is not a picture, declares more pixels than the decoders accept
// (refused from its header, before decoding) or gives no usable regions is skipped with one log
// line. The list of pages lives on the main thread and only grows during a run, so a picture's
// position never changes under a child who has it open.

#include "platform/dispatch/SerialQueue.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace content {

struct ImportedPicture {
    std::string source;   // the file's name in "My pictures"
    std::string pagePath; // the converted line art, named with its scale ("@2x")
    int pixelWidth = 0, pixelHeight = 0;
    double scale = 1;
};

class PictureImporter {
public:
    static constexpr const char* folderName = "My pictures";
    static constexpr const char* pagesFolderName = ".pages";
    // Posted on the main thread whenever pictures() has changed.
    static constexpr const char* didChangeNotification = "PictureImporterDidChange";
    // The page's side and margin in points, as the bundle's pictures are laid out.
    static constexpr int pagePoints = 1024;
    static constexpr int marginPoints = 64;

    static PictureImporter& shared();

    // On the background queue: reads the manifest, publishes the pages still valid, then
    // converts what is new or changed. Main thread; `scale` is the screen's (1 to 3).
    void start(int scale);
    // A file dropped onto the window: copied into the folder (the original is never moved or
    // changed; a different file of the same name there keeps its name and the copy gets a new
    // one), then converted. Main thread; the work happens on the background queue.
    void importFile(const std::string& path);
    // The pages ready so far, in the order they became ready. Main thread.
    const std::vector<ImportedPicture>& pictures() const { return pictures_; }

    // One conversion: the page as PNG bytes, or the reason there is none. Any thread.
    struct Conversion {
        std::optional<std::vector<std::uint8_t>> png;
        int pixelWidth = 0, pixelHeight = 0;
        std::string refusal;
    };
    static Conversion convert(const std::string& path, int scale);

    // The folder of the family's pictures inside the documents folder.
    static std::string folder();

    PictureImporter() = default;
    ~PictureImporter();
    PictureImporter(const PictureImporter&) = delete;
    PictureImporter& operator=(const PictureImporter&) = delete;

private:
    struct Entry {
        std::string source, size, modified, page;
    };
    // Background queue only.
    void scan();
    void importCopy(const std::string& path);
    // Converts one source (or reuses its entry) and publishes its page; true when it read the
    // file (to convert it or to find that it gives no page).
    bool update(const std::string& source);
    void writeManifest();
    void publish(const Entry& entry);
    static std::string pagesFolder();
    // Moves the saved work of a source's page (if any) into the pages' "replaced" folder.
    static void setWorkAside(const std::string& source);
    static std::optional<Entry> describe(const std::string& source);

    int scale_ = 1;
    std::vector<Entry> entries_;            // the manifest, owned by the queue
    std::vector<ImportedPicture> pictures_; // main thread
    std::unique_ptr<dispatch::SerialQueue> queue_;
};

} // namespace content
