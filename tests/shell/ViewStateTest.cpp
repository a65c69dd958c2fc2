// The view's caret, selection and drawing through the real frame: the first
// edit of a freshly opened file, a tag or the thesaurus' answer, puts the
// caret where the text says it is and shows the new text; going to another
// window and back changes nothing of them.
#include "ShellFixture.h"

#include "editor/HtmlView/HTMLEditor.h"
#include "platform/qt/IdleHook.h"
#include "shell/MDIEdit.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QScreen>
#include <QTabBar>
#include <QTest>
#include <QTimer>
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

TEST_F(ViewStateTest, ThesaurusAnswerIsShownAndTypingGoesOnAfterIt)
{
    const std::string saved = TEditForm::ThesaurusLibrary;
    struct Restore {
        std::string name;
        ~Restore() { TEditForm::ThesaurusLibrary = name; }
    } restore{saved};
    TEditForm::ThesaurusLibrary = QCoreApplication::applicationDirPath().toStdString() + "/../../app/libwweb32.so";
    for (bool wordWrap : {false, true}) {
        SCOPED_TRACE(wordWrap ? "wrapped" : "unwrapped");
        startWith(wordWrap);
        TEditForm* c = openFile("site/t.htm", "x\r\n\r\nbright");
        THTMLEditor& e = *c->Editor;
        QTest::keyClick(&e, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(&e, Qt::Key_Home, Qt::ShiftModifier);
        bool picked = false;
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!d) return;
            auto* list = d->findChild<QListWidget*>();
            const auto items = list->findItems("gleaming (similar term)  (adj)", Qt::MatchExactly);
            if (items.isEmpty()) return d->reject();
            list->setCurrentItem(items.front());
            picked = true;
            d->accept();
        });
        frame_->Thesaurus1->trigger();
        settle();
        ASSERT_TRUE(picked);
        EXPECT_EQ(textOf(c), "x\r\n\r\ngleaming");
        expectCaretDrawnAtItsOffset(c);

        // What the window shows is what the view paints for its text now:
        // the screen's pixels against a fresh painting, without the caret.
        e.clearFocus();
        settle();
        const QRect area(e.viewport()->mapTo(frame_.get(), QPoint(0, 0)), e.viewport()->size());
        const QImage shown = frame_->screen()->grabWindow(frame_->winId()).toImage().copy(area);
        const QImage painted = e.viewport()->grab().toImage();
        EXPECT_EQ(shown.convertToFormat(QImage::Format_RGB32), painted.convertToFormat(QImage::Format_RGB32))
            << "the window still shows an old painting";

        // Back to the frame, as a window manager does after a dialog.
        frame_->activateWindow();
        e.setFocus();
        settle();
        ASSERT_TRUE(e.hasFocus());
        QTest::keyClicks(&e, "Z");
        idle();
        EXPECT_EQ(textOf(c), "x\r\n\r\ngleamingZ");
        EXPECT_EQ(frame_->LineCounter->text().toStdString(), "Line 3 Char 9");
        frame_.reset();
    }
}

// The state of a view that going to another window and back must keep.
struct TViewState {
    TPoint selStart, selEnd;
    TSelModes mode;
    int32_t selStartOffset, selEndOffset, columnLeft, columnRight;
    int32_t caretLine, caretCol, caretX, caretOffset;
    bool operator==(const TViewState&) const = default;
};

void PrintTo(const TViewState& s, std::ostream* os)
{
    *os << "selection " << s.selStart.X << "," << s.selStart.Y << " to " << s.selEnd.X << "," << s.selEnd.Y
        << " mode " << int(s.mode) << " offsets " << s.selStartOffset << "-" << s.selEndOffset << " x "
        << s.columnLeft << "-" << s.columnRight << "; caret line " << s.caretLine << " col " << s.caretCol
        << " x " << s.caretX << " offset " << s.caretOffset;
}

