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
#include <cstdio>
#include <filesystem>

namespace content {

using foundation::FileSystem;

namespace {

// A picture file is never read past this: the decoders' own cap on an encoded picture.
const std::size_t maximumSourceBytes = graphics::maximumEncodedBytes(graphics::maximumDecodedPixels);

void logLine(const std::string& line)
{
    foundation::log(std::string("My pictures: ") + line);
}

// A page's file name, from its source's name, so a source keeps its page across launches.
std::string pageName(const std::string& source, int scale)
{
    std::uint64_t hash = 1469598103934665603ull; // FNV-1a
    for (unsigned char c : source)
        hash = (hash ^ c) * 1099511628211ull;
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
        rgba[4 * i] = std::uint8_t(p >> 16);
        rgba[4 * i + 1] = std::uint8_t(p >> 8);
        rgba[4 * i + 2] = std::uint8_t(p);
        rgba[4 * i + 3] = std::uint8_t(p >> 24);
    }
    return rgba;
}

// Names of the folder that are not pictures of the family: ours, hidden ones, unfinished writes.
bool isSourceName(const std::string& name)
{
    return !name.empty() && name[0] != '.';
}

} // namespace

PictureImporter& PictureImporter::shared()
{
    static PictureImporter importer;
    return importer;
}

PictureImporter::~PictureImporter() = default;

std::string PictureImporter::folder()
{
    return FileSystem::join(FileSystem::documentsDirectory(), folderName);
}

std::string PictureImporter::pagesFolder()
{
    return FileSystem::join(folder(), pagesFolderName);
}

PictureImporter::Conversion PictureImporter::convert(const std::string& path, int scale)
{
    Conversion result;
    std::string error;
    auto bytes = FileSystem::readFile(path, &error, maximumSourceBytes);
    if (!bytes) {
        result.refusal = "cannot be read: " + error;
        return result;
    }
    const int page = pagePoints * scale;
    const int inner = (pagePoints - 2 * marginPoints) * scale;
    graphics::ImagePtr source;
    if (graphics::SvgRenderer::looksLikeSvg(*bytes)) {
        source = graphics::SvgRenderer::render(*bytes, inner, inner);
        if (!source) {
            result.refusal = "not a drawable SVG picture";
            return result;
        }
    } else {
        if (graphics::detectImageFormat(*bytes) == graphics::ImageFormat::Unknown) {
            result.refusal = "not a PNG, JPEG or SVG picture";
            return result;
        }
        // Refused from the header alone: a file may claim any size, and decoding allocates it.
        if (!graphics::imagePixelSize(*bytes)) {
            result.refusal = "its header gives no picture size up to " + std::to_string(graphics::maximumDecodedPixels)
                + " pixels, so it is not decoded";
            return result;
        }
        source = graphics::Image::fromData(*bytes);
        if (!source) {
            result.refusal = "does not decode";
            return result;
        }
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
    if (!cleaned.art) {
        result.refusal = "gives no colouring page: " + cleaned.refusal;
        return result;
    }
    // Black line with the coverage as alpha, premultiplied: just the alpha byte.
    const auto& coverage = cleaned.art->coverage();
    std::vector<std::uint32_t> argb(coverage.size());
    for (std::size_t i = 0; i < coverage.size(); ++i)
        argb[i] = std::uint32_t(coverage[i]) << 24;
    auto image = graphics::Image::make(page, page, std::move(argb), scale);
    result.png = image ? graphics::encodePNG(*image) : std::nullopt;
    if (!result.png) {
        result.refusal = "the page could not be encoded";
        return result;
    }
    result.pixelWidth = result.pixelHeight = page;
    return result;
}

void PictureImporter::start(int scale)
{
    scale_ = std::clamp(scale, 1, 3);
    queue_ = std::make_unique<dispatch::SerialQueue>("my-pictures");
    queue_->async([this] { scan(); });
}

void PictureImporter::importFile(const std::string& path)
{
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
    return Entry{source, std::to_string(size), std::to_string(*modified), ""};
}

void PictureImporter::scan()
{
    // Nothing is made in the documents folder until there is a picture to convert.
    if (!FileSystem::isDirectory(folder()))
        return;
    // The manifest of the last launch, kept only at the same density.
    entries_.clear();
    if (auto text
        = FileSystem::readText(FileSystem::join(pagesFolder(), "manifest.json"), nullptr, FileSystem::maxTextBytes)) {
        auto json = foundation::Json::parse(*text);
        if (int(json["scale"].number()) == scale_) {
            auto list = json["pictures"];
            for (std::size_t i = 0; i < list.count(); ++i) {
                Entry e{list[i]["source"].text(), list[i]["size"].text(), list[i]["modified"].text(),
                        list[i]["page"].text()};
                if (isSourceName(e.source) && e.source.find('/') == std::string::npos
                    && (e.page.empty() || e.page == pageName(e.source, scale_)))
                    entries_.push_back(std::move(e));
            }
        }
    }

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
    if (changed)
        writeManifest();

    int read = 0;
    for (const auto& source : sources)
        read += update(source) ? 1 : 0;
    const auto ready = std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.page.empty(); });
    // One line per launch: "0 read" says that every page was reused.
    logLine(std::to_string(ready) + " ready, " + std::to_string(entries_.size() - std::size_t(ready)) + " skipped, "
            + std::to_string(read) + " read this launch");
}

