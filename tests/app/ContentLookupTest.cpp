/*
 * Checks where findContent looks for the game's data, in what order, and what it reports when it
 * finds none. The fixture lays out candidate folders in a temporary root, and each test fills a
 * ContentSources by hand, so the search runs without touching the real environment. The result is
 * read through three members: dir and how when a place serves, error when none does. The last test
 * turns to contentSourcesOfThisProcess, which fills the same structure from the running process,
 * with ScopedEnv setting the variables and putting them back.
 */
#include "app/ContentLookup.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "tests/platform/settings/TempDir.h"

namespace ir::app {
namespace {

namespace fs = std::filesystem;

// One folder holding every place the game may look: a build tree, an install prefix, two XDG
// data folders, a folder named by --content and one by IRONROAD_CONTENT.
class ContentLookup : public ::testing::Test {
  public:
    // The fixture is built anew for each test, so a place has no data until the test itself
    // creates it.
    test::TempDir root;
    std::string at(const std::string& rel) const { return root / rel; }

    // Both folders are needed for a place to count as game data; the tests leave one out to make a
    // place that does not serve.
    void makeContent(const std::string& rel) const {
        fs::create_directories(at(rel) + "/scenes");
        fs::create_directories(at(rel) + "/resources");
    }
    // Writes the marker beside where the binary would be. It does not create the folder the line
    // names, so a test can point it at one that is gone. The stream is a temporary and closes at
    // the end of the statement, so the file is complete before the search reads it.
    void markBuildTree(const std::string& binDir, const std::string& line) const {
        fs::create_directories(at(binDir));
        std::ofstream(at(binDir) + "/" + kBuildTreeFile) << line << "\n";
    }
    // Left unnormalised, as joined from the bin folder; comparisons with a result normalise it
    // first.
    std::string prefixData() const { return (fs::path(at("prefix/bin")) / kDataFromBin).string(); }

