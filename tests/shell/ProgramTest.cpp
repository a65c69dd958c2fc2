// The whole program on real files: the frame, its children with their
// editor controls, the project and its list file.
#include "ShellFixture.h"

#include "editor/HtmlView/HTMLEditor.h"
#include "shell/MDIEdit.h"
#include "model/Prodata.h"
#include "platform/qt/IdleHook.h"
#include "tests/support/OtherProgram.h"

#include <QAction>
#include <filesystem>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

namespace velanu::test {
namespace {

// Shared ground for the tests below: a Site folder with two small pages on disk and helpers that
// write the configuration, find a window and type into it. A test that needs a project writes it
// before start(), as the lists are taken up when the program starts.
class ProgramTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        root_ = file("Site");
        // Both pages end their lines with CR LF, and the tests compare saved bytes, so a save that
        // changed the line ends would show.
        put("Site/index.htm", "<HTML>\r\n<BODY>Home</BODY>\r\n</HTML>\r\n");
        put("Site/news.htm", "<P>News</P>\r\n");
    }
    // Writes a configuration with one current project whose retained files are the given full
    // paths. The order of the vector is the order in which the windows come back, less the files
    // that are missing.
    void project(const std::vector<std::string>& open)
    {
        std::string ini = "[Sitevane]\r\nCurrentProject=1\r\nProjectCount=1\r\nRetainOpenFiles=1\r\n"
                          "\r\n[Project1]\r\nName=Site\r\nRoot=" + root_ + "\r\n\r\n[OpenProject1Files]\r\n";
        // An open file is a key with an empty value, and the key is the full path, unlike the
        // project list below, whose names are relative to Root.
        for (const std::string& f : open) ini += f + "=\r\n";
        put("VELANU.INI", ini);
        // gone.htm is listed but SetUp() does not create it, so a start that is told to reopen it
        // has to report it and drop it.
        put("P1.INI", "[AllHTML]\r\nindex.htm=\r\nnews.htm=\r\ngone.htm=\r\n");
    }
    // Finds a window by the exact full path it holds now. After a Save As the old path gives
    // nullptr, and a pointer got here is of no use once its window has closed.
    TEditForm* childFor(const std::string& name)
    {
        for (TEditForm* c : frame_->Children())
            if (c->FileName == name) return c;
        return nullptr;
    }
    // Types at the caret of the given window, as a user would after clicking it. The events are
    // settled between the focus and the keys, so the activation is complete before the first key
    // arrives. An empty text just brings the window to the front with its editor in focus.
    void typeInto(TEditForm* c, const char* text)
    {
        // The form sits inside a QMdiSubWindow, and it is this parent that the area can activate.
        // A failed cast would pass null, which leaves no window active.
        frame_->MdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(c->parentWidget()));
        c->Editor->setFocus();
        settle();
        QTest::keyClicks(c->Editor, text);
        settle();
    }
    std::string root_;
};

