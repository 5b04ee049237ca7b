#include "content/PageMoves.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/FileSystem.hpp"
#include "platform/foundation/Log.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>

namespace content {

using foundation::FileSystem;

namespace {

constexpr const char* stagedMarkName = "staged";

std::optional<PagePlace> placeFrom(const foundation::Json& json)
{
    if (!json.isObject() || !json["index"].isNumber())
        return std::nullopt;
    PagePlace place{json["category"].text(), static_cast<std::int64_t>(json["index"].number())};
    if (place.category.empty() || place.index < 0)
        return std::nullopt;
    return place;
}

// The first part of the names of a page's saved files, as DataManager names them.
std::string stemOf(const PagePlace& place)
{
    return place.category + std::to_string(place.index);
}

// What follows a page's stem in the name of one of its saved files: "thumb" for the thumbnail,
// then the density ("@2x"), then ".png". Nothing when `entry` is not a file of that page; since
// category titles never end in a digit, "Animals1" does not claim "Animals12.png".
std::optional<std::string> savedFileTail(const std::string& entry, const std::string& stem)
{
    if (entry.size() <= stem.size() || entry.compare(0, stem.size(), stem) != 0)
        return std::nullopt;
    std::string_view rest(entry);
    rest.remove_prefix(stem.size());
    const std::string tail(rest);
    if (rest.starts_with("thumb"))
        rest.remove_prefix(5);
    if (rest.starts_with("@")) {
        std::size_t digits = 1;
        while (digits < rest.size() && std::isdigit(static_cast<unsigned char>(rest[digits])))
            ++digits;
        if (digits == 1 || digits >= rest.size() || rest[digits] != 'x')
            return std::nullopt;
        rest.remove_prefix(digits + 1);
    }
    if (rest != ".png")
        return std::nullopt;
    return tail;
}

// A name a parent can read for a page's file in the set-aside folder: the page's name, " thumb"
// for the thumbnail, then the density and ".png".
std::string readableName(const std::string& pageName, const PagePlace& from, const std::string& tail)
{
    // The name comes from the bundle; one that could leave the folder or hide is not used.
    bool usable = !pageName.empty() && pageName.front() != '.' && pageName.find('/') == std::string::npos
        && pageName.find('\0') == std::string::npos;
    std::string name = usable ? pageName : from.category + " " + std::to_string(from.index + 1);
    std::string_view rest(tail);
    if (rest.starts_with("thumb")) {
        name += " thumb";
        rest.remove_prefix(5);
    }
    return name + std::string(rest);
}

// The first of "Rooster.png", "Rooster 2.png", ... that is free in `folder`.
std::string freeName(const std::string& folder, const std::string& name)
{
    auto dot = name.rfind('.');
    const std::string base = dot == std::string::npos ? name : name.substr(0, dot);
    const std::string extension = dot == std::string::npos ? "" : name.substr(dot);
    std::string candidate = name;
    for (int n = 2; FileSystem::exists(FileSystem::join(folder, candidate)); ++n)
        candidate = base + " " + std::to_string(n) + extension;
    return candidate;
}

class VersionApplier {
public:
    VersionApplier(const std::string& folder, PageMoves::Outcome& outcome, std::optional<int> steps)
        : folder_(folder), setAside_(FileSystem::join(folder, PageMoves::setAsideFolderName)), outcome_(outcome),
          steps_(steps)
    {
    }

    // False once the given number of steps is used up: the work stops there, as if killed.
    bool step()
    {
        if (!steps_)
            return true;
        if (*steps_ <= 0) {
            outcome_.ok = false;
            return false;
        }
        --*steps_;
        return true;
    }

    bool writeDurably(const std::string& path, const std::string& text)
    {
        if (!step())
            return false;
        std::string error;
        return FileSystem::writeAtomically(path, text, &error) || fail(error);
    }

    static std::string stagingFolder(const std::string& folder, int version)
    {
        return FileSystem::join(folder, ".page-moves-" + std::to_string(version));
    }

    // Every file of a moving page into the staging folder under its new name, or into the
    // set-aside folder when its page left the book; durable once the staged mark is written.
    bool stage(const BookVersion& version)
    {
        const std::string staging = stagingFolder(folder_, version.version);
        std::string error;
        if (!FileSystem::createDirectories(staging, 0700, &error))
            return fail(error);
        auto entries = FileSystem::listDirectory(folder_, &error);
        if (!entries)
            return fail(error);
        for (const auto& entry : *entries) {
            const std::string path = FileSystem::join(folder_, entry);
            if (FileSystem::isDirectory(path))
                continue;
            for (const auto& move : version.moves) {
                auto tail = savedFileTail(entry, stemOf(move.from));
                if (!tail)
                    continue;
                const std::string target = move.to ? FileSystem::join(staging, stemOf(*move.to) + *tail) : "";
                // Two moves to one place cannot both win: the later one is kept aside, not lost.
                if (!move.to || FileSystem::exists(target)) {
                    if (!putAside(path, readableName(move.name, move.from, *tail)))
                        return false;
                } else if (!renameTo(path, target)) {
                    return false;
                }
                break;
            }
        }
        if (!FileSystem::flushFolder(staging, &error) || !FileSystem::flushFolder(folder_, &error)
            || (FileSystem::isDirectory(setAside_) && !FileSystem::flushFolder(setAside_, &error)))
            return fail(error);
        return writeDurably(FileSystem::join(staging, stagedMarkName), "staged\n");
    }

