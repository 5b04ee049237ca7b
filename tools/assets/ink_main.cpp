// paintpot-ink: turns a rendered clip-art picture into colouring-book line art.
//
//   paintpot-ink IN.png OUT.png [--specks AREA] [--thicken RADIUS] [--min-region AREA]
//       keeps the dark unsaturated ink as black lines on a transparent background, then drops
//       ink dots smaller than AREA pixels, grows lines by RADIUS pixels, closes open areas
//       smaller than AREA pixels and clears faint shading away from the lines, in that order.
//   paintpot-ink --bounds IN.png
//       prints "left top right bottom width height" of the ink, for placing a picture on its
//       canvas; exits 1 when the picture has no ink.
//   paintpot-ink --stats FILE.png...
//       prints one JSON object per file with the fields of the line-art checker ("file",
//       "width", "height", "regions", "smallest", "largest", "specks", "lineWidth"), reading the
//       file's alpha exactly as the colouring canvas does; used to preview pictures.

#include "LineArt.hpp"
#include "PngFile.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

int usage()
{
    std::fprintf(stderr, "usage: paintpot-ink IN.png OUT.png [--specks AREA] [--thicken RADIUS] "
                         "[--min-region AREA]\n       paintpot-ink --bounds IN.png\n");
    return 2;
}

bool parseNumber(const char* text, double& value)
{
    char* end = nullptr;
    value = std::strtod(text, &end);
    return end != text && *end == '\0' && value >= 0;
}

} // namespace

int printStats(int count, char** files)
{
    for (int i = 0; i < count; ++i) {
        std::string error;
        auto image = assets::PngFile::read(files[i], error);
        if (!image) {
            std::fprintf(stderr, "paintpot-ink: cannot read %s: %s\n", files[i], error.c_str());
            return 1;
        }
        std::vector<std::uint8_t> alpha(std::size_t(image->width) * std::size_t(image->height));
        for (std::size_t p = 0; p < alpha.size(); ++p)
            alpha[p] = image->pixels[4 * p + 3];
        assets::LineArt art(image->width, image->height, std::move(alpha));
        auto areas = art.regionAreas();
        int smallest = areas.empty() ? 0 : *std::min_element(areas.begin(), areas.end());
        int largest = areas.empty() ? 0 : *std::max_element(areas.begin(), areas.end());
        auto specks = std::count_if(areas.begin(), areas.end(), [](int a) { return a < 64; });
        // File names of the bundle hold no quotes or backslashes, so they need no escaping.
        std::printf("{\"file\": \"%s\", \"width\": %d, \"height\": %d, \"regions\": %zu, \"smallest\": %d, "
                    "\"largest\": %d, \"specks\": %ld, \"lineWidth\": %d}\n",
                    files[i], image->width, image->height, areas.size(), smallest, largest, long(specks),
                    art.medianLineWidth());
    }
    return 0;
}

int main(int argc, char** argv)
{
    if (argc >= 3 && std::string(argv[1]) == "--stats")
        return printStats(argc - 2, argv + 2);
    if (argc == 3 && std::string(argv[1]) == "--bounds") {
        std::string error;
        auto image = assets::PngFile::read(argv[2], error);
        if (!image) {
            std::fprintf(stderr, "paintpot-ink: cannot read %s: %s\n", argv[2], error.c_str());
            return 1;
        }
        auto art = assets::LineArt::extractInk(image->pixels.data(), image->width, image->height);
        auto bounds = art.borderBounds();
        if (!bounds) {
            std::fprintf(stderr, "paintpot-ink: %s has no dark lines at all\n", argv[2]);
            return 1;
        }
        std::printf("%d %d %d %d %d %d\n", bounds->left, bounds->top, bounds->right, bounds->bottom,
                    image->width, image->height);
        return 0;
    }
    if (argc < 3)
        return usage();
    double specks = 0, thicken = 0, minRegion = 0;
    for (int i = 3; i < argc; i += 2) {
        std::string option = argv[i];
        if (i + 1 >= argc)
            return usage();
        double* target = option == "--specks" ? &specks
            : option == "--thicken"           ? &thicken
            : option == "--min-region"        ? &minRegion
                                              : nullptr;
        if (!target || !parseNumber(argv[i + 1], *target))
            return usage();
    }
    std::string error;
    auto image = assets::PngFile::read(argv[1], error);
    if (!image) {
        std::fprintf(stderr, "paintpot-ink: cannot read %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    auto art = assets::LineArt::extractInk(image->pixels.data(), image->width, image->height);
    if (specks > 0)
        art.removeSpecks(int(specks));
    art.thicken(thicken);
    if (minRegion > 0)
        art.fillSmallRegions(int(minRegion));
    art.dropFaintInk();
    assets::RgbaImage out{art.width(), art.height(), art.toRGBA()};
    if (!assets::PngFile::write(argv[2], out, error)) {
        std::fprintf(stderr, "paintpot-ink: cannot write %s: %s\n", argv[2], error.c_str());
        return 1;
    }
    return 0;
}
