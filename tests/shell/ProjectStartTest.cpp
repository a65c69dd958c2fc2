/*
 * Starts the frame on a prepared configuration and checks what it takes from it: the windows it
 * reopens, the projects menu, the retain switch and the path panel. SetUp() puts two pages on
 * disk, and project() writes the settings and the project's list, which a test may then edit as
 * text before the frame is made. Tests of the reopening build the frame themselves, because their
 * fake windows must be in place before show(); the others use start(). What the exit records is
 * read back from the files after quit().
 */
#include "ShellFixture.h"

#include "FakeEditForm.h"
#include "model/Prodata.h"
#include "tests/support/Watchdog.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTabBar>

namespace velanu::test {
namespace {

class ProjectStartTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        root_ = file("site");
        put("site/index.htm", "<HTML></HTML>");
        put("site/news/Today.htm", "<P>today</P>");
    }
    // A configuration with one current project whose open files are these.
    void project(bool retain, const std::vector<std::string>& open)
    {
        // The second project has a name but no root, and serves to fill the projects menu. The
        // open files belong to the first by the number in their section name.
        std::string ini = "[Sitevane]\r\nCurrentProject=1\r\nProjectCount=2\r\nRetainOpenFiles=" +
                          std::string(retain ? "1" : "0") + "\r\n\r\n[Project1]\r\nName=Site\r\nRoot=" +
                          root_ + "\r\n\r\n[Project2]\r\nName=Other\r\n\r\n[OpenProject1Files]\r\n";
        for (const std::string& f : open) ini += f + "=\r\n";
        put("VELANU.INI", ini);
        // Of the four listed files two are not on disk, gone.htm and old.htm. Names in the list
        // are relative and use a backslash, while the open files are given as full paths with
        // slashes.
        put("P1.INI",
            "[AllHTML]\r\nindex.htm=\r\ngone.htm=\r\nnews\\Today.htm=\r\nold.htm=\r\n\r\n"
            "[NewHTML]\r\ngone.htm=\r\nindex.htm=\r\n");
    }
    std::string root_;
};

TEST_F(ProjectStartTest, ReopenDropsMissingFilesWithAMessageAndKeepsTheRestInOrder)
{
    const std::string gone = root_ + "/gone.htm", index = root_ + "/index.htm",
                      today = root_ + "/news/Today.htm", old = root_ + "/old.htm";
    // Missing and present files alternate, so a walk that lost its place after dropping an entry
    // would skip or repeat a file.
    project(true, {gone, index, old, today});
    frame_ = std::make_unique<TFrameForm>();
    // Set before show(), since the reopening makes its windows through this function; set later,
    // the start would not use it.
    frame_->CreateChild = [](TFrameForm& f) { return new FakeEditForm(f); };
    frame_->show();
    settle();
    TFrameForm& f = *frame_;
    std::vector<std::string> reopened;
    for (TEditForm* c : f.Children()) {
        reopened.push_back(c->FileName);
        EXPECT_EQ(c->Tag, 1);
    }

    const std::string tail = " does not exist anymore and has been removed from the projectlist.";
    EXPECT_EQ(prompts_.texts(), (std::vector<std::string>{gone + tail, old + tail}));
    // A missing file does not end the reopening, and the files that remain keep their order.
    EXPECT_EQ(reopened, (std::vector<std::string>{index, today}));
    EXPECT_EQ(f.TabSet->tabText(1), "Today.htm");
    EXPECT_TRUE(f.EditItemsShown());
    EXPECT_FALSE(f.ReopenPending);
    EXPECT_EQ(f.windowTitle(), "Velanu [Site]");
    EXPECT_TRUE(f.RetainOpenFiles1->isChecked());
    for (QAction* a : {f.NewProjectFile1, f.OpenProjectFile1, f.AddFile1, f.RemoveFile1})
        EXPECT_TRUE(a->isVisible());
    ASSERT_EQ(f.ProjectsPopup->actions().size(), 2);
    EXPECT_EQ(f.ProjectsPopup->actions()[1]->text(), "Other");

    // A missing file leaves both sections, the full list and the list of new files, and the other
    // entries stay as they were.
    EXPECT_EQ(read("P1.INI"),
              "[AllHTML]\r\nindex.htm=\r\nnews\\Today.htm=\r\n\r\n[NewHTML]\r\nindex.htm=\r\n");
    ASSERT_TRUE(quit());
    const std::string ini = read("VELANU.INI");
    // The section is searched as one string, so a dropped file left between the two, or a changed
    // order, would fail the test.
    const std::string section = "[OpenProject1Files]\r\n" + index + "=\r\n" + today + "=\r\n";
    EXPECT_NE(ini.find(section), std::string::npos) << ini;
    EXPECT_NE(ini.find("RetainOpenFiles=1\r\n"), std::string::npos);
}

