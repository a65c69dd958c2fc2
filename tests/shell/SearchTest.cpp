// Find, replace and go to line through the frame's Search menu, over real
// files of a project on disk and real editors.
#include "ShellFixture.h"

#include "shell/FrameSearch.h"
#include "shell/MDIEdit.h"
#include "shell/Replace.h"
#include "model/Prodata.h"

#include "editor/FastFind/FastReplacer.h"
#include "editor/HtmlView/HTMLEditor.h"
#include "editor/TextBuff/LinesBuffer.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <sys/stat.h>
#include <functional>

namespace velanu::test {
namespace {

class SearchTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        root_ = file("Site");
        put("VELANU.INI", "[Sitevane]\r\nCurrentProject=1\r\nProjectCount=1\r\n\r\n[Project1]\r\n"
                          "Name=Site\r\nRoot=" + root_ + "\r\n");
    }
    // The project's files, listed in this order, with their bytes; an empty
    // content lists a file that is not on disk.
    void project(const std::vector<std::pair<std::string, std::string>>& files)
    {
        std::string list = "[AllHTML]\r\n";
        for (const auto& [name, bytes] : files) {
            list += name + "=\r\n";
            std::string path = name;
            std::replace(path.begin(), path.end(), '\\', '/');
            if (!bytes.empty()) put("Site/" + path, bytes);
        }
        put("P1.INI", list);
    }
    TFrameForm& begin()
    {
        TFrameForm& f = start();
        // The frame puts its search on the Search menu itself.
        search_ = f.findChild<TFrameSearch*>("FrameSearch");
        EXPECT_NE(search_, nullptr);
        if (!search_) search_ = &FrameSearch(f);
        prompts_.clear();
        return f;
    }
    // The frame with a window on a file outside the project, as a replace
    // over the project's files starts from a window with text.
    TFrameForm& beginOutsideTheProject()
    {
        put("elsewhere.txt", "text");
        TFrameForm& f = begin();
        f.OpenFileChild(file("elsewhere.txt"), 0);
        settle();
        prompts_.clear();
        return f;
    }
    TEditForm* open(const std::string& name)
    {
        frame_->OpenProjectChild(root_ + "/" + name);
        settle();
        return child(name);
    }
    TEditForm* child(const std::string& name) const
    {
        for (TEditForm* c : frame_->Children())
            if (c->FileName == root_ + "/" + name) return c;
        return nullptr;
    }
    void activate(TEditForm* c)
    {
        frame_->MdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(c->parentWidget()));
        settle();
    }
    static std::string textOf(TEditForm* c)
    {
        TLinesBuffer* b = c->Editor->GetBuffer();
        std::string all;
        b->GetText(0, b->Size(), all);
        return all;
    }
    static std::string selected(TEditForm* c) { return c->Editor->GetSelectionText(); }

    // Runs a menu command whose dialog the callback fills in.
    template <class Form>
    void withDialog(QAction* command, const std::function<void(Form&)>& fill)
    {
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto* form = qobject_cast<Form*>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            seen = true;
            fill(*form);
        });
        command->trigger();
        // As a window manager does, the frame is active again once the
        // dialog has gone, its editor back in the focus.
        frame_->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(frame_.get()));
        settle();
        EXPECT_TRUE(seen);
    }
    static QRadioButton* scopeButton(TSearchFormBase& d, int scope)
    {
        return scope == 1 ? d.RadioOpen : scope == 2 ? d.RadioProject : d.RadioThis;
    }
    void find(const std::string& text, int scope, bool matchCase = false, bool fromTop = false)
    {
        withDialog<TFindForm>(frame_->Find2, [&](TFindForm& d) {
            d.ComboBox1->setEditText(QString::fromStdString(text));
            scopeButton(d, scope)->setChecked(true);
            d.CheckBox1->setChecked(matchCase);
            d.CheckBox2->setChecked(fromTop);
            d.SearchButton->click();
        });
    }
    void replace(const std::string& text, const std::string& with, int scope, bool prompt,
                 bool fromTop = false)
    {
        withDialog<TReplaceForm>(frame_->Replace2, [&](TReplaceForm& d) {
            d.ComboBox1->setEditText(QString::fromStdString(text));
            d.Edit2->setText(QString::fromStdString(with));
            scopeButton(d, scope)->setChecked(true);
            d.CheckBox2->setChecked(fromTop);
            d.CheckBox3->setChecked(prompt);
            d.SearchButton->click();
        });
    }
    void press(const char* button)
    {
        frame_->button(button)->click();
        settle();
    }
    bool panelShown() const { return !frame_->ReplaceSection->isHidden(); }
    static std::string notFound(const std::string& text)
    {
        return "The searchstring \"" + text + "\" was not found.";
    }
    // The frame's own fields: the dialogs write them, the walk reads them.
    TSearchState& state() { return *frame_; }

    std::string root_;
    TFrameSearch* search_ = nullptr;
};

