/*
 * Runs the tag commands of the frame and its child editors from menu items, buttons and popups,
 * and compares the resulting document text. A typical test opens a page with openPage or
 * openProjectFile, sets the case style and options, calls run or withDialog, reads the text with
 * textOf and closes the child. Commands that open a modal dialog block until it ends, so the code
 * that answers them is put on a timer beforehand. File and message prompts are answered through
 * prompts_, whose record is cleared after each opening so that later counts start at zero.
 */
#include "ShellFixture.h"

#include "shell/FrameTags.h"
#include "shell/MDIEdit.h"
#include "shell/Sfile.h"
#include "model/Prodata.h"

#include "editor/HtmlView/HTMLEditor.h"
#include "tags/Extended.h"
#include "tags/ExtendedForm.h"
#include "tags/FontColorForm.h"
#include "tags/TableForm.h"
#include "tags/Tags.h"
#include "platform/qt/DdeClientConv.h"

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QCoreApplication>
#include <QListWidget>
#include <QMenu>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cctype>
#include <filesystem>
#include <cstring>
#include <unistd.h>

namespace velanu::test {
namespace {

// The cast matters: std::tolower is undefined for negative values, which a plain char above 127
// can have.
std::string lowerCase(std::string s)
{
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Holds one project rooted at Site, plus page.htm beside that folder. The frame is started by the
// first helper that needs it, so a test can still rewrite the INI files before that.
class TagCommandsTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        root_ = file("Site");
        put("Site/index.htm", "word");
        put("Site/News/today.htm", "x");
        // The Email value supplies the mailto: addresses that the link and form commands insert.
        put("VELANU.INI", "[Sitevane]\r\nCurrentProject=1\r\nProjectCount=1\r\n\r\n[Project1]\r\n"
                          "Name=Site\r\nRoot=" + root_ + "\r\nEmail=me@site.example\r\n");
        put("P1.INI", "[AllHTML]\r\nindex.htm=\r\nNews\\today.htm=\r\n");
        put("page.htm", "word");
    }
    // A child over page.htm (not a project file) with its text selected.
    TEditForm* openPage(const std::string& bytes = "word")
    {
        // Written before the child is opened, so every call starts from the given bytes, whatever
        // an earlier round did to the page.
        put("page.htm", bytes);
        if (!frame_) start();
        EXPECT_TRUE(frame_->OpenFileChild(file("page.htm"), 0));
        settle();
        prompts_.clear();
        TEditForm* c = frame_->ActiveChild();
        c->Editor->SelectAll();
        return c;
    }
    // Unlike openPage this selects nothing; a test that wants the text wrapped calls SelectAll
    // itself.
    TEditForm* openProjectFile(const std::string& name)
    {
        if (!frame_) start();
        frame_->OpenProjectChild(root_ + "/" + name);
        settle();
        prompts_.clear();
        return frame_->ActiveChild();
    }
    // Sets the style in the tag generator and then hands it to the editors. As the expected texts
    // show, style 0 gives upper case, style 1 lower case, and style 2 upper case tags with lower
    // case attributes.
    void caseStyle(int style)
    {
        frame_->Tags->SetCaseStyle(uint8_t(style));
        frame_->ApplyCaseStyle();
    }
    static std::string textOf(TEditForm* c)
    {
        TLinesBuffer* b = c->Editor->GetBuffer();
        std::string all;
        b->GetText(0, b->Size(), all);
        return all;
    }
    void close(TEditForm* c)
    {
        // Closes without the question to save.
        c->CloseWithFrame();
        // Relies on the child being the direct content of its QMdiSubWindow.
        qobject_cast<QMdiSubWindow*>(c->parentWidget())->close();
        settle();
    }
    // Clicks a menu item or a button by its name.
    void run(const char* name)
    {
        if (QAction* a = frame_->action(name)) {
            ASSERT_TRUE(a->isEnabled()) << name;
            a->trigger();
        } else {
            QToolButton* b = frame_->button(name);
            ASSERT_NE(b, nullptr) << name;
            ASSERT_TRUE(b->isEnabled()) << name;
            b->click();
        }
        settle();
    }
    // Runs a command whose modal dialog the callback answers.
    template <class Form>
    bool withDialog(const char* command, const std::function<void(Form&)>& answer)
    {
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto* form = dynamic_cast<Form*>(QApplication::activeModalWidget());
            if (!form) {
                // A dialog of another type is closed, otherwise the command would never return.
                if (QWidget* w = QApplication::activeModalWidget()) w->close();
                return;
            }
            seen = true;
            answer(*form);
        });
        run(command);
        return seen;
    }
    std::string root_;
};

