#include "content/PictureImporter.hpp"

#include "content/DataManager.hpp"
#include "lineart/PageCleaner.hpp"
#include "platform/dispatch/MainQueue.hpp"
#include "platform/foundation/FileSystem.hpp"
#include "platform/foundation/Json.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/graphics/BitmapContext.hpp"
#include "platform/graphics/Codecs.hpp"
#include "platform/graphics/SvgRenderer.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>

namespace content {

using foundation::FileSystem;

namespace {

// A picture file is never read past this: the decoders' own cap on an encoded picture.
const std::size_t maximumSourceBytes_ = graphics::maximumEncodedBytes(graphics::maximumDecodedPixels);

void logLine(const std::string& line)
{
    foundation::log(std::string("My pictures: ") + line);
}

// A page's file name, from its source's name, so a source keeps its page across launches.
std::string pageName(const std::string& source, int scale)
{
    // A different start value or multiplier would give the sources new page names, and scan drops
    // a manifest entry whose page no longer equals pageName, so those pictures would be converted
    // again.
    std::uint64_t hash = 1469598103934665603ull; // FNV-1a
    for (unsigned char c : source)
        hash = (hash ^ c) * 1099511628211ull;
    // Sixteen zero-padded hex digits and the terminating null fill this exactly.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return std::string("page-") + hex + DataManager::scaleSuffix(scale) + ".png";
}

// The straight RGBA of a premultiplied ARGB32 page drawn over white (so every pixel is opaque).
std::vector<std::uint8_t> straightRGBA(const std::uint32_t* pixels, std::size_t count)
{
    std::vector<std::uint8_t> rgba(count * 4);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t p = pixels[i];
        // At alpha 255 premultiplied and straight colour are equal, so the bytes are only
        // reordered: 0xFF204060 becomes 20 40 60 FF. A translucent pixel would need a division by
        // its alpha here.
        rgba[4 * i] = std::uint8_t(p >> 16);
        rgba[4 * i + 1] = std::uint8_t(p >> 8);
        rgba[4 * i + 2] = std::uint8_t(p);
        rgba[4 * i + 3] = std::uint8_t(p >> 24);
    }
    return rgba;
}

const char* const manifestName = "manifest.json";
// Names the file being converted, while it is.
const char* const markName = "converting.json";

bool isValidUtf8(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = text[i];
        const int length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + length > text.size())
            return false;
        std::uint32_t point = length == 1 ? c : c & (0x7F >> length);
        for (int k = 1; k < length; ++k) {
            const unsigned char next = text[i + k];
            if ((next & 0xC0) != 0x80)
                return false;
            point = (point << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and points past Unicode are not UTF-8 either.
        static const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (point < least[length] || (point >= 0xD800 && point <= 0xDFFF) || point > 0x10FFFF)
            return false;
        i += std::size_t(length);
    }
    return true;
}

// A file name as a JSON member: "source" for a UTF-8 name, else "sourceBytes" with its bytes in
// hexadecimal, so any name the folder can hold comes back exactly.
std::string sourceField(const std::string& name)
{
    if (isValidUtf8(name))
        return "\"source\": " + foundation::Json::quoted(name);
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : name) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return "\"sourceBytes\": \"" + hex + "\"";
}

std::string sourceOf(const foundation::Json& json)
{
    const std::string hex = json["sourceBytes"].text();
    if (hex.empty())
        return json["source"].text();
    std::string name;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        auto value = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
        name += char(value(hex[i]) * 16 + value(hex[i + 1]));
    }
    return name;
}

// True for a PNG whose header reads but declares more pixels than the decoders accept (a broken
// header is another matter: the file is damaged, not too big).
bool declaresTooManyPixels(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < 24 || graphics::detectImageFormat(bytes) != graphics::ImageFormat::PNG)
        return false;
    auto word = [&](std::size_t at) {
        return std::uint64_t(bytes[at]) << 24 | std::uint64_t(bytes[at + 1]) << 16 | std::uint64_t(bytes[at + 2]) << 8
            | bytes[at + 3];
    };
    return std::equal(bytes.begin() + 12, bytes.begin() + 16, "IHDR")
        && word(16) * word(20) > graphics::maximumDecodedPixels;
}