TEST_F(SearchTest, DialogsFillTheSearchStateAndTheOptionsWord)
{
    project({{"a.htm", "<P>Word word WORD</P>"}});
    TFrameForm& f = begin();
    TEditForm* a = open("a.htm");
    // Find Next waits for a text to find.
    EXPECT_FALSE(f.FindNext1->isEnabled());

    find("word", 0, /*matchCase=*/false);
    // The frame holds what the dialog chose.
    EXPECT_EQ(f.SearchText, "word");
    EXPECT_EQ(f.SearchScope, 0);
    EXPECT_EQ(f.SearchOptions, 0x0001);
    EXPECT_EQ(selected(a), "Word");
    EXPECT_TRUE(f.FindNext1->isEnabled());
    find("word", 0, /*matchCase=*/true, /*fromTop=*/true);
    EXPECT_EQ(state().SearchOptions, 0x0021);
    EXPECT_TRUE(state().SearchCaseSensitive);
    EXPECT_EQ(selected(a), "word");

    // The previous text is the only entry and the field starts empty; the
    // case box of a replace is ticked and fixed whatever Find used.
    withDialog<TReplaceForm>(f.Replace2, [&](TReplaceForm& d) {
        EXPECT_EQ(d.windowTitle(), "Find and Replace");
        ASSERT_EQ(d.ComboBox1->count(), 1);
        EXPECT_EQ(d.ComboBox1->itemText(0), "word");
        EXPECT_TRUE(d.ComboBox1->currentText().isEmpty());
        EXPECT_TRUE(d.RadioThis->isChecked());
        EXPECT_TRUE(d.CheckBox1->isChecked());
        EXPECT_FALSE(d.CheckBox1->isEnabled());
        EXPECT_TRUE(d.CheckBox3->isChecked());
        d.BitBtn1->click();
    });
    EXPECT_EQ(state().SearchOptions, 0x0021);   // a cancelled dialog changes nothing

    state().SearchCaseSensitive = false;
    replace("WORD", "x", 0, /*prompt=*/true, /*fromTop=*/true);
    EXPECT_EQ(state().SearchOptions, 0x0221);
    EXPECT_EQ(selected(a), "WORD");   // matched with its case
    f.button("AbortButton")->click();

    // Enter in the text starts the search as the button does; the scope
    // ticked last time is ticked again.
    state().SearchScope = 1;
    withDialog<TFindForm>(f.Find2, [&](TFindForm& d) {
        EXPECT_EQ(d.windowTitle(), "Find");
        EXPECT_TRUE(d.RadioOpen->isChecked());
        d.RadioThis->setChecked(true);
        d.CheckBox2->setChecked(true);
        d.ComboBox1->setEditText("WORD");
        QTest::keyClick(d.ComboBox1->lineEdit(), Qt::Key_Return);
    });
    EXPECT_EQ(state().SearchText, "WORD");
    EXPECT_EQ(state().SearchScope, 0);
    EXPECT_EQ(selected(a), "Word");
}