TEST_F(TagCommandsTest, ItemsAndButtonsWrapTheSelection)
{
    start();
    // Index 2 is the pair that UserButton2 inserts.
    frame_->OpenTags[2] = "<SMALL>";
    frame_->CloseTags[2] = "</SMALL>";
    struct Case { const char* command; int style; bool strong; const char* expected; };
    // Most commands wrap the selected word. The list item, paragraph and rule commands replace it
    // with a lone tag, and Anchor1 uses it as the name as well but adds no closing tag. The strong
    // flag turns Bold into STRONG and Italic into EM, from menu and button alike.
    const Case cases[] = {
        {"N3ThirdLevel1", 0, false, "<H3>word</H3>"},
        {"N3ThirdLevel1", 1, false, "<h3>word</h3>"},
        {"H2Button", 2, false, "<H2>word</H2>"},
        {"Bold1", 0, false, "<B>word</B>"},
        {"Bold1", 1, true, "<strong>word</strong>"},
        {"StyleButton2", 0, true, "<EM>word</EM>"},
        {"StyleButton3", 2, false, "<U>word</U>"},
        {"Center1", 0, false, "<CENTER>word</CENTER>"},
        {"dSize21", 2, false, "<FONT size=\"+2\">word</FONT>"},
        {"F1Button", 0, false, "<FONT SIZE=\"-2\">word</FONT>"},
        {"bSize11", 1, false, "<font size=\"-1\">word</font>"},
        {"N7Giant1", 0, false, "<FONT SIZE=\"7\">word</FONT>"},
        {"Comment1", 1, false, "<!-- word -->"},
        {"Keywords1", 2, false, "<META name=\"keywords\" content=\"word\">"},
        {"Description1", 1, false, "<meta name=\"description\" content=\"word\">"},
        {"Keywords1", 0, false, "<META NAME=\"keywords\" CONTENT=\"word\">"},
        {"ListItem1", 1, false, "<LI>"},
        {"ListButton3", 0, false, "<LI>"},
        {"UserButton2", 0, false, "<SMALL>word</SMALL>"},
        {"Anchor1", 0, false, "<A NAME=\"word\">word"},
        {"LinkButton2", 1, false, "<a href=\"mailto:me@site.example\">word</a>"},
        {"Title1", 0, false, "<TITLE>word</TITLE>"},
        {"Simple1", 0, false, "<BODY>word</BODY>"},
        {"ParagraphButton2", 0, false, "<P>"},
        {"HorizontalRule2", 1, false, "<hr>"},
        {"TableButton2", 0, false, "<TR><TD>word</TD></TR>"},
        {"Form1", 2, false, "<FORM method=post action=\"mailto:me@site.example\">word</FORM>"},
    };
    for (const Case& k : cases) {
        // A fresh page per row, because each command alters the text and the next row expects the
        // selected word again.
        TEditForm* c = openPage();
        caseStyle(k.style);
        // Both switches get the same value, so a row needs one flag whichever of the two its
        // command looks at.
        frame_->Strong = frame_->Emphasis = k.strong;
        run(k.command);
        EXPECT_EQ(textOf(c), k.expected) << k.command << " style " << k.style;
        close(c);
    }
}

TEST_F(TagCommandsTest, BulletedIsUnorderedAndNumberedOrderedFromMenuAndButtons)
{
    start();
    for (const char* command : {"Bulleted1", "ListButton2", "Numbered1", "ListButton1"}) {
        TEditForm* c = openPage("one\r\ntwo");
        run(command);
        // The button numbers run against the menu order: ListButton1 is the ordered list and
        // ListButton2 the unordered one. The menu items are told apart by name.
        const bool ordered = std::strstr(command, "Numbered") || std::strcmp(command, "ListButton1") == 0;
        const std::string t = textOf(c);
        EXPECT_NE(t.find(ordered ? "<OL>" : "<UL>"), std::string::npos) << command << ": " << t;
        EXPECT_EQ(t.find(ordered ? "<UL>" : "<OL>"), std::string::npos) << command;
        EXPECT_NE(t.find("<LI>one"), std::string::npos) << command << ": " << t;
        close(c);
    }
}

TEST_F(TagCommandsTest, LongSelectionsAndLongTextsArriveWhole)
{
    start();
    const std::string long300(300, 'w');
    TEditForm* c = openPage(long300);
    caseStyle(0);
    // With the URL dialog switched off the link is made at once, with an empty address around the
    // 300 characters.
    frame_->URLDialog1->setChecked(false);
    run("URL1");
    EXPECT_EQ(textOf(c), "<A HREF=\"\">" + long300 + "</A>");

    // The generator's text event is not cut either.
    c->Editor->SelectAll();
    // Calls the event as the generator would, with 403 characters. The end marker shows that the
    // tail arrives too.
    const std::string text = std::string(400, 'x') + "end";
    frame_->Tags->OnInsertText(*frame_->Tags, text);
    EXPECT_EQ(textOf(c), text);
}