TEST_F(ProgramTest, OpenEditSaveAndQuitKeepsEveryFileAndRecordsTheOpenOnes)
{
    const std::string index = root_ + "/index.htm", news = root_ + "/news.htm",
                      gone = root_ + "/gone.htm";
    // The missing file stands between the two real ones, so the tabs checked below must close up
    // over the gap: index.htm at 0 and news.htm at 1.
    project({index, gone, news});
    TFrameForm& f = start();
    ASSERT_EQ(f.ChildCount(), 2);
    EXPECT_EQ(messages(), (std::vector<std::string>{
                              gone + " does not exist anymore and has been removed from the projectlist."}));
    EXPECT_EQ(f.TabSet->tabText(0), "index.htm");
    EXPECT_EQ(f.TabSet->tabText(1), "news.htm");
    EXPECT_TRUE(f.EditItemsShown());

    TEditForm* home = childFor(index);
    ASSERT_NE(home, nullptr);
    typeInto(home, "Hi ");
    EXPECT_TRUE(home->Editor->State & esModified);
    EXPECT_TRUE(f.SaveFile1->isEnabled());
    EXPECT_EQ(f.ModifiedPanel->text(), " Modified");
    f.SaveFile1->trigger();
    settle();
    // The caret of a freshly opened window is at the start, so the typed text lands before the
    // first tag.
    EXPECT_EQ(read("Site/index.htm"), "Hi <HTML>\r\n<BODY>Home</BODY>\r\n</HTML>\r\n");
    // The backup holds the bytes from before the save. Its ending replaces .htm and is in
    // capitals, which matters on a file system that tells case apart.
    EXPECT_EQ(read("Site/index.BAK"), "<HTML>\r\n<BODY>Home</BODY>\r\n</HTML>\r\n");
    EXPECT_FALSE(home->Editor->State & esModified);
    EXPECT_TRUE(f.ModifiedPanel->text().isEmpty());

    // Save As within the project: a new list entry and a new open file.
    prompts_.answerFiles({root_ + "/Home Copy.htm"});
    // The file dialog runs inside trigger(), so its answer has to be queued beforehand. The same
    // holds for the other scripted answers in these tests.
    f.SaveFileAs1->trigger();
    settle();
    EXPECT_EQ(home->FileName, root_ + "/Home Copy.htm");
    // Nothing was typed between the two saves, so both files must hold the same bytes. The first
    // file stays on disk under its old name.
    EXPECT_EQ(read("Site/Home Copy.htm"), read("Site/index.htm"));
    EXPECT_EQ(f.TabSet->tabText(home->TabIndex), "Home Copy.htm");

    // An edit given up: No closes the window and leaves the file alone.
    TEditForm* n = childFor(news);
    ASSERT_NE(n, nullptr);
    typeInto(n, "x");
    prompts_.answer(mrNo);
    f.CloseFile1->trigger();
    settle();
    EXPECT_EQ(f.ChildCount(), 1);
    EXPECT_EQ(read("Site/news.htm"), "<P>News</P>\r\n");

    ASSERT_TRUE(quit());
    // The missing page has left the list and the copy stands at its end. The second section holds
    // the two files that were saved, in the order of their saving; news.htm is not among them, as
    // its edit was given up.
    EXPECT_EQ(read("P1.INI"),
              "[AllHTML]\r\nindex.htm=\r\nnews.htm=\r\nHome Copy.htm=\r\n\r\n"
              "[NewHTML]\r\nindex.htm=\r\nHome Copy.htm=\r\n");
    // The whole file is compared, so the order of sections and keys counts as well as the values.
    // Among the open files index.htm is still recorded beside the copy its window went on to hold,
    // while news.htm, closed before the exit, is not.
    EXPECT_EQ(read("VELANU.INI"),
              "[Sitevane]\r\nCurrentProject=1\r\nProjectCount=1\r\nRetainOpenFiles=1\r\n"
              "Version=Beta 3e\r\nOFFSETY=10\r\nOFFSETX=10\r\nHeight=228\r\nWidth=608\r\n"
              "ProjectFileDialogWidth=297\r\nFontName=arial\r\nFontSize=10\r\nWordWrap=1\r\n"
              "URLDialog=0\r\nImageDialog=0\r\nChildMaximized=0\r\nColorBar=0\r\n\r\n"
              "[Project1]\r\nName=Site\r\nRoot=" + root_ + "\r\nPalette=\r\n\r\n"
              "[UserDefined]\r\n"
              "Hint1=Preformatted, click right to customize\r\nOpenTag1=<PRE>\r\nCloseTag1=</PRE>\r\n"
              "Hint2=Definition list, click right to customize\r\nOpenTag2=<DL><DT>\r\n"
              "CloseTag2=<DD></DL>\r\n"
              "Hint3=Bad taste, click right to customize\r\nOpenTag3=<BLINK>\r\n"
              "CloseTag3=</BLINK>\r\n"
              "Hint4=Link attribute: mouse-over event, click right to customize\r\n"
              "OpenTag4=onMouseOver=\"window.status='Velanu says hello!'; return true\"\r\n"
              "CloseTag4=\r\n\r\n"
              "[OpenProject1Files]\r\n" + index + "=\r\n" + root_ + "/Home Copy.htm=\r\n");
}