TEST_F(SearchTest, SearchCommandsFollowTheTextAndTheSearchText)
{
    project({});
    TFrameForm& f = begin();
    const std::vector<QAction*> needText{f.Find2, f.Replace2, f.GotoLine1};
    auto enabled = [&](bool text, bool next) {
        for (QAction* a : needText) EXPECT_EQ(a->isEnabled(), text) << a->objectName().toStdString();
        EXPECT_EQ(f.FindNext1->isEnabled(), next);
    };
    f.NewFile1->trigger();
    settle();
    TEditForm* c = f.ActiveChild();
    ASSERT_NE(c, nullptr);
    c->Editor->setFocus();
    settle();
    enabled(false, false);
    // F3 on an empty text with nothing to find does nothing, and says nothing.
    QTest::keyClick(c->Editor, Qt::Key_F3);
    settle();
    EXPECT_TRUE(messages().empty());

    QTest::keyClicks(c->Editor, "abc");
    settle();
    enabled(true, false);
    find("b", 0, false, /*fromTop=*/true);
    EXPECT_EQ(selected(c), "b");
    enabled(true, true);

    // An emptied text disables all four, whatever the frame holds.
    f.SelectAll1->trigger();
    QTest::keyClick(c->Editor, Qt::Key_Delete);
    settle();
    EXPECT_EQ(textOf(c), "");
    EXPECT_EQ(f.SearchText, "b");
    enabled(false, false);
}

TEST_F(SearchTest, ThisFileOnlyFollowsTheActiveChildAndEndsWithTheNotFoundMessage)
{
    project({{"a.htm", "one two\r\ntwo"}, {"b.htm", "two"}});
    TFrameForm& f = begin();
    TEditForm* a = open("a.htm");
    TEditForm* b = open("b.htm");
    activate(a);

    find("two", 0);
    EXPECT_EQ(selected(a), "two");
    EXPECT_EQ(a->Editor->CaretLine, 0);
    f.FindNext1->trigger();
    settle();
    EXPECT_EQ(a->Editor->CaretLine, 1);

    // Scope 0 means the active child, whichever it is now.
    activate(b);
    b->Editor->ResetSelection(TPoint{0, 0});
    f.FindNext1->trigger();
    settle();
    EXPECT_EQ(selected(b), "two");
    EXPECT_TRUE(messages().empty());

    f.FindNext1->trigger();
    settle();
    EXPECT_EQ(messages(), (std::vector<std::string>{notFound("two")}));
}

TEST_F(SearchTest, AllOpenFilesVisitsEveryChildFromItsStartThenReportsNotFound)
{
    project({{"a.htm", "x hit"}, {"b.htm", "hit b"}, {"c.htm", "c hit"}});
    TFrameForm& f = begin();
    TEditForm* a = open("a.htm");
    TEditForm* b = open("b.htm");
    TEditForm* c = open("c.htm");
    activate(b);
    b->Editor->GotoColumn(4);   // past b's only hit: the active child is searched from its caret

    find("hit", 1);
    // The walk starts the active child from its start.
    EXPECT_EQ(f.ActiveChild(), b);
    EXPECT_EQ(b->Editor->CaretCol, 3);

    std::vector<TEditForm*> visited{f.ActiveChild()};
    for (int i = 0; i < 2; ++i) {
        f.FindNext1->trigger();
        settle();
        visited.push_back(f.ActiveChild());
        EXPECT_EQ(selected(f.ActiveChild()), "hit");
    }
    std::sort(visited.begin(), visited.end());
    std::vector<TEditForm*> all{a, b, c};
    std::sort(all.begin(), all.end());
    EXPECT_EQ(visited, all);
    EXPECT_TRUE(messages().empty());
    f.FindNext1->trigger();
    settle();
    EXPECT_EQ(messages(), (std::vector<std::string>{notFound("hit")}));
}

// The walk asks for the list at every file; it gets the list as its file
// holds it now, after another program rewrote it in place or replaced it.
TEST_F(SearchTest, TheProjectListIsReadAgainWhenItsFileChanges)
{
    project({{"a.htm", "x"}, {"b.htm", "y"}});
    begin();
    auto keys = [&] {
        std::vector<std::string> out;
        for (const TProjectFile& p : search_->ProjectFiles()) out.push_back(p.Key);
        return out;
    };
    EXPECT_EQ(keys(), (std::vector<std::string>{"a.htm", "b.htm"}));
    EXPECT_EQ(search_->ProjectFiles().back().FileName, root_ + "/b.htm");
    std::ofstream(file("P1.INI"), std::ios::binary | std::ios::trunc)
        << "[AllHTML]\r\na.htm=\r\nb.htm=\r\nc.htm=\r\n";
    EXPECT_EQ(keys(), (std::vector<std::string>{"a.htm", "b.htm", "c.htm"}));
    put("P1.new", "[AllHTML]\r\nz.htm=\r\nb.htm=\r\nc.htm=\r\n");  // the same size
    std::filesystem::rename(file("P1.new"), file("P1.INI"));
    EXPECT_EQ(keys(), (std::vector<std::string>{"z.htm", "b.htm", "c.htm"}));
}