// Moves a file into `folder` under `name`, or "<stem> 2<extension>", " 3" ... when that is taken:
// nothing there is ever replaced.
bool moveToFreeName(const std::string& path, const std::string& folder, const std::string& name)
{
    const auto dot = name.find_last_of('.');
    const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
    const std::string extension = name.substr(stem.size());
    for (int n = 1; n < 10000; ++n) {
        const std::string target = FileSystem::join(folder, n == 1 ? name : stem + " " + std::to_string(n) + extension);
        if (renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
            return true;
        if (errno != EEXIST)
            return false;
    }
    return false;
}

// Names of the folder that are not pictures of the family: ours, hidden ones, unfinished writes.
bool isSourceName(const std::string& name)
{
    // The empty test matters to importCopy, where a path ending in "/" leaves no name. The leading
    // dot also rules out "." and "..".
    return !name.empty() && name[0] != '.';
}

} // namespace

PictureImporter& PictureImporter::shared()
{
    static PictureImporter importer;
    return importer;
}

PictureImporter::~PictureImporter()
{
    // The queue is joined below: a conversion still running is killed first, never waited for.
    stop();
}

std::string PictureImporter::folder()
{
    return FileSystem::join(FileSystem::documentsDirectory(), folderName);
}

std::string PictureImporter::pagesFolder()
{
    // The pages sit inside the source folder, but scan takes only regular files lying directly in
    // it, so no page is read back as a source.
    return FileSystem::join(folder(), pagesFolderName);
}

std::size_t PictureImporter::maximumSourceBytes()
{
    return maximumSourceBytes_;
}

PictureImporter::Conversion PictureImporter::convert(std::span<const std::uint8_t> bytes, int scale)
{
    using Reason = Conversion::Reason;
    Conversion result;
    auto refuse = [&](Reason reason, std::string detail) {
        result.reason = reason;
        result.refusal = std::move(detail);
        return result;
    };
    if (bytes.size() > maximumSourceBytes_)
        return refuse(Reason::TooLarge, "larger than a picture may be");
    scale = std::clamp(scale, 1, 3);
    const int page = pagePoints * scale;
    const int inner = (pagePoints - 2 * marginPoints) * scale;
    graphics::ImagePtr source;
    if (graphics::SvgRenderer::looksLikeSvg(bytes)) {
        source = graphics::SvgRenderer::render(bytes, inner, inner);
        if (!source)
            return refuse(Reason::Undecodable, "not a drawable SVG picture");
    } else {
        if (graphics::detectImageFormat(bytes) == graphics::ImageFormat::Unknown)
            return refuse(Reason::NotAPicture, "not a PNG, JPEG or SVG picture");
        // Refused from the header alone: a file may claim any size, and decoding allocates it.
        if (!graphics::imagePixelSize(bytes))
            return refuse(declaresTooManyPixels(bytes) ? Reason::TooLarge : Reason::Undecodable,
                          "its header gives no picture size up to " + std::to_string(graphics::maximumDecodedPixels)
                              + " pixels, so it is not decoded");
        source = graphics::Image::fromData(bytes);
        if (!source)
            return refuse(Reason::Undecodable, "does not decode");
    }

    // Laid out as our pictures are: fitted and centred inside the margin, on white paper. The
    // drawing surface goes before the clean-up, which needs several page-sized buffers of its own.
    std::vector<std::uint8_t> rgba;
    {
        graphics::BitmapContext context(page, page);
        context.fillRect({0, 0, double(page), double(page)}, foundation::Color::whiteColor());
        const double factor = std::min(double(inner) / source->pixelWidth(), double(inner) / source->pixelHeight());
        const double w = source->pixelWidth() * factor, h = source->pixelHeight() * factor;
        context.drawImage(*source, {(page - w) / 2, (page - h) / 2, w, h});
        source.reset();
        rgba = straightRGBA(context.data(), std::size_t(page) * std::size_t(page));
    }
    auto cleaned = lineart::PageCleaner::clean(rgba.data(), page, page, scale);
    rgba = {};
    if (!cleaned.art)
        return refuse(cleaned.regions > lineart::PageRules{}.maximumRegions ? Reason::TooManyRegions : Reason::NoLines,
                      "gives no colouring page: " + cleaned.refusal);
    // Black line with the coverage as alpha, premultiplied: just the alpha byte.
    const auto& coverage = cleaned.art->coverage();
    std::vector<std::uint32_t> argb(coverage.size());
    for (std::size_t i = 0; i < coverage.size(); ++i)
        argb[i] = std::uint32_t(coverage[i]) << 24;
    auto image = graphics::Image::make(page, page, std::move(argb), scale);
    result.png = image ? graphics::encodePNG(*image) : std::nullopt;
    if (!result.png)
        return refuse(Reason::Failed, "the page could not be encoded");
    result.pixelWidth = result.pixelHeight = page;
    return result;
}

