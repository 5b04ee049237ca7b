// paintpot-artcheck FILE.png... [--regions-out OUT.png]
//
// For every line-art file, one line of JSON: size, region count, smallest and largest region in
// pixels, specks (regions under 64 pixels) and the median line thickness in pixels. With
// --regions-out the region map is written as a PNG with one colour per region; given several
// files, the n-th (from 1) goes to OUT-n.png. A file that cannot be read, or that has other than
// 8 bits per component (the app refuses such line art), gives a message on stderr and exit 1
// once every file has been looked at.

#include "ArtCheck.hpp"

#include "platform/foundation/FileSystem.hpp"
#include "platform/graphics/Codecs.hpp"
#include "platform/graphics/Image.hpp"

#include <cstdio>
#include <string>
#include <vector>

namespace {

void usage()
{
    std::fputs("usage: paintpot-artcheck FILE.png... [--regions-out OUT.png]\n", stderr);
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
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--regions-out") {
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

    int status = 0;
    for (std::size_t n = 0; n < files.size(); ++n) {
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
        const artcheck::ArtReport report = artcheck::ArtCheck::check(image->pixels(), image->pixelWidth(),
            image->pixelHeight(), regionsOut.empty() ? nullptr : &map);
        std::printf("%s\n", artcheck::ArtCheck::json(file, report).c_str());
        std::fflush(stdout);
        if (!regionsOut.empty()) {
            const std::string out = files.size() == 1 ? regionsOut : numbered(regionsOut, n + 1);
            const auto picture = graphics::Image::make(map.width(), map.height(), artcheck::ArtCheck::regionColours(map));
            const auto png = picture ? graphics::encodePNG(*picture) : std::nullopt;
            std::string error;
            if (!png || !foundation::FileSystem::writeAtomically(out, *png, &error)) {
                std::fprintf(stderr, "paintpot-artcheck: %s: cannot write the region map: %s\n", out.c_str(),
                    error.empty() ? "encoding failed" : error.c_str());
                status = 1;
            }
        }
    }
    return status;
}
