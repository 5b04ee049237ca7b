#include "platform/foundation/FileSystem.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/UUID.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <sys/stat.h>
#include <unistd.h>

using foundation::Bundle;
using foundation::FileSystem;

namespace {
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
    EXPECT_EQ(FileSystem::listDirectory(dir), (std::vector<std::string>{"a.png"}));

    // A folder that cannot be written: the old file stays and the error is described.
    std::string error;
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
    EXPECT_EQ(FileSystem::readFile(dir + "/empty")->size(), 0u);
}

TEST(FileSystem, TemporaryFolderIsPrivate)
{
    std::string dir = makeTempFolder() + "/tmp";
    FileSystem::setTemporaryDirectory(dir);
    struct stat st {};
    ASSERT_EQ(stat(FileSystem::temporaryDirectory().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(FileSystemDeath, RefusesATemporaryFolderThatIsNotAFolderOfOurs)
{
    std::string dir = makeTempFolder();
    ASSERT_EQ(symlink("/etc", (dir + "/link").c_str()), 0);
    EXPECT_DEATH(FileSystem::setTemporaryDirectory(dir + "/link"), "not a folder");
}

TEST(Bundle, FindsResourcesImagesByScaleAndDataAssets)
{
    std::string dir = makeTempFolder();
    for (const char* name : {"Content.json", "Cat_big_1.png", "Cat_big_1@2x.png", "Dog_big_1@3x.png"})
        ASSERT_TRUE(FileSystem::writeAtomically(dir + "/" + name, std::string("x")));
    ASSERT_TRUE(FileSystem::createDirectories(dir + "/data"));
    ASSERT_TRUE(FileSystem::writeAtomically(dir + "/data/tap", std::string("sound")));
    Bundle bundle(dir);

    EXPECT_EQ(bundle.pathForResource("Content", "json"), dir + "/Content.json");
    EXPECT_FALSE(bundle.pathForResource("Palettes", "json"));
    EXPECT_FALSE(bundle.pathForResource("../etc/passwd", ""));

    struct Case {
        const char* name;
        int scale;
        const char* file;
    } cases[] = {
        {"Cat_big_1", 1, "Cat_big_1.png"},     {"Cat_big_1", 2, "Cat_big_1@2x.png"},
        {"Cat_big_1", 3, "Cat_big_1@2x.png"},  {"Cat_big_1.png", 2, "Cat_big_1@2x.png"},
        {"Dog_big_1", 1, "Dog_big_1@3x.png"},  {"Dog_big_1", 2, "Dog_big_1@3x.png"},
    };
    for (auto& c : cases)
        EXPECT_EQ(bundle.pathForNamedImage(c.name, c.scale), dir + "/" + c.file) << c.name << " @" << c.scale;
    EXPECT_FALSE(bundle.pathForNamedImage("Bird_big_1", 2));

    EXPECT_EQ(bundle.dataAsset("tap")->size(), 5u);
    EXPECT_FALSE(bundle.dataAsset("storybg3"));
}

TEST(UUID, IsVersionFourAndUnique)
{
    std::regex form("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
    std::string a = foundation::makeUUID(), b = foundation::makeUUID();
    EXPECT_TRUE(std::regex_match(a, form)) << a;
    EXPECT_NE(a, b);
}
