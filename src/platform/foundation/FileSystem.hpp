#pragma once
// Files and folders: the documents and temporary folders, reads, atomic writes, removal, listing.
// Operations that can fail return false or nothing and put a description of the error in
// `error` when it is given; they never throw.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace foundation {

class FileSystem {
public:
    // The folder for saved artwork and user palettes: $XDG_DATA_HOME/paintpot
    // (default ~/.local/share/paintpot), unless set. Created on first use. As the XDG base
    // directory rules say, a relative XDG_DATA_HOME is ignored; with no absolute HOME either
    // there is no default, and this is empty: the program refuses to start (see
    // defaultDocumentsDirectory), so nothing is ever written relative to the current folder.
    static std::string documentsDirectory();
    // The default documents folder, or nothing with the reason in `error`.
    static std::optional<std::string> defaultDocumentsDirectory(std::string* error = nullptr);
    // The value of an XDG base-directory variable, or "" when it is unset, empty or relative
    // (the rules say such a value is to be ignored).
    static std::string xdgDirectory(const char* variable);
    static void setDocumentsDirectory(const std::string& path);

    // The app's private temporary folder, made by the app itself with mode 0700:
    // $XDG_RUNTIME_DIR/paintpot or ${TMPDIR:-/tmp}/paintpot-<uid>, or "paintpot-snapshots"
    // inside the folder given to setTemporaryDirectory. An existing folder is used only when it
    // is a real folder of ours that nobody else can write into; its mode is never changed.
    // Anything else (another user's folder, a link, a file, a folder open to others) is left
    // alone and a fresh private folder is made beside it, or in ${TMPDIR:-/tmp}; never a stop.
    // Empty only when no private folder could be made at all (logged once).
    static std::string temporaryDirectory();
    // The folder in which the private temporary folder is made; it may be any folder, even the
    // documents folder, since only the app's own folder inside it is ever written or cleared.
    static void setTemporaryDirectory(const std::string& path);
    // Makes `path`, a private folder of this run's inside the one above (see SnapshotFolder),
    // the temporary folder from now on.
    static void useOwnTemporaryFolder(const std::string& path);

    // Joins a folder and a name with one slash.
    static std::string join(const std::string& folder, const std::string& name);

    static bool exists(const std::string& path);
    static bool isDirectory(const std::string& path);
    // When the file was last written, in nanoseconds since the epoch; nothing when it is absent.
    static std::optional<std::int64_t> modificationTime(const std::string& path);
    // Size caps by what a file is for: the whole file is refused when it is larger.
    static constexpr std::size_t maxTextBytes = std::size_t(4) << 20;      // JSON, scripts
    static constexpr std::size_t maxResourceBytes = std::size_t(64) << 20; // sounds, fonts
    // Reads a regular file of at most `maxBytes`. The file is opened without blocking and its
    // type checked first, so a FIFO, a device or a folder in its place counts as unreadable
    // instead of hanging or filling memory.
    static std::optional<std::vector<std::uint8_t>> readFile(const std::string& path, std::string* error = nullptr,
                                                             std::size_t maxBytes = maxResourceBytes);
    static std::optional<std::string> readText(const std::string& path, std::string* error = nullptr,
                                               std::size_t maxBytes = maxTextBytes);
    // The first `count` bytes of a regular file (fewer when it is shorter), under the same rules.
    static std::optional<std::vector<std::uint8_t>> readStart(const std::string& path, std::size_t count);
    // True when the path is a regular file (links followed).
    static bool isRegularFile(const std::string& path);
    // True when the path itself (not a link's target) is a regular file owned by this user.
    static bool isOwnRegularFile(const std::string& path);

    // Writes a temporary file in the same folder, flushes it and renames it over `path`, then
    // flushes the folder, so the path holds either the old or the complete new content, also
    // after a power cut. The file gets `mode`; it is never more open than that while it is
    // written (the temporary file is made private).
    static bool writeAtomically(const std::string& path, std::span<const std::uint8_t> data,
                                std::string* error = nullptr, unsigned mode = 0644);
    // The process's file-creation mask (umask), read without changing it; 022 when unknown.
    static unsigned fileCreationMask();
    static bool writeAtomically(const std::string& path, const std::string& text, std::string* error = nullptr);

    // The two halves of writeAtomically, for files that must change together: the complete,
    // flushed temporary file (".<name>.XXXXXX" beside `path`) is returned, and put in place later.
    static std::optional<std::string> writeTemporary(const std::string& path, std::span<const std::uint8_t> data,
                                                     std::string* error = nullptr, unsigned mode = 0644);
    // Renames a temporary file over `path` and flushes the folder; the temporary file is removed
    // when that fails.
    static bool commitTemporary(const std::string& temporary, const std::string& path, std::string* error = nullptr);
    // Renames `from` over `to` in the same folder and flushes the folder.
    static bool renameDurably(const std::string& from, const std::string& to, std::string* error = nullptr);
    // Flushes a folder's entries, so renames into or out of it survive a power cut.
    static bool flushFolder(const std::string& folder, std::string* error = nullptr);

    // Removes the leftovers of atomic writes that were interrupted (".<name>.png.XXXXXX" regular
    // files) from a folder, and nothing else; returns how many went.
    static int removeInterruptedWrites(const std::string& folder);
    // True for the temporary name writeAtomically gives a file called `name` ending in ".png".
    static bool isInterruptedWriteName(const std::string& entry);

    static bool remove(const std::string& path, std::string* error = nullptr);
    // Names of the entries of a folder (not "." or ".."), sorted.
    static std::optional<std::vector<std::string>> listDirectory(const std::string& path, std::string* error = nullptr);
    // Creates a folder and its parents with the given mode; true when it exists afterwards.
    static bool createDirectories(const std::string& path, unsigned mode = 0755, std::string* error = nullptr);
};

} // namespace foundation
