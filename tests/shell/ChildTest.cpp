/*
 * Opens real child windows in a frame and checks the state they share: tab order and captions, the
 * active child, the maximized flag, and the menu items, buttons and panels that follow the
 * editor's state word. A test calls start() first and then makes its children. After a window is
 * opened, closed, activated or resized it calls settle() before it reads the result.
 */
#include "ShellFixture.h"

#include "shell/MDIEdit.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

namespace velanu::test {
namespace {

class ChildTest : public ShellTest {
protected:
    // Needs a started frame. The editing items are shown before the first child is made, and the
    // tab is renamed before AddChild, so TabIndex must be valid as soon as the constructor
    // returns. The pointer returned is for use only; the tests close children and do not delete
    // them.
    TEditForm* child(const std::string& caption)
    {
        TFrameForm& f = *frame_;
        if (f.ChildCount() == 0) f.ShowEditItems(true);
        auto* c = new TEditForm(f);
        c->setWindowTitle(QString::fromStdString(caption));
        f.RenameFileTab(c->TabIndex, c->Caption());
        f.AddChild(c);
        settle();
        return c;
    }
};

TEST_F(ChildTest, ClosingAChildRenumbersTheTabsAndTabsStillReachTheirChildren)
{
    TFrameForm& f = start();
    TEditForm* a = child("a.htm");
    TEditForm* b = child("b.htm");
    TEditForm* c = child("c.htm");
    EXPECT_EQ(f.TabSet->count(), 3);
    EXPECT_EQ(c->TabIndex, 2);
    EXPECT_EQ(f.TabSet->currentIndex(), 2);
    // Closing the first child moves b from 1 to 0 and c from 2 to 1. The clicks below use the new
    // positions, so an index left over from before would lead to the wrong child.
    a->Close1Click();
    settle();
    ASSERT_EQ(f.TabSet->count(), 2);
    EXPECT_EQ(b->TabIndex, 0);
    EXPECT_EQ(c->TabIndex, 1);
    EXPECT_EQ(f.TabSet->tabText(1), "c.htm");
    emit f.TabSet->tabBarClicked(1);
    settle();
    EXPECT_EQ(f.ActiveChild(), c);
    emit f.TabSet->tabBarClicked(0);
    settle();
    EXPECT_EQ(f.ActiveChild(), b);
    EXPECT_EQ(f.TabSet->currentIndex(), 0);
}

TEST_F(ChildTest, ANewChildIsUntitledAndTheLastCloseHidesTheEditingItems)
{
    TFrameForm& f = start();
    // Made by hand, because child() would give it a caption.
    auto* c = new TEditForm(f);
    f.ShowEditItems(true);
    f.AddChild(c);
    settle();
    EXPECT_EQ(c->Caption(), "Untitled");
    EXPECT_EQ(f.TabSet->tabText(c->TabIndex), "Untitled");
    EXPECT_EQ(f.PathNamePanel->text().trimmed(), "");
    TEditForm* d = child("d.htm");
    // Text is planted in both panels so that the checks after the close prove it was cleared and
    // not merely absent.
    f.LineCounter->setText("Line 1 Char 0");
    f.PathNamePanel->setText("  x");
    d->Close1Click();
    settle();
    EXPECT_TRUE(f.EditItemsShown());   // one child is still open
    EXPECT_TRUE(f.LineCounter->text().isEmpty());
    EXPECT_EQ(f.PathNamePanel->text().trimmed(), "");   // the untitled child is active again
    c->Close1Click();
    settle();
    EXPECT_FALSE(f.EditItemsShown());
    EXPECT_FALSE(f.SaveFile1->isVisible());
    EXPECT_EQ(f.TabSet->count(), 0);
}

TEST_F(ChildTest, AMaximizedChildMakesTheNextFirstChildOpenMaximized)
{
    TFrameForm& f = start();
    TEditForm* c = child("a.htm");
    EXPECT_FALSE(f.ChildMaximized);
    c->parentWidget()->showMaximized();
    settle();
    // ChildState is 1 for a maximized child and 0 for a normal one.
    EXPECT_EQ(f.ChildState, 1);
    EXPECT_TRUE(f.ChildMaximized);
    c->parentWidget()->showNormal();
    settle();
    EXPECT_EQ(f.ChildState, 0);
    c->parentWidget()->showMaximized();
    settle();
    c->Close1Click();
    settle();
    // The frame keeps the flag when no child is left, and the next first child opens by it.
    EXPECT_TRUE(f.ChildMaximized);
    TEditForm* next = child("b.htm");
    EXPECT_TRUE(next->parentWidget()->isMaximized());
}

TEST_F(ChildTest, StateWordIsMirroredIntoTheFrame)
{
    TFrameForm& f = start();
    TEditForm* c = child("a.htm");
    // With a file name the save button follows the modified bit; the end of the test covers a text
    // without one.
    c->FileName = "/tmp/a.htm";
    struct Case {
        uint16_t state;
        // The cut column also covers Copy and Flip Capitals, which depend on a selection in the
        // same way.
        bool undo, redo, cut, paste, save, saveButton;
        const char* modified;
        const char* insert;
    };
    // Each bit moves its own controls: in the second row esCanUndo enables Undo, esSelection
    // enables the cut group and esInsert changes the panel, while saving stays off for lack of
    // esModified.
    const Case cases[] = {
        {esEmpty, false, false, false, false, false, false, "", "  Overwrite"},
        {esCanUndo | esSelection | esInsert, true, false, true, false, false, false, "", "  Insert"},
        {esCanRedo | esClipboardText | esModified, false, true, false, true, true, true,
         " Modified", "  Overwrite"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.state);
        c->Memo1StateChange(k.state);
        EXPECT_EQ(f.Undo1->isEnabled(), k.undo);
        EXPECT_EQ(f.Redo1->isEnabled(), k.redo);
        for (QAction* a : {f.Cut1, f.Copy1, f.FlipCapitals1}) EXPECT_EQ(a->isEnabled(), k.cut);
        EXPECT_EQ(f.CutButton->isEnabled(), k.cut);
        EXPECT_EQ(f.Paste1->isEnabled(), k.paste);
        EXPECT_EQ(f.PasteButton->isEnabled(), k.paste);
        EXPECT_EQ(f.SaveFile1->isEnabled(), k.save);
        EXPECT_EQ(f.FileButton4->isEnabled(), k.saveButton);
        EXPECT_EQ(f.ModifiedPanel->text(), k.modified);
        EXPECT_EQ(f.InsertPanel->text(), k.insert);
        EXPECT_EQ(c->NotEmpty, !(k.state & esEmpty));
    }
    // An untitled text can always be saved from the button.
    c->FileName.clear();
    // No modified bit is set here, so the button is enabled by the missing name alone and the menu
    // item stays off.
    c->Memo1StateChange(esInsert);
    EXPECT_TRUE(f.FileButton4->isEnabled());
    EXPECT_FALSE(f.SaveFile1->isEnabled());
}

TEST(CaretTextTest, LinesFromOneColumnsFromZeroAndUnknownLines)
{
    EXPECT_EQ(TEditForm::CaretText(true, false, 3, 4), "");
    EXPECT_EQ(TEditForm::CaretText(false, true, 3, 0), "Line ??? Char 0");
    EXPECT_EQ(TEditForm::CaretText(false, false, 0, 0), "Line 1 Char 0");
    EXPECT_EQ(TEditForm::CaretText(false, false, 41, 7), "Line 42 Char 7");
}

} // namespace
} // namespace velanu::test