TEST_F(TagCommandsTest, ProjectFileLinkGainsTheLOfHtmlAndLeadsFromTheLinkingPage)
{
    // Replaces the list from the fixture, so it has to come before start(). The entry .htm is
    // nothing but an extension and serves the length limit below.
    put("P1.INI", "[AllHTML]\r\nindex.htm=\r\nNews\\today.htm=\r\na.htm=\r\n.htm=\r\n"
                  "News\\old.html=\r\n");
    // The fixture put x here; the later rows open this page and expect word inside the link.
    put("Site/News/today.htm", "word");
    struct Case { const char* page; const char* entry; bool htmToHtml; const char* link; };
    // With the option on, a name that ends in .htm and is longer than four characters gets an l:
    // index.htm becomes index.html, while old.html stays as it is. Backslashes in an entry turn
    // into slashes. The path is relative to the page's own folder, so from News/today.htm the
    // entry News\old.html shrinks to old.html and index.htm grows to ../index.html.
    const Case cases[] = {
        {"index.htm", "index.htm", true, "index.html"},
        {"index.htm", "News\\today.htm", true, "News/today.html"},
        {"index.htm", "index.htm", false, "index.htm"},
        {"index.htm", "a.htm", true, "a.html"},      // five characters gain the l
        {"index.htm", ".htm", true, ".htm"},         // four never do
        {"index.htm", "News\\old.html", true, "News/old.html"},
        // From a page in a folder the link climbs to the root first.
        {"News/today.htm", "index.htm", true, "../index.html"},
        {"News/today.htm", "News\\old.html", true, "old.html"},
        {"News/today.htm", "a.htm", false, "../a.htm"},
    };
    start();
    for (const Case& k : cases) {
        TEditForm* c = openProjectFile(k.page);
        c->Editor->SelectAll();
        caseStyle(0);
        frame_->URLDialog1->setChecked(false);
        frame_->HTMtoHTML = k.htmToHtml;
        std::string caption;
        EXPECT_TRUE(withDialog<TSelectFileForm>("RelativeURL1", [&](TSelectFileForm& d) {
            caption = d.windowTitle().toStdString();
            auto items = d.ListBox1->findItems(QString::fromStdString(k.entry), Qt::MatchExactly);
            ASSERT_EQ(items.size(), 1);
            d.ListBox1->setCurrentItem(items[0]);
            d.BitBtn1->click();
        }));
        EXPECT_EQ(caption, "Select File for linking");
        EXPECT_EQ(textOf(c), std::string("<A HREF=\"") + k.link + "\">word</A>")
            << k.entry << " from " << k.page;
        close(c);
    }

    // One entry is taken: the one clicked last, not the first of several.
    TEditForm* c = openProjectFile("index.htm");
    c->Editor->SelectAll();
    frame_->HTMtoHTML = true;
    EXPECT_TRUE(withDialog<TSelectFileForm>("RelativeURL1", [&](TSelectFileForm& d) {
        // Uses real mouse clicks, since setting the current item would bypass the selection mode.
        // The item rectangle is in viewport coordinates, so the click goes to the viewport and not
        // to the list widget.
        auto click = [&](const char* entry, Qt::KeyboardModifiers keys) {
            auto items = d.ListBox1->findItems(entry, Qt::MatchExactly);
            ASSERT_EQ(items.size(), 1);
            QTest::mouseClick(d.ListBox1->viewport(), Qt::LeftButton, keys,
                              d.ListBox1->visualItemRect(items[0]).center());
        };
        click("index.htm", {});
        // Ctrl would add to the selection in a list that allows several; here it has to move it.
        click("News\\today.htm", Qt::ControlModifier);
        EXPECT_EQ(d.ListBox1->selectedItems().size(), 1);
        d.BitBtn1->click();
    }));
    EXPECT_EQ(textOf(c), "<A HREF=\"News/today.html\">word</A>");
    close(c);

    // Cancelled: nothing.
    c = openProjectFile("index.htm");
    c->Editor->SelectAll();
    // The toolbar button leads to the same dialog as the menu item, and rejecting it leaves the
    // selected word in place.
    EXPECT_TRUE(withDialog<TSelectFileForm>("LinkButton5", [](TSelectFileForm& d) { d.reject(); }));
    EXPECT_EQ(textOf(c), "word");
}

