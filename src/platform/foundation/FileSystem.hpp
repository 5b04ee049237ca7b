#pragma once
// Files and folders: the documents and temporary folders, reads, atomic writes, removal, listing.
// Operations that can fail return false or nothing and put a description of the error in
// `error` when it is given; they never throw.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace foundation {

class FileSystem {
public:
    // The folder for saved artwork and user palettes: $XDG_DATA_HOME/paintpot
    // (default ~/.local/share/paintpot), unless set. Created on first use.
    static std::string documentsDirectory();
    static void setDocumentsDirectory(const std::string& path);

    // The app's private temporary folder (mode 0700): $XDG_RUNTIME_DIR/paintpot or
    // ${TMPDIR:-/tmp}/paintpot-<uid>, unless set. Because clearing it deletes everything in it,
    // a folder that is not owned by us or that others can write is refused (fatal).
    static std::string temporaryDirectory();
    static void setTemporaryDirectory(const std::string& path);

    // Joins a folder and a name with one slash.
    static std::string join(const std::string& folder, const std::string& name);

    static bool exists(const std::string& path);
    static bool isDirectory(const std::string& path);
    // When the file was last written, in nanoseconds since the epoch; nothing when it is absent.
    static std::optional<std::int64_t> modificationTime(const std::string& path);
    static std::optional<std::vector<std::uint8_t>> readFile(const std::string& path, std::string* error = nullptr);
    static std::optional<std::string> readText(const std::string& path, std::string* error = nullptr);

    // Writes a temporary file in the same folder, flushes it and renames it over `path`,
    // so the path holds either the old or the complete new content.
    static bool writeAtomically(const std::string& path, std::span<const std::uint8_t> data, std::string* error = nullptr);
    static bool writeAtomically(const std::string& path, const std::string& text, std::string* error = nullptr);

    static bool remove(const std::string& path, std::string* error = nullptr);
    // Names of the entries of a folder (not "." or ".."), sorted.
    static std::optional<std::vector<std::string>> listDirectory(const std::string& path, std::string* error = nullptr);
    // Creates a folder and its parents with the given mode; true when it exists afterwards.
    static bool createDirectories(const std::string& path, unsigned mode = 0755, std::string* error = nullptr);
};

} // namespace foundation
