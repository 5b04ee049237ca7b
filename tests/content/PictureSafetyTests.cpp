// Family pictures that try to harm the app: hostile SVGs (tests/data/hostile, made by its
// make_fixtures.py) converted in the child process under its limits, a file the app did not live
// through, quitting during a conversion, names no file system or JSON reader expects, and drops of
// files that are not pictures at all.

#include "ContentFixture.hpp"

#include "content/ConversionProcess.hpp"
#include "content/DataManager.hpp"
#include "content/PictureImporter.hpp"
#include "platform/dispatch/Idle.hpp"
#include "platform/foundation/FileSystem.hpp"
#include "platform/foundation/Json.hpp"

#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <thread>

namespace {

using content::ConversionProcess;
using content::DataManager;
using content::PictureConversion;
using content::PictureImporter;
using Reason = PictureConversion::Reason;
namespace fs = std::filesystem;

const fs::path pictures = fs::path(PAINTPOT_TEST_DATA) / "my-pictures";
const fs::path hostile = fs::path(PAINTPOT_TEST_DATA) / "hostile";

std::vector<std::uint8_t> bytesOf(const fs::path& path)
{
    return *foundation::FileSystem::readFile(path.string(), nullptr, std::size_t(64) << 20);
}

class PictureSafetyTest : public ContentTest {
protected:
    fs::path folder() const { return documents() / PictureImporter::folderName; }
    fs::path pages() const { return folder() / PictureImporter::pagesFolderName; }
    void put(const fs::path& fixture, const std::string& name)
    {
        fs::create_directories(folder());
        fs::copy_file(fixture, folder() / name, fs::copy_options::overwrite_existing);
    }
    static std::set<std::string> launch(PictureImporter& importer, int scale = 1)
    {
        importer.start(scale);
        EXPECT_TRUE(dispatch::Idle::waitUntilIdle(120));
        std::set<std::string> sources;
        for (const auto& picture : importer.pictures())
            sources.insert(picture.source);
        return sources;
    }
    nlohmann::json manifest() const
    {
        auto text = foundation::FileSystem::readText((pages() / "manifest.json").string());
        return text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    }
    // A helper program in place of the real one, for what only the moment of conversion shows.
    fs::path stubHelper(const std::string& body) const
    {
        fs::path path = root / "stub-convert";
        writeText(path, "#!/bin/sh\n" + body + "\n");
        fs::permissions(path, fs::perms::owner_all);
        return path;
    }
    void TearDown() override
    {
        ConversionProcess::setHelperPath("");
        ContentTest::TearDown();
    }
};

// Each of these took the app down or held it for minutes when converted in its own process.
TEST_F(PictureSafetyTest, HostileSvgsAreRefusedWithinTheLimitsWhileAGoodDrawingStillConverts)
{
#if defined(__SANITIZE_THREAD__)
    // The thread sanitizer cannot bound the child's memory (no address-space limit applies under
    // its shadow memory, and it does not enforce a resident limit in time); the release and
    // address-sanitizer builds run this.
    GTEST_SKIP() << "no memory limit under the thread sanitizer";
#endif
    // How a child stopped at its memory limit ends depends on the allocator that failed (an
    // abort, a trap, an error of the renderer); it always ends, with a refusal.
    const std::set<Reason> ended = {Reason::Failed, Reason::TooDemanding, Reason::Undecodable};
    struct Case {
        const char* file;
        std::set<Reason> reasons;
    };
    const std::vector<Case> cases = {
        {"convolve.svg", {Reason::Failed}},         // the renderer aborts
        {"entities.svg", ended},                    // gigabytes of text
        {"blurs.svg", ended},                       // gigabytes of blurred copies
        {"turbulence.svg", {Reason::TooDemanding}}, // minutes of noise
    };
    ConversionProcess process;
    ConversionProcess::Limits limits;
    limits.cpuSeconds = 3;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const auto conversion = process.run(bytesOf(hostile / c.file), 3, limits);
        EXPECT_FALSE(conversion.png);
        EXPECT_TRUE(c.reasons.count(conversion.reason)) << int(conversion.reason) << " " << conversion.refusal;
        EXPECT_FALSE(PictureConversion::plainWords(conversion.reason).empty());
    }
    // The child gives exactly the page the conversion in this process gives.
    for (const char* file : {"drawing.svg", "drawing.png"}) {
        SCOPED_TRACE(file);
        const auto bytes = bytesOf(pictures / file);
        const auto child = process.run(bytes, 2, limits);
        ASSERT_TRUE(child.png) << child.refusal;
        EXPECT_EQ(*child.png, *PictureImporter::convert(bytes, 2).png);
        EXPECT_EQ(child.pixelWidth, 2048);
    }
}

