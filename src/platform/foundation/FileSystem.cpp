/*
 * Wraps the POSIX file calls and decides where documents and temporary files go. The chosen
 * folders are shared state behind one mutex and are worked out when first asked for. Whole-file
 * and partial reads both open through openRegularFile and collect bytes through readUpTo, which
 * bounds their size. Atomic writes take two steps: writeTemporary leaves a flushed file beside the
 * target, then commitTemporary renames it into place and flushes the folder. Failures come back as
 * false or an empty optional, with a message where the caller passed a string for it.
 */
#include "platform/foundation/FileSystem.hpp"

#include "platform/foundation/Log.hpp"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace foundation {

namespace {

// Guards the folder settings below. It stays locked while folders are worked out and created, so
// the helpers called meanwhile must not call the functions that lock it again.
std::mutex folderMutex;
std::string documentsFolder;
// The folder given for temporary files, and the private folder made from it once asked for.
std::string temporaryParent;
std::string temporaryFolder;
// Kept apart from temporaryFolder because an empty folder is also a valid result, meaning none
// could be made. Without the flag, each request would repeat the search and its log line.
bool temporaryResolved = false;

// Takes the error number as an argument so that a caller can save errno before its clean-up calls
// change it.
void setError(std::string* error, const std::string& what, int err)
{
    if (error)
        *error = what + ": " + std::generic_category().message(err);
}

std::string envOr(const char* name, const std::string& fallback)
{
    const char* v = std::getenv(name);
    return v && *v ? std::string(v) : fallback;
}

std::string defaultDocuments()
{
    return FileSystem::defaultDocumentsDirectory().value_or("");
}

std::string systemTemporary()
{
    return envOr("TMPDIR", "/tmp");
}

// A folder we made ourselves: a real folder (not a link), owned by us, that nobody else can
// write into or read from.
bool isPrivateFolderOfOurs(const std::string& path)
{
    struct stat st {};
    // lstat does not follow a link, so a link to a folder fails the type test. The mask 0077
    // covers every group and other permission bit: mode 0700 passes, 0750 does not.
    return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 0077) == 0;
}

// `parent`/`name` when it is, or can be made into, a private folder of ours; otherwise a fresh
// `parent`/`name`.XXXXXX. An existing entry that is not ours is never changed, only passed by.
std::optional<std::string> privateFolderIn(const std::string& parent, const std::string& name)
{
    if (parent.empty())
        return std::nullopt;
    std::string path = FileSystem::join(parent, name);
    // An entry that already exists may be ours from an earlier run, so EEXIST is no failure yet;
    // the check that follows decides.
    if ((mkdir(path.c_str(), 0700) == 0 || errno == EEXIST) && isPrivateFolderOfOurs(path))
        return path;
    std::string pattern = path + ".XXXXXX";
    // mkdtemp writes the final name over the X characters, so it needs a writable buffer ending in
    // a null byte. It makes the folder with mode 0700.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()))
        return std::string(buffer.data());
    return std::nullopt;
}

// The private folder for snapshots, in the order: inside the folder we were given, the
// per-user runtime folder, the system's temporary folder.
std::string resolveTemporary(const std::string& given)
{
    std::string preferred;
    std::optional<std::string> found;
    if (!given.empty()) {
        // The result is not needed: if the folder cannot be made, privateFolderIn finds nothing
        // and the search goes on to the system's folder.
        FileSystem::createDirectories(given, 0700);
        preferred = FileSystem::join(given, "paintpot-snapshots");
        found = privateFolderIn(given, "paintpot-snapshots");
    } else if (std::string runtime = FileSystem::xdgDirectory("XDG_RUNTIME_DIR"); !runtime.empty()) {
        preferred = FileSystem::join(runtime, "paintpot");
        found = privateFolderIn(runtime, "paintpot");
    }
    const std::string perUser = "paintpot-" + std::to_string(getuid());
    // Only the messages below use preferred; with neither a given nor a runtime folder, the
    // per-user name is the expected one.
    if (preferred.empty())
        preferred = FileSystem::join(systemTemporary(), perUser);
    if (!found)
        found = privateFolderIn(systemTemporary(), perUser);
    // When the system's folder is /tmp itself, this would only repeat the attempt above.
    if (!found && systemTemporary() != "/tmp")
        found = privateFolderIn("/tmp", perUser);
    if (!found) {
        foundation::log("No private temporary folder can be made (tried " + preferred + "); undo is not available");
        return {};
    }
    // This is also reached when the preferred name was taken and a fresh one with a random ending
    // was made beside it.
    if (*found != preferred)
        log("The temporary folder " + preferred + " is not a private folder of ours; using " + *found);
    return *found;
}

