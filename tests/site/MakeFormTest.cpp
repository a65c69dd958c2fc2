/*
 * Drives the file-assembly dialog through its widgets and handlers and checks what reaches the
 * edits, the definition store and the frame. The fixture first writes two numbered parts and a
 * header, then stores one filled-in definition and one that has a name and no values. A test opens
 * the dialog, changes edits or calls handlers, and reads the list file back through its own
 * TDefinitionStore to see what was really saved. Answers to prompts are queued before the action
 * that asks for them.
 */
#include "site/MakeForm.h"
#include "platform/qt/QtPrompter.h"
#include "tests/site/SiteFixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace velanu::test {
namespace {

namespace fs = std::filesystem;

class MakeFormTest : public SiteFixture {
protected:
    void SetUp() override
    {
        SiteFixture::SetUp();
        makeProjects({"Site"});
        parts = (base / "parts").string();
        // Each part's bytes are made from its name, so the assembled file shows which parts went
        // in and in what order.
        for (const char* n : {"a01", "a02"}) putFile(parts + "/" + n + ".cmp", partBytes(n));
        putFile(parts + "/h.htm", partBytes("header"));
        main.Header = parts + "/h.htm";
        main.Directory = parts;
        main.From = "a01";
        main.To = "a02";
        main.Tail = "";
        main.Target = "Project_Root:\\index.htm";
        TDefinitionStore store(listFile());
        // "Bare" gets a name in the list but no values, which lets the tests see the defaults.
        store.SaveDefinitions({"Main", "Bare"});
        store.Write("Main", main);
    }

    std::unique_ptr<TMakeForm> open()
    {
        auto d = std::make_unique<TMakeForm>(frame);
        // show() returns at once, unlike exec(), so the test can go on driving the open dialog.
        d->show();
        return d;
    }