void PictureImporter::start(int scale)
{
    // A density outside 1 to 3 is brought to the nearest end, so 4 becomes 3. The value is stored
    // before the scan is queued, so the scan already sees it.
    scale_ = std::clamp(scale, 1, 3);
    queue_ = std::make_unique<dispatch::SerialQueue>("my-pictures");
    queue_->async([this] { scan(); });
}

void PictureImporter::stop()
{
    process_.stop();
}

void PictureImporter::importFile(const std::string& path)
{
    // Starting also queues a scan ahead of the copy. The manifest is therefore loaded before
    // update looks for the source and writes the list back.
    if (!queue_)
        start(1);
    queue_->async([this, path] { importCopy(path); });
}

std::optional<PictureImporter::Entry> PictureImporter::describe(const std::string& source)
{
    const std::string path = FileSystem::join(folder(), source);
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    const auto modified = FileSystem::modificationTime(path);
    if (!FileSystem::isRegularFile(path) || error || !modified)
        return std::nullopt;
    return Entry{source, std::to_string(size), std::to_string(*modified), "", ""};
}

void PictureImporter::readManifest()
{
    // The manifest of the last launch, kept only at the same density.
    entries_.clear();
    auto text = FileSystem::readText(FileSystem::join(pagesFolder(), manifestName), nullptr, FileSystem::maxTextBytes);
    if (!text)
        return;
    auto json = foundation::Json::parse(*text);
    if (int(json["scale"].number()) != scale_)
        return;
    auto list = json["pictures"];
    for (std::size_t i = 0; i < list.count(); ++i) {
        Entry e{sourceOf(list[i]), list[i]["size"].text(), list[i]["modified"].text(), list[i]["page"].text(),
                list[i]["reason"].text()};
        if (isSourceName(e.source) && e.source.find('/') == std::string::npos
            && (e.page.empty() || e.page == pageName(e.source, scale_)))
            entries_.push_back(std::move(e));
    }
}

void PictureImporter::skipInterruptedConversion()
{
    const std::string mark = FileSystem::join(pagesFolder(), markName);
    auto text = FileSystem::readText(mark, nullptr, FileSystem::maxTextBytes);
    if (!text)
        return;
    auto json = foundation::Json::parse(*text);
    const std::string source = sourceOf(json);
    auto now = isSourceName(source) && source.find('/') == std::string::npos ? describe(source) : std::nullopt;
    // Only the very file that was being converted: a file changed since is tried again.
    if (now && now->size == json["size"].text() && now->modified == json["modified"].text()) {
        std::erase_if(entries_, [&](const Entry& e) { return e.source == source; });
        now->reason = Conversion::plainWords(Conversion::Reason::StoppedTheApp);
        entries_.push_back(*now);
        logLine("skipped " + source + ": the app ended while it was being converted");
        writeManifest();
    }
    FileSystem::remove(mark);
}

void PictureImporter::scan()
{
    // Nothing is made in the documents folder until there is a picture to convert.
    if (!FileSystem::isDirectory(folder()))
        return;
    readManifest();
    skipInterruptedConversion();

    std::vector<std::string> sources;
    if (auto names = FileSystem::listDirectory(folder()))
        for (const auto& name : *names)
            if (isSourceName(name) && FileSystem::isRegularFile(FileSystem::join(folder(), name)))
                sources.push_back(name);
    std::sort(sources.begin(), sources.end());

    // Forget the pictures whose file went, with their pages.
    bool changed = false;
    std::erase_if(entries_, [&](const Entry& e) {
        if (std::binary_search(sources.begin(), sources.end(), e.source))
            return false;
        if (!e.page.empty()) {
            FileSystem::remove(FileSystem::join(pagesFolder(), e.page));
            setWorkAside(e.source);
        }
        changed = true;
        return true;
    });

    int read = 0;
    for (const auto& source : sources) {
        if (process_.stopped())
            break;
        read += update(source) ? 1 : 0;
    }
    if (read > 0 || changed)
        writeManifest();
    const auto ready = std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.page.empty(); });
    // One line per launch: "0 read" says that every page was reused.
    logLine(std::to_string(ready) + " ready, " + std::to_string(entries_.size() - std::size_t(ready)) + " skipped, "
            + std::to_string(read) + " read this launch");
}

