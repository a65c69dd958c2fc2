// Saves that fail or are declined, through the real frame and real editors
// over real files: nothing of the window, the project's lists or the preview
// may act as if the text had reached its file.
#include "ShellFixture.h"

#include "shell/BrowserPreview.h"
#include "shell/MDIEdit.h"
#include "model/Prodata.h"
#include "tests/support/FailingOps.h"
#include "tests/support/OtherProgram.h"
#include "tests/support/RecordingProgram.h"

#include "editor/HtmlView/HTMLEditor.h"

#include <QAction>
#include <QLabel>
#include <QTabBar>
#include <QTest>

#include <sys/stat.h>

namespace velanu::test {
namespace {

// Gives the tests a project with one listed page, an empty NewHTML list and a recording program
// configured as the browser. A save that went through then shows in three places: the bytes of the
// page, its entry in NewHTML and, for File|Test, a start of the browser.
class FailedSaveTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        root_ = file("Site");
        std::filesystem::create_directories(file("bin"));
        // The program has to exist before VELANU.INI is written, because its path goes into the
        // Netscape entry.
        browser_ = std::make_unique<RecordingProgram>(file("bin"), "web browser");
        put("Site/page.htm", Original);
        put("VELANU.INI", "[Sitevane]\r\nCurrentProject=1\r\nProjectCount=1\r\n\r\n[Project1]\r\n"
                          "Name=Site\r\nRoot=" + root_ + "\r\n\r\n[Browsers]\r\nRunNetscape=1\r\n"
                          "Netscape=" + browser_->path() + "\r\n");
        put("P1.INI", "[AllHTML]\r\npage.htm=\r\n\r\n[NewHTML]\r\n");
    }
    // The frame with page.htm open as a project file, typed into.
    TEditForm* openTyped()
    {
        start();
        frame_->OpenProjectChild(root_ + "/page.htm");
        settle();
        TEditForm* c = frame_->ActiveChild();
        EXPECT_NE(c, nullptr);
        // The ASSERT macros of gtest cannot be used in a function that returns a value, so a
        // missing child is reported by the check above and handed back as null. Callers assert on
        // the result before using it.
        if (!c) return nullptr;
        c->Editor->setFocus();
        QTest::keyClicks(c->Editor, "typed ");
        settle();
        EXPECT_TRUE(c->EditorState() & esModified);
        prompts_.clear();
        return c;
    }
    // Another program puts a new file under the name (the open file stays).
    void replaceOnDisk(const std::string& name, const std::string& bytes)
    {
        // The rename makes the name refer to a different file and writes nothing into the one the
        // editor has open. The rewrite in place further down covers the other way a file can
        // change.
        put(name + ".new", bytes);
        std::filesystem::rename(file(name + ".new"), file(name));
    }
    std::string lists() const { return read("P1.INI"); }
    // True when the browser was started since the last look.
    bool previewed(int timeoutMs = 300) const
    {
        std::vector<std::string> args;
        const bool shown = browser_->wait(args, timeoutMs);
        // Forgetting the start that was just seen lets a test call this several times, each call
        // answering for the time since the one before.
        browser_->forget();
        return shown;
    }

    static constexpr const char* Original = "<P>original</P>\r\n";
    std::string root_;
    std::unique_ptr<RecordingProgram> browser_;
};

TEST_F(FailedSaveTest, DecliningToReplaceAnotherProgramsChangesIsAFailedSave)
{
    TEditForm* c = openTyped();
    ASSERT_NE(c, nullptr);
    TFrameForm& f = *frame_;
    const std::string listsBefore = lists();
    const auto openBefore = f.Project->OpenFiles;
    replaceOnDisk("Site/page.htm", "theirs");
    const std::string question = root_ + "/page.htm has been changed by another program since it "
                                 "was opened. Save anyway and replace those changes?";

    prompts_.answer(mrNo);
    f.SaveFile1->trigger();
    settle();
    // File|Test asks again; declined, nothing is shown.
    prompts_.answer(mrNo);
    f.Test1->trigger();
    settle();
    EXPECT_FALSE(previewed());
    // Closing: Yes to saving, No to replacing: the window stays.
    prompts_.answer(mrYes).answer(mrNo);
    c->Close1Click();
    settle();

    // Save and Test ask the replace question once each. Closing asks whether to save and, after
    // Yes, asks it again, which makes four messages in this order.
    EXPECT_EQ(messages(), (std::vector<std::string>{question, question,
                                                    "Save Changes to 'page.htm'?", question}));
    EXPECT_EQ(f.ChildCount(), 1);
    EXPECT_TRUE(c->EditorState() & esModified);
    EXPECT_EQ(read("Site/page.htm"), "theirs");
    // The refusal comes before anything is moved aside, so not even a backup may have been made.
    EXPECT_FALSE(exists("Site/page.BAK"));
    EXPECT_EQ(lists(), listsBefore);
    EXPECT_EQ(f.Project->OpenFiles, openBefore);

    // Yes replaces them, lists the file and shows it.
    prompts_.answer(mrYes);
    f.Test1->trigger();
    settle();
    EXPECT_EQ(read("Site/page.htm"), std::string("typed ") + Original);
    EXPECT_EQ(f.Project->ReadFileList("NewHTML"), (std::vector<std::string>{"page.htm"}));
    EXPECT_TRUE(previewed());
}