TEST_F(TagCommandsTest, ImageOfAPlainFileIsAFileAddressAndTheFilterTakesLowerCase)
{
    // A 1x1 GIF.
    const char gif[] = "GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff!\xf9\x04\x01\x00"
                       "\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02D\x01\x00;";
    // The length is given explicitly because the data contains zero bytes; minus 1 leaves out the
    // terminator of the literal.
    put("pics/dot.gif", std::string(gif, sizeof gif - 1));
    // This page does not belong to the project, so the image gets a full file address and not a
    // relative one.
    TEditForm* c = openPage("");
    frame_->ImageDialog1->setChecked(false);
    prompts_.answerFiles({file("pics/dot.gif")});
    run("LinkButton6");
    ASSERT_FALSE(prompts_.shown().empty());
    const PromptRecord& pick = prompts_.shown().back();
    EXPECT_EQ(pick.kind, "OpenFile");
    // Both spellings are required, because on a case-sensitive file system a pattern matches names
    // only as written.
    EXPECT_NE(pick.request.filter.find("*.gif"), std::string::npos);
    EXPECT_NE(pick.request.filter.find("*.GIF"), std::string::npos);
    const std::string t = textOf(c);
    EXPECT_NE(lowerCase(t).find(lowerCase("src=\"file://" + file("pics/dot.gif") + "\"")), std::string::npos) << t;
    // Four slashes in a row would mean that a slash was added to a path that already begins with
    // one.
    EXPECT_EQ(t.find("file:////"), std::string::npos) << t;

    // Cancelled pick: nothing.
    close(c);
    c = openPage("");
    // A fresh empty page and a cancelled pick: no half-made tag may be left behind.
    prompts_.cancel();
    run("Image1");
    EXPECT_EQ(textOf(c), "");
}

TEST_F(TagCommandsTest, AfterAnImagePickOpenAndAddStartInTheImagesFolder)
{
    // The fixture's INI ends inside [Project1], so the appended lines become keys of that section.
    // This has to happen before openProjectFile starts the frame.
    put("VELANU.INI", read("VELANU.INI") + "HTML=Project_Root:\\pages\r\nImages=Project_Root:\\img\r\n");
    put("Site/pages/x.htm", "x");
    put("Site/img/dot.gif", "GIF89a\x01\x00\x01\x00");
    TEditForm* c = openProjectFile("index.htm");
    frame_->ImageDialog1->setChecked(false);
    // Returns the folder a file dialog would start in. The dialog is cancelled, so asking changes
    // no document, and clearing the record first makes entry 0 the dialog of this command.
    auto startOf = [&](QAction* command) {
        prompts_.clear();
        prompts_.cancel();
        command->trigger();
        settle();
        EXPECT_EQ(prompts_.shown().size(), 1u);
        return prompts_.shown().empty() ? std::string() : prompts_.shown()[0].request.initialDir;
    };
    // Before an image is picked the dialog starts in the HTML folder; the same question after the
    // pick gives the images folder.
    EXPECT_EQ(startOf(frame_->OpenFile1), root_ + "/pages");
    prompts_.clear();
    prompts_.answerFiles({root_ + "/img/dot.gif"});
    run("Image1");
    ASSERT_FALSE(prompts_.shown().empty());
    EXPECT_EQ(prompts_.shown()[0].request.initialDir, root_ + "/img");
    EXPECT_NE(textOf(c).find("img/dot.gif"), std::string::npos) << textOf(c);
    EXPECT_EQ(startOf(frame_->OpenFile1), root_ + "/img");
    // Adding a file shares the remembered folder with opening one.
    EXPECT_EQ(startOf(frame_->AddFile1), root_ + "/img");
}

TEST_F(TagCommandsTest, AGifThatCannotBeReadStillGivesATagWithoutASize)
{
    // Three ways to fail: a file of five bytes, too short for a GIF header; a directory with a GIF
    // name; and a name that does not exist. In each case the tag comes out without width and
    // height, and no message is shown.
    put("Site/img/short.gif", "GIF89");
    std::filesystem::create_directories(file("Site/img/folder.gif"));
    TEditForm* c = openProjectFile("index.htm");
    frame_->ImageDialog1->setChecked(false);
    caseStyle(0);
    for (const char* name : {"short.gif", "folder.gif", "gone.gif"}) {
        // Empties the document between rounds, so the comparison with the whole text sees one tag
        // only.
        c->Editor->SelectAll();
        c->Editor->SetSelText("");
        prompts_.clear();
        prompts_.answerFiles({root_ + "/img/" + name});
        run("Image1");
        EXPECT_EQ(textOf(c), std::string("<IMG SRC=\"img/") + name + "\" ALT=\"\">") << name;
        EXPECT_TRUE(messages().empty()) << name;
    }
}