TEST_F(SearchTest, ProjectFilesOnDiskAreOpenedOnlyWhenTheyHoldAHit)
{
    project({{"a.htm", "nothing here"}, {"gone.htm", ""}, {"sub\\b.htm", "line\r\nthe Needle"},
             {"c.htm", "needle last"}});
    TFrameForm& f = begin();
    TEditForm* a = open("a.htm");
    prompts_.clear();

    find("needle", 2);
    // The missing file is reported once and leaves the lists; the file after
    // it is still searched, opened in a window with the hit selected.
    EXPECT_EQ(messages(), (std::vector<std::string>{
                              root_ + "/gone.htm does not exist anymore and has been removed from "
                                      "the projectlist."}));
    EXPECT_EQ(f.Project->ReadFileList("AllHTML"),
              (std::vector<std::string>{"a.htm", "sub\\b.htm", "c.htm"}));
    ASSERT_EQ(f.ChildCount(), 2);
    TEditForm* b = child("sub/b.htm");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(f.ActiveChild(), b);
    EXPECT_EQ(selected(b), "Needle");
    EXPECT_EQ(b->Editor->CaretLine, 1);
    EXPECT_EQ(b->Tag, 0);
    // The disk engine let go of the file before the window took it.
    EXPECT_TRUE(f.Replacer->FileName().empty());
    EXPECT_EQ(child("c.htm"), nullptr);

    f.FindNext1->trigger();
    settle();
    ASSERT_NE(child("c.htm"), nullptr);
    EXPECT_EQ(selected(child("c.htm")), "needle");
    EXPECT_EQ(f.ChildCount(), 3);

    f.FindNext1->trigger();
    settle();
    EXPECT_EQ(messages().back(), notFound("needle"));
    EXPECT_EQ(f.ChildCount(), 3);
    EXPECT_EQ(textOf(a), "nothing here");
}

// A file that is there but cannot be read is reported and stays listed; a
// file added to the list between two commands is searched by the next one.
TEST_F(SearchTest, TheWalkReportsAFileItCannotOpenAndTakesTheListAsEachCommandFindsIt)
{
    project({{"a.htm", "needle"}, {"b.htm", "none"}});
    ASSERT_EQ(::mkfifo((root_ + "/pipe.htm").c_str(), 0644), 0);
    put("P1.INI", "[AllHTML]\r\na.htm=\r\npipe.htm=\r\nb.htm=\r\n");
    TFrameForm& f = beginOutsideTheProject();

    find("needle", 2);
    ASSERT_NE(child("a.htm"), nullptr);
    EXPECT_TRUE(messages().empty());
    put("Site/c.htm", "a needle");
    put("P1.INI", read("P1.INI") + "c.htm=\r\n");
    f.FindNext1->trigger();
    settle();
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_NE(messages()[0].find(root_ + "/pipe.htm"), std::string::npos) << messages()[0];
    EXPECT_EQ(messages()[0].find("does not exist anymore"), std::string::npos) << messages()[0];
    EXPECT_EQ(f.Project->ReadFileList("AllHTML"),
              (std::vector<std::string>{"a.htm", "pipe.htm", "b.htm", "c.htm"}));
    ASSERT_NE(child("c.htm"), nullptr);
    EXPECT_EQ(f.ActiveChild(), child("c.htm"));
    EXPECT_EQ(selected(child("c.htm")), "needle");
}

TEST_F(SearchTest, AnEmptyProjectListCannotStartASearch)
{
    project({});
    put("Site/a.htm", "text");
    TFrameForm& f = begin();
    f.OpenFileChild(root_ + "/a.htm", 0);
    settle();
    prompts_.clear();
    find("text", 2);
    EXPECT_EQ(messages(), (std::vector<std::string>{"Unexpected error at start Search function"}));
    // A replace that cannot start says nothing.
    prompts_.clear();
    replace("text", "x", 2, /*prompt=*/true);
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(read("Site/a.htm"), "text");
}

