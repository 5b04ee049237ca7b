#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/FileSystem.hpp"
#include "platform/foundation/UUID.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <regex>
#include <sys/stat.h>
#include <unistd.h>

using foundation::Bundle;
using foundation::FileSystem;

namespace {
// mkdtemp writes the final name over the six X's, so the pattern has to be a writable local array.
// The returned pointer refers to that array, and turning it into a std::string copies the name
// before the array goes away.
std::string makeTempFolder()
{
    char pattern[] = "/tmp/paintpot-test-XXXXXX";
    return mkdtemp(pattern);
}
} // namespace

TEST(FileSystem, AtomicWriteReplacesWholeFileAndLeavesNoTemporaries)
{
    std::string dir = makeTempFolder();
    std::string path = FileSystem::join(dir, "a.png");
    ASSERT_TRUE(FileSystem::writeAtomically(path, std::string("old")));
    ASSERT_TRUE(FileSystem::writeAtomically(path, std::string("newer content")));
    EXPECT_EQ(FileSystem::readText(path), "newer content");
    // The listing includes dot files, so a hidden temporary left by either write would show up
    // here as a second name.
    EXPECT_EQ(FileSystem::listDirectory(dir), (std::vector<std::string>{"a.png"}));

    // A folder that cannot be written: the old file stays and the error is described.
    std::string error;
    // The parent folder does not exist, so the write fails whatever rights the tests run with,
    // root included.
    EXPECT_FALSE(FileSystem::writeAtomically(dir + "/missing/b.png", std::string("x"), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(FileSystem::readText(path), "newer content");
}

TEST(FileSystem, MissingFilesGiveNothing)
{
    std::string error;
    EXPECT_FALSE(FileSystem::readFile("/nonexistent/file", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(FileSystem::listDirectory("/nonexistent/folder"));
    EXPECT_FALSE(FileSystem::remove("/nonexistent/file"));
    std::string dir = makeTempFolder();
    ASSERT_TRUE(FileSystem::writeAtomically(dir + "/empty", std::string()));
    // An empty file is a successful read of zero bytes, unlike a missing one, which gives no
    // value.
    EXPECT_EQ(FileSystem::readFile(dir + "/empty")->size(), 0u);
}

// Permission bits in octal, or "missing" when nothing is there. lstat looks at a link itself
// instead of its target, and the mask drops the file type but keeps the setuid, setgid and sticky
// bits: a folder with mode 040755 gives "755".
std::string modeOf(const std::string& path)
{
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0)
        return "missing";
    char text[16];
    std::snprintf(text, sizeof text, "%o", unsigned(st.st_mode & 07777));
    return text;
}

// The folder given with --temp may be anything, even the documents folder: the app works only
// in a folder it made itself inside it, and leaves whatever else is there, and its mode, alone.
TEST(FileSystem, TemporaryFolderIsOneTheAppMadeForItself)
{
    struct Case {
        const char* name;
        // Puts something at "paintpot-snapshots" inside the given folder, or nothing; false
        // when this machine does not allow it.
        std::function<bool(const std::string& given)> squat;
        // True when the app should settle on exactly "paintpot-snapshots"; false when it has to
        // pass that entry over and make a folder under a longer name.
        bool usesTheUsualName;
    };
    const Case cases[] = {
        {"fresh", [](const std::string&) { return true; }, true},
        {"ours from an earlier run",
         [](const std::string& g) { return mkdir((g + "/paintpot-snapshots").c_str(), 0700) == 0; }, true},
        {"open to others",
         [](const std::string& g) {
             // The wide mode is set with chmod because the umask takes bits away from the mode
             // passed to mkdir.
             return mkdir((g + "/paintpot-snapshots").c_str(), 0700) == 0
                 && chmod((g + "/paintpot-snapshots").c_str(), 0777) == 0;
         },
         false},
        {"a link", [](const std::string& g) { return symlink(g.c_str(), (g + "/paintpot-snapshots").c_str()) == 0; },
         false},
        {"a file",
         [](const std::string& g) { return FileSystem::writeAtomically(g + "/paintpot-snapshots", std::string("x")); },
         false},
        // Only possible as root; elsewhere the case is passed over.
        {"another user's",
         [](const std::string& g) {
             // Any id other than our own will do. Without the right to give files away chown
             // fails, squat returns false and the loop skips the case.
             return mkdir((g + "/paintpot-snapshots").c_str(), 0700) == 0
                 && chown((g + "/paintpot-snapshots").c_str(), getuid() + 4242, getgid()) == 0;
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string given = makeTempFolder();
        // mkdtemp makes the folder 0700, the same mode the app gives its own. With 0755 the check
        // on the given folder can tell whether the app changed it.
        chmod(given.c_str(), 0755);
        ASSERT_TRUE(FileSystem::writeAtomically(given + "/Animals0.png", std::string("artwork")));
        if (!c.squat(given))
            continue;
        // Recorded before the app looks at the folder, so that it can be compared afterwards.
        const std::string squatMode = modeOf(given + "/paintpot-snapshots");

        FileSystem::setTemporaryDirectory(given);
        const std::string folder = FileSystem::temporaryDirectory();
        ASSERT_FALSE(folder.empty());
        // Compares two truths: the usual path must be chosen in the cases that allow it and must
        // not be in the others.
        EXPECT_EQ(folder == given + "/paintpot-snapshots", c.usesTheUsualName) << folder;
        // rfind with position 0 only matches at the start, so this is a prefix test: even a
        // replacement folder keeps the usual path as the beginning of its name.
        EXPECT_EQ(folder.rfind(given + "/paintpot-snapshots", 0), 0u) << folder;
        EXPECT_EQ(modeOf(folder), "700");
        EXPECT_EQ(modeOf(given), "755");
        EXPECT_EQ(FileSystem::readText(given + "/Animals0.png"), "artwork");
        // Only a passed-over entry must keep its mode. In the fresh case squatMode is "missing"
        // and the app has since made the folder, so comparing there would fail.
        if (!c.usesTheUsualName) {
            EXPECT_EQ(modeOf(given + "/paintpot-snapshots"), squatMode);
        }
    }
}

// The default folder is named after the user id inside TMPDIR. That name is taken here by a folder
// open to everybody, so the app has to make another beside it and leave the first as it was.
TEST(FileSystem, SquattedDefaultTemporaryFolderGivesAFreshOne)
{
    const std::string tmp = makeTempFolder();
    const std::string squatted = tmp + "/paintpot-" + std::to_string(getuid());
    ASSERT_EQ(mkdir(squatted.c_str(), 0777), 0);
    // Repeats the mode because a umask such as 022 would have left the new folder at 0755.
    chmod(squatted.c_str(), 0777);
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // A copy, since the pointer from getenv may no longer be valid once the environment is
    // changed.
    const std::string savedRuntime = runtime ? runtime : "";
    // With this variable gone the choice falls to TMPDIR, which the test controls.
    unsetenv("XDG_RUNTIME_DIR");
    setenv("TMPDIR", tmp.c_str(), 1);
    FileSystem::setTemporaryDirectory("");
    const std::string folder = FileSystem::temporaryDirectory();
    unsetenv("TMPDIR");
    if (runtime)
        setenv("XDG_RUNTIME_DIR", savedRuntime.c_str(), 1);
    EXPECT_NE(folder, squatted);
    // The replacement is the taken name, a dot and some further text.
    EXPECT_EQ(folder.rfind(squatted + ".", 0), 0u) << folder;
    EXPECT_EQ(modeOf(folder), "700");
    EXPECT_EQ(modeOf(squatted), "777");
}

// Only regular files are read, and only up to the cap the caller gives: nothing blocks on a
// FIFO or fills memory from a device.
TEST(FileSystem, ReadsOnlyRegularFilesWithinTheirCap)
{
    const std::string dir = makeTempFolder();
    ASSERT_TRUE(FileSystem::writeAtomically(dir + "/small", std::string("12345")));
    // Nobody writes to this FIFO, so a plain blocking open for reading would hang the test instead
    // of failing it.
    ASSERT_EQ(mkfifo((dir + "/fifo").c_str(), 0600), 0);
    // A link to a device that never reaches its end: links are followed, but what they lead to
    // must be a regular file.
    ASSERT_EQ(symlink("/dev/zero", (dir + "/zero").c_str()), 0);
    ASSERT_EQ(symlink((dir + "/small").c_str(), (dir + "/link").c_str()), 0);
    struct Case {
        std::string path;
        std::size_t cap;
        bool readable;
    };
    // The cap is inclusive and does not shorten the result: the five bytes of "small" are read
    // with cap 5 and refused altogether with cap 4.
    const Case cases[] = {
        {dir + "/small", 5, true}, {dir + "/link", 5, true},        {dir + "/small", 4, false},
        {dir + "/fifo", 5, false}, {dir + "/zero", 1 << 20, false}, {dir, 5, false},
    };
    for (const Case& c : cases) {
        std::string error;
        auto bytes = FileSystem::readFile(c.path, &error, c.cap);
        EXPECT_EQ(bytes.has_value(), c.readable) << c.path << " cap " << c.cap;
        EXPECT_EQ(error.empty(), c.readable) << c.path;
        // readStart asks for two bytes and does not mind a longer file, so "small" succeeds even
        // in the row where readFile refuses it. That is why the expectation is worked out from the
        // path and not taken from readable.
        EXPECT_EQ(FileSystem::readStart(c.path, 2).has_value(),
                  c.path != dir + "/fifo" && c.path != dir + "/zero" && c.path != dir)
            << c.path;
    }
}

TEST(FileSystem, RemovesOnlyLeftoversOfInterruptedWrites)
{
    const std::string dir = makeTempFolder();
    // A leftover is a dot, a name ending in .png, another dot and exactly six letters or digits.
    // The second and third names fit. The others each miss one part: another file type, five
    // characters, no leading dot, or a hyphen in the suffix.
    for (const char* name : {"Animals0.png", ".Animals0.png.Ab3xZ9", ".Animals0thumb@2x.png.000000",
                             ".notes.txt.Ab3xZ9", ".Animals0.png.Ab3xZ", "Animals0.png.Ab3xZ9", ".Animals0.png.Ab-xZ9"})
        ASSERT_TRUE(FileSystem::writeAtomically(dir + "/" + name, std::string("x")));
    // The name fits the pattern, but it belongs to a folder and so must stay.
    ASSERT_TRUE(FileSystem::createDirectories(dir + "/.Folder.png.ABCDEF"));
    EXPECT_EQ(FileSystem::removeInterruptedWrites(dir), 2);
    // The listing comes sorted by byte value, so the hyphen sorts before the digit 3 and dot names
    // before capital letters.
    EXPECT_EQ(FileSystem::listDirectory(dir),
              (std::vector<std::string>{".Animals0.png.Ab-xZ9", ".Animals0.png.Ab3xZ", ".Folder.png.ABCDEF",
                                        ".notes.txt.Ab3xZ9", "Animals0.png", "Animals0.png.Ab3xZ9"}));
}

TEST(Bundle, FindsResourcesImagesByScaleAndDataAssets)
{
    std::string dir = makeTempFolder();
    // The cat exists at scales 1 and 2 and the dog only at 3, which leaves gaps for the scale
    // lookups below.
    for (const char* name : {"Content.json", "Cat_big_1.png", "Cat_big_1@2x.png", "Dog_big_1@3x.png"})
        ASSERT_TRUE(FileSystem::writeAtomically(dir + "/" + name, std::string("x")));
    ASSERT_TRUE(FileSystem::createDirectories(dir + "/data"));
    ASSERT_TRUE(FileSystem::writeAtomically(dir + "/data/tap", std::string("sound")));
    Bundle bundle(dir);

    EXPECT_EQ(bundle.pathForResource("Content", "json"), dir + "/Content.json");
    EXPECT_FALSE(bundle.pathForResource("Palettes", "json"));
    EXPECT_FALSE(bundle.pathForResource("../etc/passwd", ""));

    // The exact scale wins. Failing that another one is used, lower or higher: the cat at 3 falls
    // back to @2x, and the dog at 1 or 2 gets @3x. A ".png" already in the name does not get in
    // the way.
    struct Case {
        const char* name;
        int scale;
        const char* file;
    } cases[] = {
        {"Cat_big_1", 1, "Cat_big_1.png"},    {"Cat_big_1", 2, "Cat_big_1@2x.png"},
        {"Cat_big_1", 3, "Cat_big_1@2x.png"}, {"Cat_big_1.png", 2, "Cat_big_1@2x.png"},
        {"Dog_big_1", 1, "Dog_big_1@3x.png"}, {"Dog_big_1", 2, "Dog_big_1@3x.png"},
    };
    for (auto& c : cases)
        EXPECT_EQ(bundle.pathForNamedImage(c.name, c.scale), dir + "/" + c.file) << c.name << " @" << c.scale;
    EXPECT_FALSE(bundle.pathForNamedImage("Bird_big_1", 2));

    // A data asset is found by its bare name in the "data" folder; "sound" is five bytes long.
    EXPECT_EQ(bundle.dataAsset("tap")->size(), 5u);
    EXPECT_FALSE(bundle.dataAsset("storybg3"));
}

TEST(UUID, IsVersionFourAndUnique)
{
    // The fixed 4 is the version digit. The digit that opens the fourth group is 8, 9, A or B
    // because its top two bits hold the variant, binary 10. regex_match needs the whole text to
    // fit, so stray characters at either end fail too.
    std::regex form("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
    std::string a = foundation::makeUUID(), b = foundation::makeUUID();
    EXPECT_TRUE(std::regex_match(a, form)) << a;
    EXPECT_NE(a, b);
}

// The documents folder follows the XDG rules: only absolute values count, and with no absolute
// HOME there is no default at all rather than one under /tmp or relative to the current folder.
TEST(FileSystem, DefaultDocumentsFolderIgnoresRelativeValuesAndNeedsAHome)
{
    // The optional keeps an unset variable apart from one set to an empty text, so each can be put
    // back just as it was.
    const auto saved = [](const char* name) {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    const auto home = saved("HOME"), data = saved("XDG_DATA_HOME");
    // A null home or data means the variable is unset for that case; a folder without a value
    // means no default is expected.
    struct Case {
        const char *home, *data;
        std::optional<std::string> folder;
    };
    // An absolute XDG_DATA_HOME is enough without a HOME. A relative or empty one counts as unset,
    // so HOME decides, and it has to be absolute as well: "kid" gives nothing.
    const std::vector<Case> cases = {
        {"/home/kid", nullptr, "/home/kid/.local/share/paintpot"},
        {"/home/kid", "/data", "/data/paintpot"},
        {"/home/kid", "data", "/home/kid/.local/share/paintpot"},
        {"/home/kid", "", "/home/kid/.local/share/paintpot"},
        {nullptr, "/data", "/data/paintpot"},
        {nullptr, nullptr, std::nullopt},
        {"", "relative", std::nullopt},
        {"kid", nullptr, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.home ? c.home : "(unset)") + " " + (c.data ? c.data : "(unset)"));
        c.home ? setenv("HOME", c.home, 1) : unsetenv("HOME");
        c.data ? setenv("XDG_DATA_HOME", c.data, 1) : unsetenv("XDG_DATA_HOME");
        std::string error;
        EXPECT_EQ(foundation::FileSystem::defaultDocumentsDirectory(&error), c.folder);
        // The error text is filled exactly when there is no folder.
        EXPECT_EQ(error.empty(), c.folder.has_value()) << error;
    }
    // Later tests in this process read the same environment, so both variables go back to their
    // saved state.
    home ? setenv("HOME", home->c_str(), 1) : unsetenv("HOME");
    data ? setenv("XDG_DATA_HOME", data->c_str(), 1) : unsetenv("XDG_DATA_HOME");
}