TEST_F(PictureSafetyTest, AFileTheAppDidNotLiveThroughIsSkippedFromThenOn)
{
    put(pictures / "drawing.png", "drawing.png");
    put(pictures / "drawing.svg", "crash.svg");
    // What an app that ended during the conversion of crash.svg leaves behind.
    const auto mark = [&](const std::string& name) {
        fs::create_directories(pages());
        const auto described = folder() / name;
        writeText(pages() / "converting.json",
                  "{\"source\": \"" + name + "\", \"size\": \"" + std::to_string(fs::file_size(described))
                      + "\", \"modified\": \""
                      + std::to_string(*foundation::FileSystem::modificationTime(described.string())) + "\"}");
    };
    mark("crash.svg");
    const std::vector<PictureImporter::SkippedPicture> skipped
        = {{"crash.svg", PictureConversion::plainWords(Reason::StoppedTheApp)}};
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        PictureImporter importer;
        EXPECT_EQ(launch(importer), std::set<std::string>{"drawing.png"});
        EXPECT_EQ(importer.skippedPictures(), skipped);
        EXPECT_FALSE(fs::exists(pages() / "converting.json"));
    }
    // Changed since, the file is tried again.
    put(pictures / "drawing.png", "crash.svg");
    PictureImporter importer;
    EXPECT_EQ(launch(importer), (std::set<std::string>{"crash.svg", "drawing.png"}));
    EXPECT_TRUE(importer.skippedPictures().empty());
}

TEST_F(PictureSafetyTest, TheMarkIsOnDiskDuringTheConversionAndTheManifestWrittenOncePerScan)
{
    for (const char* name : {"a.png", "b.png", "c.png"})
        put(pictures / "drawing.png", name);
    // The stub notes, at each conversion, what the mark names and whether a manifest is there.
    const fs::path log = root / "seen";
    const std::string quotedLog = "'" + log.string() + "'";
    ConversionProcess::setHelperPath(stubHelper("cat '" + (pages() / "converting.json").string() + "' >> " + quotedLog
                                                + "; [ -e '" + (pages() / "manifest.json").string()
                                                + "' ] && echo MANIFEST >> " + quotedLog + "; echo 'refused 8 stub'")
                                         .string());
    PictureImporter importer;
    launch(importer);
    auto seen = foundation::FileSystem::readText(log.string());
    ASSERT_TRUE(seen);
    for (const char* name : {"a.png", "b.png", "c.png"})
        EXPECT_NE(seen->find(std::string("\"source\": \"") + name + "\""), std::string::npos) << *seen;
    EXPECT_EQ(seen->find("MANIFEST"), std::string::npos) << "written before the scan ended";
    EXPECT_EQ(manifest()["pictures"].size(), 3u);
}