TEST_F(SearchTest, ReplaceAllOverTheProjectWritesUnopenedFilesAndLeavesChildrenUnsaved)
{
    const std::string a0 = "<P>one</P>\r\n<P>two</P>", b0 = "no hit\r\n", c0 = "<P>x</P><P>y</P>",
                      d0 = std::string("<P>\x80\xff\x00</P>", 10);
    project({{"a.htm", a0}, {"b.htm", b0}, {"c.htm", c0}, {"d.htm", d0}});
    TFrameForm& f = begin();
    TEditForm* a = open("a.htm");
    put("P1.INI", read("P1.INI") + "[NewHTML]\r\n");

    replace("</P>", "</P>^p", 2, /*prompt=*/false);

    // The open child changed in its window only; its file is as it was.
    EXPECT_EQ(textOf(a), "<P>one</P>\r\n\r\n<P>two</P>\r\n");
    EXPECT_TRUE(a->Editor->State & esModified);
    EXPECT_EQ(read("Site/a.htm"), a0);
    EXPECT_FALSE(exists("Site/a.bak"));
    // Unopened files with hits are rewritten byte for byte, the escape taken
    // as a child takes it, with their old bytes kept as the backup.
    EXPECT_EQ(read("Site/c.htm"), "<P>x</P>\r\n<P>y</P>\r\n");
    EXPECT_EQ(read("Site/c.bak"), c0);
    EXPECT_EQ(read("Site/d.htm"), std::string("<P>\x80\xff\x00</P>\r\n", 12));
    EXPECT_EQ(read("Site/d.bak"), d0);
    EXPECT_EQ(read("Site/b.htm"), b0);
    EXPECT_FALSE(exists("Site/b.bak"));
    EXPECT_EQ(f.ChildCount(), 1);
    // Rewritten files are listed for the upload.
    EXPECT_EQ(f.Project->ReadFileList("NewHTML"), (std::vector<std::string>{"c.htm", "d.htm"}));
    EXPECT_EQ(messages(), (std::vector<std::string>{notFound("</P>")}));
    EXPECT_FALSE(panelShown());
}

TEST_F(SearchTest, ReplaceAllOverFilesWhoseSaveNamesMeetGivesEachItsOwnText)
{
    // page.htm, page.html and page.txt derive the same temporary and backup
    // names; PAGE.htm differs from page.htm only in case, another file here.
    project({{"page.htm", "<B>htm</B>"}, {"page.html", "<B>html</B> <B>2</B>"},
             {"page.txt", std::string("<B>\x80\x00</B>", 9)}, {"PAGE.htm", "<B>PAGE</B>"}});
    put("P1.INI", read("P1.INI") + "[NewHTML]\r\n");
    TFrameForm& f = beginOutsideTheProject();

    replace("<B>", "<STRONG>", 2, /*prompt=*/false);

    EXPECT_EQ(read("Site/page.htm"), "<STRONG>htm</B>");
    EXPECT_EQ(read("Site/page.html"), "<STRONG>html</B> <STRONG>2</B>");
    EXPECT_EQ(read("Site/page.txt"), std::string("<STRONG>\x80\x00</B>", 14));
    EXPECT_EQ(read("Site/PAGE.htm"), "<STRONG>PAGE</B>");
    // One backup name for the first three, as for saves one after the other.
    EXPECT_EQ(read("Site/page.bak"), std::string("<B>\x80\x00</B>", 9));
    EXPECT_EQ(read("Site/PAGE.bak"), "<B>PAGE</B>");
    EXPECT_EQ(f.Project->ReadFileList("NewHTML"),
              (std::vector<std::string>{"page.htm", "page.html", "page.txt", "PAGE.htm"}));
    EXPECT_EQ(messages(), (std::vector<std::string>{notFound("<B>")}));
    std::vector<std::string> left;
    for (auto& e : std::filesystem::directory_iterator(file("Site")))
        left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"PAGE.bak", "PAGE.htm", "page.bak", "page.htm",
                                              "page.html", "page.txt"}));
}

