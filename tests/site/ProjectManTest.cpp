/*
 * Checks how project settings travel between the settings file, the project held by the frame and
 * the project dialog, and also covers the folder chooser and the colour and path helpers below
 * them. A dialog test makes projects, opens the dialog on the frame's project, edits it and ends
 * with OK or Cancel. It then compares three places: the widgets, frame.project in memory and the
 * file on disk. Browsing changes the frame's project while the dialog is open, so Cancel has to
 * bring the active one back. Prompt answers are queued before the step that asks, and write
 * failures last as long as their scope.
 */
#include "platform/SafeSave.h"
#include "model/ConfigFile.h"
#include "site/MakeForm.h"
#include "site/ProjectMan.h"
#include "platform/qt/FileNames.h"
#include "platform/qt/QtPrompter.h"
#include "tests/site/SiteFixture.h"
#include "tests/support/FailingOps.h"
#include "tests/support/TestFiles.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QAbstractItemView>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace velanu::test {
namespace {

namespace fs = std::filesystem;

// --- style text and folder rules ---------------------------------------------

TEST(BodyStyle, EveryAttributeIsFoundAsAWholeName)
{
    // The colour value keeps red in its lowest byte, so "#102030" (red 10, green 20, blue 30)
    // becomes 0x302010. "LINK" must not match the end of "VLINK", and a bad digit, a short value
    // or a missing closing quote gives no colour.
    struct Case {
        std::string style;
        const char* name;
        std::optional<uint32_t> color;   // Windows colour value
    } cases[] = {
        {"VLINK=\"#102030\" ", "VLINK", 0x302010},
        {"VLINK=\"#102030\" ", "LINK", std::nullopt},
        {"ALINK=\"#102030\" LINK=\"#A0b0C0\" ", "LINK", 0xC0B0A0},
        {"BGCOLOR=\"#FFFFFF\" ", "BGCOLOR", 0xFFFFFF},
        {"TEXT=\"#12345G\" ", "TEXT", std::nullopt},
        {"TEXT=\"#12\" ", "TEXT", std::nullopt},
        {"TEXT=\"#1234", "TEXT", std::nullopt},
        {"", "TEXT", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseColor(c.style, c.name), c.color) << c.style << " " << c.name;
    EXPECT_EQ(ColorAttribute("BGCOLOR", 0xFFFFFF), "BGCOLOR=\"#FFFFFF\" ");
    // The way back swaps the bytes again: 0x0000FF has FF in the red byte and is written as
    // "#FF0000".
    EXPECT_EQ(ColorAttribute("TEXT", 0x0000FF), "TEXT=\"#FF0000\" ");
}

TEST(BodyStyle, EverySetOfAttributesReadsBackAsWritten)
{
    // The colours all differ, so two attributes that changed places would show. The last one has
    // three different bytes and would also show a wrong byte order.
    const uint32_t colors[5] = {0x00FFFFFF, 0x000000FF, 0x0000FF00, 0x00FF0000, 0x00123456};
    // Each bit of the mask switches one attribute on: mask 5 is binary 00101 and sets attributes 0
    // and 2. The 32 masks cover every combination, from none to all five.
    for (int mask = 0; mask < 32; ++mask) {
        TStyleColors c;
        for (int i = 0; i < 5; ++i) {
            c.set[i] = (mask >> i) & 1;
            c.color[i] = colors[i];
        }
        const std::string style = BuildBodyStyle(c);
        // Texts are compared, not the structs, so the colour of an attribute that is not set does
        // not matter.
        EXPECT_EQ(BuildBodyStyle(ParseBodyStyle(style)), style) << mask;
    }
}

TEST(RootRelative, FoldersAreTakenOnlyAtOrBelowTheRoot)
{
    ScriptedPrompter prompts;
    PrompterScope scope(prompts);
    struct Case {
        std::string root, chosen;
        std::optional<std::string> edit;
    } cases[] = {
        {"/w/site", "/w/site", "Project_Root:\\"},
        {"/w/site", "/w/site/html", "Project_Root:\\html"},
        {"/w/site/", "/w/site/img/small/", "Project_Root:\\img\\small"},
        {"/w/site", "/w/site2/html", std::nullopt},
        {"/w/site", "/w", std::nullopt},
        {"", "/w/site/html", std::nullopt},
    };
    for (const auto& c : cases) {
        // Cleared for each case, so that a refusal has to add exactly its own message.
        prompts.clear();
        EXPECT_EQ(RootRelativeEdit(c.root, c.chosen), c.edit) << c.root << " " << c.chosen;
        if (!c.edit) {
            EXPECT_EQ(prompts.texts(), std::vector<std::string>{
                                           c.chosen + " is not consistent with the Project Root Directory " +
                                           c.root + "."});
        }
    }
}

// --- the dialog --------------------------------------------------------------

class ProjectManTest : public SiteFixture {
protected:
    std::unique_ptr<TProjectMan> open()
    {
        auto d = std::make_unique<TProjectMan>(frame);
        d->show();
        return d;
    }
    // Sends key events because setText does not emit textEdited, the signal for a user's typing.
    // Selecting everything first makes the new text replace the old.
    void typeInto(QLineEdit* e, const QString& text)
    {
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, text);
    }
    // Reads the settings by the file's path and not from frame.project, which tells a stored value
    // from one that is merely held in memory.
    IniFile config() { return OpenConfigFile(frame.project.IniFile); }
    // Keeps the message boxes and drops other records such as choosers and inputs, so a test can
    // demand that no message appeared although it also chose files.
    std::vector<std::string> messages() const
    {
        std::vector<std::string> out;
        for (const PromptRecord& r : prompts.shown())
            if (r.kind == "MessageDlg") out.push_back(r.text);
        return out;
    }
};

TEST_F(ProjectManTest, StoredStyleShowsItsColoursOnTheStylePage)
{
    makeProjects({"One"});
    // Set in memory and not saved: the dialog takes the style from the frame's project. Since
    // "VLINK" contains "LINK", the test also sees that the plain link box stays unchecked.
    frame.project.DocColors.ColorStyle = "VLINK=\"#FF0000\" ";
    auto d = open();
    EXPECT_FALSE(d->BGCheckBox->isChecked());
    EXPECT_FALSE(d->TCheckBox->isChecked());
    EXPECT_FALSE(d->LinkCheckBox->isChecked());
    EXPECT_FALSE(d->ALinkCheckBox->isChecked());
    EXPECT_TRUE(d->VLinkCheckBox->isChecked());
    EXPECT_EQ(d->VLinkLabel->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_EQ(d->LinkLabel->palette().color(QPalette::WindowText), QColor(0, 0, 0));
    EXPECT_EQ(d->BackgroundColor(), TProjectMan::ButtonFace());
}

TEST_F(ProjectManTest, EditedSettingsAreSavedWithTheStyleHeldByTheDialog)
{
    makeProjects({"One"});
    frame.project.DocColors.ColorStyle = "BGCOLOR=\"#FFFFFF\" TEXT=\"#000080\" ";
    auto d = open();
    typeInto(d->EmailEdit, "web@example.org");
    typeInto(d->FTPPasswordEdit, "secret");
    EXPECT_TRUE(d->Changed);
    d->BitBtn1Click();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    // A second TRootDir loads project 1 from the file, so these checks do not depend on what the
    // dialog left in frame.project.
    TRootDir stored;
    stored.IniFile = frame.project.IniFile;
    stored.LoadProject(1);
    EXPECT_EQ(stored.Email, "web@example.org");
    EXPECT_EQ(stored.Password.str(), "secret");
    EXPECT_EQ(stored.DocColors.ColorStyle, "BGCOLOR=\"#FFFFFF\" TEXT=\"#000080\" ");
    EXPECT_EQ(stored.Root, root);
    // The same project stays current; the frame is not switched.
    EXPECT_TRUE(frame.calls.empty());
}

TEST_F(ProjectManTest, EightBitNamesKeepTheirBytesThroughTheDialog)
{
    // A root the first-run wizard kept as bytes, with sub-folders, a name and
    // settings of the same kind.
    root = (base / "sit\xE9").string();
    fs::create_directories(root + "/h\xE9ml");
    fs::create_directories(root + "/im\xE1ges");
    putFile(root + "/caf\xE9.htm", "x");
    putFile(root + "/im\xE1ges/f\xF6nd.gif", "GIF89a");
    makeProjects({"Caf\xE9"});
    TRootDir& p = frame.project;
    p.HTML = "h\xE9ml";
    p.FTPDirectory = "/v\xE4r/www";
    p.DocColors.ImageStyle = "im\xE1ges\\f\xF6nd.gif";
    ASSERT_TRUE(p.SaveProject());
    p.AddToFileLists("caf\xE9.htm");
    // Taken after SaveProject and AddToFileLists, so the snapshot already holds all the eight-bit
    // values that the dialog is about to load and store.
    const std::string before = fileBytes(p.IniFile);

    auto d = open();
    EXPECT_EQ(d->RootEdit->text(), ShownName(root));
    EXPECT_EQ(d->HTMLEdit->text(), ShownName("Project_Root:\\h\xE9ml"));
    EXPECT_EQ(d->ComboBox1->itemText(0), ShownName("Caf\xE9"));
    // Only the e-mail address is typed; everything else is stored as it was.
    typeInto(d->EmailEdit, "web@example.org");
    d->BitBtn1Click();
    ASSERT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(messages(), std::vector<std::string>{});
    // The expected file is the snapshot with its e-mail line exchanged. Comparing the whole file
    // shows that no other setting lost or changed a byte on its way through the widgets.
    std::string expected = before;
    const std::string oldEmail = "Email=Caf\xE9@example.org";
    expected.replace(expected.find(oldEmail), oldEmail.size(), "Email=web@example.org");
    EXPECT_EQ(fileBytes(p.IniFile), expected);
    EXPECT_EQ(p.Root, root);
    EXPECT_EQ(p.RootDir, root + "/");
    // The project's files are still where the project says they are.
    EXPECT_TRUE(p.CheckFile(p.RootRelativeToFile("caf\xE9.htm")));
    EXPECT_EQ(p.ReadFileList("AllHTML"), std::vector<std::string>{"caf\xE9.htm"});

    // Sub-folders and the image chosen below such a root keep their bytes.
    auto again = open();
    prompts.answerFiles({root + "/im\xE1ges"});
    again->AdvancedSectionClick(again->ImagesEdit);
    EXPECT_EQ(again->ImagesEdit->text(), ShownName("Project_Root:\\im\xE1ges"));
    prompts.answerFiles({root + "/im\xE1ges/f\xF6nd.gif"});
    again->BGImageEditClick();
    again->BitBtn1Click();
    EXPECT_EQ(messages(), std::vector<std::string>{});
    // Folders are stored with the "Project_Root:\" prefix, while the image below is stored as a
    // bare path relative to the root.
    EXPECT_EQ(config().ReadString("Project1", "Images", ""), "Project_Root:\\im\xE1ges");
    EXPECT_EQ(config().ReadString("Project1", "ImageStyle", ""), "im\xE1ges\\f\xF6nd.gif");
    EXPECT_EQ(config().ReadString("Project1", "HTML", ""), "Project_Root:\\h\xE9ml");
}

TEST_F(ProjectManTest, AStoreThatCannotBeWrittenIsToldAndKeepsTheDialogAndItsInput)
{
    makeProjects({"One"});
    // Kept to show that a failed write leaves the old file whole, not empty or half written.
    const std::string before = test::readFile(frame.project.IniFile);
    auto d = open();
    typeInto(d->EmailEdit, "web@example.org");
    prompts.clear();
    {
        // The inner block limits the failure to the first OK. When it ends, the file operations
        // work again and the second OK can store the same input.
        FailingOps full("write");   // as on a full disk
        FileOpsScope scope(full);
        d->BitBtn1Click();
    }
    EXPECT_EQ(prompts.texts(), std::vector<std::string>{"Could not write " + frame.project.IniFile + "."});
    EXPECT_TRUE(d->isVisible()) << "the dialog stays open";
    EXPECT_EQ(d->EmailEdit->text(), "web@example.org");
    EXPECT_EQ(test::readFile(frame.project.IniFile), before);
    // Tried again once the disk has room.
    d->BitBtn1Click();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(config().ReadString("Project1", "Email", ""), "web@example.org");
}

TEST_F(ProjectManTest, ColourBoxAsksForTheColourAndUncheckingResetsIt)
{
    makeProjects({"One"});
    auto d = open();
    // Brings the style page to the front, since the mouse clicks below need visible check boxes.
    d->TabbedNotebook1->setCurrentIndex(2);
    prompts.answerColor({0x00FF0000, {}});
    // Clicks near the left edge, where the box itself is drawn; the middle of a wide check box can
    // lie beyond its label and miss it.
    QTest::mouseClick(d->LinkCheckBox, Qt::LeftButton, {}, QPoint(5, d->LinkCheckBox->height() / 2));
    EXPECT_TRUE(d->LinkCheckBox->isChecked());
    // The answer 0x00FF0000 has its FF in the blue byte, so the label turns blue and the style
    // text below says "#0000FF".
    EXPECT_EQ(d->LinkLabel->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    // A cancelled colour dialog keeps the box checked and the colour shown.
    prompts.cancel();
    d->ColorLabelClick(bcLink);
    EXPECT_TRUE(d->LinkCheckBox->isChecked());
    // StyleText is filled by this call, so it has to run again after each change before the text
    // is compared.
    d->BuildBodyStyle();
    EXPECT_EQ(d->StyleText, "LINK=\"#0000FF\" ");
    QTest::mouseClick(d->LinkCheckBox, Qt::LeftButton, {}, QPoint(5, d->LinkCheckBox->height() / 2));
    EXPECT_EQ(d->LinkLabel->palette().color(QPalette::WindowText), QColor(0, 0, 0));
    d->BuildBodyStyle();
    EXPECT_EQ(d->StyleText, "");

    // Cancelled right after the click that checked a box: checked, with the
    // colour shown before.
    prompts.cancel();
    QTest::mouseClick(d->BGCheckBox, Qt::LeftButton, {}, QPoint(5, d->BGCheckBox->height() / 2));
    EXPECT_TRUE(d->BGCheckBox->isChecked());
    EXPECT_EQ(d->BackgroundColor(), TProjectMan::ButtonFace());
    prompts.cancel();
    QTest::mouseClick(d->TCheckBox, Qt::LeftButton, {}, QPoint(5, d->TCheckBox->height() / 2));
    EXPECT_TRUE(d->TCheckBox->isChecked());
    EXPECT_EQ(d->TLabel->palette().color(QPalette::WindowText), QColor(0, 0, 0));
    // Four colour dialogs: the Link click, the label click, the background click and the text
    // click. Unchecking Link in between asked nothing and put its label back to black.
    ASSERT_EQ(prompts.shown().size(), 4u);
    EXPECT_EQ(prompts.shown()[3].kind, "ChooseColor");
    EXPECT_TRUE(d->Changed);
}

TEST_F(ProjectManTest, BrowsingAnotherProjectAndCancellingKeepsTheActiveOne)
{
    makeProjects({"One", "Two", "Three"});
    auto d = open();
    EXPECT_EQ(d->ComboBox1->count(), 3);
    EXPECT_EQ(d->ComboBox1->currentText(), "One");
    d->ComboBox1->setCurrentIndex(2);
    // The handler is called by hand with the zero-based index; index 2 is project 3.
    d->ComboBox1Change(2);
    // Browsing really moves the frame's project to the one shown. That is why Cancel has to load
    // project 1 again and not just close the dialog.
    EXPECT_EQ(frame.project.CurrentProject, 3);
    EXPECT_EQ(d->EmailEdit->text(), "Three@example.org");
    d->reject();
    EXPECT_EQ(frame.project.CurrentProject, 1);
    EXPECT_EQ(frame.project.Name, "One");
    // The stored current project is still 1, so browsing and cancelling also leave the next start
    // unchanged.
    EXPECT_EQ(config().ReadInteger("Sitevane", "CurrentProject", 0), 1);
    EXPECT_TRUE(frame.calls.empty());
}

TEST_F(ProjectManTest, ChosenProjectIsActivatedOnOk)
{
    makeProjects({"One", "Two"});
    auto d = open();
    d->ComboBox1Change(1);
    d->BitBtn1Click();
    EXPECT_EQ(config().ReadInteger("Sitevane", "CurrentProject", 0), 2);
    EXPECT_EQ(frame.project.CurrentProject, 2);
    EXPECT_EQ(frame.project.PreviousProject, 2);
    // On OK the frame first gets the new project's folder for its file dialogs and is then told to
    // open the project. The second project's root is the first one's path with a "2" added.
    EXPECT_EQ(frame.calls, (std::vector<std::string>{"OpenFileDialogDir " + root + "2/", "OpenProject 2"}));
}

TEST_F(ProjectManTest, ChangedSettingsAreOfferedForSavingWhenAnotherProjectIsChosen)
{
    makeProjects({"One", "Two"});
    auto d = open();
    typeInto(d->WWWEdit, "http://example.org");
    // Queued before the switch, because the question comes from inside ComboBox1Change, before the
    // other project is loaded.
    prompts.answer(mrYes);
    d->ComboBox1Change(1);
    EXPECT_EQ(prompts.texts(), std::vector<std::string>{"Settings for \"One\" have changed. Save the new settings?"});
    EXPECT_FALSE(d->Changed);
    d->reject();
    // The Yes stored project 1 at that moment. Cancel restores which project is active but does
    // not take back what was saved.
    TRootDir stored;
    stored.IniFile = frame.project.IniFile;
    stored.LoadProject(1);
    EXPECT_EQ(stored.WWW.str(), "http://example.org") << "a Yes while browsing stays saved";
}

TEST_F(ProjectManTest, NewProjectWithoutRootIsRefusedAndTheDialogKeepsItsInput)
{
    makeProjects({"One"});
    auto d = open();
    prompts.answerInput("Fresh");
    d->NewButtonClick();
    // The tag counts from one, so the new project is number 2 although nothing has been stored for
    // it yet.
    EXPECT_EQ(d->ComboTag, 2);
    EXPECT_EQ(d->RootEdit->text(), "");
    EXPECT_EQ(d->HTMLEdit->text(), "Project_Root:\\");
    typeInto(d->EmailEdit, "fresh@example.org");
    d->BitBtn1Click();
    EXPECT_EQ(prompts.texts().back(), "No Project Root Directory was given.");
    EXPECT_TRUE(d->isVisible()) << "the dialog stays open";
    EXPECT_EQ(d->EmailEdit->text(), "fresh@example.org");
    // The refusal comes before anything is written: the new project is in the dialog's list but
    // has no section in the file.
    EXPECT_FALSE(config().SectionExists("Project2"));
    d->reject();
    EXPECT_EQ(frame.project.CurrentProject, 1);
    EXPECT_EQ(frame.project.Name, "One");
    EXPECT_EQ(config().ReadInteger("Sitevane", "CurrentProject", 0), 1);
}

TEST_F(ProjectManTest, SettingsThatCannotBeStoredKeepTheDialogOnTheirProject)
{
    makeProjects({"One"});
    auto d = open();
    prompts.answerInput("Fresh");
    d->NewButtonClick();
    typeInto(d->EmailEdit, "fresh@example.org");
    prompts.answer(mrYes);
    // Moves the list as a user's choice would before the handler runs. When storing fails, the
    // handler has to put the index back to 1, or the list would name "One" above the settings of
    // "Fresh".
    d->ComboBox1->setCurrentIndex(0);
    d->ComboBox1Change(0);
    EXPECT_EQ(prompts.texts().back(), "No Project Root Directory was given.");
    EXPECT_EQ(d->ComboTag, 2);
    EXPECT_EQ(d->ComboBox1->currentIndex(), 1);
    EXPECT_EQ(d->EmailEdit->text(), "fresh@example.org");
    // Answered No, the edits are dropped and the other project is shown.
    prompts.answer(mrNo);
    d->ComboBox1Change(0);
    EXPECT_EQ(d->ComboTag, 1);
    EXPECT_EQ(d->EmailEdit->text(), "One@example.org");
}

TEST_F(ProjectManTest, FirstProjectIsCreatedStoredAndShownInTheFrame)
{
    // A current project of 0 stands for no project at all. LoadGlobal has to follow, so that the
    // frame's project takes on that state before the dialog opens.
    IniFile(frame.project.IniFile).WriteInteger("Sitevane", "CurrentProject", 0);
    frame.project.LoadGlobal();
    prompts.clear();
    auto d = open();
    EXPECT_EQ(d->ComboBox1->count(), 0);
    EXPECT_FALSE(d->TabbedNotebook1->isEnabled()) << "nothing to store the pages into";
    // Called directly because a disabled page takes no mouse clicks. With no project the call has
    // to change nothing, and in particular must not create a "Project0" section.
    d->RootEditClick();
    EXPECT_EQ(d->RootEdit->text(), "");
    EXPECT_FALSE(config().SectionExists("Project0"));

    prompts.answerInput("First");
    d->NewButtonClick();
    EXPECT_TRUE(d->TabbedNotebook1->isEnabled());
    prompts.answerFiles({root + "/"});
    QTest::mouseClick(d->RootEdit, Qt::LeftButton);
    // The edit shows the folder as it was chosen, with its separator; the separator is dropped
    // when the root is stored.
    EXPECT_EQ(d->RootEdit->text().toStdString(), root + "/");
    d->BitBtn1Click();
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(config().ReadInteger("Sitevane", "CurrentProject", 0), 1);
    EXPECT_EQ(config().ReadInteger("Sitevane", "ProjectCount", 0), 1);
    EXPECT_EQ(config().ReadString("Project1", "Name", ""), "First");
    EXPECT_EQ(config().ReadString("Project1", "Root", ""), root) << "one trailing separator goes";
    EXPECT_FALSE(frame.project.NoProject);
    ASSERT_FALSE(frame.calls.empty());
    EXPECT_EQ(frame.calls.back(), "ShowProjectMenuItems");
    // The project is opened before the menu items are shown, which is the last call.
    EXPECT_EQ(frame.calls[1], "OpenProject 1");
}

TEST_F(ProjectManTest, TheTopFolderIsARootLikeAnyOther)
{
    makeProjects({"One"});
    auto d = open();
    // "/" consists of nothing but its separator. Dropping that one, as is done for other roots,
    // would leave an empty root that accepts no folder.
    prompts.answerFiles({"/"});
    d->RootEditClick();
    EXPECT_EQ(d->RootEdit->text(), "/");
    prompts.answerFiles({"/srv/www"});
    QTest::mouseClick(d->HTMLEdit, Qt::LeftButton);
    EXPECT_EQ(d->HTMLEdit->text(), "Project_Root:\\srv\\www");
    d->BitBtn1Click();
    EXPECT_EQ(config().ReadString("Project1", "Root", ""), "/");
    EXPECT_EQ(config().ReadString("Project1", "HTML", ""), "Project_Root:\\srv\\www");

    TRootDir stored;
    stored.IniFile = frame.project.IniFile;
    stored.LoadGlobal();
    // Other roots get a separator added to form RootDir; here that would give "//", so the value
    // has to stay "/".
    EXPECT_EQ(stored.RootDir, "/");
    EXPECT_EQ(stored.GetHTMLDir(), "/srv/www");
    std::string name = "/srv/www/index.htm";
    // The name is changed in place: "/srv/www/index.htm" loses the root and gets backslashes, and
    // RootRelativeToFile turns it back into the same path.
    EXPECT_TRUE(stored.MakeRootRelative(name));
    EXPECT_EQ(name, "srv\\www\\index.htm");
    EXPECT_EQ(stored.RootRelativeToFile(name), "/srv/www/index.htm");
}

TEST_F(ProjectManTest, NewRootDropsTheFileListsOnlyWhenItIsStored)
{
    makeProjects({"One"});
    frame.project.AddToFileLists("index.htm");
    const std::string lists = listFile();
    auto d = open();

    // No ends the click before the chooser opens, so no folder answer is queued and Changed stays
    // false.
    prompts.answer(mrNo);
    d->RootEditClick();
    EXPECT_EQ(prompts.texts(), std::vector<std::string>{
                                   "Changing the Project_Root will have serious repercussions. Continue?"});
    EXPECT_FALSE(d->Changed);

    // Two answers in the order they are asked: Yes to the warning, then Cancel in the folder
    // chooser. The root and the lists have to stay as they were.
    prompts.answer(mrYes).cancel();
    d->RootEditClick();
    EXPECT_TRUE(fs::exists(lists)) << "the chooser was cancelled";
    EXPECT_EQ(d->RootEdit->text().toStdString(), root);

    fs::create_directories(base / "other");
    prompts.answer(mrYes).answerFiles({(base / "other").string()});
    d->RootEditClick();
    EXPECT_TRUE(fs::exists(lists)) << "nothing is stored yet";
    d->BitBtn1Click();
    EXPECT_FALSE(fs::exists(lists));
    // The lists are moved aside and not lost: the .BAK file still holds the old entry. They name
    // files relative to the old root, so they cannot serve the new one.
    EXPECT_NE(fileBytes(changeFileExt(lists, ".BAK")).find("index.htm"), std::string::npos);
    EXPECT_EQ(config().ReadString("Project1", "Root", ""), (base / "other").string());
}

TEST_F(ProjectManTest, ANewRootThatCannotBeStoredChangesNothing)
{
    makeProjects({"One"});
    TRootDir& p = frame.project;
    p.AddToFileLists("index.htm");
    // Retained open files are stored too, because they belong to the old root and have to stay or
    // go together with the lists.
    p.OpenFiles = {root + "/index.htm"};
    ASSERT_TRUE(p.SaveOpenFiles());
    const std::string lists = listFile(), settings = fileBytes(p.IniFile), listed = fileBytes(lists);
    const std::string other = (base / "other").string();
    fs::create_directories(other);
    // Looks at both sides, the two files on disk and the root held in memory. A new root that was
    // put into the project before the failed write would show here.
    auto unchanged = [&](const char* when) {
        EXPECT_EQ(fileBytes(p.IniFile), settings) << when;
        EXPECT_EQ(fileBytes(lists), listed) << when;
        EXPECT_FALSE(fs::exists(changeFileExt(lists, ".BAK"))) << when;
        EXPECT_EQ(p.Root, root) << when;
        EXPECT_EQ(p.RootDir, root + "/") << when;
        EXPECT_EQ(p.GetHTMLDir(), root + "/") << when;
    };
    // Clears the records at the end, so that the messages checked later come from OK and not from
    // the warning about the new root.
    auto chooseOther = [&](TProjectMan& d) {
        prompts.answer(mrYes).answerFiles({other});
        d.RootEditClick();
        prompts.clear();
    };
    // The failure ends when the function returns, so an OK pressed after it can write again.
    auto failedOk = [&](TProjectMan& d) {
        FailingOps full("write");   // as on a full disk
        FileOpsScope scope(full);
        d.BitBtn1Click();
    };

    // Failed, then cancelled: the project, its lists and retained files stay.
    {
        auto d = open();
        chooseOther(*d);
        failedOk(*d);
        EXPECT_EQ(messages(), std::vector<std::string>{"Could not write " + p.IniFile + "."});
        EXPECT_TRUE(d->isVisible()) << "the dialog stays open";
        EXPECT_EQ(NameText(d->RootEdit), other) << "with its input";
        unchanged("after the failed store");
        d->reject();
    }
    unchanged("after Cancel");
    // Emptied first, so that the open files compared below must have come from the settings file
    // and not from memory.
    p.OpenFiles.clear();
    p.LoadGlobal();
    unchanged("read again");
    EXPECT_EQ(p.OpenFiles, std::vector<std::string>{root + "/index.htm"});
    EXPECT_EQ(p.ReadFileList("AllHTML"), std::vector<std::string>{"index.htm"});

    // Failed, then tried again once the disk has room: now the lists go.
    auto d = open();
    chooseOther(*d);
    failedOk(*d);
    unchanged("after the second failed store");
    prompts.clear();
    d->BitBtn1Click();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(messages(), std::vector<std::string>{});
    EXPECT_EQ(p.Root, other);
    EXPECT_EQ(config().ReadString("Project1", "Root", ""), other);
    EXPECT_FALSE(fs::exists(lists));
    // After the successful store the backup equals the old lists byte for byte, and the retained
    // open files are gone from the settings.
    EXPECT_EQ(fileBytes(changeFileExt(lists, ".BAK")), listed);
    EXPECT_EQ(config().ReadSection("OpenProject1Files"), std::vector<std::string>{});
}

TEST_F(ProjectManTest, SubFoldersAndImageOutsideTheRootAreRefused)
{
    makeProjects({"One"});
    fs::create_directories(root + "/html");
    // "-old" makes a neighbour whose path begins with the whole text of the root, the case that a
    // plain prefix comparison would let through.
    fs::create_directories(root + "-old/html");
    auto d = open();

    prompts.answerFiles({root + "-old/html"});
    d->AdvancedSectionClick(d->HTMLEdit);
    EXPECT_EQ(d->HTMLEdit->text(), "Project_Root:\\");
    EXPECT_EQ(prompts.shown().back().type, mtError);

    prompts.answerFiles({root + "/html"});
    // A key opens the chooser just as a click does, so the edit gets the chosen folder and not the
    // letter.
    QTest::keyClick(d->ImagesEdit, Qt::Key_A);
    EXPECT_EQ(d->ImagesEdit->text(), "Project_Root:\\html");

    prompts.answerFiles({root + "/html/Back.GIF"});
    d->BGImageEditClick();
    EXPECT_EQ(d->BGImageEdit->text(), "Project_Root:\\html\\Back.GIF") << "the case of the name is kept";
    // Choosing an image also checks its box, without a separate click.
    EXPECT_TRUE(d->BGImageCheckBox->isChecked());
    d->BitBtn1Click();
    TRootDir stored;
    stored.IniFile = frame.project.IniFile;
    stored.LoadProject(1);
    // Loading takes the prefix off: "Project_Root:\html" becomes "html", and the refused HTML
    // folder, still at the root, becomes an empty string.
    EXPECT_EQ(stored.Images, "html");
    EXPECT_EQ(stored.HTML, "");
    EXPECT_EQ(stored.DocColors.ImageStyle, "html\\Back.GIF");
}

TEST_F(ProjectManTest, RenameChangesTheNameAtTheNextStore)
{
    makeProjects({"One"});
    auto d = open();
    prompts.answerInput("Renamed");
    // The key starts the rename question instead of the jump to an entry that a list box usually
    // makes.
    QTest::keyClick(d->ComboBox1, Qt::Key_R);
    EXPECT_EQ(d->ComboBox1->currentText(), "Renamed");
    EXPECT_EQ(prompts.shown().back().caption, "Rename Project Name");
    // Unlike a definition's name in the assembly dialog, a project's new name waits for OK like
    // any other setting.
    EXPECT_TRUE(d->Changed);
    d->BitBtn1Click();
    EXPECT_EQ(config().ReadString("Project1", "Name", ""), "Renamed");
}

TEST_F(ProjectManTest, NamesAreTypedInAOneLineInputThatWantsAName)
{
    makeProjects({"One"});
    QtPrompter qt;
    // Replaces the scripted prompter while it lives. The input is then a real modal window, so
    // each typeLine call has to come before the click that opens it.
    PrompterScope real(qt);
    auto d = open();
    TypedLine line;
    // Nothing typed: OK cannot be pressed, and nothing is made.
    typeLine(line, "");
    d->NewButton->click();
    EXPECT_TRUE(line.seen);
    EXPECT_EQ(line.caption, "New Project Name");
    EXPECT_EQ(line.start, "");
    EXPECT_FALSE(line.okAtFirst);
    EXPECT_EQ(d->ComboBox1->count(), 1);

    typeLine(line, "Fresh");
    d->NewButton->click();
    ASSERT_EQ(d->ComboBox1->count(), 2);
    EXPECT_EQ(d->ComboBox1->currentText(), "Fresh");

    // A double click on the project list renames the project shown; the
    // name starts empty.
    typeLine(line, "Renamed");
    // The event goes to the window and not straight to the combo box, so the point has to be in
    // window coordinates. This way the double click takes the same route as one from a real mouse.
    const QPoint at = d->ComboBox1->mapTo(d.get(), d->ComboBox1->rect().center());
    QTest::mouseDClick(d->windowHandle(), Qt::LeftButton, {}, at);
    QApplication::processEvents();
    EXPECT_TRUE(line.seen);
    EXPECT_EQ(line.caption, "Rename Project Name");
    EXPECT_EQ(line.start, "");
    EXPECT_FALSE(line.okAtFirst);
    EXPECT_EQ(d->ComboBox1->currentText(), "Renamed");
    // The project shown was "Fresh", so the first entry keeps its name. The list must not be left
    // dropped down after the double click either.
    EXPECT_EQ(d->ComboBox1->itemText(0), "One");
    EXPECT_FALSE(d->ComboBox1->view()->isVisible());
}

TEST_F(ProjectManTest, FrameCommandsShowTheDialogsModallyAndComeBack)
{
    makeProjects({"One"});
    QWidget parentWindow;
    // Gives the dialogs a real parent window and records hiding and showing, which the modal
    // commands do around a dialog.
    struct Frame : SiteFrame {
        QWidget* parent = nullptr;
        QWidget* DialogParent() override { return parent; }
        void HideFrame() override { calls.push_back("Hide"); }
        void ShowFrame() override { calls.push_back("Show"); }
    } modalFrame;
    modalFrame.parent = &parentWindow;
    modalFrame.project.IniFile = frame.project.IniFile;
    modalFrame.project.LoadGlobal();
    std::vector<std::string> seen;
    // Has to be queued before the command, which does not return until its dialog is closed. The
    // zero timer fires inside the dialog's own event loop, notes the title and parent, and closes
    // it.
    auto closeModal = [&] {
        QTimer::singleShot(0, [&] {
            QWidget* w = QApplication::activeModalWidget();
            ASSERT_NE(w, nullptr);
            seen.push_back(w->windowTitle().toStdString() + (w->parentWidget() == &parentWindow ? " on the frame" : ""));
            static_cast<QDialog*>(w)->reject();
        });
    };
    closeModal();
    ShowProjectManager(modalFrame);
    closeModal();
    ShowFileAssembly(modalFrame);
    EXPECT_EQ(seen, (std::vector<std::string>{"Project Manager on the frame", "Assembly Assistent on the frame"}));
    // Two dialogs were shown but there is a single Hide and Show pair, so one of the two commands
    // leaves the frame visible.
    EXPECT_EQ(modalFrame.calls, (std::vector<std::string>{"Hide", "Show"}));
}

TEST_F(ProjectManTest, FolderChooserMakesNewFoldersInsideTheCurrentOne)
{
    QtPrompter qt;
    PrompterScope real(qt);
    TDefaultDir chooser;
    chooser.SetDirectory(root);
    chooser.show();
    EXPECT_EQ(chooser.Label1->text().toStdString(), root);
    // The name is typed into the one-line input, captioned with the folder.
    TypedLine line;
    // One input can make several levels: "a/b" creates both folders, and the chooser moves into
    // the deeper one.
    typeLine(line, "a/b");
    chooser.BitBtn3->click();
    EXPECT_TRUE(line.seen);
    EXPECT_EQ(line.caption.toStdString(), root);
    EXPECT_EQ(line.start, "");
    EXPECT_FALSE(line.okAtFirst);
    EXPECT_TRUE(fs::is_directory(root + "/a/b"));
    EXPECT_EQ(chooser.Directory(), root + "/a/b");
    // Nothing typed makes nothing.
    typeLine(line, "");
    chooser.BitBtn3->click();
    EXPECT_TRUE(line.seen);
    EXPECT_EQ(chooser.Directory(), root + "/a/b");

    ScriptedPrompter scripted;
    // From here on the scripted answers take over from the real prompter, which is still needed
    // for the clicks above.
    PrompterScope answers(scripted);
    chooser.SetDirectory(root + "/a");
    // A plain file already has the name asked for, so the folder cannot be made. The chooser
    // reports it and stays where it was.
    putFile(root + "/a/file", "x");
    scripted.answerInput("file");
    chooser.BitBtn3Click();
    EXPECT_EQ(scripted.texts().back(), "Unexpected error.");
    EXPECT_EQ(chooser.Directory(), root + "/a");
}

TEST_F(ProjectManTest, FolderChooserTakesTheFolderShownWhetherByOkOrByEnter)
{
    // The deeper folder gives the second Enter somewhere to go: if it entered once more instead of
    // accepting, the result would end in "/a/deeper".
    fs::create_directories(root + "/a/deeper");
    struct Case { const char* how; std::string chosen; };
    // A highlighted folder is entered by Enter, not taken: the folder taken
    // is always the one the chooser shows.
    const Case cases[] = {{"ok", root}, {"enter", root + "/a"}, {"enter twice", root + "/a"}};
    for (const Case& k : cases) {
        TDefaultDir chooser;
        chooser.SetDirectory(root);
        bool acceptedAfterOne = false;
        // Queued before exec(), which blocks; the steps then run inside the chooser's event loop.
        QTimer::singleShot(0, [&] {
            auto items = chooser.DirectoryListBox1->findItems("a", Qt::MatchExactly);
            ASSERT_EQ(items.size(), 1);
            chooser.DirectoryListBox1->setFocus();
            chooser.DirectoryListBox1->setCurrentItem(items[0]);
            if (std::string(k.how) == "ok") {
                chooser.BitBtn1->click();
                return;
            }
            QTest::keyClick(chooser.DirectoryListBox1, Qt::Key_Return);
            // Noted right after the first Enter, which must move into "a" and leave the chooser
            // open. The second Enter, or OK, then accepts the folder shown.
            acceptedAfterOne = !chooser.isVisible();
            EXPECT_EQ(chooser.Label1->text().toStdString(), root + "/a");
            if (std::string(k.how) == "enter twice")
                QTest::keyClick(chooser.DirectoryListBox1, Qt::Key_Return);
            else
                chooser.BitBtn1->click();
        });
        EXPECT_EQ(chooser.exec(), QDialog::Accepted) << k.how;
        EXPECT_FALSE(acceptedAfterOne) << k.how;
        EXPECT_EQ(chooser.Directory(), k.chosen) << k.how;
    }
}

TEST_F(ProjectManTest, FolderChooserNamesFoldersByTheirBytes)
{
    const std::string latin = root + "/sit\xE9";
    fs::create_directories(latin + "/h\xE9ml");
    // The same accented letter, once as two UTF-8 bytes here and once as the single byte above.
    // Both have to be listed under their own bytes.
    fs::create_directories(latin + "/Caf\xC3\xA9");   // UTF-8
    TDefaultDir chooser;
    chooser.SetDirectory(latin);
    EXPECT_EQ(chooser.Directory(), latin) << "opened where it was asked, not at a parent";
    EXPECT_EQ(chooser.Label1->text(), ShownName(latin));
    std::vector<std::string> listed;
    // NameOf gives the bytes behind an entry, while text() is the form for display; a path built
    // from the display form could name a folder that does not exist.
    for (int i = 0; i < chooser.DirectoryListBox1->count(); ++i)
        listed.push_back(NameOf(chooser.DirectoryListBox1->item(i)));
    EXPECT_EQ(listed, (std::vector<std::string>{"..", "Caf\xC3\xA9", "h\xE9ml"}));
    EXPECT_EQ(chooser.DirectoryListBox1->item(2)->text(), ShownName("h\xE9ml"));

    QTimer::singleShot(0, [&] {
        chooser.DirectoryListBox1->setFocus();
        // Row 2 is the folder with the single-byte name, after ".." and the UTF-8 one. Entering it
        // shows that the path is built from the bytes.
        chooser.DirectoryListBox1->setCurrentRow(2);
        QTest::keyClick(chooser.DirectoryListBox1, Qt::Key_Return);
        chooser.BitBtn1->click();
    });
    ASSERT_EQ(chooser.exec(), QDialog::Accepted);
    EXPECT_EQ(chooser.Directory(), latin + "/h\xE9ml");

    // A new folder is made inside the folder shown, by its bytes.
    prompts.answerInput("n\xE9w");
    // Uses the fixture's scripted prompter, whose record shows that the caption also carries the
    // folder's bytes.
    chooser.BitBtn3Click();
    EXPECT_EQ(prompts.shown().back().caption, latin + "/h\xE9ml");
    EXPECT_TRUE(fs::is_directory(latin + "/h\xE9ml/n\xE9w"));
    EXPECT_EQ(chooser.Directory(), latin + "/h\xE9ml/n\xE9w");
    // ".." climbs to the folder above, by its bytes.
    chooser.DirectoryListBox1->setCurrentRow(0);
    QTest::keyClick(chooser.DirectoryListBox1, Qt::Key_Return);
    EXPECT_EQ(chooser.Directory(), latin + "/h\xE9ml");
}

} // namespace
} // namespace velanu::test
