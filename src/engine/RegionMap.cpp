#include "engine/RegionMap.hpp"

#include "engine/PixelKernels.hpp"
#include "engine/WordSpans.hpp"
#include "platform/foundation/Log.hpp"

#include <algorithm>
#include <bit>

namespace engine {

namespace {

// A run found by the first pass, with its provisional label.
struct ProvisionalRun {
    std::uint32_t begin;
    std::uint32_t end;
    std::uint32_t label;
};

constexpr std::uint32_t noLabel = 0xFFFFFFFFu;

// Runs and provisional labels are 32-bit; a picture of up to 2^31 pixels keeps both in range
// (a row of w pixels has at most w / 2 + 1 runs).
constexpr std::uint64_t maxPixels = std::uint64_t(1) << 31;

// The first open pixel at or after x, or width when there is none. Bits past the width are zero.
std::size_t nextOpen(const std::uint64_t* bits, std::size_t wordCount, std::size_t x, std::size_t width)
{
    std::size_t i = x >> 6;
    if (i >= wordCount)
        return width;
    std::uint64_t word = bits[i] & (~std::uint64_t(0) << (x & 63));
    while (word == 0) {
        if (++i >= wordCount)
            return width;
        word = bits[i];
    }
    return std::min(i * 64 + std::countr_zero(word), width);
}

// The first border pixel at or after x, or width when the row is open to its end.
std::size_t nextBorder(const std::uint64_t* bits, std::size_t wordCount, std::size_t x, std::size_t width)
{
    std::size_t i = x >> 6;
    if (i >= wordCount)
        return width;
    std::uint64_t word = ~bits[i] & (~std::uint64_t(0) << (x & 63));
    while (word == 0) {
        if (++i >= wordCount)
            return width;
        word = ~bits[i];
    }
    return std::min(i * 64 + std::countr_zero(word), width);
}

} // namespace

struct RegionMap::Scratch {
    std::vector<std::uint64_t> openBits;
    std::vector<ProvisionalRun> runs;
    std::vector<std::uint32_t> rowStart;
    std::vector<std::uint32_t> parent;
    std::vector<std::uint32_t> number;
    std::vector<std::uint32_t> runCounts;
    std::vector<std::uint32_t> cursor;
};

RegionMap::RegionMap() = default;
RegionMap::~RegionMap() = default;
RegionMap::RegionMap(RegionMap&&) noexcept = default;
RegionMap& RegionMap::operator=(RegionMap&&) noexcept = default;

RegionMap RegionMap::thresholdAndLabel(std::uint32_t* picture, int width, int height, std::uint32_t regionLimit)
{
    RegionMap map;
    map.rebuild(picture, picture, width, height, regionLimit);
    // A map built once has no use for the working memory.
    map.scratch_.reset();
    return map;
}

void RegionMap::rebuild(const std::uint32_t* lineArt, std::uint32_t* thresholded, int width, int height,
    std::uint32_t regionLimit)
{
    if (!prepare(lineArt, thresholded, width, height))
        return;
    linkRuns(lineArt, thresholded);
    const std::uint32_t regions = numberRegions(std::min(regionLimit, maxRegionCount));
    writeMap(regions);
    groupRuns(regions);
}

bool RegionMap::prepare(const std::uint32_t* lineArt, const std::uint32_t* thresholded, int width, int height)
{
    overflowed_ = false;
    runs_.clear();
    regionRunStart_.clear();
    pixelCounts_.clear();
    if (width <= 0 || height <= 0 || lineArt == nullptr || thresholded == nullptr) {
        width_ = height_ = 0;
        pixelCount_ = 0;
        regionsData_.reset();
        return false;
    }
    const std::size_t w = std::size_t(width), h = std::size_t(height);
    if (std::uint64_t(w) * h > maxPixels)
        foundation::fatal("RegionMap: picture too large to label");
    if (width_ != width || height_ != height || !regionsData_) {
        regionsData_ = std::make_unique_for_overwrite<std::uint32_t[]>(w * h);
        pixelCount_ = w * h;
        width_ = width;
        height_ = height;
    }
    if (!scratch_)
        scratch_ = std::make_unique<Scratch>();
    return true;
}

// First pass: threshold each row, cut it into runs and join them with the row above.
void RegionMap::linkRuns(const std::uint32_t* lineArt, std::uint32_t* thresholded)
{
    const std::size_t w = std::size_t(width_), h = std::size_t(height_);
    const std::size_t wordCount = (w + 63) / 64;
    std::vector<std::uint64_t>& openBits = scratch_->openBits;
    openBits.assign(wordCount, 0);
    std::vector<ProvisionalRun>& runs = scratch_->runs;
    runs.clear();
    std::vector<std::uint32_t>& rowStart = scratch_->rowStart;
    rowStart.assign(h + 1, 0);
    std::vector<std::uint32_t>& parent = scratch_->parent;
    parent.clear();
    auto find = [&parent](std::uint32_t x) {
        while (parent[x] != x) {
            parent[x] = parent[parent[x]];
            x = parent[x];
        }
        return x;
    };

    for (std::size_t y = 0; y < h; ++y) {
        thresholdRow(lineArt + y * w, thresholded + y * w, w, openBits.data());
        const std::size_t above = y > 0 ? rowStart[y - 1] : 0;
        const std::size_t aboveEnd = runs.size();
        rowStart[y] = std::uint32_t(aboveEnd);
        std::size_t j = above;
        std::size_t x = nextOpen(openBits.data(), wordCount, 0, w);
        while (x < w) {
            const std::size_t end = nextBorder(openBits.data(), wordCount, x, w);
            // Runs above that end before this one starts cannot touch this or any later run.
            while (j < aboveEnd && runs[j].end <= x)
                ++j;
            std::uint32_t label = noLabel;
            std::size_t k = j;
            for (; k < aboveEnd && runs[k].begin < end; ++k) {
                const std::uint32_t root = find(runs[k].label);
                if (label == noLabel) {
                    label = root;
                } else if (root < label) {
                    parent[label] = root;
                    label = root;
                } else if (root > label) {
                    parent[root] = label;
                }
            }
            // The last run above that touched this one may touch the next one as well.
            if (k > j)
                j = k - 1;
            if (label == noLabel) {
                label = std::uint32_t(parent.size());
                parent.push_back(label);
            }
            runs.push_back({std::uint32_t(x), std::uint32_t(end), label});
            x = nextOpen(openBits.data(), wordCount, end, w);
        }
    }
    rowStart[h] = std::uint32_t(runs.size());
}

// Final ids: a root is always smaller than the labels linked below it, so one forward sweep
// numbers roots in the raster order of their regions' first pixels and copies each root's
// number to the labels below it. 0 stands for a region past the id space (written as border).
std::uint32_t RegionMap::numberRegions(std::uint32_t regionLimit)
{
    const std::vector<std::uint32_t>& parent = scratch_->parent;
    std::vector<std::uint32_t>& number = scratch_->number;
    number.resize(parent.size());
    std::uint32_t regions = 0;
    for (std::size_t p = 0; p < parent.size(); ++p) {
        if (parent[p] == p) {
            if (regions < regionLimit) {
                number[p] = ++regions;
            } else {
                number[p] = 0;
                overflowed_ = true;
            }
        } else {
            number[p] = number[parent[p]];
        }
    }
    if (overflowed_)
        foundation::log("RegionMap: more regions than ids; the regions past the last id are treated as lines");
    return regions;
}

// Second pass: write the map row by row and count each region's runs and pixels.
void RegionMap::writeMap(std::uint32_t regions)
{
    const std::size_t w = std::size_t(width_), h = std::size_t(height_);
    std::vector<ProvisionalRun>& runs = scratch_->runs;
    const std::vector<std::uint32_t>& rowStart = scratch_->rowStart;
    const std::vector<std::uint32_t>& number = scratch_->number;
    std::vector<std::uint32_t>& runCounts = scratch_->runCounts;
    runCounts.assign(std::size_t(regions) + 1, 0);
    pixelCounts_.assign(regions, 0);
    for (std::size_t y = 0; y < h; ++y) {
        std::uint32_t* const out = regionsData_.get() + y * w;
        const auto write = words::fill;
        std::size_t x = 0;
        for (std::size_t r = rowStart[y]; r < rowStart[y + 1]; ++r) {
            ProvisionalRun& run = runs[r];
            const std::uint32_t n = number[run.label];
            run.label = n;
            write(out + x, run.begin - x, blackColor);
            write(out + run.begin, run.end - run.begin, n ? blackColor + n : blackColor);
            x = run.end;
            if (n) {
                ++runCounts[n];
                pixelCounts_[n - 1] += run.end - run.begin;
            }
        }
        write(out + x, w - x, blackColor);
    }
}

// Groups the runs by region, keeping raster order within each group.
void RegionMap::groupRuns(std::uint32_t regions)
{
    const std::size_t h = std::size_t(height_);
    const std::vector<ProvisionalRun>& runs = scratch_->runs;
    const std::vector<std::uint32_t>& rowStart = scratch_->rowStart;
    const std::vector<std::uint32_t>& runCounts = scratch_->runCounts;
    regionRunStart_.assign(std::size_t(regions) + 1, 0);
    for (std::uint32_t n = 1; n <= regions; ++n)
        regionRunStart_[n] = regionRunStart_[n - 1] + runCounts[n];
    runs_.resize(regionRunStart_[regions]);
    std::vector<std::uint32_t>& cursor = scratch_->cursor;
    cursor.assign(regionRunStart_.begin(), regionRunStart_.end() - 1);
    for (std::size_t y = 0; y < h; ++y) {
        for (std::size_t r = rowStart[y]; r < rowStart[y + 1]; ++r) {
            const ProvisionalRun& run = runs[r];
            if (run.label)
                runs_[cursor[run.label - 1]++] = {std::uint32_t(y), run.begin, run.end};
        }
    }
}

std::uint32_t RegionMap::regionAt(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return blackColor;
    return regionsData_[std::size_t(y) * std::size_t(width_) + std::size_t(x)];
}

std::span<const RegionRun> RegionMap::runsOf(std::uint32_t id) const
{
    if (!isRegionId(id))
        return {};
    const std::size_t k = id - firstRegionId;
    return {runs_.data() + regionRunStart_[k], runs_.data() + regionRunStart_[k + 1]};
}

std::uint64_t RegionMap::pixelCount(std::uint32_t id) const
{
    return isRegionId(id) ? pixelCounts_[id - firstRegionId] : 0;
}

} // namespace engine