TEST_F(FailedSaveTest, AFailedSaveAsKeepsTheWindowOnItsOldName)
{
    // Mode 0444 does not stop a process that runs as root, so where the tests run as root the
    // refusal must come from a look at the file's mode and not from a failed write.
    put("Site/locked.htm", "locked");
    ::chmod(file("Site/locked.htm").c_str(), 0444);
    // The three targets fail at different stages: before writing, when the new file takes its
    // name, and while the text is written. Where the message is empty, only the fact that exactly
    // one was shown is checked.
    struct Case {
        const char* target;
        const char* failing;   // a failing file operation, or none
        std::string message;
    } cases[] = {
        {"Site/locked.htm", nullptr, file("Site/locked.htm") + " is read only. The text was not saved."},
        {"Site/new.htm", "rename", "Unable to replace current file"},
        {"Site/new.htm", "write", ""},
    };
    TEditForm* c = openTyped();
    ASSERT_NE(c, nullptr);
    TFrameForm& f = *frame_;
    const QString caption = c->Caption(), tab = f.TabSet->tabText(c->TabIndex),
                  path = f.PathNamePanel->text();
    const auto openBefore = f.Project->OpenFiles;
    const std::string listsBefore = lists();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.target);
        const std::string before = read(k.target);
        prompts_.clear();
        prompts_.answerFiles({file(k.target)});
        {
            FailingOps ops(k.failing ? k.failing : "");
            // The failing operations are in force only to the end of this block, so the checks
            // after it read the disk through the ordinary ones.
            FileOpsScope scope(ops);
            EXPECT_FALSE(c->SaveAs1Click());
        }
        settle();
        const std::vector<std::string> shown = messages();
        // This has to be an ASSERT, since the next check reads the first message and would run
        // past an empty list.
        ASSERT_EQ(shown.size(), 1u);
        if (!k.message.empty()) {
            EXPECT_EQ(shown[0], k.message);
        }
        EXPECT_EQ(read(k.target), before);
        // The name is held by the window, the editor, the caption, the tab and the path panel. Any
        // of them left on the new name would send the user, or the next save, to the wrong file.
        EXPECT_EQ(c->FileName, root_ + "/page.htm");
        EXPECT_EQ(c->Editor->FileName(), root_ + "/page.htm");
        EXPECT_EQ(c->Caption(), caption);
        EXPECT_EQ(f.TabSet->tabText(c->TabIndex), tab);
        EXPECT_EQ(f.PathNamePanel->text(), path);
        EXPECT_EQ(f.Project->OpenFiles, openBefore);
        EXPECT_EQ(lists(), listsBefore);
        EXPECT_TRUE(c->EditorState() & esModified);
    }
    EXPECT_EQ(read("Site/page.htm"), Original);
    struct stat st {};
    ::stat(file("Site/locked.htm").c_str(), &st);
    EXPECT_EQ(st.st_mode & 07777, 0444u);
}

TEST_F(FailedSaveTest, AProtectedReadOnlyFileIsNeverReportedSaved)
{
    // Opened read only with "Prevent changes": Save and Save As under the
    // same name are refused as any save onto the file is.
    ::chmod(file("Site/page.htm").c_str(), 0444);
    start();
    prompts_.answer(mrYes);
    frame_->OpenProjectChild(root_ + "/page.htm");
    settle();
    TEditForm* c = frame_->ActiveChild();
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(c->Editor->ReadOnly());
    const std::string name = root_ + "/page.htm";
    const std::string listsBefore = lists();
    const QString caption = c->Caption();
    // Save uses the name the window already has, so only the Save As round queues an answer for
    // the file dialog. Both rounds must end with the same message and an untouched file.
    for (bool saveAs : {false, true}) {
        SCOPED_TRACE(saveAs ? "Save As" : "Save");
        prompts_.clear();
        if (saveAs) prompts_.answerFiles({name});
        EXPECT_FALSE(saveAs ? c->SaveAs1Click() : c->Save1Click());
        settle();
        EXPECT_EQ(messages(), std::vector<std::string>{name + " is read only. The text was not saved."});
        EXPECT_EQ(read("Site/page.htm"), Original);
        EXPECT_FALSE(exists("Site/page.BAK"));
        EXPECT_EQ(lists(), listsBefore);
        EXPECT_EQ(c->FileName, name);
        EXPECT_EQ(c->Caption(), caption);
        EXPECT_TRUE(c->Editor->ReadOnly());
    }
}