// Opens a regular file for reading. The type is checked before opening, so no device is ever
// opened, and again on the open file, which was opened without blocking so that a FIFO put in
// its place in between cannot hang us.
int openRegularFile(const std::string& path, struct stat& st, std::string* error)
{
    if (stat(path.c_str(), &st) != 0) {
        setError(error, "cannot open " + path, errno);
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        if (error)
            *error = "cannot read " + path + ": not a regular file";
        return -1;
    }
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        setError(error, "cannot open " + path, errno);
        return -1;
    }
    // Overwrites st with the details of the file actually opened, so the size the caller goes on
    // to use belongs to this descriptor and not to whatever the path named earlier.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        if (error)
            *error = "cannot read " + path + ": not a regular file";
        return -1;
    }
    return fd;
}

// Reads up to `limit` bytes; false on a read error.
bool readUpTo(int fd, std::size_t limit, std::vector<std::uint8_t>& data, int& err)
{
    std::uint8_t buffer[65536];
    while (data.size() < limit) {
        // Each read is cut to what is left of the limit, so data never grows past it: a limit of
        // 70000 allows 65536 bytes and then at most 4464.
        ssize_t n = read(fd, buffer, std::min(sizeof buffer, limit - data.size()));
        if (n < 0) {
            // A signal arrived before any byte was read; nothing is lost, so the read is tried
            // again.
            if (errno == EINTR)
                continue;
            err = errno;
            return false;
        }
        if (n == 0)
            break;
        data.insert(data.end(), buffer, buffer + n);
    }
    return true;
}

} // namespace

std::string FileSystem::documentsDirectory()
{
    std::lock_guard lock(folderMutex);
    if (documentsFolder.empty())
        documentsFolder = defaultDocuments();
    // Done on each call, so a folder deleted while the program runs is made again. An empty path
    // means that no default could be found.
    if (!documentsFolder.empty())
        createDirectories(documentsFolder, 0755);
    return documentsFolder;
}

// $XDG_DATA_HOME wins over HOME. With only HOME=/home/u the result is
// /home/u/.local/share/paintpot. This only names the folder and does not create it.
std::optional<std::string> FileSystem::defaultDocumentsDirectory(std::string* error)
{
    if (std::string data = xdgDirectory("XDG_DATA_HOME"); !data.empty())
        return join(data, "paintpot");
    // HOME is not an XDG variable, but a relative one would name a folder that moves with the
    // current folder just the same.
    const std::string home = envOr("HOME", "");
    if (home.empty() || home[0] != '/') {
        if (error)
            *error = "no folder for the saved pictures: HOME is not set to a folder (set HOME or XDG_DATA_HOME, "
                     "or give --documents FOLDER)";
        return std::nullopt;
    }
    return join(home, ".local/share/paintpot");
}

std::string FileSystem::xdgDirectory(const char* variable)
{
    const std::string value = envOr(variable, "");
    return !value.empty() && value[0] == '/' ? value : std::string();
}

unsigned FileSystem::fileCreationMask()
{
    // umask() can only be read by setting it, which races with threads creating files.
    if (auto text = readText("/proc/self/status")) {
        // The newline in the pattern ties the match to the start of a line. The pattern is 7
        // characters long, hence the offset below, and strtoul skips the blank before the octal
        // digits.
        const auto at = text->find("\nUmask:");
        if (at != std::string::npos)
            return unsigned(std::strtoul(text->c_str() + at + 7, nullptr, 8)) & 0777;
    }
    // Assumed when the status file cannot be read or has no such line.
    return 022;
}

void FileSystem::setDocumentsDirectory(const std::string& path)
{
    std::lock_guard lock(folderMutex);
    documentsFolder = path;
}

std::string FileSystem::temporaryDirectory()
{
    std::lock_guard lock(folderMutex);
    if (!temporaryResolved) {
        temporaryFolder = resolveTemporary(temporaryParent);
        temporaryResolved = true;
    }
    return temporaryFolder;
}

void FileSystem::setTemporaryDirectory(const std::string& path)
{
    std::lock_guard lock(folderMutex);
    temporaryParent = path;
    // Forgets the resolved folder, so the next temporaryDirectory() searches again from the new
    // parent. A folder already made on disk stays there.
    temporaryFolder.clear();
    temporaryResolved = false;
}

void FileSystem::useOwnTemporaryFolder(const std::string& path)
{
    std::lock_guard lock(folderMutex);
    temporaryFolder = path;
    // Marks the path as final: temporaryDirectory() returns it as given and neither creates it nor
    // makes a private folder inside it.
    temporaryResolved = true;
}

