/*
 * Checks the helpers that build the help file's path and find a topic in help text. Drive cases go
 * through a parameterised suite, and the startup case changes the working directory and then puts
 * it back. Topic lookup is checked against sample text with anchors written in two different
 * forms.
 */
#include "app/HelpPath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

// One row: the drive number, the folder on that drive, and the full path expected. The rows map 0
// to A, 2 to C, 3 to D and 25 to Z, so drive 3 with "Work\\Keys" gives
// "D:\\Work\\Keys\\Help\\APPHELP.HLP".
struct DriveCase {
    int drive;
    const char* directory;
    const char* path;
};

class DriveHelpPath : public testing::TestWithParam<DriveCase> {};

TEST_P(DriveHelpPath, JoinsDriveDirectoryAndHelpFile)
{
    const DriveCase& c = GetParam();
    EXPECT_EQ(korvel::help::driveHelpPath(c.drive, c.directory), c.path);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DriveHelpPath,
    testing::Values(DriveCase{3, "Work\\Keys", "D:\\Work\\Keys\\Help\\APPHELP.HLP"},
                    // At a drive's root nothing comes between, so two backslashes meet.
                    DriveCase{2, "", "C:\\\\Help\\APPHELP.HLP"},
                    DriveCase{0, "A", "A:\\A\\Help\\APPHELP.HLP"},
                    DriveCase{25, "deep\\er\\still", "Z:\\deep\\er\\still\\Help\\APPHELP.HLP"}));

TEST(DirectoryHelpPath, AppendsTheHelpFileToTheCurrentDirectory)
{
    EXPECT_EQ(korvel::help::directoryHelpPath("/home/ana/work"), "/home/ana/work/Help/APPHELP.HLP");
    // The separator is always added after the directory, so the root "/" gives a doubled slash.
    EXPECT_EQ(korvel::help::directoryHelpPath("/"), "//Help/APPHELP.HLP");
    EXPECT_EQ(korvel::help::directoryHelpPath("/with blank"), "/with blank/Help/APPHELP.HLP");
}

// The same program started from two directories looks in two places.
TEST(HelpPathAtStartup, FollowsTheCurrentDirectoryNotTheProgram)
{
    namespace fs = std::filesystem;
    const fs::path before = fs::current_path();
    // The process id keeps parallel runs apart. The path is canonical so it matches the working
    // directory the helper reads back, even where the temp folder is reached through a link.
    const fs::path one = fs::canonical(fs::temp_directory_path()) / ("korvel-help-" + std::to_string(::getpid()));
    const fs::path two = one / "sub";
    fs::create_directories(two);

    fs::current_path(one);
    const std::string fromOne = korvel::help::helpPathAtStartup();
    fs::current_path(two);
    const std::string fromTwo = korvel::help::helpPathAtStartup();
    // The old directory is restored before the folder is removed, so the removed folder is never
    // the working directory and later tests start where they began.
    fs::current_path(before);
    fs::remove_all(one);

    EXPECT_EQ(fromOne, korvel::help::directoryHelpPath(one.string()));
    EXPECT_EQ(fromTwo, korvel::help::directoryHelpPath(two.string()));
}

TEST(HelpTopics, FindsATopicByItsAnchorOnly)
{
    // Topic 1 is a named anchor and topic 2 an element id. Topic 3 appears only as bare text.
    const std::string text = R"(<a name="topic-1"></a><h1>One</h1><div id="topic-2">Two</div> topic-3)";
    EXPECT_EQ(korvel::help::topicAnchor(1), "topic-1");
    EXPECT_TRUE(korvel::help::hasTopic(text, 1));
    EXPECT_TRUE(korvel::help::hasTopic(text, 2));
    EXPECT_FALSE(korvel::help::hasTopic(text, 3));  // named in the text, not an anchor
    // "topic-12" must not be taken for topic 1, so the anchor has to match whole, not as a prefix.
    EXPECT_FALSE(korvel::help::hasTopic(R"(<a name="topic-12">)", 1));
    EXPECT_FALSE(korvel::help::hasTopic("", 1));
}

} // namespace
