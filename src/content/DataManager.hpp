#pragma once
// The picture catalogue and the child's saved artwork.
//
// Catalogue: the bundle resource "Content.json", read once, leniently (a missing key or index
// reads as empty text or 0, never an error):
//   { "categories": [ { "title": "Animals", "images": [ { "big": "1" }, { "big": 4 } ] } ] }
// The line art of picture j of category i is the named image  title + "_big_" + big + ".png",
// served at the screen's density ("Animals_big_4@2x.png" on a scale-2 screen).
//
// Artwork: two files per picture, directly in the documents folder: the picture as PNG data
// (lossless, so its exact colours come back) and the thumbnail as JPEG data (quality 1.0,
// although named ".png"). Pictures saved as JPEG by older versions still load. They are named
// by plain concatenation:
//   picture    title + index + scaleSuffix + ".png"           e.g. "Animals3@2x.png"
//   thumbnail  title + index + "thumb" + scaleSuffix + ".png"  e.g. "Animals3thumb@2x.png"
// where scaleSuffix is "" at scale 1 and "@<integer scale>x" otherwise. Readers tell the format
// from the content and the scale from the name. Names can coincide ("A1" picture 23 and "A12"
// picture 3 both give "A123"); the later save wins. When a new book moves pages, PageMoves
// renames their saved work at launch, before anything here reads it.
//
// A picture coloured on a screen of one density is still the child's work on another: when
// reading, every density's file of a picture counts, and the newest one is used (scaled to the
// line art by whoever draws it). Files are always written under the current density's name.
//
// The family's own pictures (PictureImporter) follow the catalogue as one more category, titled
// "My pictures", while it has pages. Their line art is the converted page in the documents
// folder, and their artwork is named after the source file, not the position:
//   "Mine(" + source file name + ")" where the catalogue's pictures have title + index,
// so another picture or category never takes over a picture's saved work. A source name too long
// for every saved name to fit a file name's 255 bytes keeps its start (cut between UTF-8
// characters) and ends in "~" and a 16-digit hash of the whole name.
//
// Everything here runs on the main thread, except performSave, which touches nothing but the
// files a SaveJob names (the background save queue, ArtworkSaver, runs it).

#include "platform/foundation/Json.hpp"
#include "platform/graphics/Image.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace content {

struct ImportedPicture;
class PictureImporter;

class DataManager {
public:
    // The process-wide store; the catalogue is loaded the first time it is asked for.
    static DataManager& shared();

    // Loads the catalogue of the current main bundle. The app only uses `shared`; tests build
    // their own over temporary bundles, and may give them their own family's pictures.
    DataManager();
    explicit DataManager(const PictureImporter& importer);

    // The parsed catalogue; absent when the bundle has no catalogue. Text that is not JSON
    // parses as null, which reads as an empty catalogue.
    std::optional<foundation::Json> jsonData;

    // The catalogue's categories, and "My pictures" last when it has pages.
    std::int64_t categoriesCount() const;
    static constexpr const char* importedCategoryTitle = "My pictures";
    // True for the family's pictures' category.
    bool isImportedCategory(std::int64_t categoryIndex) const;
    std::int64_t imagesCount(std::int64_t categoryIndex) const;
    // The category's key: the first part of its files' names, the same in every language.
    std::string categoryTitle(std::int64_t categoryIndex) const;
    // What the menu shows for the category, in the reader's language.
    std::string categoryDisplayTitle(std::int64_t categoryIndex) const;
    // The line-art resource name of a picture; the name is also written to the log.
    std::string bigImageName(std::int64_t categoryIndex, std::int64_t imageIndex) const;

    // The saved thumbnail of a picture, else its line art, else nothing.
    graphics::ImagePtr thumbnailImage(std::int64_t categoryIndex, std::int64_t imageIndex) const;

    // The file a picture's thumbnail comes from, found from file headers and dates alone so the
    // gallery can look it up on the main thread and decode it on another.
    struct ThumbnailFile {
        std::string path;                           // the saved thumbnail, else the line art
        std::int64_t modified = 0;                  // its modification time, so a newer save shows
        std::uint64_t maxPixels = 0;                // a larger saved file is not one of ours
        std::optional<graphics::ImageFile> lineArt; // shown when a saved thumbnail does not decode
        bool operator==(const ThumbnailFile&) const = default;
    };
    // Nothing when the picture's line art is missing or unreadable.
    std::optional<ThumbnailFile> thumbnailFile(std::int64_t categoryIndex, std::int64_t imageIndex) const;
    // Decodes a thumbnail file; safe on any thread.
    // A saved thumbnail decodes at about the size it will be shown at, fitted within
    // fitWidth x fitHeight pixels (0: its full size).
    static graphics::ImagePtr decodeThumbnail(const ThumbnailFile& file, int fitWidth = 0, int fitHeight = 0);
    // The line art of the selected picture at the screen's density.
    graphics::ImagePtr selectedBigImage() const;
    // The same line art located and measured from its file's header, for a caller that decodes
    // it on another thread; nothing when it is missing or not a PNG.
    std::optional<graphics::ImageFile> selectedBigImageFile() const;