    std::string parts;
    TMakeDefinition main;
};

TEST_F(MakeFormTest, OpensOnTheFirstDefinitionAndSwitchingWritesTheOneLeft)
{
    auto d = open();
    EXPECT_EQ(d->ComboTag, 1);
    EXPECT_EQ(d->Edits(), main);
    EXPECT_EQ(d->OpenFileDialogDir, frame.project.GetHTMLDir());

    d->FromEdit->setText("a02");
    // Switching stores the definition being left before it loads the next one, so the "a02" typed
    // above reaches "Main" without OK.
    d->ComboBox1Change(1);
    // A definition without keys shows the defaults, the target included.
    TMakeDefinition bare = d->Edits();
    EXPECT_EQ(bare.Header, "None");
    EXPECT_EQ(bare.Target, "Project_Root:\\");
    EXPECT_EQ(d->ExtensionEdit2->text(), "cmp");
    EXPECT_EQ(TDefinitionStore(listFile()).Read("Main").From, "a02");

    d->ComboBox1Change(0);
    EXPECT_EQ(d->FromEdit->text(), "a02");
    d->ToEdit->setText("a09");
    d->reject();
    EXPECT_EQ(TDefinitionStore(listFile()).Read("Main").To, "a02") << "Cancel writes nothing";
}

TEST_F(MakeFormTest, NewAndRenameKeepTheListAndTheValuesTogether)
{
    {
        auto d = open();
        prompts.answerInput("Renamed");
        d->RenameButtonClick();
        EXPECT_EQ(prompts.shown().back().caption, "Rename Definition Name");
        d->reject();
    }
    TDefinitionStore store(listFile());
    // Rename is stored at once and keeps the place in the list; the reject() above does not undo
    // it.
    EXPECT_EQ(store.Names(), (std::vector<std::string>{"Renamed", "Bare"}));
    EXPECT_EQ(store.Read("Renamed"), main) << "the values survive a Cancel after Rename";

    auto d = open();
    // The name differs from the project's "AllHTML" file list in case alone and is refused,
    // leaving the two entries.
    prompts.answerInput("allhtml");
    d->NewButtonClick();
    EXPECT_EQ(d->ComboBox1->count(), 2);
    EXPECT_EQ(prompts.shown().back().type, mtError);

    prompts.answerInput("Extra");
    d->NewButtonClick();
    EXPECT_EQ(d->ComboTag, 3);
    EXPECT_EQ(d->HeaderEdit->text(), "");
    EXPECT_EQ(d->TargetEdit->text(), "Project_Root:\\");
    // New also stores the name at once. The target typed next has to wait for OK.
    EXPECT_EQ(store.Names(), (std::vector<std::string>{"Renamed", "Bare", "Extra"}));
    d->TargetEdit->setText("Project_Root:\\extra.htm");
    d->BitBtn1Click();
    EXPECT_EQ(store.Read("Extra").Target, "Project_Root:\\extra.htm");
}

TEST_F(MakeFormTest, DefinitionNamesAreTypedInAOneLineInputThatWantsAName)
{
    QtPrompter qt;
    // The real prompter stands in while this scope lives. Its input is modal, so typeLine has to
    // be set up before each click.
    PrompterScope real(qt);
    auto d = open();
    TypedLine line;
    for (QPushButton* button : {d->NewButton, d->RenameButton}) {
        typeLine(line, "");
        button->click();
        EXPECT_TRUE(line.seen);
        EXPECT_EQ(line.start, "");
        EXPECT_FALSE(line.okAtFirst);
    }
    EXPECT_EQ(line.caption, "Rename Definition Name");
    EXPECT_EQ(TDefinitionStore(listFile()).Names(), (std::vector<std::string>{"Main", "Bare"}));

    typeLine(line, "Extra");
    d->NewButton->click();
    EXPECT_EQ(line.caption, "New Definition Name");
    typeLine(line, "Other");
    d->RenameButton->click();
    // The definition just made is the one shown, so Rename turns "Extra" into "Other" and leaves
    // the first two alone.
    EXPECT_EQ(TDefinitionStore(listFile()).Names(), (std::vector<std::string>{"Main", "Bare", "Other"}));
}

TEST_F(MakeFormTest, TheFirstDefinitionShownWithoutATargetShowsTheRoot)
{
    // With "Bare" first, the defaults have to come from opening the dialog and not from a switch.
    TDefinitionStore(listFile()).SaveDefinitions({"Bare", "Main"});
    auto d = open();
    EXPECT_EQ(d->ComboBox1->currentText(), "Bare");
    EXPECT_EQ(d->TargetEdit->text(), "Project_Root:\\");
    EXPECT_EQ(d->HeaderEdit->text(), "None");
    EXPECT_EQ(d->ExtensionEdit->text(), "cmp");
}

TEST_F(MakeFormTest, TargetOutsideTheRootIsResetAndNotWritten)
{
    auto d = open();
    d->TargetEdit->setText("/tmp/page.htm");
    d->BitBtn1Click();
    EXPECT_EQ(prompts.texts(), std::vector<std::string>{
                                   "You need to use the Project_Root as root for your target HTML file."});
    EXPECT_EQ(TDefinitionStore(listFile()).Read("Main").Target, "Project_Root:\\index.htm");

    d.reset();
    auto again = open();
    prompts.clear();
    again->activateWindow();
    // Focus changes reach the edits once the window is active; without the wait, leaving
    // TargetEdit might not run its check.
    ASSERT_TRUE(QTest::qWaitForWindowActive(again.get()));
    again->TargetEdit->setFocus();
    again->TargetEdit->setText("page.htm");
    again->FromEdit->setFocus();
    EXPECT_EQ(again->TargetEdit->text(), "Project_Root:\\");
    EXPECT_EQ(prompts.shown().size(), 1u);
}

TEST_F(MakeFormTest, RunAndTestShowsTheAssembledTargetInTheBrowsers)
{
    auto d = open();
    TAssemblyResult r = d->RunButtonClick(d->RunButton);
    ASSERT_TRUE(r.done);
    EXPECT_EQ(fileBytes(root + "/index.htm"), partBytes("header") + partBytes("a01") + partBytes("a02"));
    // Run writes the file without asking the frame to show it; the Test button does that.
    EXPECT_TRUE(frame.calls.empty());

    QTest::mouseClick(d->TestButton, Qt::LeftButton);
    EXPECT_EQ(frame.calls, std::vector<std::string>{"Test " + root + "/index.htm"});
    EXPECT_EQ(frame.project.ReadFileList("AllHTML"), std::vector<std::string>{"index.htm"});
    // Run does not save the definition.
    d->FromEdit->setText("a02");
    d->RunButtonClick(d->RunButton);
    EXPECT_EQ(TDefinitionStore(listFile()).Read("Main").From, "a01");
}

TEST_F(MakeFormTest, SwappedRangeIsShownInTheEdits)
{
    auto d = open();
    d->FromEdit->setText("a02");
    d->ToEdit->setText("a01");
    // Answers the question about the range running from a02 down to a01; after Yes the edits show
    // it from a01 to a02.
    prompts.answer(mrYes);
    ASSERT_TRUE(d->RunButtonClick(d->RunButton).done);
    EXPECT_EQ(d->FromEdit->text(), "a01");
    EXPECT_EQ(d->ToEdit->text(), "a02");
}

TEST_F(MakeFormTest, ChoosersFillTheirEdits)
{
    auto d = open();
    prompts.answerFiles({parts + "/Header.HTM"});
    QTest::mouseClick(d->HeaderEdit, Qt::LeftButton);
    EXPECT_EQ(d->HeaderEdit->text().toStdString(), parts + "/Header.HTM") << "the case is kept";
    EXPECT_EQ(prompts.shown().back().request.initialDir, frame.project.GetHTMLDir());

    prompts.answerFiles({parts + "/sub"});
    // The key opens the folder chooser and is not typed: the edit holds the chosen path without an
    // "x".
    QTest::keyClick(d->DirectoryEdit, Qt::Key_X);
    EXPECT_EQ(d->DirectoryEdit->text().toStdString(), parts + "/sub");

    frame.project.AddToFileLists("news\\a.htm");
    frame.pickAnswers = {"news\\a.htm"};
    d->SelectProject1Click();
    EXPECT_EQ(d->TargetEdit->text(), "Project_Root:\\news\\a.htm");
    EXPECT_EQ(frame.calls.back(), "Pick Pick A File: news\\a.htm");

    QTest::keyClicks(d->ExtensionEdit, "l");
    EXPECT_EQ(d->ExtensionEdit2->text(), d->ExtensionEdit->text());
}

} // namespace
} // namespace velanu::test