TEST_F(ProjectStartTest, AHandEditedProjectCountIsHeldToTheProjectNumbers)
{
    project(false, {});
    std::string ini = read("VELANU.INI");
    // The 14 characters replaced are the key, the equals sign and the digit. The new value is the
    // largest signed 32-bit number, so a menu built up to it would practically never be finished.
    ini.replace(ini.find("ProjectCount=2"), 14, "ProjectCount=2147483647");
    put("VELANU.INI", ini);
    Watchdog watchdog(60);
    TFrameForm& f = start();
    const QList<QAction*> items = f.ProjectsPopup->actions();
    // Project numbers end at 999, and the menu has one entry for each of them.
    ASSERT_EQ(items.size(), 999);
    EXPECT_EQ(items[0]->text(), "Site");
    // The entry of the current project is disabled, as there is nothing to switch to.
    EXPECT_FALSE(items[0]->isEnabled());
    EXPECT_EQ(items[1]->text(), "Other");
    EXPECT_EQ(items[998]->text(), "None");
    // Tags count from 1 and the actions from 0, so the entry at 998 stands for project 999. Having
    // no name in the configuration, it shows "None".
    EXPECT_EQ(items[998]->property("Tag").toInt(), 999);
}

TEST_F(ProjectStartTest, AFileThatExistsButCannotBeReadEndsTheReopen)
{
    // The file is really there, so the check for missing files passes it and the failure comes
    // from opening it.
    put("site/unreadable.htm", "x");
    const std::string bad = root_ + "/unreadable.htm", index = root_ + "/index.htm";
    project(true, {bad, index});
    frame_ = std::make_unique<TFrameForm>();
    frame_->CreateChild = [](TFrameForm& f) { return new FakeEditForm(f); };
    frame_->show();
    settle();
    TFrameForm& f = *frame_;
    // index.htm could be opened, but it comes after the failing file and is not tried.
    EXPECT_EQ(f.ChildCount(), 0);
    EXPECT_EQ(f.TabSet->count(), 0);
    EXPECT_FALSE(f.EditItemsShown());
    EXPECT_FALSE(f.ReopenPending);
    ASSERT_EQ(prompts_.texts().size(), 1u);
    EXPECT_NE(prompts_.texts()[0].find("unreadable.htm"), std::string::npos);
    // The unreadable file left the retained list; the one after it stays.
    EXPECT_EQ(f.Project->OpenFiles, (std::vector<std::string>{index}));
    // All four names are still listed: a file that fails to open is not dropped from the project.
    // The two missing ones stay too, as they were not among the files to reopen.
    EXPECT_EQ(f.Project->ReadFileList("AllHTML").size(), 4u);
}

TEST_F(ProjectStartTest, WithoutRetainNothingIsReopenedOrRecorded)
{
    project(false, {root_ + "/index.htm"});
    frame_ = std::make_unique<TFrameForm>();
    frame_->CreateChild = [](TFrameForm& f) { return new FakeEditForm(f); };
    frame_->show();
    settle();
    EXPECT_EQ(frame_->ChildCount(), 0);
    EXPECT_FALSE(frame_->RetainOpenFiles1->isChecked());
    ASSERT_TRUE(quit());
    // The section read at start stays as it was; nothing new is recorded.
    const std::string ini = read("VELANU.INI");
    EXPECT_NE(ini.find("RetainOpenFiles=0\r\n"), std::string::npos);
}

TEST_F(ProjectStartTest, TurningRetainOffAtRunTimeStopsTheRecording)
{
    project(true, {});
    TFrameForm& f = start();
    // The configuration started with the switch on, so one trigger turns it off.
    f.RetainOpenFiles1->trigger();
    EXPECT_FALSE(f.Project->RetainOpenFiles);
    // Filled by hand so that the exit has something it could record; the list was empty at the
    // start, so the path could reach the file in no other way.
    f.Project->OpenFiles = {root_ + "/index.htm"};
    ASSERT_TRUE(quit());
    const std::string ini = read("VELANU.INI");
    // The Root line holds the folder alone, so finding the full path would mean that the open file
    // was written.
    EXPECT_EQ(ini.find(root_ + "/index.htm"), std::string::npos) << ini;
    EXPECT_NE(ini.find("RetainOpenFiles=0\r\n"), std::string::npos);
}

TEST_F(ProjectStartTest, PathPanelShowsWebAddressesOfProjectFilesOnlyWhenAsked)
{
    project(true, {});
    std::string ini = read("VELANU.INI");
    // The text goes in at the end of the Root line, before the blank line, so the new key still
    // belongs to the first project.
    ini.insert(ini.find("\r\n\r\n[Project2]"), "\r\nWWW=http://www.example.org");
    put("VELANU.INI", ini);
    TFrameForm& f = start();
    const std::string index = root_ + "/index.htm";
    f.ShowPathName(&f, index, 1);
    // The project's root is replaced by its web address and the rest of the path is kept. The
    // panel's text begins with two blanks in either form.
    EXPECT_EQ(f.PathNamePanel->text().toStdString(), "  http://www.example.org/index.htm");
    f.ShowPathName(&f, index, 0);
    EXPECT_EQ(f.PathNamePanel->text().toStdString(), "  " + index);
    // With this switch off the path on disk is shown even when the caller asks for the web
    // address.
    f.FakeWWW = false;
    f.ShowPathName(&f, index, 1);
    EXPECT_EQ(f.PathNamePanel->text().toStdString(), "  " + index);
}

} // namespace
} // namespace velanu::test
