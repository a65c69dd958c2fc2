/*
 * Drives the main window's status area: the project popup, the path panel, the project data box
 * and the colour bar with its drag handle. The fixture writes pages and INI files; a test then
 * calls start() to get the frame, acts on it with triggered actions or synthetic mouse events, and
 * in most cases calls settle() before it looks at the outcome. Outcomes come from the frame's
 * fields, the editor text, the recorded prompts, or the INI file read back from disk. An answer to
 * a prompt has to be queued before the action that asks for it, since the question comes up while
 * that action runs.
 */
#include "ShellFixture.h"

#include "shell/ColorBar.h"
#include "shell/MDIEdit.h"
#include "model/Prodata.h"
#include "editor/HtmlView/HTMLEditor.h"
#include "tags/Tags.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QTabBar>
#include <QTest>

namespace velanu::test {
namespace {

// Two projects with a root each; the first is current and retains its files.
class StatusBarTest : public ShellTest {
protected:
    // The INI files have to be complete before a test calls start(), so nothing here opens the
    // frame.
    void SetUp() override
    {
        ShellTest::SetUp();
        one_ = file("one");
        two_ = file("two");
        put("one/a.htm", "<P>a</P>");
        put("two/b.htm", "<P>b</P>");
        put("two/c.htm", "<P>c</P>");
        // Project 3 has a root but no name, which gives the popup its fallback caption. The list
        // of open files for project 2 is there from the start, so a first switch to it has two
        // files to reopen.
        put("VELANU.INI",
            "[Sitevane]\r\nCurrentProject=1\r\nProjectCount=3\r\nRetainOpenFiles=1\r\n\r\n"
            "[Project1]\r\nName=One\r\nRoot=" + one_ + "\r\nHTML=\r\nImages=pics\r\n"
            "WWW=http://www.example.org/\r\nPalette=0000FF,00FF00,FF0000\r\n\r\n"
            "[Project2]\r\nName=Two\r\nRoot=" + two_ + "\r\n\r\n[Project3]\r\nRoot=" + two_ +
            "\r\n\r\n[OpenProject2Files]\r\n" + two_ + "/b.htm=\r\n" + two_ + "/c.htm=\r\n");
        put("P1.INI", "[AllHTML]\r\na.htm=\r\n");
        put("P2.INI", "[AllHTML]\r\nb.htm=\r\nc.htm=\r\n");
    }
    // Usable only after start(), because it goes through frame_. The cast is unchecked and relies
    // on PaintBox1 being a TColorBar.
    TColorBar& bar() { return *static_cast<TColorBar*>(frame_->PaintBox1); }
    static std::string textOf(TEditForm* c)
    {
        TLinesBuffer* b = c->Editor->GetBuffer();
        std::string all;
        b->GetText(0, b->Size(), all);
        return all;
    }
    // Keeps the order of Children(), so comparing the result also checks the order in which files
    // were reopened.
    std::vector<std::string> openNames() const
    {
        std::vector<std::string> out;
        for (TEditForm* c : frame_->Children()) out.push_back(c->FileName);
        return out;
    }
    std::string one_, two_;
};

TEST_F(StatusBarTest, SwitchingFromThePopupRecordsTheOldFilesAndReopensTheNewOnes)
{
    TFrameForm& f = start();
    f.OpenProjectChild(one_ + "/a.htm");
    settle();
    QList<QAction*> items = f.ProjectsPopup->actions();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0]->text(), "One");
    EXPECT_EQ(items[2]->text(), "None");   // a section without a name
    // The item of the current project is disabled, so it can't be chosen again; after the switch
    // the two items have swapped states.
    EXPECT_FALSE(items[0]->isEnabled());
    EXPECT_TRUE(items[1]->isEnabled());