TEST_F(SearchTest, AFileThatCannotBeWrittenIsReportedAndTheOthersAreStillReplaced)
{
    project({{"a.htm", "old a"}, {"b.htm", "old b"}});
    put("P1.INI", read("P1.INI") + "[NewHTML]\r\n");
    std::filesystem::create_directories(file("Site/a.bak"));   // the backup cannot be made
    TFrameForm& f = beginOutsideTheProject();

    replace("old", "new", 2, /*prompt=*/false);
    EXPECT_EQ(read("Site/a.htm"), "old a");
    EXPECT_EQ(read("Site/b.htm"), "new b");
    EXPECT_EQ(read("Site/b.bak"), "old b");
    EXPECT_EQ(f.Project->ReadFileList("NewHTML"), (std::vector<std::string>{"b.htm"}));
    const std::vector<std::string> shown = messages();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].rfind("These files were not changed:\n" + root_ + "/a.htm: ", 0), 0u) << shown[0];
    EXPECT_EQ(shown[1], notFound("old"));
}

TEST_F(SearchTest, FilesThisUserMayNotWriteAreReportedAndLeftAsTheyAre)
{
    project({{"mine.htm", "old mine"}, {"locked.htm", "old locked"}, {"theirs.htm", "old theirs"}});
    put("P1.INI", read("P1.INI") + "[NewHTML]\r\n");
    ::chmod(file("Site/locked.htm").c_str(), 0444);
    // Tests run as root: a file of another user is read only by its bits.
    ::chown(file("Site/theirs.htm").c_str(), 65534, 65534);
    ::chmod(file("Site/theirs.htm").c_str(), 0644);
    TFrameForm& f = beginOutsideTheProject();

    replace("old", "new", 2, /*prompt=*/false);

    EXPECT_EQ(read("Site/mine.htm"), "new mine");
    EXPECT_EQ(read("Site/locked.htm"), "old locked");
    EXPECT_EQ(read("Site/theirs.htm"), "old theirs");
    struct stat st {};
    ::stat(file("Site/theirs.htm").c_str(), &st);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_FALSE(exists("Site/locked.bak"));
    EXPECT_FALSE(exists("Site/theirs.bak"));
    EXPECT_EQ(f.Project->ReadFileList("NewHTML"), (std::vector<std::string>{"mine.htm"}));
    const std::string why = "The file is read only for this user";
    EXPECT_EQ(messages(), (std::vector<std::string>{
                              "These files were not changed:\n" + root_ + "/locked.htm: " + why +
                                  "\n" + root_ + "/theirs.htm: " + why,
                              notFound("old")}));
}

TEST_F(SearchTest, PromptedReplaceGoesHitByHitWithThePanel)
{
    project({{"a.htm", "cat cat cat cat"}});
    begin();
    TEditForm* a = open("a.htm");
    // A hit the last Find selected is passed, not replaced unasked.
    find("cat", 0);
    ASSERT_EQ(selected(a), "cat");
    replace("cat", "dog", 0, /*prompt=*/true);
    ASSERT_TRUE(panelShown());
    EXPECT_EQ(textOf(a), "cat cat cat cat");
    EXPECT_EQ(selected(a), "cat");
    EXPECT_EQ(a->Editor->CaretCol, 7);

    // The panel covers the edit panel: a click where Cut stands reaches the
    // panel, and the selected hit stays.
    TFrameForm& f = *frame_;
    ASSERT_TRUE(f.CutButton->isEnabled());
    const QPoint cut = f.CutButton->mapTo(&f, f.CutButton->rect().center());
    QWidget* under = f.childAt(cut);
    EXPECT_TRUE(under == f.ReplaceSection || f.ReplaceSection->isAncestorOf(under));
    QTest::mouseClick(f.windowHandle(), Qt::LeftButton, {}, cut);
    settle();
    EXPECT_EQ(textOf(a), "cat cat cat cat");
    EXPECT_EQ(selected(a), "cat");

    press("ReplaceButton");
    EXPECT_EQ(textOf(a), "cat dog cat cat");
    press("SkipButton");
    EXPECT_EQ(textOf(a), "cat dog cat cat");
    // Alt+R in the editor is the panel's Replace button; past the last hit
    // the not-found message hides the panel.
    a->Editor->setFocus();
    QTest::keyClick(a->Editor, Qt::Key_R, Qt::AltModifier);
    settle();
    EXPECT_EQ(textOf(a), "cat dog cat dog");
    EXPECT_EQ(messages(), (std::vector<std::string>{notFound("cat")}));
    EXPECT_FALSE(panelShown());

    // Abort hides the panel and changes nothing.
    prompts_.clear();
    replace("cat", "dog", 0, /*prompt=*/true, /*fromTop=*/true);
    ASSERT_TRUE(panelShown());
    press("AbortButton");
    EXPECT_FALSE(panelShown());
    EXPECT_EQ(textOf(a), "cat dog cat dog");
    EXPECT_TRUE(messages().empty());

    // All replaces the rest, then reports and hides the panel.
    replace("cat", "dog", 0, /*prompt=*/true, /*fromTop=*/true);
    press("AllButton");
    EXPECT_EQ(textOf(a), "dog dog dog dog");
    EXPECT_EQ(messages(), (std::vector<std::string>{notFound("cat")}));
    EXPECT_FALSE(panelShown());
}