    // Every source is filled in, and the test cases then take them away from the front. The
    // executable is only a path: no binary has to exist there.
    ContentSources everything() const {
        ContentSources s;
        s.option = at("opt");
        s.environment = at("env");
        s.executable = at("build/ironroad");
        s.xdgDataDirs = at("xdg1") + ":" + at("xdg2");
        return s;
    }
};

// All the places hold data at once, so a case can only pass through the order of the search and
// not because the others are empty.
TEST_F(ContentLookup, EachLookupWinsWhenThoseBeforeItAreAbsent) {
    makeContent("opt");
    makeContent("env");
    makeContent("src");
    markBuildTree("build", at("src"));
    fs::create_directories(prefixData() + "/scenes");
    fs::create_directories(prefixData() + "/resources");
    makeContent("xdg1/ironroad");
    makeContent("xdg2/ironroad");

    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas cannot capture; the fixture comes in as an
        // argument for those that need a path from it.
        void (*change)(ContentSources&, const ContentLookup&);
        std::string dir;
        const char* how;
    };
    const Case cases[] = {
        {"--content first", [](ContentSources&, const ContentLookup&) {}, at("opt"), "--content"},
        {"then IRONROAD_CONTENT", [](ContentSources& s, const ContentLookup&) { s.option = ""; },
         at("env"), "IRONROAD_CONTENT"},
        {"an empty IRONROAD_CONTENT is not given",
         [](ContentSources& s, const ContentLookup&) {
             s.option = "";
             // Set but empty must act like unset, which the next case covers with reset(); both
             // end at the build tree.
             s.environment = "";
         },
         at("src"), "build tree"},
        {"then the build tree beside the binary",
         [](ContentSources& s, const ContentLookup&) {
             s.option = "";
             s.environment.reset();
         },
         at("src"), "build tree"},
        {"then the install prefix",
         [](ContentSources& s, const ContentLookup& t) {
             s.option = "";
             s.environment.reset();
             // Moving the binary away from build/ also leaves the marker file behind, so the build
             // tree drops out without being deleted.
             s.executable = t.at("prefix/bin/ironroad");
         },
         fs::path(prefixData()).lexically_normal().string(), "install prefix"},
        {"then XDG_DATA_DIRS in order",
         [](ContentSources& s, const ContentLookup& t) {
             s.option = "";
             s.environment.reset();
             // This bin folder has neither a marker beside it nor data in its prefix, so both
             // lookups based on the binary come up empty.
             s.executable = t.at("elsewhere/bin/ironroad");
         },
         at("xdg1/ironroad"), "XDG_DATA_DIRS"},
        {"an unknown executable goes straight to XDG_DATA_DIRS",
         [](ContentSources& s, const ContentLookup&) {
             s.option = "";
             s.environment.reset();
             // Without a path there is no folder to look beside, so neither the build tree nor the
             // prefix applies.
             s.executable = "";
         },
         at("xdg1/ironroad"), "XDG_DATA_DIRS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built afresh for each case, so the changes do not add up.
        ContentSources s = everything();
        c.change(s, *this);
        const ContentFound found = findContent(s);
        EXPECT_EQ(found.dir, c.dir);
        EXPECT_EQ(found.how, c.how);
        EXPECT_EQ(found.error, "");
    }
}

TEST_F(ContentLookup, PlacesWithoutContentAreSkipped) {
    makeContent("xdg2/ironroad");
    fs::create_directories(at("xdg1/ironroad/scenes"));  // no resources/: not the game's data
    // A stale marker is passed over and not an error, unlike a folder the player chose.
    markBuildTree("build", at("moved-away"));
    // Complete game data, so being relative is the only ground for turning this entry down.
    fs::create_directories(at("relative/ironroad/scenes"));
    fs::create_directories(at("relative/ironroad/resources"));
    ContentSources s;
    s.executable = at("build/ironroad");
    // A relative entry would depend on the working folder: the XDG rules make it invalid.
    const fs::path before = fs::current_path();
    // From here the relative entry would resolve to the folder just made, which is what gives the
    // check its force.
    fs::current_path(root.path());
    // In order: an empty entry, the relative one, a missing folder, another empty one, xdg1
    // without resources/, and at last xdg2. Its trailing slash must not show up in the result.
    s.xdgDataDirs = ":relative:" + at("missing") + "::" + at("xdg1") + ":" + at("xdg2") + "/";
    const ContentFound found = findContent(s);
    // The working folder belongs to the whole process, so it is put back before any check and
    // before later tests run.
    fs::current_path(before);
    EXPECT_EQ(found.dir, at("xdg2/ironroad"));
    EXPECT_EQ(found.how, "XDG_DATA_DIRS");
}

TEST_F(ContentLookup, ABuildTreeFileMayNameAFolderRelativeToTheBinary) {
    makeContent("src");
    // Taken from the marker's own folder, src/build/dev, two steps up lead to src; the working
    // folder plays no part.
    markBuildTree("src/build/dev", "../..");
    ContentSources s;
    s.executable = at("src/build/dev/ironroad");
    s.xdgDataDirs = at("none");
    const ContentFound found = findContent(s);
    EXPECT_EQ(found.dir, at("src"));
    EXPECT_EQ(found.how, "build tree");
}

TEST_F(ContentLookup, NothingFoundNamesEveryPlaceTriedInOrderOnOneLine) {
    markBuildTree("build", at("moved-away"));
    ContentSources s;
    s.executable = at("build/ironroad");
    s.xdgDataDirs = at("xdg1") + ":" + at("xdg2");
    const ContentFound found = findContent(s);
    EXPECT_EQ(found.dir, "");
    // The prefix is tried even though nothing is installed there, and the message shows it without
    // the .. steps.
    const std::string prefix = (fs::path(at("build")) / kDataFromBin).lexically_normal().string();
    EXPECT_EQ(found.error,
              "no game data found (a folder holding scenes/ and resources/); looked in " +
                  at("moved-away") + " (build tree), " + prefix + " (install prefix), " +
                  at("xdg1/ironroad") + " (XDG_DATA_DIRS), " + at("xdg2/ironroad") +
                  " (XDG_DATA_DIRS); name one with --content DIR or IRONROAD_CONTENT");
}

TEST_F(ContentLookup, UnsetOrEmptyXdgDataDirsMeanTheSystemFolders) {
    // The system folders cannot be redirected, so on a machine with the game installed the search
    // would succeed and there would be no message to check.
    for (const char* system : {"/usr/local/share/ironroad", "/usr/share/ironroad"})
        if (fs::is_directory(fs::path(system) / "scenes"))
            GTEST_SKIP() << "the game is installed in " << system;
    for (const std::optional<std::string>& xdg :
         {std::optional<std::string>(), std::optional<std::string>("")}) {
        SCOPED_TRACE(xdg ? "empty" : "unset");
        ContentSources s;
        s.xdgDataDirs = xdg;
        const ContentFound found = findContent(s);
        // With no option, environment or executable given, the list must begin directly with the
        // system folders, hence the match from "looked in".
        EXPECT_NE(found.error.find("looked in /usr/local/share/ironroad (XDG_DATA_DIRS), "
                                   "/usr/share/ironroad (XDG_DATA_DIRS);"),
                  std::string::npos)
            << found.error;
    }
}

// A folder the player named and that cannot serve is an error, even with data elsewhere.
TEST_F(ContentLookup, AChosenFolderThatCannotServeIsRefusedWithItsReason) {
    // Valid data the search could fall back on, so an empty dir below proves that it refuses
    // instead of moving on.
    makeContent("src");
    markBuildTree("build", at("src"));
    std::ofstream(at("a-file")) << "x";
    fs::create_directories(at("no-scenes/resources"));
    struct Case {
        bool viaOption;
        std::string dir;
        std::string error;
    };
    // The same three faults for both ways of choosing, since the message has to name the one the
    // player used.
    const Case cases[] = {
        {true, at("gone"), "--content " + at("gone") + ": no such folder"},
        {true, at("a-file"), "--content " + at("a-file") + ": not a folder"},
        {true, at("no-scenes"),
         "--content " + at("no-scenes") + ": the folder has no scenes/ folder"},
        {false, at("gone"), "IRONROAD_CONTENT " + at("gone") + ": no such folder"},
        {false, at("a-file"), "IRONROAD_CONTENT " + at("a-file") + ": not a folder"},
        {false, at("no-scenes"),
         "IRONROAD_CONTENT " + at("no-scenes") + ": the folder has no scenes/ folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        ContentSources s;
        s.executable = at("build/ironroad");
        if (c.viaOption)
            s.option = c.dir;
        else
            s.environment = c.dir;
        const ContentFound found = findContent(s);
        EXPECT_EQ(found.dir, "");
        EXPECT_EQ(found.error, c.error);
    }
}

// Sets a variable for one scope and puts back what was there.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // Copied into a string, because the pointer from getenv may not survive the setenv that
        // follows.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    // An empty old_ means the variable was not set, so it is removed again and not left as an
    // empty string.
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    // A copy would restore the variable a second time, at the end of its own scope.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    // Only the pointer is kept, so the name must outlive the object; string literals do.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(ContentLookupOfThisProcess, ReadsTheEnvironmentAndTheRunningBinary) {
    {
        ScopedEnv content("IRONROAD_CONTENT", "/from/env");
        ScopedEnv xdg("XDG_DATA_DIRS", "/a:/b");
        const ContentSources s = contentSourcesOfThisProcess("/from/option", "ignored");
        EXPECT_EQ(s.option, "/from/option");
        EXPECT_EQ(s.environment, "/from/env");
        EXPECT_EQ(s.xdgDataDirs, "/a:/b");
        // The binary itself, not argv[0]: a bare name found through PATH says nothing of where.
        EXPECT_TRUE(fs::path(s.executable).is_absolute()) << s.executable;
        EXPECT_EQ(fs::path(s.executable).filename(), "ironroad_tests");
    }
    // The inner scope has ended and restored both variables, so these two start from the process's
    // own values.
    ScopedEnv content("IRONROAD_CONTENT", nullptr);
    ScopedEnv xdg("XDG_DATA_DIRS", nullptr);
    const ContentSources s = contentSourcesOfThisProcess("", nullptr);
    // Unset stays apart from empty here; it is findContent that treats the two alike.
    EXPECT_EQ(s.environment, std::nullopt);
    EXPECT_EQ(s.xdgDataDirs, std::nullopt);
}

}  // namespace
}  // namespace ir::app
