/*
 * Starts the frame on a given or absent INI file and checks what it takes from it, what it writes
 * back on exit and which menu items it shows. A test puts the INI file and sets the install wizard
 * before start(), since both are used during start-up. prompts_ gathers the message texts in
 * order, start-up ones included, and the settings are read back after quit() or a second start.
 */
#include "ShellFixture.h"

#include "shell/MDIEdit.h"
#include "model/Prodata.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <QHelpEvent>

namespace velanu::test {
namespace {

using FrameStartTest = ShellTest;

TEST_F(FrameStartTest, FirstStartRunsTheWizardFirstAndUsesEveryDefault)
{
    std::vector<std::string> seenWhenWizardRan;
    // The texts are copied while the wizard runs: an empty copy proves that no message came before
    // it. The mrCancel result is what brings up "Not ok." afterwards.
    TFrameForm::SetInstallWizard([&](TFrameForm&) {
        seenWhenWizardRan = prompts_.texts();
        return int(mrCancel);
    });
    TFrameForm& f = start();
    EXPECT_TRUE(seenWhenWizardRan.empty());
    EXPECT_EQ(prompts_.texts(),
              (std::vector<std::string>{"Not ok.", "No default project available."}));
    EXPECT_EQ(f.pos(), QPoint(10, 10));
    EXPECT_EQ(f.size(), QSize(608, 228));
    EXPECT_EQ(f.EditorFont.family(), "arial");
    EXPECT_EQ(f.EditorFont.pointSize(), 10);
    EXPECT_TRUE(f.WordWrap1->isChecked());
    EXPECT_FALSE(f.URLDialog1->isChecked());
    EXPECT_EQ(f.PaintBox1->width(), 0);
    EXPECT_EQ(f.windowTitle(), "Velanu ");
    EXPECT_EQ(f.SaveFirstMessage,
              "Save this file first. Velanu needs to know the filename in order to determine the "
              "relative pathname of the image you want to link.");
    // The index is the number in the INI key: OpenTags[4] belongs to OpenTag4 and UserButton[1] to
    // Hint1.
    EXPECT_EQ(f.OpenTags[4], "onMouseOver=\"window.status='Velanu says hello!'; return true\"");
    EXPECT_EQ(f.UserButton[1]->toolTip(), "Preformatted, click right to customize");
}

TEST_F(FrameStartTest, AWizardThatFinishesIsNotAnsweredWithNotOk)
{
    int runs = 0;
    TFrameForm::SetInstallWizard([&](TFrameForm&) { ++runs; return int(mrOk); });
    start();
    EXPECT_EQ(runs, 1);
    // Only "Not ok." is ruled out; other start-up messages may still appear.
    for (const std::string& t : prompts_.texts()) EXPECT_NE(t, "Not ok.");
}

TEST_F(FrameStartTest, ShutDownWritesTheSettingsThatTheNextStartReads)
{
    // These values differ from the defaults, so a setting that was not read cannot pass by chance.
    put("VELANU.INI",
        "[Sitevane]\r\nProjectCount=1\r\nOFFSETY=40\r\nOFFSETX=30\r\nHeight=300\r\nWidth=700\r\n"
        "FontName=DejaVu Sans Mono\r\nFontSize=12\r\nWordWrap=0\r\nURLDialog=2\r\nColorBar=44\r\n"
        "[UserDefined]\r\nHint2=Mine\r\nOpenTag2=<Q>\r\nCloseTag2=</Q>\r\n");
    {
        TFrameForm& f = start();
        EXPECT_EQ(f.pos(), QPoint(30, 40));
        EXPECT_EQ(f.size(), QSize(700, 300));
        EXPECT_FALSE(f.WordWrap1->isChecked());
        EXPECT_TRUE(f.URLDialog1->isChecked());   // "2" is true
        EXPECT_EQ(f.PaintBox1->width(), 44);
        EXPECT_EQ(f.OpenTags[2], "<Q>");
        // Place, size and ImageDialog change after the start, and the rest stays as read. The
        // second start thus shows that quitting stores new values and also keeps old ones.
        f.move(50, 60);
        f.resize(640, 480);
        f.ImageDialog1->trigger();
        ASSERT_TRUE(quit());
    }
    // The first frame is destroyed before the second is made; the inner block ends the life of f,
    // which would dangle from here on.
    frame_.reset();
    TFrameForm& again = start();
    EXPECT_EQ(again.pos(), QPoint(50, 60));
    EXPECT_EQ(again.size(), QSize(640, 480));
    EXPECT_TRUE(again.ImageDialog1->isChecked());
    EXPECT_TRUE(again.URLDialog1->isChecked());
    EXPECT_EQ(again.EditorFont.family(), "DejaVu Sans Mono");
    EXPECT_EQ(again.EditorFont.pointSize(), 12);
    EXPECT_EQ(again.UserButton[2]->toolTip(), "Mine");
    EXPECT_EQ(again.CloseTags[2], "</Q>");
}

TEST_F(FrameStartTest, ShutDownFromNoFileWritesTheKeysInTheirOrder)
{
    start();
    ASSERT_TRUE(quit());
    // The whole file is compared, so key order, CRLF line ends, the blank line between sections
    // and an empty value such as CloseTag4 all count. A new key or a changed default has to be
    // entered here too.
    const std::string expected =
        "[Sitevane]\r\n"
        "Version=Beta 3e\r\nOFFSETY=10\r\nOFFSETX=10\r\nHeight=228\r\nWidth=608\r\n"
        "ProjectFileDialogWidth=297\r\nFontName=arial\r\nFontSize=10\r\nWordWrap=1\r\n"
        "RetainOpenFiles=0\r\nURLDialog=0\r\nImageDialog=0\r\nChildMaximized=0\r\nColorBar=0\r\n\r\n"
        "[UserDefined]\r\n"
        "Hint1=Preformatted, click right to customize\r\nOpenTag1=<PRE>\r\nCloseTag1=</PRE>\r\n"
        "Hint2=Definition list, click right to customize\r\nOpenTag2=<DL><DT>\r\n"
        "CloseTag2=<DD></DL>\r\n"
        "Hint3=Bad taste, click right to customize\r\nOpenTag3=<BLINK>\r\nCloseTag3=</BLINK>\r\n"
        "Hint4=Link attribute: mouse-over event, click right to customize\r\n"
        "OpenTag4=onMouseOver=\"window.status='Velanu says hello!'; return true\"\r\n"
        "CloseTag4=\r\n";
    EXPECT_EQ(read("VELANU.INI"), expected);
}

TEST_F(FrameStartTest, HidingAndShowingTheFrameNeitherQuitsNorReopens)
{
    const std::string page = file("site/a.htm");
    put("site/a.htm", "a");
    put("VELANU.INI", "[Sitevane]\r\nCurrentProject=1\r\nProjectCount=1\r\nRetainOpenFiles=1\r\n"
                      "\r\n[Project1]\r\nName=Site\r\nRoot=" + file("site") +
                      "\r\n\r\n[OpenProject1Files]\r\n" + page + "=\r\n");
    // Taken before the start, so the comparison at the end also covers anything start-up might
    // write.
    const std::string ini = read("VELANU.INI");
    TFrameForm& f = start();
    ASSERT_EQ(f.ChildCount(), 1);   // the retained file, once
    int closed = 0;
    // Counts how often the frame reports itself closed; hiding it must leave this at 0.
    QObject::connect(&f, &TFrameForm::Closed, [&] { ++closed; });
    EXPECT_FALSE(f.ReopenPending);
    // As around the upload manager and the assembly builder.
    for (int i = 0; i < 2; ++i) {
        // settle() after each step lets queued work run, so a reopening or closing that was merely
        // postponed would show up here.
        f.hide();
        settle();
        f.show();
        settle();
    }
    // Called directly as well, since a repeated call must not open the retained file a second
    // time.
    f.FormShow();
    settle();
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(f.ChildCount(), 1);
    EXPECT_EQ(f.Project->OpenFiles, (std::vector<std::string>{page}));
    EXPECT_FALSE(f.ReopenPending);
    EXPECT_EQ(read("VELANU.INI"), ini);   // nothing written before the close
}

using FrameMenuTest = ShellTest;

TEST_F(FrameMenuTest, EditingItemsFollowShowEditItems)
{
    TFrameForm& f = start();
    const std::vector<QAction*> fileItems = {f.InsertFile1, f.SaveFile1, f.SaveFileAs1,
                                             f.CloseFile1, f.Test1, f.Upload1};
    // Checks every item that follows ShowEditItems against one expected state, so the same list
    // serves before, during and after.
    auto shown = [&](bool expect) {
        for (QAction* a : fileItems) EXPECT_EQ(a->isVisible(), expect) << a->objectName().toStdString();
        for (QMenu* m : {f.Edit1, f.Search1, f.Tags1})
            EXPECT_EQ(m->menuAction()->isVisible(), expect) << m->objectName().toStdString();
        for (QWidget* w : {f.EditSection, f.LinkSection, f.TagSection, f.UserSection})
            EXPECT_EQ(w->isVisible(), expect) << w->objectName().toStdString();
        // Hidden menus must not keep their keys.
        EXPECT_EQ(f.Undo1->isVisible(), expect);
        // Items inside a menu are asked separately, because hiding a menu's own action leaves its
        // items visible and their shortcuts active.
        EXPECT_EQ(f.action("Bold1")->isVisible(), expect);
    };
    shown(false);
    f.ShowEditItems(true);
    shown(true);
    f.ShowEditItems(false);
    shown(false);
    for (QAction* a : {f.NewFile1, f.OpenFile1, f.Exit2, f.ProjectManager1})
        EXPECT_TRUE(a->isVisible());
    // ShowEditItems has been on and off by now without bringing these up; only
    // ShowProjectMenuItems does.
    for (QAction* a : {f.NewProjectFile1, f.OpenProjectFile1, f.AddFile1, f.RemoveFile1})
        EXPECT_FALSE(a->isVisible());
    f.ShowProjectMenuItems();
    for (QAction* a : {f.NewProjectFile1, f.OpenProjectFile1, f.AddFile1, f.RemoveFile1})
        EXPECT_TRUE(a->isVisible());
}

TEST_F(FrameMenuTest, MenuItemsCarryTheirCaptionsKeysAndHints)
{
    TFrameForm& f = start();
    f.ShowEditItems(true);
    EXPECT_EQ(f.action("Bold1")->shortcut(), QKeySequence("Ctrl+B"));
    // A missing property would read as 0, so -2 proves the tag was set.
    EXPECT_EQ(f.action("aSize21")->property("Tag").toInt(), -2);
    // The style menu's two size menus: only the relative one has a key.
    QMenu* style = nullptr;
    // title() keeps the mnemonic ampersand, so the comparison needs it too.
    for (QMenu* m : f.findChildren<QMenu*>())
        if (m->title() == "&Style") style = m;
    ASSERT_NE(style, nullptr);
    QStringList sizes;
    for (QAction* a : style->actions())
        if (a->menu() && a->text().contains("Font Size")) sizes << a->text();
    // The full texts show that both menus exist in this order and that only the first has an
    // ampersand.
    EXPECT_EQ(sizes, (QStringList{"&Font Size Relative", "Font Size Absolute"}));

    // The Option item's hint shows while the mouse rests on it.
    QAction* option = f.action("Option1");
    QMenu* selection = nullptr;
    // Found by the item it holds, so the menu's title does not matter here.
    for (QMenu* m : f.findChildren<QMenu*>())
        if (m->actions().contains(option)) selection = m;
    ASSERT_NE(selection, nullptr);
    // popup() returns at once, unlike exec(), and settle() lets the menu be laid out before the
    // item's rectangle is asked for.
    selection->popup(f.mapToGlobal(QPoint(10, 10)));
    settle();
    const QPoint at = selection->actionGeometry(option).center();
    // Sending the event directly avoids waiting for the tooltip delay. It carries the point twice,
    // in the menu's coordinates and in the screen's.
    QHelpEvent help(QEvent::ToolTip, at, selection->mapToGlobal(at));
    QApplication::sendEvent(selection, &help);
    EXPECT_EQ(QToolTip::text(), "Only as part of a box");
    selection->hide();
}

TEST_F(FrameMenuTest, HelpHintsAndExit)
{
    TFrameForm& f = start();
    f.Dutch1->trigger();
    f.English1->trigger();
    // The exact count also guards the indexes below: 0 and 1 are the start-up boxes, 2 and 3 the
    // two help texts.
    ASSERT_EQ(prompts_.texts().size(), 4u);   // the two start-up boxes first
    EXPECT_EQ(prompts_.texts()[2].rfind("De laatste helpfiles staan op de homepage.", 0), 0u);
    EXPECT_EQ(prompts_.texts()[3].rfind("The most recent version of the helpfiles", 0), 0u);
    bool closed = false;
    QObject::connect(&f, &TFrameForm::Closed, [&] { closed = true; });
    f.Exit2->trigger();
    settle();
    EXPECT_TRUE(closed);
    // No INI file was put in this test, so its presence shows that leaving by the menu stores the
    // settings.
    EXPECT_TRUE(exists("VELANU.INI"));
}

} // namespace
} // namespace velanu::test
