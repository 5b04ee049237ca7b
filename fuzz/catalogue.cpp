// Content.json as DataManager reads it: every category and picture is looked up, named and
// located in the documents folder, as the gallery does when it fills its pages.
#include "FuzzFolder.hpp"

#include "content/DataManager.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/FileSystem.hpp"

#include <algorithm>
#include <cstdint>

using content::DataManager;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using foundation::FileSystem;
    const std::string& folder = fuzz::scratchFolder();
    FileSystem::setDocumentsDirectory(folder + "/documents");
    foundation::Bundle::setMainPath(folder);
    if (!fuzz::writeInput(folder + "/Content.json", data, size))
        return 0;
    DataManager store;
    const std::int64_t categories = std::min<std::int64_t>(store.categoriesCount(), 8);
    for (std::int64_t c = -1; c <= categories; ++c) {
        store.categoryTitle(c);
        const std::int64_t images = std::min<std::int64_t>(store.imagesCount(c), 8);
        for (std::int64_t i = -1; i <= images; ++i) {
            store.bigImageName(c, i);
            store.thumbnailImage(c, i);
            store.selectedCategoryIndex = c;
            store.selectedImageIndex = i;
            store.isNewImage();
            store.savedImagePath();
        }
    }
    return 0;
}
