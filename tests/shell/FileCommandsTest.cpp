/*
 * Runs the frame's file commands from start to finish with editing windows that keep their text in
 * a string and write it to real files. The fixture lays down a project in INI files, and startFake
 * makes the frame create FakeEditForm children, which the casts in active and childOf rely on.
 * Answers to prompts are queued in prompts_ before the command that asks for them, while the
 * picker is a real modal dialog and is worked from a timer that fires inside its event loop. The
 * outcome is read from the windows, the project's lists and the disk.
 */
#include "FakeEditForm.h"
#include "ShellFixture.h"

#include "platform/IniFile.h"
#include "platform/qt/FileNames.h"
#include "shell/Sfile.h"
#include "model/Prodata.h"
#include "platform/qt/QtPrompter.h"

#include <QAction>
#include <QDir>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

namespace velanu::test {
namespace {

class FileCommandsTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        root_ = file("Site");
        put("Site/index.htm", "<HTML>index</HTML>");
        put("Site/News/Today.HTM", "<P>today</P>");
        put("elsewhere.htm", "outside");
        put("VELANU.INI", "[Sitevane]\r\nCurrentProject=1\r\nProjectCount=1\r\n\r\n[Project1]\r\n"
                          "Name=Site\r\nRoot=" + root_ + "\r\n");
        // gone.htm is listed without existing on disk, so that opening it from the project has
        // something to clear away.
        put("P1.INI", "[AllHTML]\r\nindex.htm=\r\ngone.htm=\r\n");
    }
    TFrameForm& startFake()
    {
        frame_ = std::make_unique<TFrameForm>();
        // This has to be in place before the frame is shown and settles, because files retained
        // from the last session are opened during start-up and must be fakes as well.
        frame_->CreateChild = [](TFrameForm& f) { return new FakeEditForm(f); };
        frame_->show();
        settle();
        // Whatever was asked or reported during start-up is dropped here, so messages() in a test
        // holds only what the test itself caused.
        prompts_.clear();
        return *frame_;
    }
    // The cast is unchecked and holds only for a frame made by startFake. With no child open the
    // result is null.
    FakeEditForm* active() { return static_cast<FakeEditForm*>(frame_->ActiveChild()); }
    FakeEditForm* childOf(const std::string& name)
    {
        for (TEditForm* c : frame_->Children())
            if (c->FileName == name) return static_cast<FakeEditForm*>(c);
        return nullptr;
    }
    std::vector<std::string> childNames() const
    {
        std::vector<std::string> out;
        for (TEditForm* c : frame_->Children()) out.push_back(c->FileName);
        return out;
    }
    // Runs the picker that Command brings up: Act marks or picks its entries,
    // then OK is clicked.
    void pick(QAction* command, const std::function<void(TSelectFileForm&)>& act)
    {
        // The command does not return while its modal picker is open, so the timer is set
        // beforehand and fires in the picker's own event loop. Capturing by reference works
        // because this function is still waiting in trigger() at that time. A failed ASSERT leaves
        // only the lambda, not the test.
        QTimer::singleShot(0, [&] {
            auto* picker = qobject_cast<TSelectFileForm*>(QApplication::activeModalWidget());
            ASSERT_NE(picker, nullptr);
            act(*picker);
            picker->BitBtn1->click();
        });
        command->trigger();
        settle();
    }
    std::string root_;
};

TEST_F(FileCommandsTest, ProjectMembershipByCommand)
{
    TFrameForm& f = startFake();
    struct Case { const char* command; int tag; };
    // Each command is paired with the Tag its window must get: 1 for a project file, 0 for any
    // other. The windows stay open from case to case, so the count rises from 0 to 5, and
    // index.htm gets a second window when it is added after having been opened.
    const std::vector<std::pair<std::function<void()>, int>> cases = {
        {[&] { f.NewFile1->trigger(); }, 0},
        {[&] { f.NewProjectFile1->trigger(); }, 1},
        {[&] { f.FileButton2->click(); }, 1},
        {[&] { prompts_.answerFiles({root_ + "/index.htm"}); f.OpenFile1->trigger(); }, 0},
        {[&] { prompts_.answerFiles({root_ + "/index.htm"}); f.AddFile1->trigger(); }, 1},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const int before = f.ChildCount();
        cases[i].first();
        settle();
        ASSERT_EQ(f.ChildCount(), before + 1) << i;
        EXPECT_EQ(active()->Tag, cases[i].second) << i;
    }
    EXPECT_TRUE(f.EditItemsShown());
    EXPECT_EQ(active()->text, "<HTML>index</HTML>");
}

