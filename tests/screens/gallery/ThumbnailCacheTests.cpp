// The gallery's kept thumbnails: those on screen cost nothing of their own and stay; those that
// no view holds any more are let go of, least recently used first, past a budget.

#include "screens/gallery/ThumbnailCache.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using content::DataManager;
using gallery::ThumbnailCache;

namespace {

// A 16 x 16 thumbnail: 1 KiB of pixels.
constexpr std::size_t thumbnailBytes = 16 * 16 * 4;

graphics::ImagePtr thumbnail()
{
    return graphics::Image::make(16, 16, std::vector<std::uint32_t>(16 * 16, 0xFFFFFFFFu));
}

DataManager::ThumbnailFile file(int picture, std::int64_t modified = 0)
{
    DataManager::ThumbnailFile f;
    f.path = "picture" + std::to_string(picture) + "thumb.png";
    f.modified = modified;
    f.lineArt = graphics::ImageFile{"picture" + std::to_string(picture) + ".png", 16, 16, 1};
    return f;
}

} // namespace

TEST(ThumbnailCache, ThumbnailsOnScreenStayWhateverTheBudget)
{
    // A budget of two thumbnails, and eight of them held by views.
    ThumbnailCache cache(2 * thumbnailBytes);
    std::vector<graphics::ImagePtr> onScreen;
    for (int i = 0; i < 8; ++i) {
        onScreen.push_back(thumbnail());
        cache.keep(file(i), 16, 16, onScreen.back());
    }
    EXPECT_EQ(cache.spareBytes(), 0u);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(cache.find(file(i), 16, 16), onScreen[std::size_t(i)]) << i;
    EXPECT_FALSE(cache.find(file(0), 32, 32)) << "made for another size";
}

TEST(ThumbnailCache, ThoseLetGoOfAreKeptWithinTheBudgetMostRecentFirst)
{
    ThumbnailCache cache(2 * thumbnailBytes);
    std::vector<graphics::ImagePtr> onScreen;
    for (int i = 0; i < 4; ++i) {
        onScreen.push_back(thumbnail());
        cache.keep(file(i), 16, 16, onScreen.back());
    }
    // Picture 0 is used again, so 1 is now the least recent; then every view lets go.
    EXPECT_TRUE(cache.find(file(0), 16, 16));
    onScreen.clear();
    EXPECT_EQ(cache.spareBytes(), 4 * thumbnailBytes) << "counted at the next use";
    EXPECT_TRUE(cache.find(file(0), 16, 16));
    EXPECT_EQ(cache.spareBytes(), 2 * thumbnailBytes);
    EXPECT_TRUE(cache.find(file(3), 16, 16));
    EXPECT_FALSE(cache.find(file(1), 16, 16));
    EXPECT_FALSE(cache.find(file(2), 16, 16));
}

TEST(ThumbnailCache, ANewerFileOfAPictureReplacesTheOlderOne)
{
    ThumbnailCache cache(8 * thumbnailBytes);
    cache.keep(file(0, 1), 16, 16, thumbnail());
    auto newer = thumbnail();
    cache.keep(file(0, 2), 16, 16, newer);
    EXPECT_FALSE(cache.find(file(0, 1), 16, 16));
    EXPECT_EQ(cache.find(file(0, 2), 16, 16), newer);
    EXPECT_EQ(cache.spareBytes(), 0u) << "the older one is gone, the newer one held here";
}

TEST(ThumbnailCache, TheThumbnailJustMadeStaysEvenPastTheBudget)
{
    ThumbnailCache cache(thumbnailBytes / 2);
    cache.keep(file(0), 16, 16, thumbnail());
    EXPECT_TRUE(cache.find(file(0), 16, 16));
}