TEST_F(ProgramTest, WithoutAProjectNewTextIsNamedWhenSavedAndAFolderIsNeverOpened)
{
    TFrameForm& f = start();
    // Drops whatever the start itself reported, so that the single message counted below belongs
    // to the folder.
    prompts_.clear();
    // The folder has the ending of a page, so its name alone does not give it away.
    std::filesystem::create_directories(file("folder.htm"));
    prompts_.answerFiles({file("folder.htm")});
    f.OpenFile1->trigger();
    settle();
    EXPECT_EQ(f.ChildCount(), 0);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_FALSE(f.EditItemsShown());

    f.NewFile1->trigger();
    settle();
    TEditForm* c = f.ActiveChild();
    ASSERT_NE(c, nullptr);
    // A new window without a project has Tag 0, where windows reopened from a project's list have
    // 1.
    EXPECT_EQ(c->Tag, 0);
    typeInto(c, "<P>new</P>");
    // Yes, then the name is not given: the window stays with its text.
    prompts_.answer(mrYes).cancel();
    f.CloseFile1->trigger();
    settle();
    // The unanswered name dialog calls off the close as well as the save. Were the window gone, c
    // would dangle in the next line.
    ASSERT_EQ(f.ChildCount(), 1);
    EXPECT_TRUE(c->Editor->State & esModified);
    prompts_.answerFiles({file("Fresh.HTM")});
    f.SaveFile1->trigger();
    settle();
    // The text is written as typed, with no line end added after it.
    EXPECT_EQ(read("Fresh.HTM"), "<P>new</P>");
    EXPECT_EQ(c->FileName, file("Fresh.HTM"));
    EXPECT_EQ(c->Caption(), "Fresh.HTM");
    // Saving without a current project must not create a project list.
    EXPECT_FALSE(exists("P1.INI"));
    ASSERT_TRUE(quit());
}

TEST_F(ProgramTest, EditMenuAndOptionsWorkOnTheActiveEditor)
{
    TFrameForm& f = start();
    f.NewFile1->trigger();
    // A second window is needed further down, to show which settings reach one editor and which
    // reach them all.
    f.NewFile1->trigger();
    settle();
    TEditForm* c = f.ActiveChild();
    ASSERT_NE(c, nullptr);
    typeInto(c, "<B>bold</B> text");
    // Reads the text by selecting it all, and leaves it selected. The command that follows each
    // call therefore works on the whole text.
    auto all = [&] {
        f.SelectAll1->trigger();
        return c->Editor->GetSelText();
    };
    EXPECT_EQ(all(), "<B>bold</B> text");
    f.RemoveTags1->trigger();           // the selection loses its tags
    EXPECT_EQ(all(), "bold text");
    // A disabled QAction ignores trigger(), so the command is enabled by hand here and the test
    // does not depend on when the state is next refreshed.
    f.FlipCapitals1->setEnabled(true);  // the state mirror enables it with a selection
    f.FlipCapitals1->trigger();
    // The first letter of each word changes case, so "bold text" becomes "Bold Text"; one Undo
    // takes both letters back.
    EXPECT_EQ(all(), "Bold Text");
    f.Undo1->setEnabled(true);
    f.Undo1->trigger();
    EXPECT_EQ(all(), "bold text");
    // Cuts what the last all() selected, which is everything, and the Paste below brings it back
    // from the clipboard.
    f.Cut1->trigger();
    EXPECT_EQ(all(), "");
    f.Paste1->setEnabled(true);
    f.Paste1->trigger();
    EXPECT_EQ(all(), "bold text");
    for (int tag : {0, 7}) {
        QAction other;
        other.setProperty("Tag", tag);
        // The whole text is still selected at this call, so a tag that did cut or delete something
        // would be seen at once.
        f.EditBlockClick(&other);
        EXPECT_EQ(all(), "bold text") << tag;
    }

    EXPECT_EQ(c->Editor->WrapMode, opWrapScreenWidth);
    f.WordWrap1->trigger();
    EXPECT_FALSE(f.WordWrap1->isChecked());
    EXPECT_EQ(c->Editor->WrapMode, opNone);
    // With two windows the other one is whichever end of the list is not c, so the test does not
    // rely on the order of Children().
    TEditForm* other = f.Children().front() == c ? f.Children().back() : f.Children().front();
    EXPECT_EQ(other->Editor->WrapMode, opWrapScreenWidth);   // only the active child changes

    prompts_.answerFont({"DejaVu Sans Mono", 14, true, true});
    f.Font1->trigger();
    EXPECT_EQ(f.EditorFont.family(), "DejaVu Sans Mono");
    EXPECT_EQ(f.EditorFont.pointSize(), 14);
    EXPECT_FALSE(f.EditorFont.bold());   // name and size only
    // Unlike the wrap mode, a new font goes to all windows and not just to the one in front.
    for (TEditForm* e : f.Children()) EXPECT_EQ(e->Editor->font().pointSize(), 14);
}

