// paintpot-artcheck FILE.png... [--floor PIXELS] [--speck PIXELS] [--regions-out OUT.png]
//
// For every line-art file, one line of JSON: size, region count, smallest and largest region in
// pixels, regions under the floor (default 200 pixels), specks (groups of line pixels under 100
// pixels), grey pixels (partly covered and touching no line pixel) and the median line thickness
// in pixels. A file named NAME@2x.png or NAME@3x.png is measured at that screen scale (the floor
// and speck sizes grow with the square of the scale) and, when NAME.png is among the files, its
// line also gives "regionDifferences": regions of either density without one partner region at
// the other (0 when both have the same regions). With
// --regions-out the region map is written as a PNG with one colour per region; given several
// files, the n-th (from 1) goes to OUT-n.png. A file that cannot be read, or that has other than
// 8 bits per component (the app refuses such line art), gives a message on stderr and exit 1
// once every file has been looked at.

#include "ArtCheck.hpp"

#include "platform/foundation/FileSystem.hpp"
#include "platform/graphics/Codecs.hpp"
#include "platform/graphics/Image.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

void usage()
{
    std::fputs("usage: paintpot-artcheck FILE.png... [--floor PIXELS] [--speck PIXELS] [--regions-out OUT.png]\n",
               stderr);
}

// The screen scale a file name carries ("@2x" before the extension), and the name without it.
int scaleOf(const std::string& path, std::string& plain)
{
    plain = path;
    const auto at = path.rfind('@');
    const auto slash = path.rfind('/');
    if (at == std::string::npos || (slash != std::string::npos && at < slash) || at + 3 > path.size())
        return 1;
    const char digit = path[at + 1];
    if (digit < '2' || digit > '9' || path[at + 2] != 'x')
        return 1;
    plain = path.substr(0, at) + path.substr(at + 3);
    return digit - '0';
}

std::string numbered(const std::string& path, std::size_t n)
{
    const auto dot = path.rfind('.');
    const auto slash = path.rfind('/');
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    const std::string stem = hasExtension ? path.substr(0, dot) : path;
    return stem + "-" + std::to_string(n) + (hasExtension ? path.substr(dot) : std::string(".png"));
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> files;
    std::string regionsOut;
    artcheck::ArtRules rules;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--floor" || arg == "--speck") {
            char* end = nullptr;
            const long value = i + 1 < argc ? std::strtol(argv[i + 1], &end, 10) : -1;
            if (value < 0 || !end || *end != '\0') {
                usage();
                return 2;
            }
            (arg == "--floor" ? rules.floorPixels : rules.speckPixels) = std::uint64_t(value);
            ++i;
        } else if (arg == "--regions-out") {
            if (i + 1 >= argc) {
                usage();
                return 2;
            }
            regionsOut = argv[++i];
        } else if (arg == "-h" || arg == "--help") {
            usage();
            return 0;
        } else {
            files.push_back(arg);
        }
    }
    if (files.empty()) {
        usage();
        return 2;
    }

    // Plain files first, so that each denser file finds the regions of its plain one; output keeps
    // that order.
    std::vector<std::size_t> order(files.size());
    std::vector<int> scales(files.size());
    std::vector<std::string> plains(files.size());
    for (std::size_t n = 0; n < files.size(); ++n) {
        order[n] = n;
        scales[n] = scaleOf(files[n], plains[n]);
    }
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return scales[a] < scales[b]; });
    std::map<std::string, engine::RegionMap> plainMaps;
    for (std::size_t n = 0; n < files.size(); ++n)
        if (scales[n] == 1)
            plainMaps[files[n]];

    int status = 0;
    for (std::size_t n : order) {
        const std::string& file = files[n];
        const graphics::ImagePtr image = graphics::Image::fromFile(file);
        if (!image) {
            std::fprintf(stderr, "paintpot-artcheck: %s: cannot read this file as a PNG or JPEG image\n", file.c_str());
            status = 1;
            continue;
        }
        if (image->bitsPerComponent() != 8) {
            std::fprintf(stderr, "paintpot-artcheck: %s: has %d bits per component; line art must have 8\n",
                         file.c_str(), image->bitsPerComponent());
            status = 1;
            continue;
        }
        engine::RegionMap map;
        artcheck::ArtReport report = artcheck::ArtCheck::check(image->pixels(), image->pixelWidth(),
                                                               image->pixelHeight(), scales[n], rules, &map);
        const auto plain = plainMaps.find(plains[n]);
        if (scales[n] > 1 && plain != plainMaps.end() && plain->second.width() > 0)
            report.regionDifferences = artcheck::ArtCheck::regionDifferences(plain->second, map, scales[n]);
        std::printf("%s\n", artcheck::ArtCheck::json(file, report).c_str());
        std::fflush(stdout);
        if (!regionsOut.empty()) {
            const std::string out = files.size() == 1 ? regionsOut : numbered(regionsOut, n + 1);
            const auto picture
                = graphics::Image::make(map.width(), map.height(), artcheck::ArtCheck::regionColours(map));
            const auto png = picture ? graphics::encodePNG(*picture) : std::nullopt;
            std::string error;
            if (!png || !foundation::FileSystem::writeAtomically(out, *png, &error)) {
                std::fprintf(stderr, "paintpot-artcheck: %s: cannot write the region map: %s\n", out.c_str(),
                             error.empty() ? "encoding failed" : error.c_str());
                status = 1;
            }
        }
        if (scales[n] == 1 && plainMaps.count(file))
            plainMaps[file] = std::move(map);
    }
    return status;
}