PictureImporter::Conversion PictureImporter::convertInChild(std::span<const std::uint8_t> bytes)
{
    return process_.run(bytes, scale_, limits_);
}

bool PictureImporter::update(const std::string& source)
{
    auto now = describe(source);
    if (!now)
        return false;
    auto known = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.source == source; });
    if (known != entries_.end() && known->size == now->size && known->modified == now->modified
        && (known->page.empty() || FileSystem::isRegularFile(FileSystem::join(pagesFolder(), known->page)))) {
        publish(*known);
        return false;
    }

    // The page is about to change: the work done on the old one no longer fits it. (A page made
    // at another density is the same drawing, so its work stays.)
    if (known != entries_.end() && !known->page.empty()
        && (known->size != now->size || known->modified != now->modified))
        setWorkAside(source);

    Conversion conversion;
    std::string error;
    if (auto bytes = FileSystem::readFile(FileSystem::join(folder(), source), &error, maximumSourceBytes_)) {
        // Marked before the conversion starts, so that should the app end during it, the next
        // launch skips this file instead of converting it again.
        FileSystem::createDirectories(pagesFolder(), 0755);
        const std::string mark = FileSystem::join(pagesFolder(), markName);
        FileSystem::writeAtomically(mark,
                                    "{" + sourceField(source) + ", \"size\": " + foundation::Json::quoted(now->size)
                                        + ", \"modified\": " + foundation::Json::quoted(now->modified) + "}\n");
        conversion = convertInChild(*bytes);
        FileSystem::remove(mark);
    } else {
        conversion.reason = std::stoull(now->size) > maximumSourceBytes_ ? Conversion::Reason::TooLarge
                                                                         : Conversion::Reason::Unreadable;
        conversion.refusal = "cannot be read: " + error;
    }
    // Quitting, or a helper that cannot run, is no fault of the file: nothing is recorded, and
    // it is converted next time.
    if (conversion.reason == Conversion::Reason::Stopped) {
        if (!process_.stopped())
            logLine("not converted " + source + " this time: " + conversion.refusal);
        return false;
    }
    if (!conversion.png && known != entries_.end() && !known->page.empty())
        FileSystem::remove(FileSystem::join(pagesFolder(), known->page));
    return store(*now, conversion);
}

bool PictureImporter::store(Entry now, const Conversion& conversion)
{
    std::string error;
    FileSystem::createDirectories(pagesFolder(), 0755, &error);
    if (conversion.png) {
        now.page = pageName(now.source, scale_);
        if (!FileSystem::writeAtomically(FileSystem::join(pagesFolder(), now.page), *conversion.png, &error)) {
            logLine("skipped " + now.source + ": its page could not be written: " + error);
            return false;
        }
        logLine("converted " + now.source);
    } else {
        now.reason = Conversion::plainWords(conversion.reason);
        logLine("skipped " + now.source + ": " + conversion.refusal);
    }
    auto known = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.source == now.source; });
    if (known != entries_.end())
        *known = now;
    else
        entries_.push_back(now);
    publish(now);
    return true;
}

void PictureImporter::setWorkAside(const std::string& source)
{
    const std::string aside = FileSystem::join(pagesFolder(), "replaced");
    for (const auto& name : DataManager::importedArtworkFileNames(source)) {
        const std::string path = FileSystem::join(FileSystem::documentsDirectory(), name);
        if (!FileSystem::exists(path))
            continue;
        FileSystem::createDirectories(aside);
        // Work set aside before is never overwritten: a later copy takes a numbered name.
        if (!moveToFreeName(path, aside, name))
            logLine("the saved work " + name + " of a changed picture could not be set aside");
    }
}

