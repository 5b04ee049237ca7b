#include "engine/RegionMap.hpp"

#include "engine/PixelKernels.hpp"
#include "engine/WordSpans.hpp"
#include "platform/foundation/Log.hpp"

#include <algorithm>
#include <atomic>
#include <bit>
#include <exception>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The runs of a band of rows and their provisional labels: labels index `parent`, rowStart has
// one entry per row of the band plus one, counted from the band's first run.
struct Band {
    std::vector<std::uint64_t> openBits;
    std::vector<ProvisionalRun> runs;
    std::vector<std::uint32_t> rowStart;
    std::vector<std::uint32_t> parent;
};

std::uint32_t findRoot(std::vector<std::uint32_t>& parent, std::uint32_t x)
{
    while (parent[x] != x) {
        parent[x] = parent[parent[x]];
        x = parent[x];
    }
    return x;
}

// Thresholds rows [first, last) and links their runs into provisional regions, as if the band
// were a picture of its own.
void linkBand(const std::uint32_t* lineArt, std::uint32_t* thresholded, std::size_t w, std::size_t first,
              std::size_t last, Band& band)
{
    const std::size_t wordCount = (w + 63) / 64;
    band.openBits.assign(wordCount, 0);
    band.runs.clear();
    band.rowStart.assign(last - first + 1, 0);
    band.parent.clear();
    const std::uint64_t* const openBits = band.openBits.data();
    std::vector<ProvisionalRun>& runs = band.runs;
    std::vector<std::uint32_t>& parent = band.parent;
    for (std::size_t y = first; y < last; ++y) {
        thresholdRow(lineArt + y * w, thresholded + y * w, w, band.openBits.data());
        const std::size_t row = y - first;
        const std::size_t above = row > 0 ? band.rowStart[row - 1] : 0;
        const std::size_t aboveEnd = runs.size();
        band.rowStart[row] = std::uint32_t(aboveEnd);
        std::size_t j = above;
        std::size_t x = nextOpen(openBits, wordCount, 0, w);
        while (x < w) {
            const std::size_t end = nextBorder(openBits, wordCount, x, w);
            // Runs above that end before this one starts cannot touch this or any later run.
            while (j < aboveEnd && runs[j].end <= x)
                ++j;
            std::uint32_t label = noLabel;
            std::size_t k = j;
            for (; k < aboveEnd && runs[k].begin < end; ++k) {
                const std::uint32_t root = findRoot(parent, runs[k].label);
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
            x = nextOpen(openBits, wordCount, end, w);
        }
    }
    band.rowStart[last - first] = std::uint32_t(runs.size());
}

// Appends the band below to the band above: its labels come after the upper band's, so labels
// stay in the raster order of the runs that made them.
void appendBand(Band& upper, const Band& lower)
{
    const std::uint32_t runOffset = std::uint32_t(upper.runs.size());
    const std::uint32_t labelOffset = std::uint32_t(upper.parent.size());
    upper.runs.reserve(upper.runs.size() + lower.runs.size());
    for (const ProvisionalRun& run : lower.runs)
        upper.runs.push_back({run.begin, run.end, run.label + labelOffset});
    upper.parent.reserve(upper.parent.size() + lower.parent.size());
    for (std::uint32_t p : lower.parent)
        upper.parent.push_back(p + labelOffset);
    upper.rowStart.pop_back();
    for (std::uint32_t start : lower.rowStart)
        upper.rowStart.push_back(start + runOffset);
}

// Joins the regions of two adjacent rows whose runs touch: runs [above, aboveEnd) lie directly
// over runs [below, belowEnd). The larger root links to the smaller, so every root is still the
// first run of its region.
void joinRows(Band& band, std::size_t above, std::size_t aboveEnd, std::size_t below, std::size_t belowEnd)
{
    while (above < aboveEnd && below < belowEnd) {
        const ProvisionalRun& a = band.runs[above];
        const ProvisionalRun& b = band.runs[below];
        if (a.begin < b.end && b.begin < a.end) {
            const std::uint32_t ra = findRoot(band.parent, a.label), rb = findRoot(band.parent, b.label);
            if (ra < rb)
                band.parent[rb] = ra;
            else if (rb < ra)
                band.parent[ra] = rb;
        }
        // The run that ends first touches nothing further along the other row.
        if (a.end <= b.end)
            ++above;
        else
            ++below;
    }
}

// Runs `work` on this thread and on threads - 1 helpers side by side, and returns once all are
// done; an exception from any is rethrown here. The work takes its jobs from a shared counter,
// so a helper that cannot be started only leaves more of them to the others.
template <class Work>
void runOnThreads(std::size_t threads, Work&& work)
{
    std::vector<std::exception_ptr> failures(threads);
    std::vector<std::thread> helpers;
    helpers.reserve(threads - 1);
    for (std::size_t t = 1; t < threads; ++t) {
        try {
            helpers.emplace_back([&, t] {
                try {
                    work();
                } catch (...) {
                    failures[t] = std::current_exception();
                }
            });
        } catch (const std::system_error&) {
            foundation::log("RegionMap: no further thread to be had; labelling on "
                            + std::to_string(helpers.size() + 1));
            break;
        }
    }
    {
        // Joined even if this thread's work throws: a joinable thread's destructor would end
        // the program.
        struct Join {
            std::vector<std::thread>& helpers;
            ~Join()
            {
                for (std::thread& helper : helpers)
                    helper.join();
            }
        } join{helpers};
        work();
    }
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
}

// Runs job(0) to job(count - 1) on the labelling threads, each taking the next job as it becomes
// free. When a helper is slow to start or shares its core with other work, the others simply
// take on more of the jobs instead of waiting for a fixed share.
template <class Job>
void shareJobs(std::size_t count, Job&& job)
{
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i = next.fetch_add(1, std::memory_order_relaxed); i < count;
             i = next.fetch_add(1, std::memory_order_relaxed))
            job(i);
    };
    runOnThreads(RegionMap::threadCount(), work);
}

