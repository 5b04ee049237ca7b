#include "content/DataManager.hpp"

#include "content/PictureImporter.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/FileSystem.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/foundation/Translation.hpp"
#include "platform/graphics/BitmapContext.hpp"
#include "platform/graphics/Codecs.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <set>

namespace content {

using foundation::FileSystem;
using foundation::Json;

namespace {

// Positions past the end, or negative ones, read as null like any other missing entry.
Json at(const Json& value, std::int64_t index)
{
    // The sign is tested before the cast, which would turn -1 into a huge unsigned position.
    return index < 0 ? Json() : value[static_cast<std::size_t>(index)];
}

// Cells ask for their thumbnails every time they are shown; a missing picture is told once.
void logOnce(const std::string& line)
{
    // The gallery looks thumbnails up from its loading thread as well as the main thread.
    static std::mutex mutex;
    static std::set<std::string> told;
    std::lock_guard guard(mutex);
    // insert reports true only when the line was not yet in the set, so a repeat is dropped. The
    // lock is held over the test and the logging alike.
    if (told.insert(line).second)
        foundation::log(line);
}

} // namespace

DataManager& DataManager::shared()
{
    static DataManager manager;
    return manager;
}

DataManager::DataManager() : DataManager(PictureImporter::shared())
{
}

DataManager::DataManager(const PictureImporter& importer) : importer_(importer)
{
    auto path = foundation::Bundle::main().pathForResource("Content", "json");
    if (!path)
        return;
    std::string error;
    auto bytes = FileSystem::readFile(*path, &error, FileSystem::maxTextBytes);
    if (!bytes) {
        // The gallery is then empty, which the child can leave; it is no reason to stop.
        foundation::log("DataManager: " + error);
        return;
    }
    jsonData = Json::parse(*bytes);
    categoriesCount_ = static_cast<std::int64_t>((*jsonData)["categories"].count());
}

// Catalogue look-ups.

Json DataManager::category(std::int64_t categoryIndex) const
{
    if (!jsonData)
        return Json();
    return at((*jsonData)["categories"], categoryIndex);
}

std::int64_t DataManager::categoriesCount() const
{
    // With 5 catalogue categories, indices 0 to 4 are theirs. Once something is imported the count
    // becomes 6 and index 5 is the imported category; with no imports that category does not
    // exist.
    return categoriesCount_ + (importer_.pictures().empty() ? 0 : 1);
}

bool DataManager::isImportedCategory(std::int64_t categoryIndex) const
{
    return categoryIndex == categoriesCount_ && !importer_.pictures().empty();
}

const ImportedPicture* DataManager::imported(std::int64_t categoryIndex, std::int64_t imageIndex) const
{
    // The result points at an element of the importer's list, so it is good only while that
    // element stays in place. The callers here use it at once and do not store it.
    const auto& pictures = importer_.pictures();
    if (categoryIndex != categoriesCount_ || imageIndex < 0 || imageIndex >= std::int64_t(pictures.size()))
        return nullptr;
    return &pictures[std::size_t(imageIndex)];
}

Json DataManager::picture(std::int64_t categoryIndex, std::int64_t imageIndex) const
{
    return at(category(categoryIndex)["images"], imageIndex);
}

std::int64_t DataManager::imagesCount(std::int64_t categoryIndex) const
{
    if (isImportedCategory(categoryIndex))
        return std::int64_t(importer_.pictures().size());
    return static_cast<std::int64_t>(category(categoryIndex)["images"].count());
}

std::string DataManager::categoryTitle(std::int64_t categoryIndex) const
{
    if (isImportedCategory(categoryIndex))
        return importedCategoryTitle;
    return category(categoryIndex)["title"].text();
}

std::string DataManager::categoryDisplayTitle(std::int64_t categoryIndex) const
{
    if (isImportedCategory(categoryIndex))
        return foundation::tr("My pictures");
    // The catalogue's titles are the English names, and the message catalogues hold them.
    return foundation::tr(categoryTitle(categoryIndex).c_str());
}

std::string DataManager::lineArtName(std::int64_t categoryIndex, std::int64_t imageIndex) const
{
    // An imported picture answers with the path of its page, a catalogue picture with a bare
    // resource name: title "Animals" and "big" value "3" give "Animals_big_3.png". Code that loads
    // the art must tell the two apart first, as selectedBigImage and lineArtFile do.
    if (auto picture = imported(categoryIndex, imageIndex))
        return picture->pagePath;
    return categoryTitle(categoryIndex) + "_big_" + picture(categoryIndex, imageIndex)["big"].text() + ".png";
}

std::string DataManager::bigImageName(std::int64_t categoryIndex, std::int64_t imageIndex) const
{
    // Logs the name on each call; code that needs the name without a log line calls lineArtName.
    std::string name = lineArtName(categoryIndex, imageIndex);
    foundation::log(name);
    return name;
}

graphics::ImagePtr DataManager::selectedBigImage() const
{
    if (auto picture = imported(selectedCategoryIndex, selectedImageIndex))
        return graphics::Image::fromFile(picture->pagePath);
    return graphics::Image::named(lineArtName(selectedCategoryIndex, selectedImageIndex));
}

std::optional<graphics::ImageFile> DataManager::lineArtFile(std::int64_t categoryIndex, std::int64_t imageIndex) const
{
    auto picture = imported(categoryIndex, imageIndex);
    if (!picture)
        return graphics::Image::locateNamed(lineArtName(categoryIndex, imageIndex));
    // The page may have gone since it was converted (the folder is the family's to tidy).
    auto header = FileSystem::readStart(picture->pagePath, 24);
    auto size = header ? graphics::pngPixelSize(*header) : std::nullopt;
    if (!size)
        return std::nullopt;
    return graphics::ImageFile{picture->pagePath, size->first, size->second, picture->scale};
}

namespace {

// A file name may have 255 bytes. The longest saved name adds "thumb@3x.png" to the artwork's
// name, and an atomic write's temporary file adds "." and ".XXXXXX" to that.
constexpr std::size_t maximumArtworkNameBytes = 255 - 8 - 12;

std::string importedArtworkName(const std::string& source)
{
    std::string name = "Mine(" + source + ")";
    if (name.size() <= maximumArtworkNameBytes)
        return name;
    // Too long: the start of the source's name, cut between characters, and a hash of the whole
    // name, so two long names that start alike still keep their own work.
    std::uint64_t hash = 1469598103934665603ull; // FNV-1a
    for (unsigned char c : source)
        hash = (hash ^ c) * 1099511628211ull;
    char hex[18];
    std::snprintf(hex, sizeof hex, "~%016llx", static_cast<unsigned long long>(hash));
    std::size_t keep = maximumArtworkNameBytes - std::strlen("Mine()") - std::strlen(hex);
    while (keep > 0 && (static_cast<unsigned char>(source[keep]) & 0xC0) == 0x80)
        --keep;
    return "Mine(" + source.substr(0, keep) + hex + ")";
}

} // namespace

std::string DataManager::artworkName(std::int64_t categoryIndex, std::int64_t imageIndex) const
{
    if (auto picture = imported(categoryIndex, imageIndex))
        return importedArtworkName(picture->source);
    // Saved work is tied to the picture's position, not to its "big" value: title "Animals" and
    // index 4 give "Animals4". Renaming a category or reordering its images in the catalogue would
    // part saved files from their picture.
    return categoryTitle(categoryIndex) + std::to_string(imageIndex);
}

std::vector<std::string> DataManager::importedArtworkFileNames(const std::string& source)
{
    // densities(1) yields 1, 2 and 3, so a source has six possible files: picture and thumbnail,
    // each with no suffix, "@2x" and "@3x". The names must match those that pictureFileName and
    // thumbnailFileName build.
    std::vector<std::string> names;
    for (double density : densities(1))
        for (const char* kind : {"", "thumb"})
            names.push_back(importedArtworkName(source) + kind + scaleSuffix(density) + ".png");
    return names;
}

// File names in the documents folder.

std::string DataManager::scaleSuffix(double scale)
{
    if (scale == 1)
        return "";
    // The fraction is cut off, so 2 and 2.75 both give "@2x", while 1.5 gives "@1x", which differs
    // from the empty suffix of exactly 1.
    return "@" + std::to_string(static_cast<long long>(std::trunc(scale))) + "x";
}

std::string DataManager::pictureFileName(std::int64_t categoryIndex, std::int64_t imageIndex, double scale) const
{
    return artworkName(categoryIndex, imageIndex) + scaleSuffix(scale) + ".png";
}

std::string DataManager::thumbnailFileName(std::int64_t categoryIndex, std::int64_t imageIndex, double scale) const
{
    return artworkName(categoryIndex, imageIndex) + "thumb" + scaleSuffix(scale) + ".png";
}

std::optional<std::string> DataManager::documentPath(const std::string& fileName)
{
    // Titles come from the catalogue; one holding a slash must not reach outside the folder.
    if (fileName.find('/') != std::string::npos || fileName.find('\0') != std::string::npos || fileName == "."
        || fileName == "..")
        return std::nullopt;
    return FileSystem::join(FileSystem::documentsDirectory(), fileName);
}

std::optional<graphics::ImageFile> DataManager::selectedBigImageFile() const
{
    return lineArtFile(selectedCategoryIndex, selectedImageIndex);
}

double DataManager::selectedLineArtScale() const
{
    // Only the file's name and header are read: the scale is in the name.
    if (auto lineArt = selectedBigImageFile())
        return lineArt->scale;
    // Without readable line art the screen's scale stands in, so saved files can still be named
    // and looked for.
    return foundation::Screen::mainScale();
}

// Saved artwork.

graphics::ImagePtr DataManager::makeThumbnail(const graphics::Image& image, const graphics::ImageFile& lineArt)
{
    // Fit the picture inside the line art's rectangle, keeping its aspect, and centre it; the
    // rest stays white. On a tie the width's factor is kept.
    foundation::Size frame = lineArt.size();
    foundation::Size size = image.size();
    double factor = frame.width / size.width;
    if (frame.height < factor * size.height)
        factor = frame.height / size.height;
    foundation::Rect placed{(frame.width - factor * size.width) * 0.5, (frame.height - factor * size.height) * 0.5,
                            factor * size.width, factor * size.height};

    double scale = lineArt.scale;
    graphics::BitmapContext context(lineArt.pixelWidth, lineArt.pixelHeight);
    context.fillRect({0, 0, static_cast<double>(lineArt.pixelWidth), static_cast<double>(lineArt.pixelHeight)},
                     foundation::Color::whiteColor());
    context.scale(scale, scale);
    context.drawImage(image, placed);
    return context.makeImage(scale);
}

DataManager::SaveJob DataManager::saveJob(double pictureScale) const
{
    SaveJob job;
    job.categoryIndex = selectedCategoryIndex;
    job.imageIndex = selectedImageIndex;
    job.pictureFileName = pictureFileName(selectedCategoryIndex, selectedImageIndex, pictureScale);
    job.picturePath = documentPath(job.pictureFileName);
    job.lineArt = selectedBigImageFile();
    job.lineArtName = lineArtName(selectedCategoryIndex, selectedImageIndex);
    if (job.lineArt) {
        // The thumbnail is made at the line art's scale, which names its file.
        job.thumbnailFileName = thumbnailFileName(selectedCategoryIndex, selectedImageIndex, job.lineArt->scale);
        job.thumbnailPath = documentPath(job.thumbnailFileName);
    }
    for (double density : densities(pictureScale)) {
        for (const std::string& name : {pictureFileName(selectedCategoryIndex, selectedImageIndex, density),
                                        thumbnailFileName(selectedCategoryIndex, selectedImageIndex, density)}) {
            auto path = documentPath(name);
            if (!path) {
                job.everyDensityPaths.clear();
                break;
            }
            job.everyDensityPaths.push_back(*path);
        }
    }
    return job;
}

void DataManager::performSave(const SaveJob& job, const graphics::Image& image)
{
    // Both files are written out in full before either is put in place, picture first, so a
    // save cut short at any point leaves a pair the next launch can complete or forget
    // (recoverInterruptedSaves). Only a thumbnail that cannot be written at all (a full disk)
    // leaves the new picture beside the old thumbnail: the child's work comes first.
    std::optional<std::string> pictureTemporary;
    std::optional<std::vector<std::uint8_t>> thumbnailData;
    if (auto data = graphics::encodePNG(image)) {
        std::string error;
        if (!job.picturePath)
            foundation::log("Unable to save image not a file name in the documents folder: " + job.pictureFileName);
        else if (!(pictureTemporary = FileSystem::writeTemporary(*job.picturePath, *data, &error)))
            foundation::log("Unable to save image " + error);
    }
    if (!job.lineArt) {
        // Without line art there is no frame to fit the thumbnail into.
        foundation::log("Unable to save thumb image no line art named " + job.lineArtName);
    } else {
        thumbnailData = graphics::encodeJPEG(*makeThumbnail(image, *job.lineArt), 1.0);
    }
    std::optional<std::string> thumbnailTemporary;
    if (thumbnailData) {
        std::string error;
        if (!job.thumbnailPath)
            foundation::log("Unable to save thumb image not a file name in the documents folder: "
                            + job.thumbnailFileName);
        else if (!(thumbnailTemporary = FileSystem::writeTemporary(*job.thumbnailPath, *thumbnailData, &error)))
            foundation::log("Unable to save thumb image " + error);
    }
    std::string error;
    if (pictureTemporary && !FileSystem::commitTemporary(*pictureTemporary, *job.picturePath, &error))
        foundation::log("Unable to save image " + error);
    if (thumbnailTemporary && !FileSystem::commitTemporary(*thumbnailTemporary, *job.thumbnailPath, &error))
        foundation::log("Unable to save thumb image " + error);
}

void DataManager::performRemove(const SaveJob& job)
{
    for (const std::string& path : job.everyDensityPaths) {
        std::string error;
        if (FileSystem::exists(path) && !FileSystem::remove(path, &error))
            foundation::log("Could not delete image " + error);
    }
}

void DataManager::saveImage(const graphics::Image& image)
{
    performSave(saveJob(image.scale()), image);
}

std::vector<double> DataManager::densities(double scale)
{
    std::vector<double> result{scale};
    for (double other : {1.0, 2.0, 3.0})
        if (scaleSuffix(other) != scaleSuffix(scale))
            result.push_back(other);
    return result;
}

std::optional<std::string> DataManager::newestSavedFile(bool thumbnail, std::int64_t categoryIndex,
                                                        std::int64_t imageIndex, double scale) const
{
    std::optional<std::string> newest;
    std::int64_t newestTime = 0;
    for (double density : densities(scale)) {
        auto path = documentPath(thumbnail ? thumbnailFileName(categoryIndex, imageIndex, density)
                                           : pictureFileName(categoryIndex, imageIndex, density));
        // The densities differ only in their suffix, so a name refused for one would be refused
        // for the others too.
        if (!path)
            return std::nullopt;
        auto time = FileSystem::modificationTime(*path);
        // A file without a modification time is passed over. Only a strictly later time replaces
        // the current choice, so on a tie the density listed earlier wins, the given scale before
        // the rest.
        if (time && (!newest || *time > newestTime)) {
            newest = path;
            newestTime = *time;
        }
    }
    return newest;
}

graphics::ImagePtr DataManager::loadSavedImage() const
{
    auto path = savedImagePath();
    return path ? graphics::Image::fromFile(*path) : nullptr;
}

std::optional<std::string> DataManager::savedImagePath() const
{
    const double scale = selectedLineArtScale();
    if (auto path = newestSavedFile(false, selectedCategoryIndex, selectedImageIndex, scale))
        return path;
    // With nothing saved yet this is the path a save at the line art's scale would use, so a path
    // here does not prove that a file exists; isNewImage tells that.
    return documentPath(pictureFileName(selectedCategoryIndex, selectedImageIndex, scale));
}

bool DataManager::isNewImage() const
{
    return !newestSavedFile(false, selectedCategoryIndex, selectedImageIndex, selectedLineArtScale());
}

void DataManager::remove(const std::string& fileName) const
{
    std::string error;
    auto path = documentPath(fileName);
    if (!path)
        error = "not a file name in the documents folder: " + fileName;
    else if (FileSystem::remove(*path, &error))
        return;
    foundation::log("Could not delete image " + error);
}

void DataManager::deleteImage()
{
    const double scale = selectedLineArtScale();
    remove(pictureFileName(selectedCategoryIndex, selectedImageIndex, scale));
    remove(thumbnailFileName(selectedCategoryIndex, selectedImageIndex, scale));
    // Another density's files would otherwise be found again and offered for continuing.
    auto densityList = densities(scale);
    // Starts at the second entry because the first is `scale` itself, whose files were handled
    // above. These are removed only if they exist, since most pictures need not have files at
    // other densities.
    for (auto it = densityList.begin() + 1; it != densityList.end(); ++it) {
        for (const std::string& name : {pictureFileName(selectedCategoryIndex, selectedImageIndex, *it),
                                        thumbnailFileName(selectedCategoryIndex, selectedImageIndex, *it)}) {
            auto path = documentPath(name);
            if (path && FileSystem::exists(*path))
                remove(name);
        }
    }
}

namespace {

// "Sea3thumb@2x.png" is the thumbnail of "Sea3@2x.png": the name's part before the density.
struct ArtworkName {
    std::string base, suffix;
    bool thumbnail = false;
};

ArtworkName splitArtworkName(const std::string& name)
{
    ArtworkName parts;
    std::string stem = name.size() > 4 ? name.substr(0, name.size() - 4) : name;
    if (auto at = stem.rfind('@'); at != std::string::npos && stem.size() > at + 2 && stem.back() == 'x'
        && std::all_of(stem.begin() + std::ptrdiff_t(at) + 1, stem.end() - 1,
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
        parts.suffix = stem.substr(at);
        stem.resize(at);
    }
    constexpr std::string_view thumb = "thumb";
    parts.thumbnail = stem.size() > thumb.size() && stem.ends_with(thumb);
    parts.base = parts.thumbnail ? stem.substr(0, stem.size() - thumb.size()) : stem;
    return parts;
}

} // namespace

DataManager::Recovery DataManager::recoverInterruptedSaves(const std::string& folder)
{
    Recovery result;
    auto names = FileSystem::listDirectory(folder);
    if (!names)
        return result;
    // The newest complete leftover newer than its file, for each file; every other leftover goes.
    struct Candidate {
        std::string path;
        std::int64_t time = 0;
    };
    std::map<std::string, Candidate> best;
    std::vector<std::string> doomed;
    for (const std::string& entry : *names) {
        if (!FileSystem::isInterruptedWriteName(entry))
            continue;
        const std::string path = FileSystem::join(folder, entry);
        if (!FileSystem::isOwnRegularFile(path))
            continue;
        const std::string target = entry.substr(1, entry.size() - 8);
        const std::int64_t time = FileSystem::modificationTime(path).value_or(0);
        const auto targetTime = FileSystem::modificationTime(FileSystem::join(folder, target));
        auto& current = best[target];
        if ((!targetTime || time > *targetTime) && time > current.time && graphics::Image::fromFile(path)) {
            if (!current.path.empty())
                doomed.push_back(current.path);
            current = {path, time};
        } else {
            doomed.push_back(path);
        }
    }
    std::set<std::string> kept;
    for (const auto& [target, candidate] : best) {
        if (candidate.path.empty())
            continue;
        const ArtworkName parts = splitArtworkName(target);
        if (!parts.thumbnail) {
            // The thumbnail is written after the picture: it is as new when the save got that far.
            const std::string thumbnail = parts.base + "thumb" + parts.suffix + ".png";
            auto pending = best.find(thumbnail);
            const bool thumbnailLeftover = pending != best.end() && !pending->second.path.empty();
            const auto thumbnailTime = FileSystem::modificationTime(FileSystem::join(folder, thumbnail));
            if (!thumbnailLeftover && !(thumbnailTime && *thumbnailTime >= candidate.time)) {
                doomed.push_back(candidate.path);
                continue;
            }
        }
        if (FileSystem::renameDurably(candidate.path, FileSystem::join(folder, target)))
            ++result.kept;
        else
            doomed.push_back(candidate.path);
    }
    for (const std::string& path : doomed)
        if (FileSystem::remove(path))
            ++result.removed;
    return result;
}

graphics::ImagePtr DataManager::thumbnailImage(std::int64_t categoryIndex, std::int64_t imageIndex) const
{
    auto file = thumbnailFile(categoryIndex, imageIndex);
    return file ? decodeThumbnail(*file) : nullptr;
}

std::optional<DataManager::ThumbnailFile> DataManager::thumbnailFile(std::int64_t categoryIndex,
                                                                     std::int64_t imageIndex) const
{
    // The line art's header gives the thumbnail's scale; the line art itself is decoded only
    // when there is no thumbnail to show instead.
    const std::string name = bigImageName(categoryIndex, imageIndex);
    auto lineArt = lineArtFile(categoryIndex, imageIndex);
    if (!lineArt) {
        logOnce("Line art " + name + " is missing or unreadable; its picture is unavailable");
        return std::nullopt;
    }
    ThumbnailFile file;
    file.lineArt = lineArt;
    if (auto path = newestSavedFile(true, categoryIndex, imageIndex, lineArt->scale)) {
        // A thumbnail is made at its line art's size in points, at one of the densities saved
        // work is looked for at (3 at most); a larger file is not one of ours and would only cost
        // time and memory to decode.
        const foundation::Size points = lineArt->size();
        file.path = *path;
        file.maxPixels = static_cast<std::uint64_t>(std::ceil(points.width * 3) * std::ceil(points.height * 3));
    } else {
        file.path = lineArt->path;
    }
    file.modified = FileSystem::modificationTime(file.path).value_or(0);
    return file;
}

graphics::ImagePtr DataManager::decodeThumbnail(const ThumbnailFile& file, int fitWidth, int fitHeight)
{
    if (file.lineArt && file.path == file.lineArt->path)
        return file.lineArt->decode();
    if (auto thumbnail = graphics::Image::fromFile(file.path, file.maxPixels, fitWidth, fitHeight))
        return thumbnail;
    return file.lineArt ? file.lineArt->decode() : nullptr;
}

} // namespace content