TEST_F(SearchTest, ReplaceWithoutPromptInOpenFilesAndFindNextAfterIt)
{
    project({{"a.htm", "a b a"}, {"b.htm", "b a"}});
    TFrameForm& f = begin();
    TEditForm* a = open("a.htm");
    TEditForm* b = open("b.htm");
    activate(b);

    replace("a", "aa", 1, /*prompt=*/false);
    EXPECT_EQ(textOf(a), "aa b aa");
    EXPECT_EQ(textOf(b), "b aa");
    EXPECT_EQ(messages(), (std::vector<std::string>{notFound("a")}));
    EXPECT_EQ(read("Site/a.htm"), "a b a");

    // Find Next after a replace-all only finds.
    activate(a);
    a->Editor->ResetSelection(TPoint{0, 0});
    f.FindNext1->trigger();
    settle();
    EXPECT_EQ(textOf(a), "aa b aa");
    EXPECT_EQ(textOf(b), "b aa");
}

TEST_F(SearchTest, ABadEscapeStopsAReplaceBeforeAnythingChanges)
{
    project({{"a.htm", "x"}, {"b.htm", "x"}});
    begin();
    TEditForm* a = open("a.htm");
    replace("x", "^x", 2, /*prompt=*/false);
    EXPECT_EQ(messages().size(), 1u);
    EXPECT_NE(messages()[0], notFound("x"));
    EXPECT_EQ(textOf(a), "x");
    EXPECT_EQ(read("Site/b.htm"), "x");
    EXPECT_EQ(frame_->ChildCount(), 1);
}

TEST_F(SearchTest, PromptedReplaceOverTheProjectMovesIntoUnopenedFiles)
{
    project({{"a.htm", "one x"}, {"b.htm", "no hit"}, {"c.htm", "x\r\nx"}});
    TFrameForm& f = begin();
    TEditForm* a = open("a.htm");

    replace("x", "y", 2, /*prompt=*/true);
    ASSERT_TRUE(panelShown());
    EXPECT_EQ(f.ActiveChild(), a);
    press("ReplaceButton");
    // Past a's last hit the walk opens the next file holding one.
    EXPECT_EQ(textOf(a), "one y");
    TEditForm* c = child("c.htm");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(f.ActiveChild(), c);
    EXPECT_EQ(selected(c), "x");
    EXPECT_EQ(child("b.htm"), nullptr);
    EXPECT_TRUE(panelShown());
    press("SkipButton");
    EXPECT_EQ(c->Editor->CaretLine, 1);
    press("ReplaceButton");
    EXPECT_EQ(textOf(c), "x\r\ny");
    EXPECT_EQ(messages(), (std::vector<std::string>{notFound("x")}));
    EXPECT_FALSE(panelShown());
    // Nothing went to disk: the changes wait in their windows.
    EXPECT_EQ(read("Site/a.htm"), "one x");
    EXPECT_EQ(read("Site/c.htm"), "x\r\nx");
}

