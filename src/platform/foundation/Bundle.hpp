#pragma once
// The read-only application bundle: resources by name and type, named images with density
// variants, and data assets.
//
// Layout of a bundle folder:
//   <name>.<type>              resources, e.g. Content.json, Palettes.json, click.aiff,
//                              line art "Animals_big_1.png" with "Animals_big_1@2x.png", "@3x"
//   data/<name>                data assets, stored without an extension (e.g. data/tap)
//   fonts/, ui/, licences/     fonts, interface descriptions, credits

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace foundation {

class Bundle {
public:
    // The main bundle: --bundle DIR, else $PAINTPOT_BUNDLE, else the folder BundleLocation finds
    // beside the running program or in $XDG_DATA_DIRS.
    static Bundle& main();
    static void setMainPath(const std::string& path);

    explicit Bundle(std::string root) : root_(std::move(root)) {}
    const std::string& path() const { return root_; }

    // The path of "<name>.<type>" (type may be empty), or nothing when it does not exist.
    std::optional<std::string> pathForResource(const std::string& name, const std::string& type) const;
    // The best file for the named image at the given screen scale: for "X" (or "X.png") tries
    // "X@3x.png", "X@2x.png", "X.png" from the screen's scale downwards, then upwards.
    std::optional<std::string> pathForNamedImage(const std::string& name, int screenScale) const;
    // The bytes of a data asset, or nothing.
    std::optional<std::vector<std::uint8_t>> dataAsset(const std::string& name) const;

private:
    std::string root_;
};

// The main screen's scale (pixels per point), set by the window at start-up.
class Screen {
public:
    static double mainScale();
    static void setMainScale(double scale);
};

} // namespace foundation