    items[1]->trigger();
    settle();
    EXPECT_EQ(openNames(), (std::vector<std::string>{two_ + "/b.htm", two_ + "/c.htm"}));
    ASSERT_EQ(f.TabSet->count(), 2);
    EXPECT_EQ(f.TabSet->tabText(0), "b.htm");
    EXPECT_EQ(f.Children()[0]->TabIndex, 0);
    EXPECT_EQ(f.windowTitle(), "Velanu [Two]");
    EXPECT_EQ(f.Project->CurrentProject, 2);
    items = f.ProjectsPopup->actions();
    ASSERT_EQ(items.size(), 3);
    EXPECT_TRUE(items[0]->isEnabled());
    EXPECT_FALSE(items[1]->isEnabled());
    // Read from disk right after the switch, without quitting: both the new project number and the
    // old project's file list must already be there.
    const std::string ini = read("VELANU.INI");
    EXPECT_NE(ini.find("CurrentProject=2\r\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("[OpenProject1Files]\r\n" + one_ + "/a.htm=\r\n"), std::string::npos) << ini;
    EXPECT_TRUE(messages().empty());

    // And back: the second project's files are recorded in turn.
    items[0]->trigger();
    settle();
    EXPECT_EQ(openNames(), (std::vector<std::string>{one_ + "/a.htm"}));
    EXPECT_EQ(f.TabSet->count(), 1);
    EXPECT_NE(read("VELANU.INI").find("[OpenProject2Files]\r\n" + two_ + "/b.htm=\r\n" + two_ +
                                      "/c.htm=\r\n"),
              std::string::npos);
}

TEST_F(StatusBarTest, ACancelledCloseQuestionKeepsTheOldProjectAndItsWindows)
{
    TFrameForm& f = start();
    f.OpenProjectChild(one_ + "/a.htm");
    settle();
    TEditForm* a = f.Children().at(0);
    a->InsertText("x");
    // The edit above makes the child ask whether to save. Cancel has to stop the switch before any
    // part of it shows: project, title, tabs, popup and INI are each checked below.
    prompts_.answer(mrCancel);
    f.ProjectsPopup->actions()[1]->trigger();
    settle();
    EXPECT_EQ(openNames(), (std::vector<std::string>{one_ + "/a.htm"}));
    EXPECT_EQ(f.Project->CurrentProject, 1);
    EXPECT_EQ(f.Project->Name, "One");
    EXPECT_EQ(f.windowTitle(), "Velanu [One]");
    EXPECT_EQ(f.TabSet->count(), 1);
    EXPECT_FALSE(f.ProjectsPopup->actions()[0]->isEnabled());
    EXPECT_NE(read("VELANU.INI").find("CurrentProject=1\r\n"), std::string::npos);
    // The typed x lives in the window alone; cancelling must not save it.
    EXPECT_EQ(read("one/a.htm"), "<P>a</P>");

    // Answering No drops the edit and switches.
    prompts_.answer(mrNo);
    f.ProjectsPopup->actions()[1]->trigger();
    settle();
    EXPECT_EQ(f.Project->CurrentProject, 2);
    EXPECT_EQ(read("one/a.htm"), "<P>a</P>");
}

TEST_F(StatusBarTest, PathPanelShowsTheSiteAddressOnlyForMembersWithFakeWWW)
{
    TFrameForm& f = start();
    const std::string name = one_ + "/a.htm";
    const QString address = "  http://www.example.org/a.htm";
    const QString plain = QString::fromStdString("  " + name);
    struct Case { bool fakeWWW; int tag; std::string www; QString shown; };
    const Case cases[] = {
        {true, 1, "http://www.example.org/", address},
        {false, 1, "http://www.example.org/", plain},
        {true, 0, "http://www.example.org/", plain},
        {true, 1, "", plain},
    };
    for (const Case& k : cases) {
        f.FakeWWW = k.fakeWWW;
        f.Project->WWW = k.www;
        f.ShowPathName(&f, name, k.tag);
        EXPECT_EQ(f.PathNamePanel->text(), k.shown) << k.fakeWWW << k.tag << k.www;
    }
}

TEST_F(StatusBarTest, ProjectDataBoxAndSettingsForEveryChild)
{
    TFrameForm& f = start();
    // The signal is emitted directly, so no real right click or menu position is needed.
    emit f.ModifiedPanel->customContextMenuRequested({});
    ASSERT_EQ(prompts_.shown().size(), 1u);
    // Name, root, HTML folder and images folder take a line each. HTML is empty in the INI, which
    // is why a blank line stands between the root and pics.
    EXPECT_EQ(prompts_.shown()[0].text, "This project's main data...\n\nOne\n" + one_ + "\n\npics\n");
    EXPECT_EQ(prompts_.shown()[0].type, mtCustom);

    f.OpenFileChild(one_ + "/a.htm", 0);
    f.OpenFileChild(two_ + "/b.htm", 0);
    f.UndoLevel = 3;
    f.ApplyUndoLevel();
    f.Tags->SetCaseStyle(1);
    f.ApplyCaseStyle();
    // Both settings are changed after the files were opened, so this shows that the Apply calls
    // reach children that already exist.
    for (TEditForm* c : f.Children()) {
        EXPECT_EQ(c->Editor->GetMaxUndoLevels(), 3);
        EXPECT_EQ(c->Editor->TagCase, 1);
    }
}

// ---- Colour bar -----------------------------------------------------------

TEST_F(StatusBarTest, ColourCellsInsertTheColourInHtmlOrder)
{
    TFrameForm& f = start();
    ASSERT_TRUE(f.OpenFileChild(two_ + "/b.htm", 0));
    settle();
    TEditForm* c = f.Children().at(0);
    f.Tags->SetCaseStyle(0);
    struct Case { int width; int x; const char* inserted; };
    // Palette entries hold blue first, so 0000FF is inserted as FF0000. At width 101 the three
    // cells are 33 pixels wide: x 32 is still the first, 33 the second, 98 the third, and 99 and
    // 100 lie past the last. At width 28 column 9 still belongs to the first cell, and a bar 10
    // wide inserts nothing.
    const Case cases[] = {
        {101, 0, "FF0000"},  {101, 32, "FF0000"}, {101, 33, "00FF00"}, {101, 98, "0000FF"},
        {101, 99, ""},       {101, 100, ""},      {28, 25, "0000FF"},  {28, 9, "FF0000"},
        {10, 2, ""},
    };
    for (const Case& k : cases) {
        bar().setFixedWidth(k.width);
        settle();
        const std::string before = textOf(c);
        QTest::mouseClick(&bar(), Qt::LeftButton, {}, QPoint(k.x, 3));
        EXPECT_EQ(textOf(c), k.inserted + before) << k.width << " " << k.x;
        // Returns the caret to the start, because the next round expects its colour in front of
        // all the text gathered so far.
        c->Editor->GotoColumn(0);
    }
    EXPECT_TRUE(messages().empty());
}

TEST_F(StatusBarTest, ColourStylesAndCaseMakeTheAttribute)
{
    TFrameForm& f = start();
    ASSERT_TRUE(f.OpenFileChild(two_ + "/b.htm", 0));
    settle();
    TEditForm* c = f.Children().at(0);
    bar().setFixedWidth(101);
    settle();
    TColorBar& b = bar();
    EXPECT_TRUE(b.ColorOnly1->isChecked());
    b.AsBgcolor1->trigger();
    EXPECT_TRUE(b.AsBgcolor1->isChecked());
    EXPECT_FALSE(b.ColorOnly1->isChecked());
    b.AsBgcolor1->trigger();   // choosing it again keeps the tick
    EXPECT_TRUE(b.AsBgcolor1->isChecked());
    // Style 1 lowers both the attribute and the hex digits, style 0 raises both. The same trigger
    // text is built afresh on each call, so a changed style needs no new click on the menu.
    f.Tags->SetCaseStyle(1);
    EXPECT_EQ(b.ColorTextAt(0), "bgcolor=\"#ff0000\"");
    f.Tags->SetCaseStyle(0);
    EXPECT_EQ(b.ColorTextAt(0), "BGCOLOR=\"#FF0000\"");
    b.AsColor1->trigger();
    EXPECT_FALSE(b.AsBgcolor1->isChecked());
    f.Tags->SetCaseStyle(2);
    // With cells of 33 pixels, 40 / 33 = 1, so this hits the second cell, 00FF00.
    QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(40, 3));
    EXPECT_EQ(textOf(c), "color=\"#00ff00\"<P>b</P>");
}

TEST_F(StatusBarTest, CellsArePaintedInTheirColourAndBadEntriesStayEmpty)
{
    TFrameForm& f = start();
    // Four entries on 121 pixels make cells of 30, with centres at 15, 45, 75 and 105. The empty
    // and the malformed entry keep their places, otherwise the last colour would not be found at
    // 105.
    f.Project->SetPaletteText("0000FF,,XYZ,FF0000");
    bar().setFixedWidth(121);
    settle();
    ASSERT_GT(bar().height(), 8);
    const QImage image = bar().grab().toImage();
    const int y = bar().height() / 2;
    EXPECT_EQ(image.pixelColor(15, y), QColor(255, 0, 0));    // 0000FF is red
    EXPECT_EQ(image.pixelColor(105, y), QColor(0, 0, 255));   // FF0000 is blue
    EXPECT_NE(image.pixelColor(45, y), QColor(0, 0, 0));
    ASSERT_TRUE(f.OpenFileChild(two_ + "/b.htm", 0));
    settle();
    // Clicks in the empty and the malformed cell must leave the text alone.
    QTest::mouseClick(&bar(), Qt::LeftButton, {}, QPoint(45, 3));
    QTest::mouseClick(&bar(), Qt::LeftButton, {}, QPoint(75, 3));
    EXPECT_EQ(textOf(f.Children().at(0)), "<P>b</P>");
    EXPECT_EQ(f.Project->GetPaletteText(), "0000FF,,XYZ,FF0000");
}

TEST_F(StatusBarTest, ClicksWithoutAChildOrWithAnEmptyPalette)
{
    TFrameForm& f = start();
    bar().setFixedWidth(101);
    settle();
    // The palette has colours here but no child is open, so the click is dropped without a prompt.
    QTest::mouseClick(&bar(), Qt::LeftButton, {}, QPoint(5, 3));
    EXPECT_TRUE(prompts_.shown().empty());
    ASSERT_TRUE(f.OpenFileChild(two_ + "/b.htm", 0));
    settle();
    // Now a child is open and the colours are gone: the same click shows the hint instead of
    // inserting.
    f.Project->Palette.clear();
    QTest::mouseClick(&bar(), Qt::LeftButton, {}, QPoint(5, 3));
    EXPECT_EQ(messages(), (std::vector<std::string>{
                              "Try the Add item on the mouse menu and choose up to 16 colors."}));
    EXPECT_EQ(textOf(f.Children().at(0)), "<P>b</P>");
}

TEST_F(StatusBarTest, AddColourTakesTheCustomSlotsAndWritesThePalette)
{
    TFrameForm& f = start();
    ColorDialogResult chosen;
    chosen.color = 0x123456;   // picked in the main area only: not kept
    // White and 0xFFFFFFFF count as unused slots and are dropped, while black is kept. Of the 16
    // slots, 5 given here and 11 filled with white, three colours remain, in slot order.
    chosen.customColors = {0x0000FF, 0xFFFFFF, 0x00FF00, 0xFFFFFFFF, 0x000000};
    chosen.customColors.resize(16, 0xFFFFFF);
    prompts_.answerColor(chosen);
    bar().AddColor1->trigger();
    EXPECT_EQ(f.Project->Palette, (std::vector<std::string>{"0000FF", "00FF00", "000000"}));
    // Written at once, so a project switch does not lose it.
    EXPECT_NE(read("VELANU.INI").find("Palette=0000FF,00FF00,000000\r\n"), std::string::npos);

    // Cancelling keeps the three colours; accepting with nothing but white slots, as below,
    // empties the palette.
    prompts_.cancel();
    bar().AddColor1->trigger();
    EXPECT_EQ(f.Project->Palette.size(), 3u);

    ColorDialogResult none;
    none.customColors.assign(16, 0xFFFFFF);
    prompts_.answerColor(none);
    bar().AddColor1->trigger();
    EXPECT_TRUE(f.Project->Palette.empty());
}

TEST_F(StatusBarTest, DraggingTheHandleSetsTheBarWidth)
{
    TFrameForm& f = start();
    EXPECT_EQ(bar().width(), 0);
    // Takes the position from the bar's current left edge and converts it to the handle's
    // coordinates on each call, so a position equals the width it should produce even after the
    // layout has changed.
    auto send = [&](QEvent::Type type, int barX, Qt::MouseButtons buttons) {
        const QPoint global = f.StatusPanel->mapToGlobal(QPoint(bar().x() + barX, 5));
        const QPoint local = f.DragPanel->mapFromGlobal(global);
        QMouseEvent e(type, local, global, Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(f.DragPanel, &e);
        settle();
    };
    send(QEvent::MouseButtonPress, 5, Qt::LeftButton);
    send(QEvent::MouseMove, 150, Qt::LeftButton);
    EXPECT_EQ(bar().width(), 150);
    // A position left of the bar stops at width 0 and does not go negative.
    send(QEvent::MouseMove, -40, Qt::LeftButton);
    EXPECT_EQ(bar().width(), 0);
    send(QEvent::MouseMove, 80, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, 80, Qt::NoButton);
    // The button is up by now, so this move must not change the width from 80.
    send(QEvent::MouseMove, 200, Qt::NoButton);
    EXPECT_EQ(bar().width(), 80);
    // The width is looked for in the INI after quitting.
    ASSERT_TRUE(quit());
    EXPECT_NE(read("VELANU.INI").find("ColorBar=80\r\n"), std::string::npos);
}

} // namespace
} // namespace velanu::test