TEST_F(TagCommandsTest, UntitledProjectChildWhoseSaveIsRefusedGetsNoImage)
{
    start();
    frame_->NewProjectFile1->trigger();
    settle();
    TEditForm* c = frame_->ActiveChild();
    // A tag above 0 marks the child as a project member. Without it this would test the plain file
    // case.
    ASSERT_GT(c->Tag, 0);
    prompts_.clear();
    prompts_.answer(mrOk).cancel();   // the save-first note, then the save dialog
    run("Image1");
    EXPECT_EQ(textOf(c), "");
    // The image dialog must not have been reached at all, not merely have been left without
    // effect.
    for (const PromptRecord& r : prompts_.shown()) EXPECT_NE(r.kind, "OpenFile");
}

TEST_F(TagCommandsTest, DefaultBodyTakesTheProjectColoursWithoutTrailingBlanks)
{
    TEditForm* c = openProjectFile("index.htm");
    c->Editor->SelectAll();
    // The three blanks at the end must disappear, so that the closing bracket follows the last
    // quote directly.
    frame_->Project->DocColors.ColorStyle = "BGCOLOR=\"#FFFFFF\" TEXT=\"#000000\"   ";
    frame_->Project->DocColors.ImageStyle.clear();
    run("Default1");
    EXPECT_EQ(messages().size(), 0u);
    const std::string t = textOf(c);
    EXPECT_NE(t.find("BGCOLOR=\"#FFFFFF\" TEXT=\"#000000\">"), std::string::npos) << t;

    // No style at all: the hint, and a plain body.
    close(c);
    c = openProjectFile("index.htm");
    // Both styles are empty from here on, ImageStyle having been cleared above, and that is what
    // brings up the hint.
    frame_->Project->DocColors.ColorStyle.clear();
    run("Default1");
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], "Hint: Go to the Project Manager to change the Style preferences.");

    // Starts with x to show that an input of blanks alone really overwrites the result with an
    // empty string.
    std::string trimmed = "x";
    TFrameTags::TrimTrailingBlanks("   ", trimmed);
    EXPECT_EQ(trimmed, "");
}

TEST_F(TagCommandsTest, BasicStructureTitledWithTheProject)
{
    TEditForm* c = openProjectFile("index.htm");
    c->Editor->SelectAll();
    // One trailing blank, which has to go here as well.
    frame_->Project->DocColors.ColorStyle = "TEXT=\"#000000\" ";
    run("BasicStructure1");
    const std::string t = textOf(c);
    EXPECT_NE(t.find("<TITLE>Site"), std::string::npos) << t;
    EXPECT_NE(t.find("TEXT=\"#000000\">"), std::string::npos) << t;
}

TEST_F(TagCommandsTest, BodyTagCheck)
{
    struct Case { const char* body; bool ok; const char* message; };
    // The first row shows that mixed case digits pass. In the third the # is missing, so the
    // report puts # in place of the first F and runs on into the closing quote. In the last row
    // VLINK is valid and the check must still go on to LINK.
    const Case cases[] = {
        {"<BODY BGCOLOR=\"#FFA0c0\" TEXT=\"#000000\">", true, nullptr},
        {"<body bgcolor=\"#abc\">", false, "#abc\" is not a correct hex value."},
        {"<BODY BGCOLOR=\"FFFFFF\">", false, "#FFFFF\" is not a correct hex value."},
        {"<BODY BACKGROUND=\"my image.gif\">", false, "Missing end quote"},
        {"<BODY VLINK=\"#FF0000\" LINK=\"#zz0000\">", false, "#zz0000 is not a correct hex value."},
    };
    for (const Case& k : cases) {
        TEditForm* c = openPage(std::string("<HTML>") + k.body + "x</BODY></HTML>");
        prompts_.clear();
        EXPECT_EQ(c->CheckBodyTag(), k.ok) << k.body;
        if (k.ok) {
            EXPECT_TRUE(messages().empty()) << k.body;
        } else {
            // One message names the faulty value and a second one says that the body tag is wrong,
            // in this order.
            ASSERT_EQ(messages().size(), 2u) << k.body;
            // Compared without regard to case, so the test does not depend on how the checker
            // spells the value it reports.
            EXPECT_EQ(lowerCase(messages()[0]), lowerCase(k.message)) << k.body;
            EXPECT_EQ(messages()[1], "Found an error in the syntax of the body tag");
        }
        close(c);
    }
}

TEST_F(TagCommandsTest, FontColourAssistantsResultWrapsTheSelection)
{
    TEditForm* c = openPage("word");
    caseStyle(2);
    EXPECT_TRUE(withDialog<TFontColorForm>("FontColor1", [](TFontColorForm& d) {
        // The spin boxes are red, green and blue. Pure red is stored as 0000FF, blue first, but
        // written into the tag as #FF0000.
        d.SpinEdit1->setValue(255);
        d.SpinEdit2->setValue(0);
        d.SpinEdit3->setValue(0);
        d.BitBtn1->click();
    }));
    EXPECT_EQ(frame_->FontColor, "0000FF");
    EXPECT_EQ(textOf(c), "<FONT color=\"#FF0000\">word</FONT>");

    // A broken body tag stops before the assistant.
    close(c);
    c = openPage("<BODY TEXT=\"#12\">word");
    // False means that the colour dialog never appeared, so the empty callback is not run.
    EXPECT_FALSE(withDialog<TFontColorForm>("FontColor1", [](TFontColorForm&) {}));
    EXPECT_EQ(textOf(c), "<BODY TEXT=\"#12\">word");
}

