#pragma once
// Keeps the child's saved work with its page when a new version of the book moves pages.
//
// Saved work is named by the page's place in the book (category title + index, see
// DataManager), so a page that moves to another place, or leaves the book, would otherwise hand
// its colouring to whichever page takes its place. The bundle resource "PageMoves.json" lists,
// for every version of the book after the first, where each moved page went:
//   { "version": 3, "versions": [ { "version": 2, "moves": [
//       { "from": { "category": "Food", "index": 4 }, "to": { "category": "Food", "index": 2 },
//         "name": "Ice lolly" },
//       { "from": { "category": "Animals", "index": 10 }, "to": null, "name": "Rooster" } ] } ] }
// Indexes are positions in the category, from 0; the moves of one version happen at once, so
// two pages may swap places. A page with no "to" left the book: its saved work is set aside in
// the folder "Pages no longer in the book" inside the documents folder, named after the page
// ("Rooster.png", "Rooster thumb.png", "Rooster@2x.png", ...), where a parent can find it. It is
// never deleted.
//
// The documents folder records the version of the book its saved work is laid out for in
// ".book-version" (no such file: the first version). Each newer version is applied in turn, in
// two phases through a staging folder ".page-moves-<version>": first every moving file goes
// into the staging folder under its new name (so swaps and chains need no order), then, once a
// durable "staged" mark says all of them are there, each comes out into the documents folder,
// and the version is recorded. A launch killed at any point finishes the job the next time, and
// a version already recorded is never applied again. A file already sitting where a moved page
// arrives is set aside rather than overwritten.
//
// Only the run holding the documents folder's lock may apply moves, before anything reads saved
// work.

#include "platform/foundation/Json.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace content {

struct PagePlace {
    std::string category;
    std::int64_t index = 0;
    bool operator==(const PagePlace&) const = default;
};

struct PageMove {
    PagePlace from;
    std::optional<PagePlace> to; // nothing: the page left the book
    std::string name;            // what the page shows, naming its work when it is set aside
};

struct BookVersion {
    int version = 1;
    std::vector<PageMove> moves;
};

class PageMoves {
public:
    static constexpr const char* setAsideFolderName = "Pages no longer in the book";
    static constexpr const char* versionFileName = ".book-version";

    // The versions of a moves document in ascending order; entries it cannot read are skipped.
    static std::vector<BookVersion> parse(const foundation::Json& document);
    // The versions of the main bundle's "PageMoves.json"; none when it is missing.
    static std::vector<BookVersion> fromBundle();

    struct Outcome {
        int version = 1;  // the version the folder's saved work is laid out for afterwards
        int moved = 0;    // files renamed to their page's new place
        int setAside = 0; // files put in the set-aside folder
        bool ok = true;   // false when a file could not be moved; the next launch tries again
    };
    // Brings the saved work in `folder` up to the newest of `versions`, as described above.
    // `steps`, when given, stops the work as a kill would after that many renames and durable
    // writes, so that tests can interrupt a launch at every point.
    static Outcome apply(const std::string& folder, const std::vector<BookVersion>& versions,
                         std::optional<int> steps = std::nullopt);

    // The version recorded in `folder`: 1 when there is no record, nothing when the record
    // cannot be read (then nothing is moved, rather than moving files by a guess).
    static std::optional<int> recordedVersion(const std::string& folder);
};

} // namespace content