TEST_F(ProgramTest, CtrlDelDeletesToTheLineEndInAnEditingWindow)
{
    const std::string index = root_ + "/index.htm";
    project({index});
    start();
    TEditForm* home = childFor(index);
    ASSERT_NE(home, nullptr);
    // Types nothing; the call is there to give this window the front and its editor the focus
    // before the keys are sent.
    typeInto(home, "");
    // The first line takes 8 bytes with its CR LF, so offset 11 is 3 bytes into the second line.
    home->Editor->GotoOffset(11, true); // "<BO|DY>Home</BODY>" on the second line
    QTest::keyClick(home->Editor, Qt::Key_Delete, Qt::ControlModifier);
    settle();
    EXPECT_EQ(home->Editor->GetSelText(), "");
    home->Editor->SelectAll();
    // The 14 characters from the caret to the line end are gone, but the line break stays, so the
    // third line is not joined to the second.
    EXPECT_EQ(home->Editor->GetSelText(), "<HTML>\r\n<BO\r\n</HTML>\r\n");
    // The control's own key for it, the quick key then D, runs nothing: D
    // is typed.
    home->Editor->ResetSelection(TPoint{2, 0});
    // The selection is dropped first, as a typed key would otherwise replace the whole text.
    // Offset 2 lies between "<H" and "TML>", where the typed letter shows up below.
    home->Editor->GotoOffset(2, true);
    QTest::keyClick(home->Editor, Qt::Key_Q, Qt::ControlModifier);
    QTest::keyClick(home->Editor, Qt::Key_D);
    settle();
    home->Editor->SelectAll();
    EXPECT_EQ(home->Editor->GetSelText(), "<HdTML>\r\n<BO\r\n</HTML>\r\n");
}

TEST_F(ProgramTest, CaretPanelAndInsertPanelFollowTheFocusedEditor)
{
    TFrameForm& f = start();
    f.NewFile1->trigger();
    settle();
    TEditForm* c = f.ActiveChild();
    ASSERT_NE(c, nullptr);
    typeInto(c, "ab");
    // The caret is reported from idle time, which the focused editor owns.
    for (int i = 0; i < 50 && f.LineCounter->text().isEmpty(); ++i) {
        // Idle time is run by hand, at most 50 rounds, and the loop ends as soon as the panel has
        // a text. If it never gets one, the comparison below fails instead of the test hanging.
        TIdleHook::RunIdle();
        settle();
    }
    // Lines are counted from 1 here but characters from 0: after "ab" the caret is on the first
    // line with two characters before it.
    EXPECT_EQ(f.LineCounter->text(), "Line 1 Char 2");
    EXPECT_EQ(f.InsertPanel->text(), "  Insert");
    QTest::mouseClick(f.InsertPanel, Qt::LeftButton);
    settle();
    EXPECT_EQ(f.InsertPanel->text(), "  Overwrite");
    c->Close1Click();   // modified: the question gets no answer and keeps it
    settle();
    prompts_.answer(mrNo);
    // With No queued the window closes and takes its unsaved text with it, so c must not be used
    // from here on.
    c->Close1Click();
    settle();
    EXPECT_FALSE(TIdleHook::OnIdle());   // no idle handler outlives its editor
}

// Records, at every question, which window was in front.
class FrontRecordingPrompter : public ScriptedPrompter {
public:
    // Takes the caller's pointer by reference, because the prompter has to exist before the frame
    // does. While the pointer is null an empty name is recorded.
    explicit FrontRecordingPrompter(TFrameForm*& frame) : frame_(frame) {}
    TModalResult MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons) override
    {
        TEditForm* c = frame_ ? frame_->ActiveChild() : nullptr;
        // Recorded before the answer is given, since the answer may close the window that is in
        // front.
        fronts.push_back(c ? c->Caption().toStdString() : std::string());
        return ScriptedPrompter::MessageDlg(text, type, buttons);
    }
    std::vector<std::string> fronts;

private:
    TFrameForm*& frame_;
};