TEST_F(TagCommandsTest, EntityPaletteRightClickGivesTheCapital)
{
    // Looks a button up by its letter and the rest of the entity name; null if there is no such
    // pair, which the loop below asserts against.
    auto find = [](char letter, const char* suffix) -> const TEntityButtonDef* {
        for (const TEntityButtonDef& d : EntityButtons())
            if (d.Tag == letter && std::strcmp(d.Suffix, suffix) == 0) return &d;
        return nullptr;
    };
    struct Case { const TEntityButtonDef* button; bool right; const char* expected; };
    // The right button normally raises the first letter alone, egrave to Egrave. Thorn is the
    // exception, because HTML names the capital THORN.
    const Case cases[] = {
        {find('e', "grave;"), true, "&Egrave;"},
        {find('e', "grave;"), false, "&egrave;"},
        {find('t', "horn;"), true, "&THORN;"},
    };
    start();
    for (const Case& k : cases) {
        ASSERT_NE(k.button, nullptr);
        TEditForm* c = openPage("word");
        EXPECT_TRUE(withDialog<TExtendedForm>("Characters1", [&](TExtendedForm& d) {
            d.ButtonRelease(*k.button, k.right);
        }));
        EXPECT_EQ(textOf(c), k.expected);
        close(c);
    }
}

TEST_F(TagCommandsTest, TableLinesEachFollowedByAnEmptyLineWithTheFrameHidden)
{
    TEditForm* c = openPage("word");
    bool frameHidden = false;
    std::vector<std::string> lines;
    EXPECT_TRUE(withDialog<TTableForm>("Table3", [&](TTableForm& d) {
        // Sampled while the assistant is open: the frame must be hidden now and visible again once
        // the command has returned.
        frameHidden = !frame_->isVisible();
        d.OKBtnClick();
        // Copied inside the callback, while the form certainly still exists.
        lines = d.TableLines;
    }));
    EXPECT_TRUE(frameHidden);
    EXPECT_TRUE(frame_->isVisible());
    ASSERT_FALSE(lines.empty());
    std::string expected;
    for (const std::string& l : lines) expected += l + "\r\n\r\n";
    // The selection is dropped, not replaced: the lines go in at the caret.
    const std::string t = textOf(c);
    EXPECT_NE(t.find(expected), std::string::npos) << t;
    EXPECT_NE(t.find("word"), std::string::npos) << t;
}

TEST_F(TagCommandsTest, ATableThatWouldMakeTheTextTooLargeGoesNotInAtAll)
{
    // The lines of the assistant's first table, from a small page.
    TEditForm* c = openPage("word");
    std::vector<std::string> lines;
    EXPECT_TRUE(withDialog<TTableForm>("Table3", [&](TTableForm& d) {
        d.OKBtnClick();
        lines = d.TableLines;
    }));
    // With a single line the table would fit into the room left below and nothing would be
    // refused.
    ASSERT_GE(lines.size(), 2u);
    close(c);
    // A sparse page with room for the first line and its empty line only.
    put("page.htm", "word");
    // Leaves exactly the first line plus its four line-end characters below the 32-bit limit. For
    // a first line of 7 characters the size is 2147483647 - 11 = 2147483636. The first line would
    // still fit and the second would not, so a check made line by line would leave part of the
    // table behind.
    const int32_t size = 0x7FFFFFFF - int32_t(lines[0].size() + 4);
    // Growing a file with truncate fills it with zeros without writing them, so on a file system
    // with sparse files it takes hardly any disk space.
    ASSERT_EQ(::truncate(file("page.htm").c_str(), size), 0);
    ASSERT_TRUE(frame_->OpenFileChild(file("page.htm"), 0));
    settle();
    c = frame_->ActiveChild();
    ASSERT_NE(c, nullptr);
    QTimer::singleShot(0, [] {
        if (auto* form = dynamic_cast<TTableForm*>(QApplication::activeModalWidget()))
            form->OKBtnClick();
    });
    // The method is called directly and not through the action, because Qt does not support
    // exceptions passing through its signal and event delivery.
    EXPECT_THROW(c->Table3Click(), EMaxText);
    settle();
    EXPECT_TRUE(frame_->isVisible());
    // Same size and not modified: the refusal came before the first insertion, and the frame is
    // shown again despite the exception.
    EXPECT_EQ(c->Editor->GetTextSize(), size);
    EXPECT_FALSE(c->EditorState() & esModified);
    close(c);
}

