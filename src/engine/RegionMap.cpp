#include "engine/RegionMap.hpp"

#include "engine/PixelKernels.hpp"
#include "engine/WordSpans.hpp"
#include "platform/foundation/Log.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <barrier>
#include <bit>
#include <exception>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__linux__)
#include <sched.h>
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
    // Per label, the runs that took it and their pixels, counted while linking, so the regions'
    // sizes come from the labels and not from another pass over the runs.
    std::vector<std::uint32_t> labelRuns, labelPixels;
    // Per label, the first label of the band in the same region; at that label, where the band's
    // next run of the region goes in the region's group. The band's labels of one region share
    // one cursor, so the band's runs of a region keep raster order.
    std::vector<std::uint32_t> slot, cursor;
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
void linkRows(const std::uint32_t* lineArt, std::uint32_t* thresholded, std::size_t w, std::size_t first,
              std::size_t last, Band& band)
{
    const std::size_t wordCount = (w + 63) / 64;
    band.openBits.assign(wordCount, 0);
    band.runs.clear();
    band.rowStart.assign(last - first + 1, 0);
    band.parent.clear();
    band.labelRuns.clear();
    band.labelPixels.clear();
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
                band.labelRuns.push_back(0);
                band.labelPixels.push_back(0);
            }
            ++band.labelRuns[label];
            band.labelPixels[label] += std::uint32_t(end - x);
            runs.push_back({std::uint32_t(x), std::uint32_t(end), label});
            x = nextOpen(openBits, wordCount, end, w);
        }
    }
    band.rowStart[last - first] = std::uint32_t(runs.size());
}

// A serial step between two passes, called with what it works on.
using SerialStep = void (*)(void*);

// The labelling threads, working through the passes of one labelling together. Every thread runs
// the same sequence of passes; each pass hands out its jobs from a shared counter, so a thread
// that is late or shares its core with other work leaves more jobs to the others instead of
// holding them up for a fixed share. Between passes all threads wait for each other, and a
// serial step (a prefix sum, the seams) runs once on the last thread to arrive. Keeping the
// same threads for every pass costs one wait per pass instead of a thread start.
class Crew {
public:
    static constexpr std::size_t maxPasses = 8;

    // Runs program(lane) on up to `threads` threads, lane 0 on this one, and returns once all
    // are done; the first exception thrown by a job or a step is rethrown here, and once one
    // is thrown every later job and step is skipped (the threads still meet at every pass).
    template <class Program>
    static void run(std::size_t threads, Program&& program);

    class Lane {
    public:
        // Runs job(0) to job(count - 1) shared between the threads, then serial() on one of
        // them; returns once both are done.
        template <class Job, class Serial>
        void pass(std::size_t count, Job&& job, Serial&& serial)
        {
            if (pass_ == maxPasses)
                foundation::fatal("RegionMap: more labelling passes than counters");
            std::atomic<std::size_t>& next = crew_.next_[pass_++];
            for (std::size_t i = next.fetch_add(1, std::memory_order_relaxed); i < count;
                 i = next.fetch_add(1, std::memory_order_relaxed)) {
                if (crew_.failed_.load(std::memory_order_relaxed))
                    break;
                try {
                    job(i);
                } catch (...) {
                    crew_.fail();
                }
            }
            // Only lane 0 names the step: the wait below orders its write before the step runs.
            if (index_ == 0) {
                crew_.step_ = [](void* serialStep) { (*static_cast<std::remove_reference_t<Serial>*>(serialStep))(); };
                crew_.stepContext_ = &serial;
            }
            crew_.barrier_.arrive_and_wait();
        }
        template <class Job>
        void pass(std::size_t count, Job&& job)
        {
            pass(count, std::forward<Job>(job), [] {});
        }

