/*
 * Drives the user-defined tag buttons and the tag tree window through a real frame. Both tests
 * call start() first, because child() works on the frame behind frame_, and then compare the
 * document's text after clicks. The first edits a button's pair in its modal dialog; the second
 * follows the tree window from opening to being freed.
 */
#include "ShellFixture.h"

#include "shell/MDIEdit.h"
#include "shell/Markman.h"
#include "shell/UserTagBar.h"
#include "shell/Userdef.h"
#include "editor/HtmlView/HTMLEditor.h"
#include "editor/TextBuff/Stream.h"

#include <QContextMenuEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace velanu::test {
namespace {

class UserTagBarTest : public ShellTest {
protected:
    TEditForm* child()
    {
        TFrameForm& f = *frame_;
        if (f.ChildCount() == 0) f.ShowEditItems(true);
        auto* c = new TEditForm(f);
        f.AddChild(c);
        settle();
        return c;
    }
    static std::string text(TEditForm* c)
    {
        TMemoryStream out;
        c->Editor->GetEditStream()->WriteTo(out, 0, c->Editor->GetEditStream()->Size());
        return out.DataString();
    }
    // Sends the context menu event itself. sendEvent returns only once the event is handled, so a
    // modal dialog opened by the handler runs inside this call.
    static void rightClick(QWidget* w)
    {
        QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(2, 2), w->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(w, &e);
    }
};

TEST_F(UserTagBarTest, UserButtonsInsertTheirPairsAndARightClickEditsThem)
{
    TFrameForm& f = start();
    TEditForm* c = child();
    ASSERT_TRUE(f.UserButton[1]->isEnabled());
    QTest::mouseClick(f.UserButton[1], Qt::LeftButton);
    EXPECT_EQ(text(c), "<PRE></PRE>");

    // Queued before the right click, since that call does not return until the dialog is closed;
    // the timer fires in the dialog's own event loop. A failed ASSERT leaves just this lambda, not
    // the test.
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<TUserDefForm*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->ButtonName, "UserButton2");
        EXPECT_EQ(form->OpenTagEdit->text(), "<DL><DT>");
        form->OpenTagEdit->setText("<Q>");
        form->CloseTagEdit->setText("</Q>");
        QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
    });
    rightClick(f.UserButton[2]);
    EXPECT_EQ(f.OpenTags[2], "<Q>");
    EXPECT_EQ(text(c), "<PRE></PRE>");   // the right click inserts nothing
    QTest::mouseClick(f.UserButton[2], Qt::LeftButton);
    EXPECT_EQ(text(c), "<PRE><Q></Q></PRE>");   // the caret stood between the first pair
}

TEST_F(UserTagBarTest, TheUserDefinedButtonShowsAndFreesTheTagTreeWindow)
{
    put("USER.INI", "[User]\r\nItem1=Strong\r\nOpen1=<STRONG>\r\nClose1=</STRONG>\r\n");
    TFrameForm& f = start();
    QToolButton* ud = f.button("UserDefButton");
    ASSERT_NE(ud, nullptr);
    TUserTagBar& bar = FrameUserTags(f);

    QTest::mouseClick(ud, Qt::LeftButton);
    EXPECT_TRUE(ud->isChecked());
    // A QPointer turns null when its object is destroyed, so the later isNull checks tell a freed
    // window from a hidden one.
    QPointer<TMarkForm> tree = bar.MarkForm();
    ASSERT_FALSE(tree.isNull());
    EXPECT_TRUE(tree->isVisible());
    ASSERT_EQ(tree->TreeView1->topLevelItemCount(), 1);

    // Without a child the double click does nothing; with one it inserts.
    tree->TreeView1->setCurrentItem(tree->TreeView1->topLevelItem(0));
    tree->TreeView1DblClick();
    TEditForm* c = child();
    tree->TreeView1DblClick();
    EXPECT_EQ(text(c), "<STRONG></STRONG>");

    QTest::mouseClick(ud, Qt::LeftButton);   // up: the window goes
    // No settle comes first: the window has to be gone when the click returns. The user's close
    // further down is given a settle.
    EXPECT_TRUE(tree.isNull());

    QTest::mouseClick(ud, Qt::LeftButton);
    tree = bar.MarkForm();
    ASSERT_FALSE(tree.isNull());
    tree->close();   // the user's close sets the button up
    settle();
    EXPECT_FALSE(ud->isChecked());
    EXPECT_TRUE(tree.isNull());
    EXPECT_TRUE(exists("TAGSMAN.INI"));
    EXPECT_EQ(&FrameUserTags(f), &bar);
}

} // namespace
} // namespace velanu::test