// Adds a slash only where one is missing: "/" and "a" give "/a". An empty folder leaves the name
// relative to the current folder. A name starting with a slash gets no special treatment.
std::string FileSystem::join(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    if (folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

bool FileSystem::exists(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

std::optional<std::int64_t> FileSystem::modificationTime(const std::string& path)
{
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        return std::nullopt;
    // Nanoseconds since the epoch, so two changes within one second can still differ. Present-day
    // times are near 1.8e18, well below the 64-bit limit of about 9.2e18.
    return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
}

bool FileSystem::isDirectory(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<std::vector<std::uint8_t>> FileSystem::readFile(const std::string& path, std::string* error,
                                                              std::size_t maxBytes)
{
    struct stat st {};
    int fd = openRegularFile(path, st, error);
    if (fd < 0)
        return std::nullopt;
    // Turns away a file that is too large before any memory is reserved for it.
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes) {
        close(fd);
        if (error)
            *error = "cannot read " + path + ": larger than " + std::to_string(maxBytes) + " bytes";
        return std::nullopt;
    }
    std::vector<std::uint8_t> data;
    // The size is only a hint for the reservation. Files under /proc report 0 bytes yet have
    // content, and reading goes on until the end or the cap.
    data.reserve(static_cast<std::size_t>(st.st_size));
    int err = 0;
    // One byte past the cap tells a file that grew while it was read.
    bool ok = readUpTo(fd, maxBytes + 1, data, err);
    close(fd);
    if (!ok) {
        setError(error, "cannot read " + path, err);
        return std::nullopt;
    }
    if (data.size() > maxBytes) {
        if (error)
            *error = "cannot read " + path + ": larger than " + std::to_string(maxBytes) + " bytes";
        return std::nullopt;
    }
    return data;
}

std::optional<std::string> FileSystem::readText(const std::string& path, std::string* error, std::size_t maxBytes)
{
    auto data = readFile(path, error, maxBytes);
    if (!data)
        return std::nullopt;
    return std::string(data->begin(), data->end());
}

// A file shorter than count gives all its bytes, so callers must check the size of the result.
std::optional<std::vector<std::uint8_t>> FileSystem::readStart(const std::string& path, std::size_t count)
{
    struct stat st {};
    int fd = openRegularFile(path, st, nullptr);
    if (fd < 0)
        return std::nullopt;
    std::vector<std::uint8_t> data;
    int err = 0;
    bool ok = readUpTo(fd, count, data, err);
    close(fd);
    if (!ok)
        return std::nullopt;
    return data;
}

bool FileSystem::isRegularFile(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Unlike isRegularFile, this does not follow links: a link to a regular file is refused, whoever
// owns it.
bool FileSystem::isOwnRegularFile(const std::string& path)
{
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == getuid();
}

bool FileSystem::isInterruptedWriteName(const std::string& entry)
{
    // "." + name + "." + six letters or digits from mkstemp, where name ends in ".png".
    constexpr std::size_t tail = 7;
    // The shortest match has 13 characters, such as ".a.png.Ab12Cd". Testing the length first also
    // keeps the index subtractions from wrapping below zero.
    if (entry.size() < 1 + 5 + tail || entry[0] != '.' || entry[entry.size() - tail] != '.')
        return false;
    for (std::size_t i = entry.size() - 6; i < entry.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(entry[i])))
            return false;
    std::string name = entry.substr(1, entry.size() - 1 - tail);
    return name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0;
}

// A write in progress has the same kind of name as an interrupted one, so this must not run while
// something is writing into the folder.
int FileSystem::removeInterruptedWrites(const std::string& folder)
{
    auto names = listDirectory(folder);
    if (!names)
        return 0;
    int removed = 0;
    for (const std::string& name : *names) {
        if (!isInterruptedWriteName(name))
            continue;
        const std::string path = join(folder, name);
        struct stat st {};
        // lstat keeps links out of the removal, and a file that cannot be unlinked is just not
        // counted.
        if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == getuid() && unlink(path.c_str()) == 0)
            ++removed;
    }
    return removed;
}

namespace {

std::string folderOf(const std::string& path)
{
    auto slash = path.rfind('/');
    // "/d/a" gives "/d", "/a" gives "/" and "a" gives ".".
    return slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
}

// A rename is only durable once the folder holding it is flushed too.
bool syncFolder(const std::string& folder, int& err)
{
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        err = errno;
        return false;
    }
    bool ok = fsync(fd) == 0;
    // errno is saved before close, which may change it.
    err = ok ? 0 : errno;
    close(fd);
    return ok;
}

} // namespace

std::optional<std::string> FileSystem::writeTemporary(const std::string& path, std::span<const std::uint8_t> data,
                                                      std::string* error, unsigned mode)
{
    const std::string folder = folderOf(path);
    auto slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // The temporary file sits in the target's own folder because rename cannot cross file systems.
    // "/d/a.png" becomes "/d/.a.png.XXXXXX", the form isInterruptedWriteName recognises, so a
    // change here needs one there.
    std::string temp = join(folder, "." + name + ".XXXXXX");
    std::vector<char> pattern(temp.begin(), temp.end());
    pattern.push_back('\0');
    int fd = mkstemp(pattern.data());
    if (fd < 0) {
        setError(error, "cannot write " + path, errno);
        return std::nullopt;
    }
    // mkstemp creates the file readable and writable by its owner only. fchmod ignores the
    // process's umask, so the caller's mode is applied exactly.
    fchmod(fd, mode & 0777);
    size_t written = 0;
    // write may take fewer bytes than offered, so the loop goes on from where it stopped.
    while (written < data.size()) {
        ssize_t n = write(fd, data.data() + written, data.size() - written);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            int err = errno;
            close(fd);
            unlink(pattern.data());
            setError(error, "cannot write " + path, err);
            return std::nullopt;
        }
        written += static_cast<size_t>(n);
    }
    // The content must reach the disk before the rename, or a power cut could leave the final name
    // on a file with missing data. close is checked too, as some file systems report a failed
    // write only there.
    if (fsync(fd) != 0 || close(fd) != 0) {
        int err = errno;
        unlink(pattern.data());
        setError(error, "cannot write " + path, err);
        return std::nullopt;
    }
    // The file now belongs to the caller, who has to commit it or delete it.
    return std::string(pattern.data());
}