TEST_F(PictureSafetyTest, StoppingDuringAConversionKillsItAndBlamesNothing)
{
    put(hostile / "turbulence.svg", "noise.svg");
    PictureImporter importer;
    // Limits far away, so only stopping can end the conversion soon.
    importer.setLimits({std::uint64_t(768) << 20, 600, 600});
    importer.start(1);
    for (int i = 0; i < 6000 && !fs::exists(pages() / "converting.json"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(fs::exists(pages() / "converting.json"));
    importer.stop();
    ASSERT_TRUE(dispatch::Idle::waitUntilIdle(60)) << "the conversion was waited for";
    EXPECT_TRUE(importer.skippedPictures().empty()) << "quitting is no fault of the file";
    EXPECT_FALSE(fs::exists(pages() / "converting.json"));
}

TEST_F(PictureSafetyTest, AConversionThatCannotRunBlamesNothingAndIsTriedNextLaunch)
{
    put(pictures / "drawing.png", "drawing.png");
    ConversionProcess::setHelperPath((root / "no-such-helper").string());
    {
        PictureImporter importer;
        EXPECT_TRUE(launch(importer).empty());
        EXPECT_TRUE(importer.skippedPictures().empty());
    }
    ConversionProcess::setHelperPath("");
    PictureImporter importer;
    EXPECT_EQ(launch(importer), std::set<std::string>{"drawing.png"});
}

TEST_F(PictureSafetyTest, TheManifestStaysJsonForAnyNameAndIsReusedNextLaunch)
{
    const std::vector<std::string> names = {"caf\xe9.png", "\xff\xfe.svg", "quote\"back\\slash\ttab.png", "ok.png"};
    for (const auto& name : names)
        put(pictures / (name.ends_with(".svg") ? "drawing.svg" : "drawing.png"), name);
    std::set<std::string> expected(names.begin(), names.end());
    {
        PictureImporter first;
        EXPECT_EQ(launch(first), expected);
    }
    ASSERT_FALSE(manifest().is_discarded());
    ASSERT_EQ(manifest()["pictures"].size(), names.size());
    std::map<std::string, fs::file_time_type> times;
    for (const auto& entry : fs::directory_iterator(pages()))
        times[entry.path().filename().string()] = entry.last_write_time();
    PictureImporter second;
    EXPECT_EQ(launch(second), expected);
    for (const auto& entry : fs::directory_iterator(pages()))
        EXPECT_EQ(times[entry.path().filename().string()], entry.last_write_time())
            << entry.path().filename() << ": nothing converted or written again";
}

TEST_F(PictureSafetyTest, SkippedFilesAreListedWithTheirReasonInPlainWords)
{
    for (const char* name : {"broken.png", "huge.png", "photo.png", "drawing.png"})
        put(pictures / name, name);
    writeText(folder() / "notes.txt", "shopping list");
    PictureImporter importer;
    launch(importer);
    auto skipped = importer.skippedPictures();
    std::sort(skipped.begin(), skipped.end(), [](auto& a, auto& b) { return a.source < b.source; });
    const std::vector<PictureImporter::SkippedPicture> expected = {
        {"broken.png", PictureConversion::plainWords(Reason::Undecodable)},
        {"huge.png", PictureConversion::plainWords(Reason::TooLarge)},
        {"notes.txt", PictureConversion::plainWords(Reason::NotAPicture)},
        {"photo.png", PictureConversion::plainWords(Reason::NoLines)},
    };
    EXPECT_EQ(skipped, expected);
    // The reasons are kept, so the next launch lists them without reading the files.
    PictureImporter again;
    launch(again);
    EXPECT_EQ(again.skippedPictures().size(), expected.size());
}

TEST_F(PictureSafetyTest, SaveNamesFromAnyFamilyFileNameFitAndStayApart)
{
    std::string cjk;
    for (int i = 0; i < 84; ++i)
        cjk += "\xe7\x8c\xab"; // three bytes a character
    const std::vector<std::string> sources = {
        "cat.png",    std::string(234, 'a') + ".png", std::string(234, 'a') + "b.png", cjk.substr(0, 78 * 3) + ".png",
        cjk + ".png", std::string(250, 'x'),
    };
    std::set<std::string> all;
    for (const auto& source : sources) {
        SCOPED_TRACE(source);
        for (const auto& name : DataManager::importedArtworkFileNames(source)) {
            all.insert(name);
            // The name and the temporary file of its atomic write both fit.
            EXPECT_TRUE(foundation::FileSystem::writeAtomically((documents() / name).string(), "work")) << name;
            EXPECT_TRUE(nlohmann::json::accept("\"" + name + "\"")) << "a character was cut: " << name;
        }
    }
    EXPECT_EQ(all.size(), sources.size() * DataManager::importedArtworkFileNames("x").size());
    EXPECT_EQ(DataManager::importedArtworkFileNames("cat.png")[0], "Mine(cat.png).png") << "short names are kept";
}

TEST_F(PictureSafetyTest, WorkSetAsideTwiceKeepsBoth)
{
    put(pictures / "drawing.png", "drawing.png");
    for (const char* work : {"first", "second"}) {
        PictureImporter importer;
        launch(importer);
        writeText(documents() / "Mine(drawing.png).png", work);
        // A new drawing under the same name: the work on the old one is set aside.
        put(pictures / (std::string(work) == "first" ? "drawing.svg" : "drawing.png"), "drawing.png");
        fs::last_write_time(folder() / "drawing.png", fs::file_time_type::clock::now() + std::chrono::hours(1));
    }
    PictureImporter last;
    launch(last);
    std::set<std::string> kept;
    for (const auto& entry : fs::directory_iterator(pages() / "replaced"))
        kept.insert(*foundation::FileSystem::readText(entry.path().string()));
    EXPECT_EQ(kept, (std::set<std::string>{"first", "second"}));
}

TEST_F(PictureSafetyTest, ADropIsCheckedAsAPictureBeforeItIsCopiedAndKeepsItsPrivacy)
{
    const fs::path elsewhere = root / "elsewhere";
    fs::create_directories(elsewhere);
    fs::copy_file(pictures / "broken.png", elsewhere / "broken.png");
    writeText(elsewhere / "secret.png", "password=1234");
    PictureImporter importer;
    launch(importer);
    for (const fs::path& path : {fs::path("/etc/shadow"), fs::path("/proc/self/environ"), elsewhere / "secret.png",
                                 elsewhere / "broken.png", fs::path("/dev/zero")})
        importer.importFile(path.string());
    ASSERT_TRUE(dispatch::Idle::waitUntilIdle(120));
    EXPECT_FALSE(fs::exists(folder())) << "nothing is copied, not even a folder made";

    struct Case {
        unsigned umask, original, copy;
    };
    const std::vector<Case> cases = {{022, 0644, 0644}, {077, 0644, 0600}, {022, 0600, 0600}, {002, 0664, 0664}};
    const mode_t before = ::umask(022);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        const fs::path original = elsewhere / ("drawing" + std::to_string(i) + ".png");
        fs::copy_file(pictures / "drawing.png", original);
        chmod(original.c_str(), cases[i].original);
        ::umask(cases[i].umask);
        importer.importFile(original.string());
        ASSERT_TRUE(dispatch::Idle::waitUntilIdle(120));
        struct stat st {};
        ASSERT_EQ(stat((folder() / original.filename()).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, cases[i].copy);
    }
    ::umask(before);
    EXPECT_EQ(importer.pictures().size(), cases.size());
}

} // namespace