void PictureImporter::writeManifest()
{
    std::string text = "{\"scale\": " + std::to_string(scale_) + ", \"pictures\": [";
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        text += std::string(i ? ",\n  " : "\n  ") + "{" + sourceField(e.source) + ", \"size\": "
            + foundation::Json::quoted(e.size) + ", \"modified\": " + foundation::Json::quoted(e.modified)
            + ", \"page\": " + foundation::Json::quoted(e.page) + ", \"reason\": " + foundation::Json::quoted(e.reason)
            + "}";
    }
    text += "\n]}\n";
    std::string error;
    FileSystem::createDirectories(pagesFolder(), 0755);
    if (!FileSystem::writeAtomically(FileSystem::join(pagesFolder(), manifestName), text, &error))
        logLine("the list of converted pages could not be written: " + error);
}

void PictureImporter::publish(const Entry& entry)
{
    const int side = pagePoints * scale_;
    ImportedPicture picture{entry.source, FileSystem::join(pagesFolder(), entry.page), side, side, double(scale_)};
    const bool ready = !entry.page.empty();
    SkippedPicture skipped{entry.source,
                           entry.reason.empty() ? Conversion::plainWords(Conversion::Reason::Failed) : entry.reason};
    dispatch::MainQueue::shared().async([this, picture, ready, skipped] {
        std::erase_if(skipped_, [&](const SkippedPicture& p) { return p.source == skipped.source; });
        if (ready) {
            auto same = std::find_if(pictures_.begin(), pictures_.end(),
                                     [&](const ImportedPicture& p) { return p.source == picture.source; });
            if (same != pictures_.end())
                *same = picture;
            else
                pictures_.push_back(picture);
        } else {
            skipped_.push_back(skipped);
        }
        foundation::NotificationCenter::defaultCenter().post(didChangeNotification);
    });
}

void PictureImporter::importCopy(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // Only a plain name stays inside the folder; a hidden name would be taken for one of ours.
    if (!isSourceName(name) || name == "..") {
        logLine("skipped " + path + ": not a file name that can go in the folder");
        return;
    }
    // Checked as a picture before anything is copied: a regular file of at most a picture's
    // size, a picture's format by its content, and one that decodes.
    std::string error;
    struct stat original {};
    auto bytes = FileSystem::readFile(path, &error, maximumSourceBytes_);
    if (!bytes || stat(path.c_str(), &original) != 0) {
        logLine("skipped " + path + ": cannot be read: " + error);
        return;
    }
    if (!graphics::SvgRenderer::looksLikeSvg(*bytes)
        && graphics::detectImageFormat(*bytes) == graphics::ImageFormat::Unknown) {
        logLine("skipped " + path + ": not a PNG, JPEG or SVG picture, so it is not copied");
        return;
    }
    // A different file of the same name is the family's own: the copy takes a free name instead.
    const auto dot = name.find_last_of('.');
    const std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
    const std::string extension = stem.size() == name.size() ? "" : name.substr(stem.size());
    for (int n = 2;; ++n) {
        const std::string target = FileSystem::join(folder(), name);
        if (!FileSystem::exists(target))
            break;
        if (FileSystem::readFile(target, nullptr, maximumSourceBytes_) == bytes) {
            if (update(name))
                writeManifest();
            return;
        }
        name = stem + " (" + std::to_string(n) + ")" + extension;
    }
    const Conversion conversion = convertInChild(*bytes);
    using Reason = Conversion::Reason;
    if (!conversion.png && conversion.reason != Reason::NoLines && conversion.reason != Reason::TooManyRegions) {
        logLine("skipped " + path + ": " + conversion.refusal + ", so it is not copied");
        return;
    }
    // The family's own umask decides who may read the copy, and a private original stays
    // private whatever the umask.
    const unsigned mode = (0666 & ~FileSystem::fileCreationMask()) & (unsigned(original.st_mode) | 0600);
    FileSystem::createDirectories(folder());
    if (!FileSystem::writeAtomically(FileSystem::join(folder(), name), *bytes, &error, mode)) {
        logLine("skipped " + path + ": cannot be copied into the folder: " + error);
        return;
    }
    auto now = describe(name);
    if (now && store(*now, conversion))
        writeManifest();
}

} // namespace content