TEST_F(FileCommandsTest, AFileThatCannotBeReadLeavesNoWindowBehind)
{
    TFrameForm& f = startFake();
    prompts_.answerFiles({root_ + "/missing.htm"});
    f.OpenFile1->trigger();
    settle();
    EXPECT_EQ(f.ChildCount(), 0);
    EXPECT_EQ(f.TabSet->count(), 0);
    EXPECT_FALSE(f.EditItemsShown());
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_NE(messages()[0].find("missing.htm"), std::string::npos);

    // With another child open, the failed one leaves the tabs as they were.
    f.NewFile1->trigger();
    prompts_.answerFiles({root_ + "/missing.htm"});
    f.OpenFile1->trigger();
    settle();
    EXPECT_EQ(f.ChildCount(), 1);
    EXPECT_EQ(f.TabSet->count(), 1);
    EXPECT_TRUE(f.EditItemsShown());
    // The one window left must be the untitled one. A name here would mean that the failed window
    // stayed and the wrong one was closed.
    for (TEditForm* c : f.Children()) EXPECT_TRUE(c->FileName.empty());
}

TEST_F(FileCommandsTest, AddFileKeepsTheSpellingOfTheNameAndRefusesFilesOutsideTheRoot)
{
    TFrameForm& f = startFake();
    const std::string today = root_ + "/News/Today.HTM";
    prompts_.answerFiles({today});
    f.AddFile1->trigger();
    settle();
    ASSERT_EQ(f.ChildCount(), 1);
    EXPECT_EQ(active()->FileName, today);
    EXPECT_EQ(active()->text, "<P>today</P>");
    // The lists hold the path relative to the root, with a backslash and the spelling as chosen,
    // and the new entry goes to the end. OpenFiles holds the full path instead.
    EXPECT_EQ(f.Project->ReadFileList("AllHTML"),
              (std::vector<std::string>{"index.htm", "gone.htm", "News\\Today.HTM"}));
    EXPECT_EQ(f.Project->ReadFileList("NewHTML"), (std::vector<std::string>{"News\\Today.HTM"}));
    EXPECT_EQ(f.Project->OpenFiles, (std::vector<std::string>{today}));

    const std::string before = read("P1.INI");
    prompts_.answerFiles({file("elsewhere.htm")});
    f.AddFile1->trigger();
    settle();
    EXPECT_EQ(f.ChildCount(), 1);
    EXPECT_EQ(read("P1.INI"), before);
    EXPECT_EQ(messages().back(), "Not in the Project Root Directory!");
}

TEST_F(FileCommandsTest, OpenProjectFileOpensTheMarkedEntriesAndDropsMissingOnes)
{
    TFrameForm& f = startFake();
    QTimer::singleShot(0, [&] {
        auto* picker = qobject_cast<TSelectFileForm*>(QApplication::activeModalWidget());
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->windowTitle(), "Select From Project");
        // This marks both gone.htm and index.htm. The first is reported and taken off AllHTML, and
        // the loss of one entry must not keep the other from being opened.
        for (int i = 0; i < picker->ListBox1->count(); ++i) picker->ListBox1->item(i)->setSelected(true);
        picker->BitBtn1->click();
    });
    f.OpenProjectFile1->trigger();
    settle();
    EXPECT_EQ(messages(), (std::vector<std::string>{
                              root_ + "/gone.htm does not exist anymore and has been removed from "
                                      "the projectlist."}));
    ASSERT_EQ(f.ChildCount(), 1);
    EXPECT_EQ(active()->FileName, root_ + "/index.htm");
    EXPECT_EQ(active()->Tag, 1);
    EXPECT_EQ(f.Project->OpenFiles, (std::vector<std::string>{root_ + "/index.htm"}));
    EXPECT_EQ(f.Project->ReadFileList("AllHTML"), (std::vector<std::string>{"index.htm"}));
}