TViewState stateOf(THTMLEditor& e)
{
    return {e.SelStart,       e.SelEnd,   e.SelMode, e.SelStartOffset, e.SelEndOffset,   e.ColumnLeft,
            e.ColumnRight,    e.CaretLine, e.CaretCol, e.CaretX,       e.GetCaretOffset()};
}

TEST_F(ViewStateTest, GoingToAnotherWindowAndBackKeepsAColumnBlockAndWhereTypingGoes)
{
    struct Case {
        const char* text;
        TPoint from, to; // columns and lines of the drag
        bool wordWrap;
        const char* keys; // typed after the drag; none presses Delete
        const char* result;
    };
    const Case cases[] = {
        {"AAAA\r\nBBBB\r\nC\r\nDDDD", {0, 0}, {3, 2}, false, "", "A\r\nB\r\n\r\nDDDD"},
        {"AAAA\r\nBBBB\r\nC\r\nDDDD", {0, 0}, {3, 2}, true, "", "A\r\nB\r\n\r\nDDDD"},
        // Ending on an empty line: typing replaces the block at its corner.
        {"AAAA\r\nBBBB\r\nCCCC\r\n\r\nDD", {0, 0}, {2, 3}, false, "Q", "QAA\r\nBB\r\nCC\r\n\r\nDD"},
        {"AAAA\r\nBBBB\r\nCCCC\r\n\r\nDD", {0, 0}, {2, 3}, true, "Q", "QAA\r\nBB\r\nCC\r\n\r\nDD"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.text) + (k.wordWrap ? " wrapped" : " unwrapped"));
        for (bool switchWindows : {false, true}) {
            SCOPED_TRACE(switchWindows ? "after a switch" : "without a switch");
            startWith(k.wordWrap);
            openFile("site/other.htm", "other");
            TEditForm* c = openFile("site/col.htm", k.text);
            THTMLEditor& e = *c->Editor;
            // Maximised, as windows are most often: going to another window
            // gives this one its normal size for the while.
            c->parentWidget()->showMaximized();
            settle();
            idle();
            // Alt+Shift+drag from one column's left edge to another's, both
            // measured on the first line, which is long enough for both.
            QWidget* vp = e.viewport();
            auto at = [&](TPoint p) {
                return QPoint(e.LeftMargin - e.HorzOffset + e.GetBuffer()->TextWidth(0, p.X) + 1,
                              (p.Y - e.TopLine) * e.LineHeight + e.LineHeight / 2);
            };
            const Qt::KeyboardModifiers held = Qt::AltModifier | Qt::ShiftModifier;
            QTest::mousePress(vp, Qt::LeftButton, held, at(k.from));
            QMouseEvent move(QEvent::MouseMove, at(k.to), vp->mapToGlobal(at(k.to)), Qt::NoButton,
                             Qt::LeftButton, held);
            QApplication::sendEvent(vp, &move);
            QTest::mouseRelease(vp, Qt::LeftButton, held, at(k.to));
            idle();
            ASSERT_EQ(e.SelMode, selColumn);
            ASSERT_EQ(e.SelStart, k.from);
            ASSERT_EQ(e.SelEnd.Y, k.to.Y);
            const TViewState before = stateOf(e);
            const std::string status = frame_->LineCounter->text().toStdString();

            if (switchWindows) {
                QTabBar& tabs = *frame_->TabSet;
                QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(0).center());
                settle();
                idle();
                ASSERT_NE(frame_->ActiveChild(), c);
                QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(1).center());
                settle();
                idle();
                ASSERT_EQ(frame_->ActiveChild(), c);
                ASSERT_TRUE(e.hasFocus());
                EXPECT_EQ(stateOf(e), before);
                EXPECT_EQ(frame_->LineCounter->text().toStdString(), status);
            }
            if (*k.keys)
                QTest::keyClicks(&e, k.keys);
            else
                QTest::keyClick(&e, Qt::Key_Delete);
            idle();
            EXPECT_EQ(textOf(c), k.result);
            frame_.reset();
        }
    }
}

} // namespace
} // namespace velanu::test
