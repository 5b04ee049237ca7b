/*
 * Looks up files in the application bundle folder and holds the main screen's scale. The main
 * bundle is made on first use from the folder BundleLocation finds, unless setMainPath has already
 * chosen one. Image lookup tries density variants through pathForResource, while data assets are
 * read whole from a subfolder.
 */
#include "platform/foundation/Bundle.hpp"

#include "platform/foundation/BundleLocation.hpp"
#include "platform/foundation/FileSystem.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>

namespace foundation {

namespace {
std::unique_ptr<Bundle>& mainBundle()
{
    static std::unique_ptr<Bundle> bundle;
    return bundle;
}

std::atomic<double> mainScreenScale{1.0};
} // namespace

Bundle& Bundle::main()
{
    auto& bundle = mainBundle();
    if (!bundle)
        bundle = std::make_unique<Bundle>(BundleLocation::forThisProcess());
    return *bundle;
}

void Bundle::setMainPath(const std::string& path)
{
    // Destroys an earlier main bundle, so a reference taken from main() before this call must not
    // be used after it.
    mainBundle() = std::make_unique<Bundle>(path);
}

std::optional<std::string> Bundle::pathForResource(const std::string& name, const std::string& type) const
{
    // Names are file names inside the bundle, never paths out of it.
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
        return std::nullopt;
    std::string file = type.empty() ? name : name + "." + type;
    std::string path = FileSystem::join(root_, file);
    if (FileSystem::exists(path) && !FileSystem::isDirectory(path))
        return path;
    return std::nullopt;
}

std::optional<std::string> Bundle::pathForNamedImage(const std::string& name, int screenScale) const
{
    std::string base = name;
    // "X.png" and "X" both become "X", so the density suffix can go before the extension. A name
    // that is just ".png" is left as it is.
    if (base.size() > 4 && base.compare(base.size() - 4, 4, ".png") == 0)
        base.resize(base.size() - 4);
    auto variant = [&](int scale) {
        return pathForResource(scale == 1 ? base : base + "@" + std::to_string(scale) + "x", "png");
    };
    int wanted = std::clamp(screenScale, 1, 3);
    for (int s = wanted; s >= 1; --s)
        if (auto p = variant(s))
            return p;
    for (int s = wanted + 1; s <= 3; ++s)
        if (auto p = variant(s))
            return p;
    return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> Bundle::dataAsset(const std::string& name) const
{
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
        return std::nullopt;
    return FileSystem::readFile(FileSystem::join(FileSystem::join(root_, "data"), name));
}

double Screen::mainScale()
{
    return mainScreenScale.load();
}
void Screen::setMainScale(double scale)
{
    // Zero, negative values and NaN fail the comparison and are stored as 1, so readers get a
    // positive scale.
    mainScreenScale.store(scale > 0 ? scale : 1.0);
}

} // namespace foundation