TEST_F(FileCommandsTest, OpenProjectFileTakesTheEntryShownWhenNoneIsMarked)
{
    // The order differs from the sorted one on purpose: the picker shows index.htm first, so a
    // result taken from the first line of the INI file would open Today.HTM instead.
    put("P1.INI", "[AllHTML]\r\nNews\\Today.HTM=\r\nindex.htm=\r\n");
    TFrameForm& f = startFake();
    // Enter in the list, and OK, with the first entry shown and nothing clicked.
    const std::vector<std::function<void(TSelectFileForm&)>> answers = {
        [](TSelectFileForm& p) { QTest::keyClick(p.ListBox1, Qt::Key_Return); },
        [](TSelectFileForm& p) { p.BitBtn1->click(); },
    };
    for (const auto& answer : answers) {
        std::string shown;
        QTimer::singleShot(0, [&] {
            auto* picker = qobject_cast<TSelectFileForm*>(QApplication::activeModalWidget());
            ASSERT_NE(picker, nullptr);
            shown = picker->Edit1->text().toStdString();
            EXPECT_TRUE(picker->MarkedEntries().empty());
            answer(*picker);
        });
        f.OpenProjectFile1->trigger();
        settle();
        EXPECT_EQ(shown, "index.htm");
        ASSERT_EQ(f.ChildCount(), 1);
        EXPECT_EQ(active()->FileName, root_ + "/index.htm");
        // Closing the window brings the count back to 0, so that the check for exactly one child
        // holds in the second round too.
        active()->Close1Click();
        settle();
    }
}

TEST_F(FileCommandsTest, SaveAsKeepsTheChosenSpellingAndJoinsTheProjectLists)
{
    TFrameForm& f = startFake();
    f.NewProjectFile1->trigger();
    FakeEditForm* c = active();
    c->type("<P>new</P>");
    const std::string chosen = root_ + "/News/Fresh.HTM";
    prompts_.answerFiles({chosen});
    f.SaveFileAs1->trigger();
    // The HTML entry of the save dialog shows .html files as well as .htm.
    ASSERT_FALSE(prompts_.shown().empty());
    const QStringList filters = QtPrompter::nameFilters(prompts_.shown().back().request.filter);
    ASSERT_FALSE(filters.isEmpty());
    EXPECT_TRUE(filters[0].startsWith("HTML Files (*.htm)")) << filters[0].toStdString();
    // The label itself contains a bracketed pattern, so the patterns are taken from the last
    // opening bracket on, less the closing one. From "X (*.a) (*.a *.b)" this would leave "*.a
    // *.b", which is then split at the blank.
    const QString patterns = filters[0].mid(filters[0].lastIndexOf('(') + 1).chopped(1);
    for (const char* name : {"page.htm", "page.html", "PAGE.HTML"})
        EXPECT_TRUE(QDir::match(patterns.split(' '), name)) << name << " " << patterns.toStdString();
    EXPECT_FALSE(QDir::match(patterns.split(' '), "page.txt"));
    EXPECT_EQ(c->FileName, chosen);
    EXPECT_EQ(c->saves, (std::vector<std::string>{chosen}));
    EXPECT_EQ(read("Site/News/Fresh.HTM"), "<P>new</P>");
    EXPECT_EQ(c->Caption(), "Fresh.HTM");
    EXPECT_EQ(f.TabSet->tabText(c->TabIndex), "Fresh.HTM");
    EXPECT_EQ(f.Project->ReadFileList("NewHTML"), (std::vector<std::string>{"News\\Fresh.HTM"}));
    EXPECT_EQ(f.Project->OpenFiles, (std::vector<std::string>{chosen}));
    // A second save lists nothing twice; closing takes it off the open files.
    c->type("!");
    f.SaveFile1->trigger();
    EXPECT_EQ(f.Project->OpenFiles, (std::vector<std::string>{chosen}));
    c->Close1Click();
    settle();
    EXPECT_TRUE(f.Project->OpenFiles.empty());
}

TEST_F(FileCommandsTest, SaveAsOfAProjectFileOutsideTheRootSavesNothing)
{
    TFrameForm& f = startFake();
    f.NewProjectFile1->trigger();
    FakeEditForm* c = active();
    c->type("x");
    // The chosen file exists and has text of its own, so a save made before the root was checked
    // would show as an overwritten file and not just as a wrong name.
    prompts_.answerFiles({file("elsewhere.htm")});
    EXPECT_FALSE(c->SaveAs1Click());
    EXPECT_TRUE(c->saves.empty());
    EXPECT_EQ(read("elsewhere.htm"), "outside");
    EXPECT_TRUE(c->FileName.empty());
    EXPECT_EQ(c->Caption(), "Untitled");
    EXPECT_EQ(messages(), (std::vector<std::string>{"Not in the Project Root Directory!"}));
    // The save dialog starts in the project's folder.
    EXPECT_EQ(prompts_.shown().front().request.initialDir, root_ + "/");
}