    private:
        friend class Crew;
        Lane(Crew& crew, std::size_t index) : crew_(crew), index_(index) {}
        Crew& crew_;
        std::size_t index_;
        std::size_t pass_ = 0;
    };

private:
    struct RunStep {
        Crew* crew;
        void operator()() noexcept
        {
            if (crew->step_ && !crew->failed_.load(std::memory_order_relaxed)) {
                try {
                    crew->step_(crew->stepContext_);
                } catch (...) {
                    crew->fail();
                }
            }
            crew->step_ = nullptr;
        }
    };

    explicit Crew(std::size_t threads) : barrier_(std::ptrdiff_t(threads), RunStep{this}) {}
    void fail()
    {
        std::lock_guard guard(failureMutex_);
        if (!failure_)
            failure_ = std::current_exception();
        failed_.store(true, std::memory_order_relaxed);
    }

    std::array<std::atomic<std::size_t>, maxPasses> next_{};
    std::atomic<bool> failed_{false};
    std::mutex failureMutex_;
    std::exception_ptr failure_;
    SerialStep step_ = nullptr;
    void* stepContext_ = nullptr;
    std::barrier<RunStep> barrier_;
};

template <class Program>
void Crew::run(std::size_t threads, Program&& program)
{
    Crew crew(threads);
    std::vector<std::thread> helpers;
    helpers.reserve(threads - 1);
    for (std::size_t t = 1; t < threads; ++t) {
        try {
            helpers.emplace_back([&crew, &program, t] {
                Lane lane(crew, t);
                program(lane);
            });
        } catch (const std::system_error&) {
            foundation::log("RegionMap: no further thread to be had; labelling on "
                            + std::to_string(helpers.size() + 1));
            // The passes wait for the threads that run; the missing ones are let off.
            for (std::size_t missing = t; missing < threads; ++missing)
                crew.barrier_.arrive_and_drop();
            break;
        }
    }
    {
        // Joined even if this thread's program throws: a joinable thread's destructor would end
        // the program.
        struct Join {
            std::vector<std::thread>& helpers;
            ~Join()
            {
                for (std::thread& helper : helpers)
                    helper.join();
            }
        } join{helpers};
        Lane lane(crew, 0);
        program(lane);
    }
    if (crew.failure_)
        std::rethrow_exception(crew.failure_);
}

// How finely a shared picture is cut into bands: enough that a late or busy thread costs at most
// one band's time, few enough that joining the bands' seams stays cheap.
constexpr std::size_t sharedBandCount = 32;
// Up to this many provisional labels are numbered by one thread between two passes.
constexpr std::uint32_t labelsInOneStep = 1u << 16;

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

struct RegionMap::Scratch {
    // Bands of rows, labelled side by side; one band when the picture is labelled on one thread.
    std::vector<Band> bands = std::vector<Band>(1);
    std::size_t bandCount = 1;
    // Per band, its first row, the runs and provisional labels of the bands above it, and the
    // regions whose first run lies in the bands above it.
    std::vector<std::size_t> firstRow;
    std::vector<std::uint32_t> runBase, labelBase, regionBase;
    // The provisional labels of the whole picture, each band's after the ones above, so they
    // keep the raster order of the runs that made them; then the final number of each.
    std::vector<std::uint32_t> parent;
    std::vector<std::uint32_t> number;
    bool labelsInOneStep = true;
    // Per region number, while the groups are laid out: where the next band's runs go, the last
    // band that had a label of the region and that label.
    std::vector<std::uint32_t> next, seenIn, slotOf;
};

