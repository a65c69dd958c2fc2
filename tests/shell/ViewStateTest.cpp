// The view's caret and drawing through the real frame: the first edit of a
// freshly opened file puts the caret where the text says it is.
#include "ShellFixture.h"

#include "editor/HtmlView/HTMLEditor.h"
#include "platform/qt/IdleHook.h"
#include "shell/MDIEdit.h"

#include <QAction>
#include <QLabel>
#include <QTest>
#include <QToolButton>

namespace velanu::test {
namespace {

class ViewStateTest : public ShellTest {
protected:
    // The frame over a one-project settings file, with word wrap as given.
    TFrameForm& startWith(bool wordWrap)
    {
        put("VELANU.INI", "[Sitevane]\r\nCurrentProject=1\r\nProjectCount=1\r\nWordWrap=" +
                              std::string(wordWrap ? "1" : "0") + "\r\n\r\n[Project1]\r\nName=Site\r\nRoot=" +
                              home_ + "/site\r\n");
        TFrameForm& f = start();
        f.resize(1000, 700);
        settle();
        return f;
    }
    // File|Open File, as the user picks the file.
    TEditForm* openFile(const std::string& name, const std::string& bytes)
    {
        put(name, bytes);
        prompts_.answerFiles({file(name)});
        frame_->OpenFile1->trigger();
        settle();
        TEditForm* c = frame_->ActiveChild();
        c->Editor->setFocus();
        settle();
        return c;
    }
    static void idle()
    {
        for (int i = 0; i < 20; ++i) {
            TIdleHook::RunIdle();
            settle();
        }
    }
    // The caret is drawn where its offset lies in the text.
    static void expectCaretDrawnAtItsOffset(TEditForm* c)
    {
        THTMLEditor& e = *c->Editor;
        const int32_t lineStart = e.PointToOffset(TPoint{0, e.CaretLine});
        EXPECT_EQ(e.GetCaretOffset(), lineStart + e.CaretCol);
        EXPECT_EQ(e.HorzOffset + e.CaretX, e.GetBuffer()->TextWidth(lineStart, lineStart + e.CaretCol));
    }
};

TEST_F(ViewStateTest, FirstTagInAFreshlyOpenedFileLeavesTheCaretInsideIt)
{
    struct Case {
        const char* button;
        bool wordWrap;
        const char* text;
        const char* status;
    };
    const Case cases[] = {
        {"StyleButton1", false, "x\r\n<B>Z</B>", "Line 2 Char 4"},
        {"LinkButton4", false, "x\r\n<A href=\"Z\"></A>", "Line 2 Char 10"},
        {"StyleButton1", true, "x\r\n<B>Z</B>", "Line 2 Char 4"},
        {"LinkButton4", true, "x\r\n<A href=\"Z\"></A>", "Line 2 Char 10"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.button) + (k.wordWrap ? " wrapped" : " unwrapped"));
        startWith(k.wordWrap);
        TEditForm* c = openFile("site/a.htm", "x\r\n");
        ASSERT_TRUE(c);
        // No idle pass before the click: the file is as fresh as it gets.
        QTest::keyClick(c->Editor, Qt::Key_Down);
        QTest::mouseClick(frame_->button(k.button), Qt::LeftButton);
        expectCaretDrawnAtItsOffset(c);
        idle();
        expectCaretDrawnAtItsOffset(c);
        QTest::keyClicks(c->Editor, "Z");
        idle();
        EXPECT_EQ(textOf(c), k.text);
        EXPECT_EQ(frame_->LineCounter->text().toStdString(), k.status);
        expectCaretDrawnAtItsOffset(c);
        frame_.reset();
    }
}

} // namespace
} // namespace velanu::test
