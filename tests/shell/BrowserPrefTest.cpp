/*
 * Drives the browser settings dialog with simulated clicks and compares its check boxes, the INI
 * file on disk and the settings it hands to OnSave. File dialogs are answered from a script, and
 * the answer has to be queued before the click that asks for it. The frame's part is played by a
 * local copy of the settings that OnSave replaces, and one test passes that copy on to a preview
 * to see the chosen program start.
 */
#include "platform/IniFile.h"
#include "platform/ScriptedPrompter.h"
#include "platform/qt/DdeClientConv.h"
#include "shell/Browpref.h"
#include "shell/BrowserPreview.h"
#include "tests/support/RecordingProgram.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <tuple>

namespace velanu::test {
namespace {

class BrowserFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        folder_ = dir_.path().toStdString();
        ini_ = folder_ + "/VELANU.INI";
    }
    // Opens the INI file anew at each call, so a test sees what has reached the disk and not what
    // the form holds. The default marks a key that was not written.
    std::string key(const char* name) const
    {
        return IniFile(ini_).ReadString("Browsers", name, "(missing)");
    }

    QTemporaryDir dir_;
    std::string folder_, ini_;
    ScriptedPrompter prompts_;
    // Built from prompts_ and therefore declared after it: members are destroyed in reverse order,
    // so the scope ends while its prompter still exists.
    PrompterScope scope_{prompts_};
};

// The two states are independent. A Run flag without a program gives a box that is checked but
// disabled, and an empty path counts as no program just as None does.
TEST_F(BrowserFormTest, ABoxIsEnabledOnlyWithAProgramAndCheckedByItsFlag)
{
    const std::tuple<std::string, bool, bool, bool> cases[] = {
        // program, Run flag, enabled, checked
        {"None", false, false, false},
        {"None", true, false, true},
        {"", true, false, true},
        {"/usr/bin/firefox", false, true, false},
        {"/usr/bin/firefox", true, true, true},
    };
    for (const auto& [program, run, enabled, checked] : cases) {
        TBrowserSettings b;
        b.MosaicPath = b.NetscapePath = b.ExplorerPath = program;
        b.RunMosaic = b.RunNetscape = b.RunExplorer = run;
        TBrowserForm form(b, ini_);
        for (QCheckBox* box : {form.NetscapeCheck, form.ExplorerCheck, form.MosaicCheck}) {
            EXPECT_EQ(box->isEnabled(), enabled) << program << run;
            EXPECT_EQ(box->isChecked(), checked) << program << run;
        }
    }
    // Filling the boxes writes nothing.
    EXPECT_FALSE(std::filesystem::exists(ini_));
}

TEST_F(BrowserFormTest, AnInstalledProgramIsWrittenKeptByTheFrameAndStartedByTheNextPreview)
{
    RecordingProgram mosaic(folder_, "mosaic");
    TBrowserSettings b;
    b.NetscapePath = "/opt/netscape/netscape";
    // Stands for the frame's copy, which changes only through OnSave.
    TBrowserSettings frame = b;
    TBrowserForm form(b, ini_);
    form.OnSave = [&](TBrowserForm&, const TBrowserSettings& s) { frame = s; };
    prompts_.answerFiles({mosaic.path()});
    QTest::mouseClick(form.MosaicButton, Qt::LeftButton);

    ASSERT_EQ(prompts_.shown().size(), 1u);
    // Netscape's folder is known at this point, but Mosaic has no program of its own yet, so its
    // dialog starts in the general folder.
    EXPECT_EQ(prompts_.shown()[0].request.initialDir, "/usr/bin");
    EXPECT_TRUE(form.MosaicCheck->isEnabled());
    EXPECT_TRUE(form.MosaicCheck->isChecked());
    EXPECT_EQ(key("Mosaic"), mosaic.path());
    EXPECT_EQ(key("RunMosaic"), "1");
    // The flags of browsers that were not clicked are written as well, unlike their paths.
    EXPECT_EQ(key("RunNetscape"), "0");
    // Only the chosen browser's program is written.
    EXPECT_EQ(key("Netscape"), "(missing)");
    EXPECT_EQ(key("Explorer"), "(missing)");
    EXPECT_TRUE(frame.RunMosaic);
    EXPECT_EQ(frame.MosaicPath, mosaic.path());
    // OnSave passes the whole settings, so a path that is not in the INI file still reaches the
    // frame.
    EXPECT_EQ(frame.NetscapePath, "/opt/netscape/netscape");

    TBrowserPreview(DdeClientConv()).Test(frame, folder_ + "/index.htm");
    std::vector<std::string> args;
    ASSERT_TRUE(mosaic.wait(args));
    EXPECT_EQ(args, std::vector<std::string>{"file://" + folder_ + "/index.htm"});

    // The next open dialog starts at a known program's folder; a cancelled one changes nothing.
    prompts_.cancel();
    QTest::mouseClick(form.NetscapeButton, Qt::LeftButton);
    EXPECT_EQ(prompts_.shown().back().request.initialDir, "/opt/netscape");
    EXPECT_FALSE(form.NetscapeCheck->isChecked());
    EXPECT_EQ(key("Netscape"), "(missing)");
}

TEST_F(BrowserFormTest, ACheckBoxClickIsSavedAtOnceAndCancelDoesNotUndoIt)
{
    // Written beforehand so that the check of this key below can show that saving flags leaves a
    // stored path alone.
    IniFile(ini_).WriteString("Browsers", "Netscape", "/usr/bin/firefox");
    TBrowserSettings b;
    b.NetscapePath = "/usr/bin/firefox";
    b.ExplorerPath = "/usr/bin/chromium";
    b.RunNetscape = true;
    TBrowserSettings frame = b;
    {
        TBrowserForm form(b, ini_);
        form.OnSave = [&](TBrowserForm&, const TBrowserSettings& s) { frame = s; };
        form.show();
        QTest::mouseClick(form.NetscapeCheck, Qt::LeftButton);
        QTest::mouseClick(form.ExplorerCheck, Qt::LeftButton);
        EXPECT_EQ(key("RunNetscape"), "0");
        EXPECT_EQ(key("RunExplorer"), "1");
        QTest::mouseClick(form.BitBtn2, Qt::LeftButton);
        EXPECT_EQ(form.result(), QDialog::Rejected);
    }
    // Read again once the form is destroyed: neither Cancel nor closing put the old flags back.
    EXPECT_EQ(key("RunNetscape"), "0");
    EXPECT_EQ(key("RunExplorer"), "1");
    EXPECT_EQ(key("Netscape"), "/usr/bin/firefox");
    EXPECT_FALSE(frame.RunNetscape);
    EXPECT_TRUE(frame.RunExplorer);

    // OK writes the flags as they stand, both browsers checked together.
    TBrowserForm again(frame, ini_);
    again.show();
    // The frame came back with Netscape off and Explorer on, so this one click leaves both on.
    QTest::mouseClick(again.NetscapeCheck, Qt::LeftButton);
    QTest::mouseClick(again.BitBtn1, Qt::LeftButton);
    EXPECT_EQ(again.result(), QDialog::Accepted);
    EXPECT_EQ(key("RunNetscape"), "1");
    EXPECT_EQ(key("RunExplorer"), "1");
}

} // namespace
} // namespace velanu::test