TEST_F(FailedSaveTest, TestOnAnUnmodifiedFileShowsItWithoutSavingAgain)
{
    TEditForm* c = openTyped();
    ASSERT_NE(c, nullptr);
    TFrameForm& f = *frame_;
    f.SaveFile1->trigger();
    settle();
    ASSERT_FALSE(c->EditorState() & esModified);
    // This save moved the original text into page.BAK. A needless second save would put the
    // "typed" version there and lose the original, which is what the later look at the backup
    // detects.
    ASSERT_EQ(read("Site/page.BAK"), Original);
    struct stat before {};
    ::stat(file("Site/page.htm").c_str(), &before);

    f.Test1->trigger();
    settle();

    std::vector<std::string> args;
    ASSERT_TRUE(browser_->wait(args));
    EXPECT_EQ(args, std::vector<std::string>{PreviewAddress(root_ + "/page.htm")});
    // The backup still holds the text before the last real save.
    EXPECT_EQ(read("Site/page.BAK"), Original);
    struct stat after {};
    ::stat(file("Site/page.htm").c_str(), &after);
    // A save puts a new file under the name by renaming, and that changes the inode number. The
    // same number before and after shows that the page was not written again.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_TRUE(prompts_.shown().empty());
}

TEST_F(FailedSaveTest, TestOnAnUnmodifiedFileAnotherProgramChangedAsksFirst)
{
    // The window's text is no longer what the file holds: the preview would
    // show the other program's version as if it were the window's.
    const std::string name = root_ + "/page.htm";
    const std::string question = name + " has been changed by another program since it was "
                                 "opened. Save anyway and replace those changes?";
    start();
    frame_->OpenProjectChild(name);
    settle();
    TEditForm* c = frame_->ActiveChild();
    ASSERT_NE(c, nullptr);
    // The second round builds on the first: answering Yes put the window's text back on disk and
    // left the window unmodified, so both rounds start from the same state.
    for (bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace ? "rewritten in place" : "replaced");
        ASSERT_FALSE(c->EditorState() & esModified);
        if (inPlace) {
            // A second process: the window holds a lease on its file.
            OtherProgram other(OtherProgram::rewriteInPlace(), {name, "theirs"});
            // The other process cannot get at the file until this one gives up its lease. Events
            // are therefore handled while waiting, or the window would have no chance to react and
            // let it go.
            ASSERT_TRUE(other.waitWhile([this] { settle(); }));
        } else {
            replaceOnDisk("Site/page.htm", "theirs");
        }
        settle();
        const std::string listsBefore = lists();
        prompts_.clear();

        prompts_.answer(mrNo);
        frame_->Test1->trigger();
        settle();
        EXPECT_FALSE(previewed());
        EXPECT_EQ(read("Site/page.htm"), "theirs");
        EXPECT_EQ(lists(), listsBefore);

        prompts_.answer(mrYes);
        frame_->Test1->trigger();
        settle();
        // A browser that should start is given far longer than the 300 ms used to show that none
        // does, because a slow machine would otherwise fail the test.
        EXPECT_TRUE(previewed(10000));
        EXPECT_EQ(read("Site/page.htm"), Original);
        std::vector<std::string> asked;
        // Messages that contain "being changed" are left out of the comparison, so that one
        // expected list serves both kinds of change.
        for (const std::string& m : messages())
            if (m.find("being changed") == std::string::npos) asked.push_back(m);
        EXPECT_EQ(asked, (std::vector<std::string>{question, question}));
    }
}

// Every file replaced under one name fails, as on a full disk.
class RefusingReplace : public FileOps {
public:
    explicit RefusingReplace(std::string name) : name_(std::move(name)) {}
    int rename(const char* from, const char* to) override
    {
        // The slash in front of the name makes the whole last part of the path match, so a file
        // whose name merely ends in the same letters is still replaced as usual.
        if (std::string_view(to).ends_with("/" + name_)) {
            errno = ENOSPC;
            return -1;
        }
        // Other renames go through. The page itself is saved by a rename, so refusing them all
        // would make its own save fail too.
        return FileOps::rename(from, to);
    }

private:
    std::string name_;
};

TEST_F(FailedSaveTest, SettingsFilesThatCannotBeWrittenAreToldByName)
{
    TEditForm* c = openTyped();
    ASSERT_NE(c, nullptr);
    const std::string lists = read("P1.INI"), config = read("VELANU.INI");
    {
        RefusingReplace full("P1.INI");
        FileOpsScope scope(full);
        // The save counts as done once the page is on disk. A project list that could not be
        // updated is reported by a message, not by the result.
        EXPECT_TRUE(c->Save1Click());   // the file itself is saved
    }
    EXPECT_EQ(read("Site/page.htm"), std::string("typed ") + Original);
    EXPECT_EQ(messages(), std::vector<std::string>{"Could not write " + file("P1.INI") + "."});
    EXPECT_EQ(read("P1.INI"), lists);

    prompts_.clear();
    {
        RefusingReplace full("VELANU.INI");
        FileOpsScope scope(full);
        // Settings that cannot be written must not keep the program from closing, so the quit
        // succeeds in spite of the message.
        EXPECT_TRUE(quit());
    }
    // Palette, placement, user buttons and open files: told once.
    EXPECT_EQ(messages(), std::vector<std::string>{"Could not write " + file("VELANU.INI") + "."});
    EXPECT_EQ(read("VELANU.INI"), config);
}

} // namespace
} // namespace velanu::test
