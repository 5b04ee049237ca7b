#pragma once
// The family's own pictures: image files (PNG, JPEG, SVG) in the folder "My pictures" of the
// documents folder, or dropped onto the window, become colouring pages of their own category.
//
// Each file is converted once, on a background queue, into line art at the screen's density
// (lineart::PageCleaner's rules: those of the bundle's pictures), laid out as our pictures are:
// a 1024-point square page with a 64-point margin. The conversion runs in a child process under
// limits of memory and time (ConversionProcess), so no file can crash, hang or exhaust the app.
// The pages and a manifest are kept in "My pictures/.pages":
//   { "scale": 2, "pictures": [ { "source": "cat.png", "size": "1234", "modified": "<ns>",
//                                  "page": "page-<hash>@2x.png", "reason": "" } ] }
// "page" is "" for a file that gave no page (it is skipped until it changes), and "reason" then
// says why in plain words. A name that is not valid UTF-8 is kept as "sourceBytes", its bytes in
// hexadecimal, in place of "source", so the manifest stays JSON for any name. A launch reuses
// every entry whose source still has the same size and modification time and whose page is
// still there; a changed source is converted again, a removed one forgotten with its page, and
// everything is converted again when the screen's density differs from the manifest's. The
// manifest is written once per scan (and once per dropped file), not after every file.
//
// Before a conversion starts, the file is named in "My pictures/.pages/converting.json" (a small
// file of its own, so marking costs the same for the ten-thousandth file as for the first). Should
// the app end while that file is there, the next launch skips the picture it names with one log
// line, so a file that ever took the app down cannot do it at every launch.
//
// Work saved on a page whose file has since changed or gone would colour the wrong drawing if
// the name came back: it is moved out of sight into "My pictures/.pages/replaced", not deleted.
//
// A file that cannot be read, is not a picture, declares more pixels than the decoders accept
// (refused from its header, before decoding), gives no usable regions or stops at its limits is
// skipped with one log line, and listed with its reason by skippedPictures. The list of pages lives on the main thread
// and only grows during a run, so a picture's position never changes under a child who has it open.

#include "content/ConversionProcess.hpp"
#include "content/PictureConversion.hpp"
#include "platform/dispatch/SerialQueue.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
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
    // A file dropped onto the window: read (a regular file, no larger than a picture may be),
    // checked to be a PNG, JPEG or SVG picture by its content and converted (in the child
    // process) before anything is copied; a picture that decodes is then copied into the folder
    // with the mode the family's umask gives (never more open than the original), and its page
    // kept. The original is never moved or changed; a different file of the same name there
    // keeps its name and the copy gets a new one. Main thread; the work happens on the background queue.
    void importFile(const std::string& path);
    // The pages ready so far, in the order they became ready. Main thread.
    const std::vector<ImportedPicture>& pictures() const { return pictures_; }
    // The files that gave no page, with the reason in plain words, for the grown-ups. Main thread.
    struct SkippedPicture {
        std::string source, reason;
        bool operator==(const SkippedPicture&) const = default;
    };
    const std::vector<SkippedPicture>& skippedPictures() const { return skipped_; }

    // Ends the importer's work for good: a running conversion is killed, not waited for, and no
    // other starts. Any thread; the program calls it on its way out.
    void stop();

    // One conversion in this process: the page as PNG bytes, or the reason there is none. Any
    // thread. The app itself runs it only in the child process (ConversionProcess).
    using Conversion = PictureConversion;
    static Conversion convert(std::span<const std::uint8_t> bytes, int scale);
    // A picture file is never read past this: the decoders' own cap on an encoded picture.
    static std::size_t maximumSourceBytes();
    // The limits of one conversion; tests may lower them.
    void setLimits(const ConversionProcess::Limits& limits) { limits_ = limits; }

    // The folder of the family's pictures inside the documents folder.
    static std::string folder();

    PictureImporter() = default;
    ~PictureImporter();
    PictureImporter(const PictureImporter&) = delete;
    PictureImporter& operator=(const PictureImporter&) = delete;

private:
    struct Entry {
        std::string source, size, modified, page, reason;
    };
    // Background queue only.
    void scan();
    void readManifest();
    // A file named by the mark of a conversion the app did not live to finish is skipped.
    void skipInterruptedConversion();
    void importCopy(const std::string& path);
    // Converts one source (or reuses its entry) and publishes its page; true when it read the
    // file (to convert it or to find that it gives no page).
    bool update(const std::string& source);
    // Keeps a conversion's page (or reason) as the entry of `now`; false when the page could not
    // be written.
    bool store(Entry now, const Conversion& conversion);
    Conversion convertInChild(std::span<const std::uint8_t> bytes);
    void writeManifest();
    void publish(const Entry& entry);
    static std::string pagesFolder();
    // Moves the saved work of a source's page (if any) into the pages' "replaced" folder.
    static void setWorkAside(const std::string& source);
    static std::optional<Entry> describe(const std::string& source);

    int scale_ = 1;
    std::vector<Entry> entries_;            // the manifest, owned by the queue
    std::vector<ImportedPicture> pictures_; // main thread
    std::vector<SkippedPicture> skipped_;   // main thread
    ConversionProcess process_;
    ConversionProcess::Limits limits_;
    std::unique_ptr<dispatch::SerialQueue> queue_;
};

} // namespace content