    // Saves the coloured picture, then a thumbnail: the picture fitted and centred over white at
    // the line art's size and scale. A failed write logs one line and the other is still tried.
    void saveImage(const graphics::Image& image);
    // What saving the selected picture writes, worked out on the main thread from the catalogue
    // and the line art's header, so that the encoding and writing can happen on any thread.
    struct SaveJob {
        std::int64_t categoryIndex = 0, imageIndex = 0;
        std::string pictureFileName, thumbnailFileName;
        // Full paths, or nothing when the catalogue's title cannot name a file of the folder.
        std::optional<std::string> picturePath, thumbnailPath;
        // The frame of the thumbnail; nothing when the line art is missing.
        std::optional<graphics::ImageFile> lineArt;
        std::string lineArtName;
        // The picture's and thumbnail's files at every density, which removing the saved work
        // takes away; empty when the catalogue's title cannot name a file of the folder.
        std::vector<std::string> everyDensityPaths;
    };
    // The job for a coloured image of the selected picture at `pictureScale`.
    SaveJob saveJob(double pictureScale) const;
    // Encodes and writes a job exactly as saveImage does (saveImage is saveJob + performSave).
    static void performSave(const SaveJob& job, const graphics::Image& image);
    // Removes every file of the job's saved work (picture and thumbnail at every density) that
    // exists, logging each removal that fails: leaving a picture with no colour left is the
    // newest state, and it wins over an earlier save exactly as "Start new" does.
    static void performRemove(const SaveJob& job);
    // The saved picture, or nothing when there is none or it does not decode.
    graphics::ImagePtr loadSavedImage() const;
    // Where that saved picture is or would be, for a caller that decodes it on another thread;
    // nothing when the catalogue's title cannot name a file of the documents folder.
    std::optional<std::string> savedImagePath() const;
    // True when no picture file exists at any density (the thumbnail is not consulted).
    bool isNewImage() const;
    // Removes the picture and the thumbnail, logging each removal that fails, and the files of
    // the other densities that exist, so starting afresh leaves nothing to continue.
    void deleteImage();

    // The picture being opened or coloured, set by the picture grid.
    std::int64_t selectedCategoryIndex = 0;
    std::int64_t selectedImageIndex = 0;

    // At launch: puts in place the saves a kill or power cut interrupted after their files were
    // complete, and removes every other leftover of an interrupted write (".<name>.png.XXXXXX",
    // regular files of ours) from `folder`. A leftover is put in place when it decodes fully and
    // is newer than its file; a picture only together with its thumbnail (or when its thumbnail
    // is already as new), so the two stay a matching pair. Only a run that owns the documents
    // folder may call this. Returns how many leftovers were put in place and how many removed.
    struct Recovery {
        int kept = 0, removed = 0;
    };
    static Recovery recoverInterruptedSaves(const std::string& folder);

    // "" at scale 1, otherwise "@" + the integer part of the scale + "x".
    static std::string scaleSuffix(double scale);
    // Every name the saved work of the family's picture from file `source` may have in the
    // documents folder (picture and thumbnail at each density).
    static std::vector<std::string> importedArtworkFileNames(const std::string& source);

private:
    foundation::Json picture(std::int64_t categoryIndex, std::int64_t imageIndex) const;
    foundation::Json category(std::int64_t categoryIndex) const;
    // The family's picture at that place, or nothing for the catalogue's pictures.
    const ImportedPicture* imported(std::int64_t categoryIndex, std::int64_t imageIndex) const;
    // The line art of a picture, located and measured from its file's header.
    std::optional<graphics::ImageFile> lineArtFile(std::int64_t categoryIndex, std::int64_t imageIndex) const;
    // What names a picture's saved files, before the density and extension.
    std::string artworkName(std::int64_t categoryIndex, std::int64_t imageIndex) const;
    std::string lineArtName(std::int64_t categoryIndex, std::int64_t imageIndex) const;
    // The scale of the selected line art. Every picture of the catalogue ships its line art;
    // should one be missing, the screen's scale is the one it would have been loaded at.
    double selectedLineArtScale() const;

    std::string pictureFileName(std::int64_t categoryIndex, std::int64_t imageIndex, double scale) const;
    std::string thumbnailFileName(std::int64_t categoryIndex, std::int64_t imageIndex, double scale) const;
    // The newest existing file among the densities' names of a picture's saved picture or
    // thumbnail, the name at `scale` winning a tie; nothing when none exists.
    std::optional<std::string> newestSavedFile(bool thumbnail, std::int64_t categoryIndex, std::int64_t imageIndex,
                                               double scale) const;
    // The densities whose files are looked for: `scale` first, then the others the line art ships in.
    static std::vector<double> densities(double scale);
    // The full path of a file in the documents folder, or nothing when the name would not
    // stay directly inside it (a title holding "/" or naming "." or "..").
    static std::optional<std::string> documentPath(const std::string& fileName);

    void remove(const std::string& fileName) const;
    // Only the line art's size and scale are needed, so it is not decoded.
    static graphics::ImagePtr makeThumbnail(const graphics::Image& image, const graphics::ImageFile& lineArt);

    std::int64_t categoriesCount_ = 0;
    const PictureImporter& importer_;
};

} // namespace content
