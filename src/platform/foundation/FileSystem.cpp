#include "platform/foundation/FileSystem.hpp"

#include "platform/foundation/Log.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace foundation {

namespace {

std::mutex folderMutex;
std::string documentsFolder;
std::string temporaryFolder;

void setError(std::string* error, const std::string& what, int err)
{
    if (error)
        *error = what + ": " + std::strerror(err);
}

std::string envOr(const char* name, const std::string& fallback)
{
    const char* v = std::getenv(name);
    return v && *v ? std::string(v) : fallback;
}

std::string defaultDocuments()
{
    std::string data = envOr("XDG_DATA_HOME", "");
    if (data.empty())
        data = envOr("HOME", "/tmp") + "/.local/share";
    return data + "/paintpot";
}

std::string defaultTemporary()
{
    std::string runtime = envOr("XDG_RUNTIME_DIR", "");
    if (!runtime.empty())
        return runtime + "/paintpot";
    return envOr("TMPDIR", "/tmp") + "/paintpot-" + std::to_string(getuid());
}

// The temporary folder is emptied wholesale, so it must be a real folder of ours that nobody
// else can write into; anything else is refused rather than cleared.
void ensurePrivateFolder(const std::string& path)
{
    std::string error;
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) {
        if (!FileSystem::createDirectories(path, 0700, &error))
            fatal("cannot create the temporary folder " + error);
        if (lstat(path.c_str(), &st) != 0)
            fatal("cannot read the temporary folder " + path);
    }
    if (!S_ISDIR(st.st_mode))
        fatal("the temporary folder " + path + " is not a folder");
    if (st.st_uid != getuid())
        fatal("the temporary folder " + path + " belongs to another user");
    if (st.st_mode & 0077)
        chmod(path.c_str(), 0700);
}

} // namespace

std::string FileSystem::documentsDirectory()
{
    std::lock_guard lock(folderMutex);
    if (documentsFolder.empty())
        documentsFolder = defaultDocuments();
    createDirectories(documentsFolder, 0755);
    return documentsFolder;
}

void FileSystem::setDocumentsDirectory(const std::string& path)
{
    std::lock_guard lock(folderMutex);
    documentsFolder = path;
}

std::string FileSystem::temporaryDirectory()
{
    std::lock_guard lock(folderMutex);
    if (temporaryFolder.empty()) {
        temporaryFolder = defaultTemporary();
        ensurePrivateFolder(temporaryFolder);
    }
    return temporaryFolder;
}

void FileSystem::setTemporaryDirectory(const std::string& path)
{
    std::lock_guard lock(folderMutex);
    ensurePrivateFolder(path);
    temporaryFolder = path;
}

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
    return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
}

bool FileSystem::isDirectory(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<std::vector<std::uint8_t>> FileSystem::readFile(const std::string& path, std::string* error)
{
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        setError(error, "cannot open " + path, errno);
        return std::nullopt;
    }
    std::vector<std::uint8_t> data;
    struct stat st {};
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
        data.reserve(static_cast<size_t>(st.st_size));
    std::uint8_t buffer[65536];
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            setError(error, "cannot read " + path, errno);
            close(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        data.insert(data.end(), buffer, buffer + n);
    }
    close(fd);
    return data;
}

std::optional<std::string> FileSystem::readText(const std::string& path, std::string* error)
{
    auto data = readFile(path, error);
    if (!data)
        return std::nullopt;
    return std::string(data->begin(), data->end());
}

bool FileSystem::writeAtomically(const std::string& path, std::span<const std::uint8_t> data, std::string* error)
{
    auto slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string temp = join(folder, "." + name + ".XXXXXX");
    std::vector<char> pattern(temp.begin(), temp.end());
    pattern.push_back('\0');
    int fd = mkstemp(pattern.data());
    if (fd < 0) {
        setError(error, "cannot write " + path, errno);
        return false;
    }
    fchmod(fd, 0644);
    size_t written = 0;
    while (written < data.size()) {
        ssize_t n = write(fd, data.data() + written, data.size() - written);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            int err = errno;
            close(fd);
            unlink(pattern.data());
            setError(error, "cannot write " + path, err);
            return false;
        }
        written += static_cast<size_t>(n);
    }
    if (fsync(fd) != 0 || close(fd) != 0) {
        int err = errno;
        unlink(pattern.data());
        setError(error, "cannot write " + path, err);
        return false;
    }
    if (rename(pattern.data(), path.c_str()) != 0) {
        int err = errno;
        unlink(pattern.data());
        setError(error, "cannot write " + path, err);
        return false;
    }
    return true;
}

bool FileSystem::writeAtomically(const std::string& path, const std::string& text, std::string* error)
{
    return writeAtomically(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), error);
}

bool FileSystem::remove(const std::string& path, std::string* error)
{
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
        pos = path.find('/', pos + 1);
        partial = path.substr(0, pos);
        if (partial.empty())
            continue;
        if (mkdir(partial.c_str(), mode) != 0 && errno != EEXIST) {
            setError(error, "cannot create " + partial, errno);
            return false;
        }
    }
    if (!isDirectory(path)) {
        setError(error, "cannot create " + path, ENOTDIR);
        return false;
    }
    return true;
}

} // namespace foundation
