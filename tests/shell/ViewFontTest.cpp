// A font or zoom change in the real frame: the caret's line and column, the
// status bar, the drawn caret and where typing goes agree afterwards.
#include "ShellFixture.h"

#include "editor/HtmlView/HTMLEditor.h"
#include "platform/qt/IdleHook.h"
#include "shell/MDIEdit.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

namespace velanu::test {
namespace {

constexpr const char* kPage =
    "<HTML>\r\n<HEAD>\r\n<TITLE>Page</TITLE>\r\n</HEAD>\r\n<BODY>\r\n<P>Text</P>\r\n</BODY>\r\n</HTML>\r\n";
// After "<BODY>", on line 5.
constexpr int32_t kAfterBody = 6 + 2 + 6 + 2 + 19 + 2 + 7 + 2 + 6;

class ViewFontTest : public ShellTest {
protected:
    TEditForm* openPage()
    {
        put("page.htm", kPage);
        TFrameForm& f = start();
        f.resize(900, 700);
        EXPECT_TRUE(f.OpenFileChild(file("page.htm"), 0));
        settle();
        TEditForm* c = f.ActiveChild();
        c->parentWidget()->showMaximized();
        c->Editor->setFocus();
        settle();
        return c;
    }
    void idle()
    {
        for (int i = 0; i < 20; ++i) {
            TIdleHook::RunIdle();
            settle();
        }
    }
    // The caret stands after "<BODY>" by every account: its offset, its
    // line and column, the status bar, and the row and x it is drawn at.
    void expectCaretAfterBody(TEditForm* c)
    {
        THTMLEditor& e = *c->Editor;
        EXPECT_EQ(e.GetCaretOffset(), kAfterBody);
        EXPECT_EQ(e.CaretLine, 4);
        EXPECT_EQ(e.CaretCol, 6);
        EXPECT_EQ(frame_->LineCounter->text().toStdString(), "Line 5 Char 6");
        EXPECT_EQ(e.CaretRow, e.CaretLine - e.TopLine) << "drawn on the row of another line";
        const int32_t lineStart = e.PointToOffset(TPoint{0, e.CaretLine});
        EXPECT_EQ(e.HorzOffset + e.CaretX, e.GetBuffer()->TextWidth(lineStart, kAfterBody));
    }
    void typeAndUndo(TEditForm* c)
    {
        QTest::keyClicks(c->Editor, "X");
        settle();
        std::string expected = kPage;
        expected.insert(size_t(kAfterBody), "X");
        EXPECT_EQ(textOf(c), expected);
        QTest::keyClick(c->Editor, Qt::Key_Backspace);
        settle();
        idle();
    }
};

TEST_F(ViewFontTest, AfterAFontOrZoomChangeTypingGoesWhereTheCaretIsShown)
{
    TEditForm* c = openPage();
    for (int i = 0; i < 4; ++i) QTest::keyClick(c->Editor, Qt::Key_Down);
    QTest::keyClick(c->Editor, Qt::Key_End);
    idle();
    expectCaretAfterBody(c);

    for (const char* family : {"courier new", "arial"}) {
        SCOPED_TRACE(family);
        prompts_.answerFont({family, 14, false, false});
        frame_->Font1->trigger();
        settle();
        idle();
        ASSERT_EQ(c->Editor->font().family(), family);
        expectCaretAfterBody(c);
        typeAndUndo(c);
    }
    for (int zoom : {1, 2, -1, 0}) {
        SCOPED_TRACE(zoom);
        c->Editor->SetZoom(zoom);
        settle();
        idle();
        expectCaretAfterBody(c);
        typeAndUndo(c);
    }
}

} // namespace
} // namespace velanu::test