TEST_F(ProgramTest, TheFrameShowsTheStateOfTheWindowInFrontAndAsksInFrontOfTheWindowAsked)
{
    const std::string index = root_ + "/index.htm", news = root_ + "/news.htm";
    project({index, news});
    TFrameForm* frame = nullptr;
    FrontRecordingPrompter questions(frame);
    // Declared after the prompter, so it is destroyed first and the prompter outlives its use.
    PrompterScope scope(questions);
    TFrameForm& f = start();
    frame = &f;
    ASSERT_EQ(f.ChildCount(), 2);
    TEditForm* home = childFor(index);
    TEditForm* n = childFor(news);
    typeInto(n, "b");
    EXPECT_EQ(f.ModifiedPanel->text(), " Modified");
    // Back and forth by the tabs: the frame follows the window in front.
    for (TEditForm* c : {home, n, home, n}) {
        // Sends the signal of a tab click without a mouse, so the frame's own handling of it is
        // what changes the window.
        emit f.TabSet->tabBarClicked(c->TabIndex);
        settle();
        ASSERT_EQ(f.ActiveChild(), c);
        // The edit was made in news.htm alone, so the panel and the Save command must switch on
        // and off with each change of window.
        EXPECT_EQ(f.ModifiedPanel->text(), c == n ? " Modified" : "") << c->Caption().toStdString();
        EXPECT_EQ(f.SaveFile1->isEnabled(), c == n) << c->Caption().toStdString();
    }
    // The unmodified window that comes to the front after another closes
    // with No shows that it is not modified.
    questions.answer(mrNo);
    // The loop ended on news.htm, so this closes the modified window and index.htm comes forward.
    f.CloseFile1->trigger();
    settle();
    ASSERT_EQ(f.ActiveChild(), home);
    EXPECT_TRUE(f.ModifiedPanel->text().isEmpty());
    EXPECT_FALSE(f.SaveFile1->isEnabled());
    EXPECT_FALSE(f.FileButton4->isEnabled());
    EXPECT_EQ(f.PathNamePanel->text().trimmed().toStdString(), index);

    // At the exit each window asked about comes to the front first.
    questions.answerFiles({news});
    f.OpenFile1->trigger();
    settle();
    // This is a new window on the same file; n points to the closed one and is no longer valid.
    TEditForm* again = childFor(news);
    ASSERT_NE(again, nullptr);
    typeInto(again, "c");
    typeInto(home, "d");
    // Brings news.htm to the front although index.htm is asked about first. The recorded fronts
    // can then match only if the exit itself changes the window.
    emit f.TabSet->tabBarClicked(again->TabIndex);
    settle();
    questions.fronts.clear();
    questions.clear();
    questions.answer(mrNo).answer(mrCancel);
    // No lets the exit go on to the next window, and Cancel at the second question stops it, so
    // the program keeps running.
    EXPECT_FALSE(quit());
    EXPECT_EQ(questions.texts(), (std::vector<std::string>{"Save Changes to 'index.htm'?",
                                                           "Save Changes to 'news.htm'?"}));
    EXPECT_EQ(questions.fronts, (std::vector<std::string>{"index.htm", "news.htm"}));
    // Cleared before the exit that succeeds, so that no question looks into a frame that is being
    // closed.
    frame = nullptr;
    questions.answer(mrNo).answer(mrNo);
    ASSERT_TRUE(quit());
}

