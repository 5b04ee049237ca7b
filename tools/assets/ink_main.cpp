// paintpot-ink: turns a rendered clip-art picture into colouring-book line art.
//
//   paintpot-ink IN.png OUT.png [--specks AREA] [--thicken RADIUS] [--min-region AREA]
//       keeps the dark unsaturated ink as black lines on a transparent background, then drops
//       ink dots smaller than AREA pixels, grows lines by RADIUS pixels, closes open areas
//       smaller than AREA pixels and clears faint shading away from the lines, in that order.
//   paintpot-ink --bounds IN.png [shapes]
//       prints "left top right bottom width height" of the ink (with "shapes", of everything
//       opaque and not white), for placing a picture on its canvas; exits 1 when there is none.
//   paintpot-ink --trace MASTER.png OUT [--style lines|shapes] [--scale N] [--largest M]
//                [--line POINTS] [--gap POINTS] [--floor SQUARE_POINTS] [--speck SQUARE_POINTS]
//       traces a rendering at density N (default 2) into line art of an even weight and writes
//       OUT.png, OUT@2x.png ... OUT@Mx.png (M default 3), every density resampled from that one
//       tracing (see PictureTracer.hpp).
//   paintpot-ink --stats FILE.png... [--floor PIXELS] [--speck PIXELS]
//       prints one JSON object per file with the fields of paintpot-artcheck ("file", "width",
//       "height", "regions", "smallest", "largest", "underFloor", "specks", "grey", "lineWidth"
//       and, for NAME@Nx.png given with NAME.png, "regionDifferences"; for a plain NAME.png,
//       "faults", see PageFaults.hpp), reading the file's alpha
//       as the colouring canvas does (see ArtMeasure.hpp); the line-art check of sanitizer builds.

#include "ArtMeasure.hpp"
#include "PageFaults.hpp"
#include "PngFile.hpp"
#include "lineart/LineArt.hpp"
#include "lineart/PictureTracer.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

int usage()
{
    std::fprintf(stderr,
                 "usage: paintpot-ink IN.png OUT.png [--specks AREA] [--thicken RADIUS] "
                 "[--min-region AREA]\n       paintpot-ink --bounds IN.png\n");
    return 2;
}

bool parseNumber(const char* text, double& value)
{
    char* end = nullptr;
    value = std::strtod(text, &end);
    return end != text && *end == '\0' && value >= 0;
}

// Everything a coloured drawing shows on white paper, as ink, for measuring where it lies.
lineart::LineArt opaqueNotWhite(const assets::RgbaImage& image)
{
    std::vector<std::uint8_t> coverage(std::size_t(image.width) * std::size_t(image.height));
    for (std::size_t i = 0; i < coverage.size(); ++i) {
        const std::uint8_t* p = &image.pixels[4 * i];
        bool white = p[0] > 245 && p[1] > 245 && p[2] > 245;
        coverage[i] = p[3] > 100 && !white ? 255 : 0;
    }
    return lineart::LineArt(image.width, image.height, std::move(coverage));
}

} // namespace

// The screen scale a file name carries ("@2x" before ".png"), and the name without it.
int scaleOf(const std::string& path, std::string& plain)
{
    plain = path;
    const auto at = path.rfind('@');
    const auto slash = path.rfind('/');
    if (at == std::string::npos || (slash != std::string::npos && at < slash) || at + 3 > path.size()
        || path[at + 1] < '2' || path[at + 1] > '9' || path[at + 2] != 'x')
        return 1;
    plain = path.substr(0, at) + path.substr(at + 3);
    return path[at + 1] - '0';
}

int printStats(int argc, char** argv)
{
    std::vector<std::string> files;
    double floor = 200, speck = 100;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--floor" || arg == "--speck") {
            if (i + 1 >= argc || !parseNumber(argv[i + 1], arg == "--floor" ? floor : speck))
                return usage();
            ++i;
        } else {
            files.push_back(arg);
        }
    }
    // Plain files first, so that each denser file finds the regions of its plain one.
    std::vector<int> scales(files.size());
    std::vector<std::string> plains(files.size());
    std::vector<std::size_t> order(files.size());
    for (std::size_t n = 0; n < files.size(); ++n) {
        order[n] = n;
        scales[n] = scaleOf(files[n], plains[n]);
    }
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return scales[a] < scales[b]; });
    struct Plain {
        int width = 0, height = 0;
        std::vector<std::uint32_t> labels;
    };
    std::map<std::string, Plain> plainMaps;
    int status = 0;
    for (std::size_t n : order) {
        std::string error;
        auto image = assets::PngFile::read(files[n], error);
        if (!image) {
            std::fprintf(stderr, "paintpot-ink: cannot read %s: %s\n", files[n].c_str(), error.c_str());
            status = 1;
            continue;
        }
        std::vector<std::uint8_t> alpha(std::size_t(image->width) * std::size_t(image->height));
        for (std::size_t p = 0; p < alpha.size(); ++p)
            alpha[p] = image->pixels[4 * p + 3];
        const lineart::LineArt art(image->width, image->height, std::move(alpha));
        std::vector<std::uint32_t> labels;
        const assets::ArtMeasures m
            = assets::ArtMeasure::measure(art, scales[n], std::uint64_t(floor), std::uint64_t(speck), &labels);
        std::string differences;
        const auto plain = plainMaps.find(plains[n]);
        if (scales[n] > 1 && plain != plainMaps.end())
            differences = ", \"regionDifferences\": "
                + std::to_string(assets::ArtMeasure::regionDifferences(plain->second.labels, plain->second.width,
                                                                       plain->second.height, labels, m.width, m.height,
                                                                       scales[n]));
        // What a parent sees is looked for at scale 1 only, as paintpot-artcheck does.
        std::string faults;
        if (scales[n] == 1) {
            assets::measures::FaultRules rules;
            rules.lineWidth = m.lineWidth;
            const int width = m.width;
            faults = ", \"faults\": "
                + assets::measures::faultsJson(assets::measures::findPageFaults(
                    m.width, m.height, std::size_t(m.regions),
                    [&labels, width](int x, int y) {
                        return std::int64_t(labels[std::size_t(y) * std::size_t(width) + std::size_t(x)]) - 1;
                    },
                    rules));
        }
        // File names of the bundle hold no quotes or backslashes, so they need no escaping.
        std::printf(
            "{\"file\": \"%s\", \"width\": %d, \"height\": %d, \"regions\": %llu, \"smallest\": %llu, "
            "\"largest\": %llu, \"underFloor\": %llu, \"specks\": %llu, \"grey\": %llu, \"lineWidth\": %.2f%s%s}\n",
            files[n].c_str(), m.width, m.height, (unsigned long long)m.regions, (unsigned long long)m.smallest,
            (unsigned long long)m.largest, (unsigned long long)m.underFloor, (unsigned long long)m.specks,
            (unsigned long long)m.grey, m.lineWidth, differences.c_str(), faults.c_str());
        std::fflush(stdout);
        if (scales[n] == 1)
            plainMaps[files[n]] = Plain{m.width, m.height, std::move(labels)};
    }
    return status;
}