bool PictureImporter::update(const std::string& source)
{
    auto now = describe(source);
    if (!now)
        return false;
    auto known = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.source == source; });
    if (known != entries_.end() && known->size == now->size && known->modified == now->modified
        && (known->page.empty() || FileSystem::isRegularFile(FileSystem::join(pagesFolder(), known->page)))) {
        if (!known->page.empty())
            publish(*known);
        return false;
    }

    // The page is about to change: the work done on the old one no longer fits it. (A page made
    // at another density is the same drawing, so its work stays.)
    if (known != entries_.end() && !known->page.empty()
        && (known->size != now->size || known->modified != now->modified))
        setWorkAside(source);
    auto conversion = convert(FileSystem::join(folder(), source), scale_);
    std::string error;
    FileSystem::createDirectories(pagesFolder(), 0755, &error);
    if (conversion.png) {
        now->page = pageName(source, scale_);
        if (!FileSystem::writeAtomically(FileSystem::join(pagesFolder(), now->page), *conversion.png, &error)) {
            logLine("skipped " + source + ": its page could not be written: " + error);
            return false;
        }
        logLine("converted " + source);
    } else {
        logLine("skipped " + source + ": " + conversion.refusal);
        if (known != entries_.end() && !known->page.empty())
            FileSystem::remove(FileSystem::join(pagesFolder(), known->page));
    }
    if (known != entries_.end())
        *known = *now;
    else
        entries_.push_back(*now);
    writeManifest();
    if (!now->page.empty())
        publish(*now);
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
        if (std::rename(path.c_str(), FileSystem::join(aside, name).c_str()) != 0)
            logLine("the saved work " + name + " of a changed picture could not be set aside");
    }
}

void PictureImporter::writeManifest()
{
    std::string text = "{\"scale\": " + std::to_string(scale_) + ", \"pictures\": [";
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        text += std::string(i ? ",\n  " : "\n  ") + "{\"source\": " + foundation::Json::quoted(e.source)
            + ", \"size\": " + foundation::Json::quoted(e.size) + ", \"modified\": "
            + foundation::Json::quoted(e.modified) + ", \"page\": " + foundation::Json::quoted(e.page) + "}";
    }
    text += "\n]}\n";
    std::string error;
    if (!FileSystem::writeAtomically(FileSystem::join(pagesFolder(), "manifest.json"), text, &error))
        logLine("the list of converted pages could not be written: " + error);
}

void PictureImporter::publish(const Entry& entry)
{
    const int side = pagePoints * scale_;
    ImportedPicture picture{entry.source, FileSystem::join(pagesFolder(), entry.page), side, side, double(scale_)};
    dispatch::MainQueue::shared().async([this, picture] {
        auto same = std::find_if(pictures_.begin(), pictures_.end(),
                                 [&](const ImportedPicture& p) { return p.source == picture.source; });
        if (same != pictures_.end())
            *same = picture;
        else
            pictures_.push_back(picture);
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
    std::string error;
    auto bytes = FileSystem::readFile(path, &error, maximumSourceBytes);
    if (!bytes) {
        logLine("skipped " + path + ": cannot be read: " + error);
        return;
    }
    FileSystem::createDirectories(folder());
    // A different file of the same name is the family's own: the copy takes a free name instead.
    const auto dot = name.find_last_of('.');
    const std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
    const std::string extension = stem.size() == name.size() ? "" : name.substr(stem.size());
    for (int n = 2;; ++n) {
        const std::string target = FileSystem::join(folder(), name);
        if (!FileSystem::exists(target))
            break;
        if (FileSystem::readFile(target, nullptr, maximumSourceBytes) == bytes) {
            update(name);
            return;
        }
        name = stem + " (" + std::to_string(n) + ")" + extension;
    }
    if (!FileSystem::writeAtomically(FileSystem::join(folder(), name), *bytes, &error)) {
        logLine("skipped " + path + ": cannot be copied into the folder: " + error);
        return;
    }
    update(name);
}

} // namespace content