TEST_F(ProgramTest, AFileRewrittenInPlaceKeepsItsWindowsTextAndEverySaveWritesThat)
{
    const std::string index = root_ + "/index.htm";
    const std::string original = read("Site/index.htm");
    project({index});
    TFrameForm& f = start();
    TEditForm* c = childFor(index);
    ASSERT_NE(c, nullptr);
    typeInto(c, "Hi ");
    prompts_.clear();
    // Counts the notices so far without removing them, so a later wait has to look for a higher
    // count.
    auto told = [&] {
        int n = 0;
        for (const std::string& m : messages())
            n += m.find("is being changed by another program") != std::string::npos;
        return n;
    };

    OtherProgram other(OtherProgram::rewriteInPlace(), {index, "theirs"});
    // The events keep running while the other program writes, so the window can notice the change
    // as it happens.
    ASSERT_TRUE(other.waitWhile(settle));
    EXPECT_TRUE(waitFor([&] { return told() > 0; }, settle, std::chrono::seconds(2)));
    settle();
    EXPECT_EQ(read("Site/index.htm"), "theirs");
    // The page has 36 bytes, so the window must hold 39 with the typed text, although the file now
    // has just the 6 bytes of "theirs".
    EXPECT_EQ(c->Editor->GetTextSize(), int32_t(3 + original.size()));
    EXPECT_EQ(c->Editor->GetLineText(0, 0, 9), "Hi <HTML>");

    // Yes to the question saves the window's text, not a mix and no error.
    prompts_.answer(mrYes);
    f.SaveFile1->trigger();
    settle();
    EXPECT_EQ(read("Site/index.htm"), "Hi " + original);
    EXPECT_FALSE(c->Editor->State & esModified);
    // The first message is the notice from the rewrite and the second is the question asked by
    // this save.
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_NE(messages()[1].find("has been changed by another program"), std::string::npos);

    // Once more on the saved file, then a Save As to rescue the work.
    typeInto(c, "again ");
    OtherProgram second(OtherProgram::rewriteInPlace(), {index, "x"});
    ASSERT_TRUE(second.waitWhile(settle));
    // The first notice is still in the list, so the second rewrite is reported once the count
    // passes 1.
    ASSERT_TRUE(waitFor([&] { return told() > 1; }, settle));
    prompts_.clear();
    prompts_.answerFiles({root_ + "/rescue.htm"});
    f.SaveFileAs1->trigger();
    settle();
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(read("Site/rescue.htm"), "Hi again " + original);   // the caret stayed after the save
    // Save As leaves the old file to the other program and writes to the new name alone.
    EXPECT_EQ(read("Site/index.htm"), "x");
    EXPECT_EQ(c->FileName, root_ + "/rescue.htm");
    EXPECT_EQ(f.TabSet->tabText(c->TabIndex), "rescue.htm");
    EXPECT_EQ(f.PathNamePanel->text().trimmed().toStdString(), root_ + "/rescue.htm");
    ASSERT_TRUE(quit());
}


// The horizontal bar on screen is there exactly when the text is wider than
// the window: a window reopened at start, wrapping at its width, has none.
TEST_F(ProgramTest, AWindowReopenedAtStartShowsAHorizontalBarOnlyWhenItsTextIsWider)
{
    const std::string page = root_ + "/long.htm";
    std::string words;
    // Makes a line of 410 characters, 10 words of 6 and 50 of 7 with their blanks, too long for
    // the window unless it is wrapped.
    for (int i = 0; i < 60; ++i) words += "word" + std::to_string(i) + " ";
    put("Site/long.htm", "<P>" + words + "</P>\r\n<P>short</P>\r\n");
    // Written out here instead of through project(), because the wrap, the maximized child and the
    // frame size must be in place before the start.
    put("VELANU.INI", "[Sitevane]\r\nCurrentProject=1\r\nProjectCount=1\r\nRetainOpenFiles=1\r\n"
                      "WordWrap=1\r\nChildMaximized=1\r\nWidth=900\r\nHeight=600\r\n\r\n"
                      "[Project1]\r\nName=Site\r\nRoot=" + root_ + "\r\n\r\n[OpenProject1Files]\r\n" +
                      page + "=\r\n");
    put("P1.INI", "[AllHTML]\r\nlong.htm=\r\n");
    TFrameForm& f = start();
    TEditForm* c = childFor(page);
    ASSERT_NE(c, nullptr);
    THTMLEditor* e = c->Editor;
    // Settles first, as the bar may change with a pending layout, then checks that the widget on
    // screen agrees with the editor's own record of the bar.
    auto shown = [&] {
        settle();
        EXPECT_EQ(e->horizontalScrollBar()->isVisible(), e->HorzScrollBar->Visible());
        return e->horizontalScrollBar()->isVisible();
    };
    EXPECT_FALSE(shown());
    // The wrapped lines must follow the new width; lines still broken for another width could
    // bring up the bar.
    f.resize(950, 620);
    EXPECT_FALSE(shown());
    f.WordWrap1->trigger();
    EXPECT_TRUE(shown());
    f.WordWrap1->trigger();
    EXPECT_FALSE(shown());
}

} // namespace
} // namespace velanu::test