bool FileSystem::renameDurably(const std::string& from, const std::string& to, std::string* error)
{
    // Replaces an existing target in one step, so a reader sees either the old file or the new
    // one.
    if (rename(from.c_str(), to.c_str()) != 0) {
        setError(error, "cannot write " + to, errno);
        return false;
    }
    int err = 0;
    if (!syncFolder(folderOf(to), err)) {
        // The new content is in place; only its survival of a power cut is in doubt.
        setError(error, "cannot flush the folder of " + to, err);
        return false;
    }
    return true;
}

bool FileSystem::flushFolder(const std::string& folder, std::string* error)
{
    int err = 0;
    if (syncFolder(folder, err))
        return true;
    setError(error, "cannot flush " + folder, err);
    return false;
}

bool FileSystem::commitTemporary(const std::string& temporary, const std::string& path, std::string* error)
{
    if (renameDurably(temporary, path, error))
        return true;
    // Removes the temporary file after a failed rename. If only the flush failed, that name is
    // already gone and the target holds the new content, so false does not prove that the old
    // content is still there.
    unlink(temporary.c_str());
    return false;
}

bool FileSystem::writeAtomically(const std::string& path, std::span<const std::uint8_t> data, std::string* error,
                                 unsigned mode)
{
    auto temporary = writeTemporary(path, data, error, mode);
    // When the first step fails, its error is already set and the commit is skipped.
    return temporary && commitTemporary(*temporary, path, error);
}

bool FileSystem::writeAtomically(const std::string& path, const std::string& text, std::string* error)
{
    return writeAtomically(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), error);
}

bool FileSystem::remove(const std::string& path, std::string* error)
{
    // The leading colons select the C library function, not this method. It also removes an empty
    // folder, and a missing path is an error.
    if (::remove(path.c_str()) != 0) {
        setError(error, "cannot remove " + path, errno);
        return false;
    }
    return true;
}

std::optional<std::vector<std::string>> FileSystem::listDirectory(const std::string& path, std::string* error)
{
    DIR* dir = opendir(path.c_str());
    if (!dir) {
        setError(error, "cannot list " + path, errno);
        return std::nullopt;
    }
    std::vector<std::string> names;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(std::move(name));
    }
    closedir(dir);
    // readdir promises no order, so sorting gives the same list for the same content.
    std::sort(names.begin(), names.end());
    return names;
}

bool FileSystem::createDirectories(const std::string& path, unsigned mode, std::string* error)
{
    if (path.empty())
        return false;
    std::string partial;
    size_t pos = 0;
    while (pos != std::string::npos) {
        // Searching from pos + 1 steps over a leading slash: "/a/b" makes "/a" and then "/a/b".
        // The last round finds no slash and takes the whole path.
        pos = path.find('/', pos + 1);
        partial = path.substr(0, pos);
        if (partial.empty())
            continue;
        // A folder that already exists is passed over and keeps its permissions; mode applies only
        // to new ones, less the umask.
        if (mkdir(partial.c_str(), mode) != 0 && errno != EEXIST) {
            setError(error, "cannot create " + partial, errno);
            return false;
        }
    }
    // mkdir reports EEXIST for a plain file as well, so only this check shows that the path ended
    // up as a folder.
    if (!isDirectory(path)) {
        setError(error, "cannot create " + path, ENOTDIR);
        return false;
    }
    return true;
}

} // namespace foundation