// How finely the shared passes are cut: enough jobs that a late or busy helper costs at most one
// job's time, few enough that joining the bands' seams stays cheap.
constexpr std::size_t linkBandCount = 32;
constexpr std::size_t writeJobCount = 32;

} // namespace

struct RegionMap::Scratch {
    // The bands labelled side by side; the first ends up holding the whole picture's runs once
    // the others are appended to it.
    std::vector<Band> bands = std::vector<Band>(1);
    Band& picture() { return bands.front(); }
    std::vector<std::uint32_t> number;
    std::vector<std::uint32_t> runCounts;
    std::vector<std::uint32_t> cursor;
};

std::size_t RegionMap::threadCount()
{
    // Labelling is bound by memory traffic: past four threads a desktop's memory is saturated,
    // and the seams to join grow with every band.
    static const std::size_t count = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 4);
    return count;
}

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
    const bool shared = pixelCount_ >= parallelPixelCount && height >= 2 && threadCount() > 1;
    linkRuns(lineArt, thresholded, shared);
    const std::uint32_t regions = numberRegions(std::min(regionLimit, maxRegionCount));
    countRuns(regions);
    if (shared) {
        // Grouping the runs only reads what the map's rows are written from, so it is one more
        // job beside them.
        const std::size_t h = std::size_t(height_);
        shareJobs(writeJobCount + 1, [&](std::size_t i) {
            if (i == 0)
                groupRuns(regions);
            else
                writeRows(h * (i - 1) / writeJobCount, h * i / writeJobCount);
        });
    } else {
        writeRows(0, std::size_t(height_));
        groupRuns(regions);
    }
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