    // Every staged file out into the documents folder; whatever sits at its name already is set
    // aside first. Then the staging folder goes.
    bool unstage(int version)
    {
        const std::string staging = stagingFolder(folder_, version);
        std::string error;
        auto entries = FileSystem::listDirectory(staging, &error);
        if (!entries)
            return fail(error);
        for (const auto& entry : *entries) {
            // The mark, and any leftover of an interrupted write of it, are not saved work.
            if (entry == stagedMarkName || entry.starts_with("."))
                continue;
            const std::string target = FileSystem::join(folder_, entry);
            if (FileSystem::exists(target) && !putAside(target, entry))
                return false;
            if (!renameTo(FileSystem::join(staging, entry), target))
                return false;
            ++outcome_.moved;
        }
        if (!FileSystem::flushFolder(folder_, &error)
            || (FileSystem::isDirectory(setAside_) && !FileSystem::flushFolder(setAside_, &error)))
            return fail(error);
        return true;
    }

    // Removes an emptied staging folder: its mark and leftovers of writing it.
    void removeStaging(int version)
    {
        const std::string staging = stagingFolder(folder_, version);
        if (auto entries = FileSystem::listDirectory(staging)) {
            for (const auto& entry : *entries)
                if (entry == stagedMarkName || entry.starts_with("."))
                    FileSystem::remove(FileSystem::join(staging, entry));
        }
        std::string error;
        if (!FileSystem::remove(staging, &error))
            foundation::log("Page moves: " + error);
    }

private:
    bool putAside(const std::string& path, const std::string& name)
    {
        std::string error;
        if (!FileSystem::createDirectories(setAside_, 0755, &error))
            return fail(error);
        if (!renameTo(path, FileSystem::join(setAside_, freeName(setAside_, name))))
            return false;
        ++outcome_.setAside;
        return true;
    }

    bool renameTo(const std::string& from, const std::string& to)
    {
        // Plain renames: each phase flushes its folders once at its end, before its mark.
        if (!step())
            return false;
        if (std::rename(from.c_str(), to.c_str()) != 0)
            return fail("cannot move " + from + " to " + to);
        return true;
    }

    bool fail(const std::string& error)
    {
        foundation::log("Page moves: " + error + "; saved work will be moved at the next launch");
        outcome_.ok = false;
        return false;
    }

    std::string folder_, setAside_;
    PageMoves::Outcome& outcome_;
    std::optional<int> steps_;
};

} // namespace

std::vector<BookVersion> PageMoves::parse(const foundation::Json& document)
{
    std::vector<BookVersion> versions;
    const auto list = document["versions"];
    for (std::size_t i = 0; i < list.count(); ++i) {
        const auto entry = list[i];
        if (!entry["version"].isNumber() || entry["version"].number() < 2)
            continue;
        BookVersion version{static_cast<int>(entry["version"].number()), {}};
        const auto moves = entry["moves"];
        for (std::size_t j = 0; j < moves.count(); ++j) {
            auto from = placeFrom(moves[j]["from"]);
            if (!from)
                continue;
            version.moves.push_back({*from, placeFrom(moves[j]["to"]), moves[j]["name"].text()});
        }
        versions.push_back(std::move(version));
    }
    std::stable_sort(versions.begin(), versions.end(),
                     [](const BookVersion& a, const BookVersion& b) { return a.version < b.version; });
    return versions;
}

std::vector<BookVersion> PageMoves::fromBundle()
{
    auto path = foundation::Bundle::main().pathForResource("PageMoves", "json");
    if (!path)
        return {};
    auto text = FileSystem::readText(*path);
    return text ? parse(foundation::Json::parse(*text)) : std::vector<BookVersion>{};
}

std::optional<int> PageMoves::recordedVersion(const std::string& folder)
{
    const std::string path = FileSystem::join(folder, versionFileName);
    if (!FileSystem::exists(path))
        return 1;
    auto text = FileSystem::readText(path);
    if (!text)
        return std::nullopt;
    int version = 0;
    const char* end = text->data() + text->size();
    auto [next, error] = std::from_chars(text->data(), end, version);
    if (error != std::errc() || version < 1 || (next != end && *next != '\n'))
        return std::nullopt;
    return version;
}

PageMoves::Outcome PageMoves::apply(const std::string& folder, const std::vector<BookVersion>& versions,
                                    std::optional<int> steps)
{
    Outcome outcome;
    auto recorded = recordedVersion(folder);
    if (!recorded) {
        foundation::log("Page moves: cannot read " + FileSystem::join(folder, versionFileName)
                        + "; saved work left where it is");
        outcome.ok = false;
        return outcome;
    }
    outcome.version = *recorded;
    VersionApplier applier(folder, outcome, steps);
    for (const auto& version : versions) {
        const std::string staging = VersionApplier::stagingFolder(folder, version.version);
        if (version.version <= outcome.version) {
            // Left over from a launch stopped after recording the version: nothing is staged.
            if (FileSystem::isDirectory(staging) && applier.unstage(version.version))
                applier.removeStaging(version.version);
            continue;
        }
        // Once the staged mark is written every moving file is in the staging folder, and the
        // documents folder's own names may already hold pages that arrived; staging again
        // would move those a second time.
        if (!FileSystem::exists(FileSystem::join(staging, stagedMarkName)) && !applier.stage(version))
            return outcome;
        if (!applier.unstage(version.version))
            return outcome;
        if (!applier.writeDurably(FileSystem::join(folder, versionFileName), std::to_string(version.version) + "\n"))
            return outcome;
        outcome.version = version.version;
        applier.removeStaging(version.version);
    }
    return outcome;
}

} // namespace content