std::size_t RegionMap::threadCount()
{
    // Labelling is bound by memory traffic: past four threads a desktop's memory is saturated,
    // and the seams to join grow with every band. The cores are the ones this process may run
    // on, so a process held to two cores labels on two threads.
    static const std::size_t count = [] {
        std::size_t cores = std::thread::hardware_concurrency();
#if defined(__linux__)
        cpu_set_t set;
        if (sched_getaffinity(0, sizeof set, &set) == 0)
            cores = std::size_t(CPU_COUNT(&set));
#endif
        return std::clamp<std::size_t>(cores, 1, 4);
    }();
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

void RegionMap::setThreadCount(std::size_t threads)
{
    threads_ = threads;
}

void RegionMap::rebuild(const std::uint32_t* lineArt, std::uint32_t* thresholded, int width, int height,
                        std::uint32_t regionLimit)
{
    if (!prepare(lineArt, thresholded, width, height))
        return;
    const std::size_t threads = threads_ ? threads_ : threadCount();
    const bool shared = pixelCount_ >= parallelPixelCount && height >= 2 && threads > 1;
    Scratch& s = *scratch_;
    const std::size_t h = std::size_t(height_);
    s.bandCount = shared ? std::min(sharedBandCount, h) : 1;
    if (s.bands.size() < s.bandCount)
        s.bands.resize(s.bandCount);
    s.firstRow.resize(s.bandCount + 1);
    for (std::size_t band = 0; band <= s.bandCount; ++band)
        s.firstRow[band] = h * band / s.bandCount;
    s.runBase.resize(s.bandCount + 1);
    s.labelBase.resize(s.bandCount + 1);
    s.regionBase.resize(s.bandCount + 1);
    const std::uint32_t limit = std::min(regionLimit, maxRegionCount);
    std::uint32_t regions = 0;
    Crew::run(shared ? threads : 1, [&](Crew::Lane& lane) {
        lane.pass(
            s.bandCount, [&](std::size_t band) { linkBand(lineArt, thresholded, band); },
            [&] {
                gatherLabels();
                // Line art has few labels beside its runs: one thread numbers them in less time than
                // the threads take to meet for each of the steps below.
                if (s.labelsInOneStep) {
                    for (std::size_t band = 0; band < s.bandCount; ++band)
                        copyLabels(band);
                    joinSeams();
                    for (std::size_t band = 0; band < s.bandCount; ++band)
                        findRoots(band);
                    regions = numberRoots(limit);
                    for (std::size_t band = 0; band < s.bandCount; ++band)
                        numberRootIds(band, limit);
                    for (std::size_t band = 0; band < s.bandCount; ++band)
                        numberLabels(band);
                    placeGroups(regions);
                }
            });
        if (!s.labelsInOneStep) {
            lane.pass(
                s.bandCount, [&](std::size_t band) { copyLabels(band); }, [&] { joinSeams(); });
            lane.pass(
                s.bandCount, [&](std::size_t band) { findRoots(band); }, [&] { regions = numberRoots(limit); });
            lane.pass(s.bandCount, [&](std::size_t band) { numberRootIds(band, limit); });
            lane.pass(
                s.bandCount, [&](std::size_t band) { numberLabels(band); }, [&] { placeGroups(regions); });
        }
        // The map's rows and the groups of runs are written from the same runs in one pass.
        lane.pass(s.bandCount, [&](std::size_t band) { writeRows(band); });
    });
}

bool RegionMap::prepare(const std::uint32_t* lineArt, const std::uint32_t* thresholded, int width, int height)
{
    overflowed_ = false;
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

// First pass: thresholds the band's rows, cuts them into runs and joins each with the runs above
// it in the band.
void RegionMap::linkBand(const std::uint32_t* lineArt, std::uint32_t* thresholded, std::size_t band)
{
    Scratch& s = *scratch_;
    linkRows(lineArt, thresholded, std::size_t(width_), s.firstRow[band], s.firstRow[band + 1], s.bands[band]);
}

// Places each band's runs and labels after the ones of the bands above.
void RegionMap::gatherLabels()
{
    Scratch& s = *scratch_;
    s.runBase[0] = s.labelBase[0] = 0;
    for (std::size_t band = 0; band < s.bandCount; ++band) {
        s.runBase[band + 1] = s.runBase[band] + std::uint32_t(s.bands[band].runs.size());
        s.labelBase[band + 1] = s.labelBase[band] + std::uint32_t(s.bands[band].parent.size());
    }
    s.parent.resize(s.labelBase[s.bandCount]);
    s.number.resize(s.labelBase[s.bandCount]);
    s.labelsInOneStep = s.bandCount == 1 || s.labelBase[s.bandCount] <= labelsInOneStep;
}

void RegionMap::copyLabels(std::size_t band)
{
    Scratch& s = *scratch_;
    const std::uint32_t base = s.labelBase[band];
    std::uint32_t* out = s.parent.data() + base;
    for (std::uint32_t p : s.bands[band].parent)
        *out++ = p + base;
}

// Joins the regions touching across each seam: the last row of a band over the first row of the
// next. The larger root links to the smaller, so every root is still the first run of its
// region.
void RegionMap::joinSeams()
{
    Scratch& s = *scratch_;
    for (std::size_t band = 1; band < s.bandCount; ++band) {
        const Band& upper = s.bands[band - 1];
        const Band& lower = s.bands[band];
        const std::uint32_t upperBase = s.labelBase[band - 1], lowerBase = s.labelBase[band];
        std::size_t above = upper.rowStart[upper.rowStart.size() - 2], aboveEnd = upper.runs.size();
        std::size_t below = 0, belowEnd = lower.rowStart[1];
        while (above < aboveEnd && below < belowEnd) {
            const ProvisionalRun& a = upper.runs[above];
            const ProvisionalRun& b = lower.runs[below];
            if (a.begin < b.end && b.begin < a.end) {
                const std::uint32_t ra = findRoot(s.parent, a.label + upperBase);
                const std::uint32_t rb = findRoot(s.parent, b.label + lowerBase);
                if (ra < rb)
                    s.parent[rb] = ra;
                else if (rb < ra)
                    s.parent[ra] = rb;
            }
            // The run that ends first touches nothing further along the other row.
            if (a.end <= b.end)
                ++above;
            else
                ++below;
        }
    }
}

// Each label's root, for the band's labels: the parents no longer change, so every thread only
// reads them. Roots are counted per band.
void RegionMap::findRoots(std::size_t band)
{
    Scratch& s = *scratch_;
    const std::uint32_t* const parent = s.parent.data();
    std::uint32_t roots = 0;
    for (std::uint32_t p = s.labelBase[band]; p < s.labelBase[band + 1]; ++p) {
        std::uint32_t root = p;
        while (parent[root] != root)
            root = parent[root];
        s.number[p] = root;
        roots += root == p;
    }
    s.regionBase[band + 1] = roots;
}

// Final ids: a root is always smaller than the labels linked below it, so numbering the roots in
// label order numbers the regions in the raster order of their first pixels. Each band's roots
// come after the ones of the bands above.
std::uint32_t RegionMap::numberRoots(std::uint32_t regionLimit)
{
    Scratch& s = *scratch_;
    s.regionBase[0] = 0;
    for (std::size_t band = 0; band < s.bandCount; ++band)
        s.regionBase[band + 1] += s.regionBase[band];
    const std::uint32_t found = s.regionBase[s.bandCount];
    overflowed_ = found > regionLimit;
    if (overflowed_)
        foundation::log("RegionMap: more regions than ids; the regions past the last id are treated as lines");
    return std::min(found, regionLimit);
}

// Gives each root of the band its id, or 0 for a region past the id space (written as border).
// The ids are kept in the root's parent word, which no longer serves.
void RegionMap::numberRootIds(std::size_t band, std::uint32_t regionLimit)
{
    Scratch& s = *scratch_;
    std::uint32_t id = s.regionBase[band];
    for (std::uint32_t p = s.labelBase[band]; p < s.labelBase[band + 1]; ++p) {
        if (s.number[p] == p) {
            ++id;
            s.parent[p] = id <= regionLimit ? id : 0;
        }
    }
}

// Gives every label of the band its region's number.
void RegionMap::numberLabels(std::size_t band)
{
    Scratch& s = *scratch_;
    for (std::uint32_t p = s.labelBase[band]; p < s.labelBase[band + 1]; ++p)
        s.number[p] = s.parent[s.number[p]];
}

// Lays the groups out one after the other from the labels' counts, and gives each band a
// cursor per region it holds: a band's runs of a region go after the ones of the bands above,
// so every group keeps raster order while the bands are written side by side. The work follows
// the labels, which line art has few of beside its runs.
void RegionMap::placeGroups(std::uint32_t regions)
{
    Scratch& s = *scratch_;
    const std::size_t stride = std::size_t(regions) + 1;
    // First each region's runs (at its number) and pixels, then where each group starts.
    regionRunStart_.assign(stride, 0);
    pixelCounts_.assign(regions, 0);
    for (std::size_t band = 0; band < s.bandCount; ++band) {
        const Band& b = s.bands[band];
        const std::uint32_t* const number = s.number.data() + s.labelBase[band];
        for (std::size_t label = 0; label < b.labelRuns.size(); ++label) {
            if (const std::uint32_t n = number[label]) {
                regionRunStart_[n] += b.labelRuns[label];
                pixelCounts_[n - 1] += b.labelPixels[label];
            }
        }
    }
    for (std::size_t n = 1; n < stride; ++n)
        regionRunStart_[n] += regionRunStart_[n - 1];
    s.next.assign(regionRunStart_.begin(), regionRunStart_.end());
    s.seenIn.assign(stride, std::uint32_t(s.bandCount));
    s.slotOf.resize(stride);
    for (std::size_t band = 0; band < s.bandCount; ++band) {
        Band& b = s.bands[band];
        const std::uint32_t* const number = s.number.data() + s.labelBase[band];
        b.slot.resize(b.labelRuns.size());
        b.cursor.resize(b.labelRuns.size());
        for (std::uint32_t label = 0; label < b.labelRuns.size(); ++label) {
            const std::uint32_t n = number[label];
            if (n == 0)
                continue;
            // Region n is at group n - 1, whose next place is kept at next[n - 1].
            if (s.seenIn[n] != band) {
                s.seenIn[n] = std::uint32_t(band);
                s.slotOf[n] = label;
                b.cursor[label] = s.next[n - 1];
            }
            b.slot[label] = s.slotOf[n];
            s.next[n - 1] += b.labelRuns[label];
        }
    }
    const std::uint32_t at = regionRunStart_[regions];
    // Every run is written with the map, so fresh memory is left as it is.
    if (!runs_ || runCapacity_ < at) {
        runs_ = std::make_unique_for_overwrite<RegionRun[]>(at);
        runCapacity_ = at;
    }
}

// Second pass: writes the band's rows of the map and puts its runs into their groups. Rows are
// independent once the labels carry their final numbers, and each band has cursors of its own,
// so several threads may write different bands side by side.
void RegionMap::writeRows(std::size_t band)
{
    const std::size_t w = std::size_t(width_);
    Scratch& s = *scratch_;
    Band& b = s.bands[band];
    const std::uint32_t* const number = s.number.data() + s.labelBase[band];
    const std::uint32_t* const slot = b.slot.data();
    std::uint32_t* const cursor = b.cursor.data();
    RegionRun* const grouped = runs_.get();
    for (std::size_t row = 0; row + 1 < b.rowStart.size(); ++row) {
        const std::uint32_t y = std::uint32_t(s.firstRow[band] + row);
        std::uint32_t* const out = regionsData_.get() + std::size_t(y) * w;
        std::size_t x = 0;
        for (std::size_t r = b.rowStart[row]; r < b.rowStart[row + 1]; ++r) {
            const ProvisionalRun& run = b.runs[r];
            const std::uint32_t n = number[run.label];
            writeSpan(out, x, run.begin, w, blackColor);
            writeSpan(out, run.begin, run.end, w, blackColor + n);
            if (n != 0)
                grouped[cursor[slot[run.label]]++] = {y, run.begin, run.end};
            x = run.end;
        }
        words::fill(out + x, w - x, blackColor);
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
    return {runs_.get() + regionRunStart_[k], runs_.get() + regionRunStart_[k + 1]};
}

std::uint64_t RegionMap::pixelCount(std::uint32_t id) const
{
    return isRegionId(id) ? pixelCounts_[id - firstRegionId] : 0;
}

} // namespace engine