// First pass: threshold each row, cut it into runs and join them with the row above. Shared
// between threads, bands of rows are labelled side by side, appended in order and joined at
// their seams.
void RegionMap::linkRuns(const std::uint32_t* lineArt, std::uint32_t* thresholded, bool shared)
{
    const std::size_t w = std::size_t(width_), h = std::size_t(height_);
    if (!shared) {
        linkBand(lineArt, thresholded, w, 0, h, scratch_->picture());
        return;
    }
    const std::size_t bandCount = std::min(linkBandCount, h);
    std::vector<Band>& bands = scratch_->bands;
    if (bands.size() < bandCount)
        bands.resize(bandCount);
    Band& picture = bands.front();
    auto firstRow = [&](std::size_t band) { return h * band / bandCount; };
    shareJobs(bandCount, [&](std::size_t band) {
        linkBand(lineArt, thresholded, w, firstRow(band), firstRow(band + 1), bands[band]);
    });
    for (std::size_t band = 1; band < bandCount; ++band) {
        const std::size_t seam = firstRow(band);
        const std::size_t above = picture.rowStart[seam - 1], below = picture.rowStart[seam];
        appendBand(picture, bands[band]);
        joinRows(picture, above, below, below, picture.rowStart[seam + 1]);
    }
}

// Final ids: a root is always smaller than the labels linked below it, so one forward sweep
// numbers roots in the raster order of their regions' first pixels and copies each root's
// number to the labels below it. 0 stands for a region past the id space (written as border).
std::uint32_t RegionMap::numberRegions(std::uint32_t regionLimit)
{
    const std::vector<std::uint32_t>& parent = scratch_->picture().parent;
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

// Gives every run its region's number and counts each region's runs and pixels.
void RegionMap::countRuns(std::uint32_t regions)
{
    const std::vector<std::uint32_t>& number = scratch_->number;
    std::vector<std::uint32_t>& runCounts = scratch_->runCounts;
    runCounts.assign(std::size_t(regions) + 1, 0);
    // One more slot than there are regions: the runs past the id space (number 0) count into the
    // last one, so the loop needs no branch; it is dropped below.
    pixelCounts_.assign(std::size_t(regions) + 1, 0);
    for (ProvisionalRun& run : scratch_->picture().runs) {
        const std::uint32_t n = number[run.label];
        run.label = n;
        ++runCounts[n];
        pixelCounts_[(n == 0 ? regions + 1 : n) - 1] += run.end - run.begin;
    }
    pixelCounts_.pop_back();
}

namespace {

// Writes `value` over words [begin, end) of a row of `width` words, eight at a time. Spans are
// written left to right, so up to eight words past `end` may be written too (the next span
// overwrites them) as long as they stay inside the row: whole stores, with no tail loop and no
// test for an empty span, make short spans (most of a busy picture's) about twice as fast.
inline void writeSpan(std::uint32_t* row, std::size_t begin, std::size_t end, std::size_t width, std::uint32_t value)
{
#if defined(__SSE2__)
    if (end + 8 <= width) {
        const __m128i v = _mm_set1_epi32(int(value));
        std::size_t i = begin;
        do {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), v);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i + 4), v);
            i += 8;
        } while (i < end);
        return;
    }
#endif
    words::fill(row + begin, end - begin, value);
}

} // namespace

// Second pass: writes rows [first, last) of the map. Rows are independent once the runs carry
// their final numbers, so several threads may write different rows side by side.
void RegionMap::writeRows(std::size_t first, std::size_t last)
{
    const std::size_t w = std::size_t(width_);
    const std::vector<ProvisionalRun>& runs = scratch_->picture().runs;
    const std::vector<std::uint32_t>& rowStart = scratch_->picture().rowStart;
    for (std::size_t y = first; y < last; ++y) {
        std::uint32_t* const out = regionsData_.get() + y * w;
        std::size_t x = 0;
        for (std::size_t r = rowStart[y]; r < rowStart[y + 1]; ++r) {
            const ProvisionalRun& run = runs[r];
            writeSpan(out, x, run.begin, w, blackColor);
            writeSpan(out, run.begin, run.end, w, blackColor + run.label);
            x = run.end;
        }
        words::fill(out + x, w - x, blackColor);
    }
}

// Groups the runs by region, keeping raster order within each group.
void RegionMap::groupRuns(std::uint32_t regions)
{
    const std::size_t h = std::size_t(height_);
    const std::vector<ProvisionalRun>& runs = scratch_->picture().runs;
    const std::vector<std::uint32_t>& rowStart = scratch_->picture().rowStart;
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