TEST_F(FileCommandsTest, CloseQuestionKeepsTheWindowUnlessTheTextIsSafe)
{
    TFrameForm& f = startFake();
    prompts_.answerFiles({root_ + "/index.htm"});
    f.OpenFile1->trigger();
    FakeEditForm* c = active();
    // A QPointer turns null when the widget is destroyed, which tells a window that was really
    // closed from one that was only hidden.
    QPointer<QWidget> alive(c);
    c->type(" changed");

    prompts_.answer(mrCancel);                       // Cancel
    c->Close1Click();
    settle();
    // The test has to stop here if the window is gone, because c would then point to a deleted
    // object and the next lines use it.
    ASSERT_FALSE(alive.isNull());
    EXPECT_EQ(messages().back(), "Save Changes to 'index.htm'?");

    c->failSave = true;                              // Yes, and the save fails
    prompts_.answer(mrYes);
    c->Close1Click();
    settle();
    ASSERT_FALSE(alive.isNull());
    EXPECT_TRUE(c->modified());
    EXPECT_EQ(read("Site/index.htm"), "<HTML>index</HTML>");

    prompts_.answer(mrNo);                           // No: closes, nothing written
    c->Close1Click();
    settle();
    EXPECT_TRUE(alive.isNull());
    EXPECT_EQ(read("Site/index.htm"), "<HTML>index</HTML>");
}

TEST_F(FileCommandsTest, YesWithACancelledSaveAsKeepsAnUntitledWindow)
{
    TFrameForm& f = startFake();
    f.NewFile1->trigger();
    FakeEditForm* c = active();
    QPointer<QWidget> alive(c);
    c->type("precious");
    // Yes leads to the file dialog, since the window has no name yet, and that dialog is then
    // cancelled. Giving up on the name must count as giving up on closing, or the text would be
    // lost.
    prompts_.answer(mrYes).cancel();
    c->Close1Click();
    settle();
    ASSERT_FALSE(alive.isNull());
    EXPECT_EQ(c->text, "precious");
    prompts_.answer(mrYes).answerFiles({file("kept.htm")});
    c->Close1Click();
    settle();
    EXPECT_TRUE(alive.isNull());
    EXPECT_EQ(read("kept.htm"), "precious");
}

TEST_F(FileCommandsTest, QuittingAsksEveryChildFirstAndCancelKeepsEverything)
{
    TFrameForm& f = startFake();
    prompts_.answerFiles({root_ + "/index.htm"});
    f.OpenFile1->trigger();
    active()->type("!");
    prompts_.answer(mrCancel);
    EXPECT_FALSE(quit());
    EXPECT_EQ(f.ChildCount(), 1);
    EXPECT_TRUE(f.isVisible());
    // The Version entry is written by a quit that goes through, so its absence shows that the
    // cancelled one stopped before the settings were saved.
    EXPECT_EQ(read("VELANU.INI").find("Version="), std::string::npos);
    prompts_.answer(mrNo);
    EXPECT_TRUE(quit());
    EXPECT_NE(read("VELANU.INI").find("Version=Beta 3e"), std::string::npos);
}