TEST_F(TagCommandsTest, ThesaurusReplacesTheMarkedWordWithTheLibrarysAnswer)
{
    const std::string saved = TEditForm::ThesaurusLibrary;
    // The library name is a static member shared by all tests, so the destructor puts it back even
    // when an ASSERT leaves the test early.
    struct Restore { std::string name; ~Restore() { TEditForm::ThesaurusLibrary = name; } } restore{saved};
    start();

    // A name that cannot be loaded must give the message and leave the marked word alone.
    TEditForm::ThesaurusLibrary = file("no-such-library.so");
    TEditForm* c = openPage("word");
    run("Thesaurus1");
    EXPECT_EQ(messages(), std::vector<std::string>{"WordWeb is not properly installed."});
    EXPECT_EQ(textOf(c), "word");
    close(c);

    // The test library answers the length of the word it was handed.
    TEditForm::ThesaurusLibrary =
        QCoreApplication::applicationDirPath().toStdString() + "/wweb/libwweb32.so";
    struct Case { std::string text; bool select; const char* expected; };
    // Because the answer is the length of the word received, the text itself shows what was
    // passed: 300 characters arrive as 255, and an empty selection still calls the library and
    // inserts its 0. An empty answer keeps the text.
    const Case cases[] = {
        {"word", true, "4"},
        {"none", true, "none"},              // no answer: the text stays
        {std::string(300, 'w'), true, "255"},  // the library takes at most 255 characters
        {"", false, "0"},                    // nothing marked: an empty word
    };
    for (const Case& k : cases) {
        c = openPage(k.text);
        if (!k.select) c->Editor->CancelSelection();
        run("Thesaurus1");
        EXPECT_TRUE(messages().empty()) << k.text;
        EXPECT_EQ(textOf(c), k.expected) << k.text.substr(0, 10);
        close(c);
    }
}

TEST_F(TagCommandsTest, ThesaurusLibraryOfTheProgramAnswersTheWordChosenInItsDialog)
{
    const std::string saved = TEditForm::ThesaurusLibrary;
    struct Restore { std::string name; ~Restore() { TEditForm::ThesaurusLibrary = name; } } restore{saved};
    TEditForm::ThesaurusLibrary =
        QCoreApplication::applicationDirPath().toStdString() + "/../../app/libwweb32.so";
    struct Case { const char* text; const char* pick; const char* typed; const char* expected; };
    // A picked line carries notes after the word, such as (similar term) and (adj), and these must
    // not reach the document. In the last row the whole phrase is looked up, finds nothing, and
    // the typed text replaces it.
    const Case cases[] = {
        // The installed data's synonyms of the marked word, one picked.
        // The word alone goes in, not the data's note shown beside it.
        {"bright", "luminous (similar term)  (adj)", nullptr, "luminous"},
        {"bright", "brilliant  (adj)", nullptr, "brilliant"},
        // A word it does not know: the word typed in the dialog goes in.
        {"bright day", nullptr, "sunny day", "sunny day"},
    };
    for (const Case& k : cases) {
        TEditForm* c = openPage(k.text);
        c->Editor->SelectAll();
        bool seen = false;
        std::string offered;
        QStringList listed;
        // The dialog belongs to the library and its class is not known here, so it is recognised
        // by its title and its widgets are found by type.
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!d) return;
            seen = d->windowTitle() == "Thesaurus";
            auto* edit = d->findChild<QLineEdit*>();
            auto* list = d->findChild<QListWidget*>();
            offered = edit->text().toStdString();
            for (int i = 0; i < list->count(); ++i) listed << list->item(i)->text();
            // If the wanted line is missing, indexOf gives -1 and no row is chosen; the check
            // after the run then prints the lines that were offered.
            if (k.pick) list->setCurrentRow(int(listed.indexOf(k.pick)));
            // Set after the list row, so that the typed word is the last input before accepting.
            if (k.typed) edit->setText(k.typed);
            d->accept();
        });
        run("Thesaurus1");
        EXPECT_TRUE(seen);
        EXPECT_TRUE(messages().empty());
        EXPECT_EQ(offered, k.text);
        if (k.pick) EXPECT_TRUE(listed.contains(k.pick)) << listed.join("|").toStdString();
        else EXPECT_TRUE(listed.isEmpty());
        EXPECT_EQ(textOf(c), k.expected);
        close(c);
    }
}

