#pragma once
// The region map of a line-art picture: for every pixel either the border value 0xFF000000
// or the id of the closed area (region) it belongs to, plus, for every region, the list of its
// horizontal runs. The runs let a fill or a mask touch only the pixels of one region, so their
// cost follows the size of the region and not the size of the picture.
//
// Regions are maximal sets of open pixels joined through their four side neighbours. Ids count
// up from 0xFF000001 in the raster order of each region's first pixel (topmost row first,
// leftmost pixel within that row).
//
// Labelling runs in two passes over horizontal runs: the first pass thresholds a row, cuts it
// into runs of open pixels and joins each run with the runs above it that it touches (a
// union-find whose larger root always links to the smaller one, so a region's root is the run
// it was first seen in); the second pass gives every root its final id in one forward sweep and
// writes the map row by row.
//
// Large pictures are labelled on up to four threads (as many as there are cores) that take bands
// of rows in turn: each band's runs are linked as if it were a picture of its own, the bands'
// labels are placed one after the other (so labels stay in raster order) and the regions touching
// across each seam are joined. The roots are then found and numbered, the labels numbered, and the
// map's rows written, each band by whichever thread is free; each band puts its runs into their
// regions' groups as it writes its rows. Only prefix sums, the seams' two rows each and laying
// out the groups (from counts kept per label while linking) are left to one thread. Labelling reads the
// line art once and writes two pictures of the same size, so each further core's share of the
// memory bandwidth is what it adds.
//
// Id space: there are 16,777,214 ids (0xFF000001 to 0xFFFFFFFE). A picture with more regions
// than that keeps the first 16,777,214 regions in raster order; every later region is written as
// border, so it can neither be filled nor painted with smart borders, and `overflowed()` is true.
// Such pictures are noise rather than line art; nothing is written outside the buffers.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace engine {

// One horizontal run of a region: pixels [begin, end) of row `row`.
struct RegionRun {
    std::uint32_t row;
    std::uint32_t begin;
    std::uint32_t end;
    bool operator==(const RegionRun&) const = default;
};

class RegionMap {
public:
    static constexpr std::uint32_t blackColor = 0xFF000000u;
    static constexpr std::uint32_t whiteColor = 0xFFFFFFFFu;
    static constexpr std::uint32_t firstRegionId = 0xFF000001u;
    static constexpr std::uint32_t maxRegionCount = 0xFFFFFFFEu - 0xFF000000u;
    // Pictures of at least this many pixels are labelled on several threads (below it, starting
    // a thread costs more than it saves).
    static constexpr std::size_t parallelPixelCount = std::size_t(1) << 20;
    // How many threads a large picture is labelled on: the machine's cores, at most four.
    static std::size_t threadCount();

    // Labels this map's later pictures on `threads` threads (0, the default: threadCount()). The
    // map is the same on any number of threads; tests compare them.
    void setThreadCount(std::size_t threads);

    RegionMap();
    ~RegionMap();
    RegionMap(RegionMap&&) noexcept;
    RegionMap& operator=(RegionMap&&) noexcept;

    // Thresholds `picture` (width x height words 0xAARRGGBB, rows without padding) in place:
    // alpha above 100 becomes opaque black, anything else opaque white. Then labels the regions
    // of the thresholded picture. `regionLimit` caps the number of ids handed out (tests use a
    // small one to reach the overflow rule); it is clamped to `maxRegionCount`.
    static RegionMap thresholdAndLabel(std::uint32_t* picture, int width, int height,
                                       std::uint32_t regionLimit = maxRegionCount);
    // The same, reusing this map's memory when the size matches, and keeping the working memory
    // of the labelling for the next call (a benchmark labels many pictures of one size, and
    // fresh memory costs a page fault per 4 KiB).
    // `lineArt` is read and its thresholded form written to `thresholded`, which may be the same
    // buffer.
    void rebuild(const std::uint32_t* lineArt, std::uint32_t* thresholded, int width, int height,
                 std::uint32_t regionLimit = maxRegionCount);

    int width() const { return width_; }
    int height() const { return height_; }
    // The map itself, width x height words; empty for an empty picture.
    const std::uint32_t* data() const { return regionsData_.get(); }
    std::span<const std::uint32_t> words() const { return {regionsData_.get(), pixelCount_}; }

    std::size_t regionCount() const { return regionRunStart_.empty() ? 0 : regionRunStart_.size() - 1; }
    bool overflowed() const { return overflowed_; }

    // The map value at (x, y), or the border value for a point outside the picture, so callers
    // that ignore border pixels ignore such points too.
    std::uint32_t regionAt(int x, int y) const;
    bool isRegionId(std::uint32_t value) const
    {
        return value >= firstRegionId && value - firstRegionId < regionCount();
    }

    // The runs of a region id in raster order; empty for anything that is not an id of this map.
    std::span<const RegionRun> runsOf(std::uint32_t id) const;
    // The number of pixels of a region id (0 for anything else).
    std::uint64_t pixelCount(std::uint32_t id) const;

private:
    int width_ = 0;
    int height_ = 0;
    bool overflowed_ = false;
    // The threads to label on; 0 for threadCount().
    std::size_t threads_ = 0;
    std::size_t pixelCount_ = 0;
    // Left uninitialised on allocation: labelling writes every word.
    std::unique_ptr<std::uint32_t[]> regionsData_;
    // Runs grouped by region, each group in raster order; group k spans
    // [regionRunStart_[k], regionRunStart_[k + 1]).
    // Kept at its largest size between rebuild() calls: the groups say which runs are the map's.
    std::unique_ptr<RegionRun[]> runs_;
    std::size_t runCapacity_ = 0;
    std::vector<std::uint32_t> regionRunStart_;
    std::vector<std::uint64_t> pixelCounts_;
    // Working memory of the labelling, kept between rebuild() calls only.
    struct Scratch;
    std::unique_ptr<Scratch> scratch_;

    // The passes of rebuild, in order: size the map; threshold each band's rows and link their
    // runs into provisional regions; place the bands' labels one after the other and join the
    // regions across the seams; find each label's root and number the roots in raster order
    // (within the limit); give every label its number; lay out the groups of runs from the runs
    // and pixels counted per label; then write the map's rows and put each run into its group.
    // Each pass works on a band at a time; the steps between them are serial.
    bool prepare(const std::uint32_t* lineArt, const std::uint32_t* thresholded, int width, int height);
    void linkBand(const std::uint32_t* lineArt, std::uint32_t* thresholded, std::size_t band);
    void gatherLabels();
    void copyLabels(std::size_t band);
    void joinSeams();
    void findRoots(std::size_t band);
    std::uint32_t numberRoots(std::uint32_t regionLimit);
    void numberRootIds(std::size_t band, std::uint32_t regionLimit);
    void numberLabels(std::size_t band);
    void placeGroups(std::uint32_t regions);
    void writeRows(std::size_t band);
};

} // namespace engine
