/*
 * Checks that starting a program passes one argument through as it is, with no shell reading it,
 * and that a start which cannot work is reported as false. Each run of the first test puts a
 * recording program in a temporary folder, starts it and waits for the arguments it wrote down.
 * The last test expects the DDE client to open no conversation on this platform.
 */
#include "platform/qt/DdeClientConv.h"
#include "platform/qt/StartProgram.h"
#include "tests/support/RecordingProgram.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace velanu::test {
namespace {

TEST(StartProgramTest, TheArgumentArrivesAsOneWordWhateverItHolds)
{
    const std::string arguments[] = {
        "file:///tmp/plain.htm",
        "file:///tmp/my site/index.htm",
        "file:///tmp/it's \"quoted\".htm",
        "file:///tmp/a;touch @/gotcha;b.htm",
        "file:///tmp/$(touch @/gotcha)`touch @/gotcha`|&>@/gotcha.htm",
        "",
    };
    // Taken by value, because each '@' in the copy is replaced with the folder of this round.
    for (std::string argument : arguments) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const std::string folder = dir.path().toStdString();
        // Anything a shell would run touches a file in the test's folder.
        for (size_t at; (at = argument.find('@')) != std::string::npos;)
            argument.replace(at, 1, folder);
        // The program's own path holds a space too, so a command line split into words would fail
        // to find it.
        RecordingProgram browser(folder, "my browser");
        ASSERT_TRUE(StartProgram(browser.path(), argument)) << argument;
        std::vector<std::string> args;
        ASSERT_TRUE(browser.wait(args)) << argument;
        EXPECT_EQ(args, std::vector<std::string>{argument});
        EXPECT_FALSE(std::filesystem::exists(folder + "/gotcha")) << argument;
        // The last redirection in the fifth argument would create this second name.
        EXPECT_FALSE(std::filesystem::exists(folder + "/gotcha.htm")) << argument;
    }
}

TEST(StartProgramTest, AProgramThatCannotStartReportsFailure)
{
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    EXPECT_FALSE(StartProgram(folder + "/missing", "file:///x.htm"));
    EXPECT_FALSE(StartProgram("", "file:///x.htm"));
    // The temporary stream is closed at the end of the statement, so the script is complete and
    // lacks just the permission to run.
    std::ofstream(folder + "/not-executable") << "#!/bin/sh\n";
    EXPECT_FALSE(StartProgram(folder + "/not-executable", "file:///x.htm"));
}

TEST(DdeClientConvTest, NoBrowserServesAConversationHere)
{
    TDdeClientConv& conv = DdeClientConv();
    conv.SetLink("Netscape", "WWW_OpenURL");
    EXPECT_FALSE(conv.OpenLink());
    conv.CloseLink();
}

} // namespace
} // namespace velanu::test