int traceDensities(int argc, char** argv)
{
    lineart::TraceOptions options;
    int largest = 3;
    for (int i = 4; i < argc; i += 2) {
        std::string option = argv[i];
        if (i + 1 >= argc)
            return usage();
        std::string value = argv[i + 1];
        double number = 0;
        if (option == "--style" && (value == "lines" || value == "shapes")) {
            options.style
                = value == "lines" ? lineart::TraceOptions::Style::Lines : lineart::TraceOptions::Style::Shapes;
            continue;
        }
        if (!parseNumber(value.c_str(), number))
            return usage();
        if (option == "--scale" && number >= 1 && number <= 4)
            options.scale = int(number);
        else if (option == "--largest" && number >= 1 && number <= 4)
            largest = int(number);
        else if (option == "--line")
            options.lineWidth = number;
        else if (option == "--gap")
            options.gap = number;
        else if (option == "--floor")
            options.floor = number;
        else if (option == "--speck")
            options.speck = number;
        else
            return usage();
    }
    std::string error;
    auto image = assets::PngFile::read(argv[2], error);
    if (!image) {
        std::fprintf(stderr, "paintpot-ink: cannot read %s: %s\n", argv[2], error.c_str());
        return 1;
    }
    auto traced = lineart::PictureTracer::trace(image->pixels.data(), image->width, image->height, options);
    std::printf("parts %d merged %d\n", traced.parts, traced.merged);
    for (int density = 1; density <= largest; ++density) {
        int width = traced.width, height = traced.height;
        auto coverage = density == options.scale
            ? traced.coverage
            : lineart::PictureTracer::resample(traced.coverage, traced.width, traced.height, options.scale, density,
                                               width, height);
        lineart::LineArt art(width, height, std::move(coverage));
        // Resampling leaves a faint pixel here and there beside a line's soft edge, which would
        // read as grey shading; and averaging down can cut the thin end of a detail off as a dot of
        // its own, which would read as a speck. A dot holds no region, so dropping it at one
        // density leaves the regions of all three alike.
        art.dropFaintInk();
        art.removeSpecks(int(options.speck * density * density));
        std::string path = std::string(argv[3]) + (density == 1 ? "" : "@" + std::to_string(density) + "x") + ".png";
        assets::RgbaImage out{width, height, art.toRGBA()};
        if (!assets::PngFile::write(path + ".tmp", out, error)
            || std::rename((path + ".tmp").c_str(), path.c_str()) != 0) {
            std::fprintf(stderr, "paintpot-ink: cannot write %s: %s\n", path.c_str(), error.c_str());
            return 1;
        }
    }
    return 0;
}

int main(int argc, char** argv)
{
    if (argc >= 3 && std::string(argv[1]) == "--stats")
        return printStats(argc, argv);
    if (argc >= 4 && std::string(argv[1]) == "--trace")
        return traceDensities(argc, argv);
    if ((argc == 3 || (argc == 4 && std::string(argv[3]) == "shapes")) && std::string(argv[1]) == "--bounds") {
        std::string error;
        auto image = assets::PngFile::read(argv[2], error);
        if (!image) {
            std::fprintf(stderr, "paintpot-ink: cannot read %s: %s\n", argv[2], error.c_str());
            return 1;
        }
        auto art = argc == 4 ? opaqueNotWhite(*image)
                             : lineart::LineArt::extractInk(image->pixels.data(), image->width, image->height);
        auto bounds = art.borderBounds();
        if (!bounds) {
            std::fprintf(stderr, "paintpot-ink: %s has no dark lines at all\n", argv[2]);
            return 1;
        }
        std::printf("%d %d %d %d %d %d\n", bounds->left, bounds->top, bounds->right, bounds->bottom, image->width,
                    image->height);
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
    auto art = lineart::LineArt::extractInk(image->pixels.data(), image->width, image->height);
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
