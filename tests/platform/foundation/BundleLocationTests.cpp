/*
 * Checks where the program looks for its bundle folder. The candidates test compares lists of
 * paths as text, while the find tests lay out real folders in a scratch Tree and remove them one
 * by one to see which place is taken next. The build folder's bundle, or the installed tree beside
 * the program, comes before the data folders, and an environment variable overrides the search for
 * the running process.
 */
#include "platform/foundation/BundleLocation.hpp"
#include "platform/foundation/FileSystem.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

using foundation::BundleLocation;
using foundation::FileSystem;

namespace {

// A scratch tree where each test lays out the folders a program may find around itself.
class Tree {
public:
    Tree()
    {
        // mkdtemp writes the unique name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/paintpot-bundle-location-XXXXXX";
        root_ = mkdtemp(pattern);
    }
    // The folders are deleted with the Tree, so paths taken from it are of use only while it
    // lives.
    ~Tree() { std::filesystem::remove_all(root_); }
    std::string path(const std::string& relative) const { return root_ + "/" + relative; }
    std::string folder(const std::string& relative) const
    {
        // Creates missing parents too and accepts a folder that already exists, so calls may share
        // parts of a path.
        std::filesystem::create_directories(path(relative));
        return path(relative);
    }
    std::string file(const std::string& relative) const
    {
        std::filesystem::create_directories(std::filesystem::path(path(relative)).parent_path());
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before its path is returned.
        std::ofstream(path(relative)) << "x";
        return path(relative);
    }

private:
    std::string root_;
};

} // namespace

TEST(BundleLocation, ListsBesideTheProgramThenEachAbsoluteDataFolder)
{
    struct Case {
        const char* what;
        std::string executable;
        std::optional<std::string> xdgDataDirs;
        std::vector<std::string> expected;
    };
    // The program's place gives the first entry: /usr/bin/paintpot loses its file name and bin,
    // and share/paintpot/bundle is added to /usr. The data folders follow in their given order,
    // and a folder reached both ways is listed twice, as in the first row.
    const std::vector<Case> cases = {
        {"installed under /usr",
         "/usr/bin/paintpot",
         "/opt/share:/usr/share",
         {"/usr/share/paintpot/bundle", "/opt/share/paintpot/bundle", "/usr/share/paintpot/bundle"}},
        {"data folders unset take the standard default",
         "/opt/pp/bin/paintpot",
         std::nullopt,
         {"/opt/pp/share/paintpot/bundle", "/usr/local/share/paintpot/bundle", "/usr/share/paintpot/bundle"}},
        {"data folders empty take the standard default",
         "/opt/pp/bin/paintpot",
         "",
         {"/opt/pp/share/paintpot/bundle", "/usr/local/share/paintpot/bundle", "/usr/share/paintpot/bundle"}},
        // Relative entries would follow the working folder, which whoever starts the program picks.
        {"relative and empty entries are skipped",
         "/opt/pp/bin/paintpot",
         "share::./x:/srv/data",
         {"/opt/pp/share/paintpot/bundle", "/srv/data/paintpot/bundle"}},
        {"a program that does not know its own path looks only in the data folders",
         "",
         "/srv/data",
         {"/srv/data/paintpot/bundle"}},
        {"a relative program path is not trusted", "bin/paintpot", "/srv/data", {"/srv/data/paintpot/bundle"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BundleLocation::candidates(c.executable, c.xdgDataDirs), c.expected) << c.what;
}

TEST(BundleLocation, FindsAnInstalledTreeWhereverItsPrefixIs)
{
    Tree tree;
    std::string program = tree.file("moved/prefix/bin/paintpot");
    std::string installed = tree.folder("moved/prefix/share/paintpot/bundle");
    std::string data = tree.folder("data/paintpot/bundle");
    // The tree beside the program comes before the data folders.
    EXPECT_EQ(BundleLocation::find(program, tree.path("data")), installed);

    std::filesystem::remove_all(installed);
    // The first data folder does not exist, so the search passes over it to the second.
    EXPECT_EQ(BundleLocation::find(program, tree.path("nowhere") + ":" + tree.path("data")), data);

    // Nothing anywhere: the expected installed place, so the error names it.
    std::filesystem::remove_all(data);
    // The result is thus not proof that the folder exists; a caller still has to check it.
    EXPECT_EQ(BundleLocation::find(program, tree.path("data")), tree.path("moved/prefix/share/paintpot/bundle"));
}

TEST(BundleLocation, UsesTheBuildFoldersBundleOnlyForTheProgramBuiltThere)
{
    Tree tree;
    std::string program = tree.file("build/paintpot");
    std::string devBundle = tree.folder("build/bundle");
    std::string data = tree.folder("data/paintpot/bundle");
    // A program copied next to somebody's "bundle" folder is not a development build.
    EXPECT_EQ(BundleLocation::find(program, tree.path("data")), data);

    // The presence of this file beside the program marks a build folder; here it holds nothing but
    // an "x".
    tree.file("build/CMakeCache.txt");
    EXPECT_EQ(BundleLocation::find(program, tree.path("data")), devBundle);

    // The build folder's bundle wins over an installed one in the data folders, but only
    // while it exists.
    std::filesystem::remove_all(devBundle);
    EXPECT_EQ(BundleLocation::find(program, tree.path("data")), data);
}

TEST(BundleLocation, TheEnvironmentOverridesWhatIsFound)
{
    const char* saved = std::getenv("PAINTPOT_BUNDLE");
    // Copied at once, since setenv may invalidate the text that getenv returned. Afterwards saved
    // only tells whether the variable was set.
    std::string savedValue = saved ? saved : "";
    setenv("PAINTPOT_BUNDLE", "/somewhere/else", 1);
    EXPECT_EQ(BundleLocation::forThisProcess(), "/somewhere/else");
    // Empty counts as unset.
    setenv("PAINTPOT_BUNDLE", "", 1);
    // Where the search ends up depends on the machine running the test, so the check is only that
    // the empty value was not taken as a path.
    EXPECT_NE(BundleLocation::forThisProcess(), "");
    if (saved)
        setenv("PAINTPOT_BUNDLE", savedValue.c_str(), 1);
    else
        unsetenv("PAINTPOT_BUNDLE");
    // On Linux /proc/self/exe is a link to the running program, and canonical resolves it to the
    // real path.
    EXPECT_EQ(BundleLocation::runningExecutable(), std::filesystem::canonical("/proc/self/exe").string());
}