TEST_F(TagCommandsTest, PopUpItemsRunTheChildsCommands)
{
    start();
    struct Case { const char* item; int style; const char* expected; };
    const Case cases[] = {
        {"N2SecondLevel2", 1, "<h2>word</h2>"},
        {"Italic2", 0, "<I>word</I>"},
        {"N4Big2", 2, "<FONT size=\"4\">word</FONT>"},
        {"LineBreak2", 0, "<BR>"},
    };
    for (const Case& k : cases) {
        TEditForm* c = openPage("word");
        caseStyle(k.style);
        // Popup items belong to the child and not to the frame, so they are searched below its own
        // menu instead of through run().
        QAction* a = c->MemoPopUp->findChild<QAction*>(k.item);
        ASSERT_NE(a, nullptr) << k.item;
        a->trigger();
        settle();
        EXPECT_EQ(textOf(c), k.expected) << k.item;
        close(c);
    }
}

// Stands in for the DDE connection to a browser. It notes the service, topic and item it is asked
// for, and running decides whether a link can be opened.
class FakeBrowser : public TDdeClientConv {
public:
    bool running = true;
    std::string service, topic, item;
    void SetLink(const std::string& s, const std::string& t) override { service = s; topic = t; }
    bool OpenLink() override { return running; }
    std::string RequestData(const std::string& i) override
    {
        item = i;
        // The length of 50 is needed to get past the zero byte: 48 characters of answer, the zero
        // and the first letter of junk. A reader that doesn't stop at the zero would see that
        // extra letter.
        return std::string("\"http://www.site.example/a.htm\",\"[Our Page]\",\"x\"\0junk", 50);
    }
    void CloseLink() override {}
};

TEST_F(TagCommandsTest, GetUrlLinksTheBrowsersPageWithItsTitle)
{
    FakeBrowser browser;
    TEditForm* c = openPage("");
    c->DdeClientConv1 = &browser;
    caseStyle(0);
    frame_->URLDialog1->setChecked(false);
    // Sets the menu item according to whether a link to the browser can be opened. It has to be
    // called again after running changes, as done at the end of this test.
    c->SetPopUpItems();
    EXPECT_TRUE(c->GetURL->isEnabled());
    c->GetURL->trigger();
    settle();
    EXPECT_EQ(browser.service, "Netscape");
    EXPECT_EQ(browser.topic, "WWW_GetWindowInfo");
    EXPECT_EQ(browser.item, "\"0xFFFFFFFF\"");
    // Address and title are taken out of their quotes, and the title loses its square brackets
    // too.
    EXPECT_EQ(textOf(c), "<A HREF=\"http://www.site.example/a.htm\">Our Page</A>");

    browser.running = false;
    c->SetPopUpItems();
    EXPECT_FALSE(c->GetURL->isEnabled());
}

// Answers the next modal dialog once it is up (it may come after other events).
void whenModal(const std::function<void(QDialog&)>& answer, int tries = 300)
{
    QTimer::singleShot(10, [answer, tries] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) answer(*d);
        else if (tries > 0) whenModal(answer, tries - 1);
    });
}

TEST_F(TagCommandsTest, DocumentColoursReplaceTheBodyTagAndCancelChangesNothing)
{
    TEditForm* c = openPage("<HTML><BODY TEXT=\"#000000\">x</BODY></HTML>");
    caseStyle(0);
    std::string caption;
    // The document colours use the same form class as the font colour, so the caption is what
    // tells them apart. Any other dialog is rejected, so that the command can return.
    whenModal([&](QDialog& d) {
        caption = d.windowTitle().toStdString();
        if (auto* form = dynamic_cast<TFontColorForm*>(&d)) form->BitBtn1->click();
        else d.reject();
    });
    run("DocumentColors1");
    EXPECT_EQ(caption, "Document Colors Assistant");
    const std::string t = textOf(c);
    ASSERT_FALSE(frame_->BodyTag.empty());
    // The frame keeps the tag that was made. It must stand right before the x, in the place of the
    // old tag, and the old tag must be gone.
    EXPECT_NE(t.find(frame_->BodyTag + "x</BODY>"), std::string::npos) << t;
    EXPECT_EQ(t.find("<BODY TEXT=\"#000000\">"), std::string::npos) << t;

    // Rejecting any of the four assistants must leave the text as it was and the frame visible,
    // which matters most for Table3, as that one hides the frame while it is open.
    for (const char* command : {"DocumentColors1", "FontColor1", "Table3", "Characters1"}) {
        const std::string before = textOf(c);
        bool seen = false;
        whenModal([&](QDialog& d) {
            seen = true;
            d.reject();
        });
        run(command);
        EXPECT_TRUE(seen) << command;
        EXPECT_EQ(textOf(c), before) << command;
        EXPECT_TRUE(frame_->isVisible()) << command;
    }
}

} // namespace
} // namespace velanu::test