TEST_F(FileCommandsTest, NamingAnUntitledProjectFileWhenTheEditorAsks)
{
    TFrameForm& f = startFake();
    const std::string inside = root_ + "/a.htm", outside = file("b.htm"), outside2 = file("c.htm");
    struct Case {
        const char* what;
        std::function<void()> script;
        std::string name;
        int tag;
        bool listed;
    };
    // Each script queues the answers in the order they are asked for. A name outside the root
    // costs an OK for the message, then Yes to choose again or No to save there as a file outside
    // the project. A second outside name takes two OKs, one of them for the note that it is saved
    // anyway. After a cancelled second dialog the third name is used with no further answer
    // queued.
    const std::vector<Case> cases = {
        {"inside", [&] { prompts_.answerFiles({inside}); }, inside, 1, true},
        {"outside, No", [&] { prompts_.answerFiles({outside}).answer(mrOk).answer(mrNo); }, outside, 0,
         false},
        {"outside, Yes, inside",
         [&] { prompts_.answerFiles({outside}).answer(mrOk).answer(mrYes).answerFiles({inside}); },
         inside, 1, true},
        {"outside, Yes, outside",
         [&] {
             prompts_.answerFiles({outside}).answer(mrOk).answer(mrYes).answerFiles({outside2})
                 .answer(mrOk).answer(mrOk);
         },
         outside2, 0, false},
        {"outside, Yes, cancel, third",
         [&] {
             prompts_.answerFiles({outside}).answer(mrOk).answer(mrYes).cancel().answerFiles({outside2});
         },
         outside2, 0, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // The lists are emptied for each case, or an entry from an earlier one would make a later
        // file look listed.
        put("P1.INI", "");
        f.NewProjectFile1->trigger();
        FakeEditForm* c = active();
        c->type("t");
        k.script();
        c->Memo1SaveNewFile();
        EXPECT_EQ(c->FileName, k.name);
        EXPECT_EQ(c->Tag, k.tag);
        EXPECT_EQ(c->saves, (std::vector<std::string>{k.name}));
        EXPECT_EQ(!f.Project->ReadFileList("AllHTML").empty(), k.listed);
        // Nothing may be left in the queue: an unused answer would mean that a question was
        // skipped, and it would go to the first prompt of the next case.
        EXPECT_EQ(prompts_.pending(), 0u);
    }
    const std::vector<std::string> shown = messages();
    EXPECT_NE(std::find(shown.begin(), shown.end(), "File will be saved anyway."), shown.end());

    // A save that fails leaves the window untitled, a member and unlisted.
    put("P1.INI", "");
    f.NewProjectFile1->trigger();
    FakeEditForm* c = active();
    c->type("t");
    c->failSave = true;
    // With a save that worked, these same answers would clear Tag, as in the second case above.
    // The checks below show that the window gives up its membership only after the text has been
    // written.
    prompts_.answerFiles({outside}).answer(mrOk).answer(mrNo);
    // Here the failure reaches the caller as an exception, while closing a window with the same
    // failing save just keeps it open.
    EXPECT_ANY_THROW(c->Memo1SaveNewFile());
    EXPECT_TRUE(c->FileName.empty());
    EXPECT_EQ(c->Tag, 1);
    EXPECT_EQ(c->Caption(), "Untitled");
    prompts_.answerFiles({inside});
    EXPECT_ANY_THROW(c->Memo1SaveNewFile());
    EXPECT_TRUE(f.Project->ReadFileList("AllHTML").empty());
}

TEST_F(FileCommandsTest, RemovingAModifiedProjectFileAsksAndCancelThereRemovesNothing)
{
    TFrameForm& f = startFake();
    const std::string lists = "[AllHTML]\r\nindex.htm=\r\n\r\n[NewHTML]\r\nindex.htm=\r\n";
    struct Case { TModalResult answer; const char* onDisk; bool removed; };
    // The cancelled case has to stay last, because it leaves its window open and the others expect
    // no child to remain when they are done.
    const Case cases[] = {
        // Saved on the way out, and still not listed again.
        {mrYes, "<HTML>index</HTML> more", true},
        {mrNo, "<HTML>index</HTML>", true},
        // The window, its text and the lists stay as they were.
        {mrCancel, "<HTML>index</HTML>", false},
    };
    for (const Case& k : cases) {
        put("Site/index.htm", "<HTML>index</HTML>");
        put("P1.INI", lists);
        prompts_.clear();
        f.OpenProjectChild(root_ + "/index.htm");
        FakeEditForm* c = active();
        ASSERT_NE(c, nullptr);
        c->type(" more");
        prompts_.answer(k.answer);
        QTimer::singleShot(0, [&] {
            auto* picker = qobject_cast<TSelectFileForm*>(QApplication::activeModalWidget());
            ASSERT_NE(picker, nullptr);
            EXPECT_EQ(picker->windowTitle(), "Remove From Project");
            picker->ListBox1->setCurrentRow(0);
            picker->BitBtn1->click();
        });
        f.RemoveFile1->trigger();
        settle();
        EXPECT_EQ(messages(), (std::vector<std::string>{"Save Changes to 'index.htm'?"}));
        EXPECT_EQ(read("Site/index.htm"), k.onDisk) << k.answer;
        if (k.removed) {
            EXPECT_EQ(f.ChildCount(), 0) << k.answer;
            EXPECT_TRUE(f.Project->ReadFileList("AllHTML").empty()) << k.answer;
            EXPECT_TRUE(f.Project->ReadFileList("NewHTML").empty()) << k.answer;
            EXPECT_TRUE(f.Project->OpenFiles.empty()) << k.answer;
        } else {
            // The same object must still be active: a window closed and opened again would show
            // the name but have lost the typed text.
            ASSERT_EQ(active(), c);
            EXPECT_EQ(c->Tag, 1);
            EXPECT_TRUE(c->EditorState() & esModified);
            EXPECT_EQ(read("P1.INI"), lists);
            EXPECT_EQ(f.Project->OpenFiles, std::vector<std::string>{root_ + "/index.htm"});
        }
    }
}

TEST_F(FileCommandsTest, SavingFirstForALinkAsksForTheNewProjectFilesName)
{
    TFrameForm& f = startFake();
    f.NewProjectFile1->trigger();
    FakeEditForm* c = active();
    c->type("<P>x</P>");
    // The OK is for the explanation, and the cancel for the file dialog that follows it. Giving no
    // name makes the call return false.
    prompts_.answer(mrOk).cancel();
    EXPECT_FALSE(c->SaveAsNewProjectFile());
    ASSERT_EQ(prompts_.shown().size(), 2u);
    EXPECT_EQ(prompts_.shown()[0].text,
              "Save this file first. Velanu needs to know the filename in order to determine the "
              "relative pathname of the image you want to link.");
    EXPECT_EQ(prompts_.shown()[0].type, mtInformation);
    EXPECT_EQ(prompts_.shown()[1].request.title, "Please give the name for the new Project File");
    // The mode must be switched off after a cancelled dialog as well, or a later ordinary Save As
    // would still run as the naming of a new project file.
    EXPECT_FALSE(c->NewProjectFileMode);
    prompts_.answer(mrOk).answerFiles({root_ + "/linked.htm"});
    EXPECT_TRUE(c->SaveAsNewProjectFile());
    EXPECT_EQ(read("Site/linked.htm"), "<P>x</P>");
    // The ordinary save dialog has its own title again.
    prompts_.clear();
    prompts_.cancel();
    c->SaveAs1Click();
    EXPECT_EQ(prompts_.shown()[0].request.title, "");
}

TEST_F(FileCommandsTest, ModifiedTextQuestionNamesTheWindow)
{
    TFrameForm& f = startFake();
    prompts_.answerFiles({root_ + "/index.htm"});
    f.OpenFile1->trigger();
    prompts_.answer(mrNo);
    // The user's answer is passed back as it is, so the caller can tell No from Cancel. The
    // wording also differs from the question asked on closing.
    EXPECT_EQ(active()->Memo1SaveModified(), mrNo);
    EXPECT_EQ(messages().back(), "index.htm has been Modified, Save File?");
}

TEST_F(FileCommandsTest, NamesThatDifferOnlyInCaseStayTwoFilesFromAddToRemoveAcrossARestart)
{
    // This file stands beside index.htm from SetUp, so the test needs a file system that tells
    // upper from lower case.
    put("Site/Index.htm", "<P>upper</P>");
    put("VELANU.INI", "[Sitevane]\r\nCurrentProject=1\r\nProjectCount=1\r\nRetainOpenFiles=1\r\n"
                      "\r\n[Project1]\r\nName=Site\r\nRoot=" + root_ + "\r\n");
    put("P1.INI", "");
    const std::string upper = root_ + "/Index.htm", lower = root_ + "/index.htm";
    const std::vector<std::string> both = {"Index.htm", "index.htm"};
    TFrameForm& f = startFake();
    for (const std::string& name : {upper, lower}) {
        prompts_.answerFiles({name});
        f.AddFile1->trigger();
        settle();
    }
    EXPECT_EQ(f.Project->ReadFileList("AllHTML"), both);
    EXPECT_EQ(f.Project->ReadFileList("NewHTML"), both);
    EXPECT_EQ(f.Project->OpenFiles, (std::vector<std::string>{upper, lower}));

    // After an upload each save lists its own file as changed.
    IniFile(file("P1.INI")).EraseSection("NewHTML");
    // The files are saved in the opposite order to the one they were added in, so NewHTML must
    // come out as index.htm, Index.htm. Either save listed under the other's name would show in
    // the order or as a missing entry.
    for (const std::string& name : {lower, upper}) {
        FakeEditForm* c = childOf(name);
        ASSERT_NE(c, nullptr) << name;
        c->type("!");
        c->Save1Click();
    }
    EXPECT_EQ(f.Project->ReadFileList("NewHTML"), (std::vector<std::string>{"index.htm", "Index.htm"}));
    EXPECT_EQ(read("Site/Index.htm"), "<P>upper</P>!");
    EXPECT_EQ(read("Site/index.htm"), "<HTML>index</HTML>!");

    // Both are retained and come back.
    ASSERT_TRUE(quit());
    // This puts a new frame in frame_, so the reference f from the start of the test is no longer
    // valid and everything below goes through frame_.
    startFake();
    EXPECT_EQ(childNames(), (std::vector<std::string>{upper, lower}));

    // Removing one leaves the other listed and open.
    pick(frame_->RemoveFile1, [&](TSelectFileForm& picker) {
        EXPECT_EQ(picker.Entries(), both);
        picker.ListBox1->setCurrentRow(FindName(picker.ListBox1, "index.htm"));
    });
    EXPECT_EQ(frame_->Project->ReadFileList("AllHTML"), std::vector<std::string>{"Index.htm"});
    EXPECT_EQ(frame_->Project->ReadFileList("NewHTML"), std::vector<std::string>{"Index.htm"});
    EXPECT_EQ(childNames(), std::vector<std::string>{upper});
    ASSERT_TRUE(quit());
    startFake();
    EXPECT_EQ(childNames(), std::vector<std::string>{upper});
    EXPECT_TRUE(prompts_.shown().empty());
}

TEST_F(FileCommandsTest, EightBitNamesKeepTheirBytesThroughThePickers)
{
    // One byte, E9, stands for the accented letter on disk and in the INI file, while the screen
    // text is compared as Unicode. A hex escape takes in all hex digits that follow it. Here the
    // dot ends it, but a letter from a to f in that place would become part of the number.
    const std::string cafe = "caf\xE9.htm";
    put("Site/" + cafe, "<P>caf\xE9</P>");
    put("Site/Dropped \xC0.htm", "<P>drop</P>");
    put("P1.INI", "[AllHTML]\r\nindex.htm=\r\n" + cafe + "=\r\n");
    TFrameForm& f = startFake();

    pick(f.OpenProjectFile1, [&](TSelectFileForm& picker) {
        const int row = FindName(picker.ListBox1, cafe);
        ASSERT_GE(row, 0);
        EXPECT_EQ(picker.ListBox1->item(row)->text(), QString::fromUtf8("caf\xC3\xA9.htm"));
        picker.ListBox1->item(row)->setSelected(true);
        // A file dropped on the picker joins the list under its own name.
        QMimeData data;
        // The address is built from the encoded bytes of the path. Going through a QString first
        // could turn the single byte C0 into something else, and the file would not be found under
        // its own name.
        data.setUrls({QUrl::fromEncoded(QByteArray::fromStdString(LocalFileUrl(root_ + "/Dropped \xC0.htm")))});
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&picker, &enter);
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&picker, &drop);
    });
    // The first message is read only if the check fails, so an empty list does no harm here.
    EXPECT_TRUE(messages().empty()) << messages().front();
    // Only the marked entry is opened. The dropped file joins the project's list but gets no
    // window.
    ASSERT_EQ(childNames(), std::vector<std::string>{root_ + "/" + cafe});
    EXPECT_EQ(active()->text, "<P>caf\xE9</P>");
    EXPECT_EQ(f.TabSet->tabText(0), QString::fromUtf8("caf\xC3\xA9.htm"));
    EXPECT_TRUE(f.PathNamePanel->text().endsWith(QString::fromUtf8("/caf\xC3\xA9.htm")));
    EXPECT_EQ(f.Project->ReadFileList("AllHTML"),
              (std::vector<std::string>{"index.htm", cafe, "Dropped \xC0.htm"}));

    pick(f.RemoveFile1, [&](TSelectFileForm& picker) {
        picker.ListBox1->setCurrentRow(FindName(picker.ListBox1, cafe));
    });
    // The order has changed from the one above because a removal writes AllHTML back as the picker
    // holds it, sorted: "Dropped" now comes before "index.htm", where it had been appended after
    // it.
    EXPECT_EQ(f.Project->ReadFileList("AllHTML"),
              (std::vector<std::string>{"Dropped \xC0.htm", "index.htm"}));
    EXPECT_EQ(f.ChildCount(), 0);
}

} // namespace
} // namespace velanu::test