TEST_F(SearchTest, EscapeStopsAProjectReplaceBetweenFiles)
{
    project({{"a.htm", "old"}, {"b.htm", "old"}});
    put("notes.txt", "nothing");
    TFrameForm& f = begin();
    f.OpenFileChild(file("notes.txt"), 0);
    settle();
    TEditForm* a = f.ActiveChild();
    ASSERT_NE(a, nullptr);
    TSearchState& s = state();
    s.SearchScope = 2;
    s.SearchText = "old";
    s.ReplaceText = "new";
    s.SearchOptions = 0x0221;
    s.SearchFileIndex = 0;
    f.ReplaceSection->setVisible(true);
    a->Editor->setFocus();
    QCoreApplication::postEvent(a->Editor, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    QCoreApplication::postEvent(a->Editor, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
    search_->Search.ReplaceAllInProject();
    settle();
    EXPECT_EQ(read("Site/a.htm"), "old");
    EXPECT_FALSE(exists("Site/a.bak"));
    EXPECT_EQ(read("Site/b.htm"), "old");
    EXPECT_FALSE(exists("Site/b.bak"));
    EXPECT_TRUE(messages().empty());
    EXPECT_FALSE(panelShown());
}

// Stops the walk once the disk engine reaches the named file.
class StoppingSearch : public TFrameSearch {
public:
    StoppingSearch(TFrameForm& f, std::string at) : TFrameSearch(f), at_(std::move(at)) {}
    bool AbortRequested() override { return Replacer().FileName() == at_; }
    std::string at_;
};

TEST_F(SearchTest, AStoppedProjectReplaceKeepsWhatWasDoneAndTouchesNothingAfter)
{
    project({{"a.htm", "old old"}, {"b.htm", "old"}, {"c.htm", "old"}});
    TFrameForm& f = start();
    StoppingSearch s(f, root_ + "/b.htm");
    s.SearchState() = TSearchState{};
    s.SearchState().SearchScope = 2;
    s.SearchState().SearchText = "old";
    s.SearchState().ReplaceText = "new";
    s.SearchState().SearchOptions = 0x0221;
    s.ShowReplaceSection(true);
    s.Search.ReplaceSectionClick(TProjectSearch::AllButton);

    EXPECT_EQ(read("Site/a.htm"), "new new");
    EXPECT_EQ(read("Site/a.bak"), "old old");
    EXPECT_EQ(read("Site/b.htm"), "old");
    EXPECT_EQ(read("Site/c.htm"), "old");
    EXPECT_FALSE(exists("Site/b.bak"));
    EXPECT_TRUE(messages().empty());
    EXPECT_FALSE(panelShown());
}

TEST_F(SearchTest, GotoLineAsksUntilItGetsANumberAndStaysInTheText)
{
    project({{"a.htm", "1\r\n2\r\n3\r\n4\r\n5"}});
    TFrameForm& f = begin();
    TEditForm* a = open("a.htm");
    a->Editor->GotoLine(2);

    // The suggested value is the line as the status panel counts it.
    prompts_.answerInput("3");
    f.GotoLine1->trigger();
    ASSERT_FALSE(prompts_.shown().empty());
    EXPECT_EQ(prompts_.shown()[0].caption, "Goto Line Number");
    EXPECT_EQ(prompts_.shown()[0].text, "Enter Line Number");
    EXPECT_EQ(prompts_.shown()[0].value, "3");
    EXPECT_EQ(a->Editor->CaretLine, 2);

    struct Case { std::string answer; int32_t line; };
    for (const Case& k : {Case{"1", 0}, Case{" 4 ", 3}, Case{"0", 0}, Case{"-5", 0},
                          Case{"2147483648", 4}, Case{"-9223372036854775808", 0}}) {
        a->Editor->GotoLine(2);
        prompts_.clear();
        prompts_.answerInput(k.answer);
        f.GotoLine1->trigger();
        EXPECT_EQ(a->Editor->CaretLine, k.line) << k.answer;
    }

    // Not a number: told so, and asked again with the answer as typed.
    prompts_.clear();
    prompts_.answerInput("abc").answer(mrOk).answerInput("").answer(mrOk).answerInput("2");
    f.GotoLine1->trigger();
    EXPECT_EQ(a->Editor->CaretLine, 1);
    EXPECT_EQ(messages(), (std::vector<std::string>(2, "A number must be entered here")));
    ASSERT_EQ(prompts_.shown().size(), 5u);
    EXPECT_EQ(prompts_.shown()[2].value, "abc");

    prompts_.clear();
    prompts_.cancel();
    f.GotoLine1->trigger();
    EXPECT_EQ(a->Editor->CaretLine, 1);
}

} // namespace
} // namespace velanu::test
