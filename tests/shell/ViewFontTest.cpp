// A font or zoom change in the real frame: the caret's line and column, the
// status bar, the drawn caret and where typing goes agree afterwards; the
// font chooser left as it opened changes nothing.
#include "ShellFixture.h"

#include "editor/HtmlView/HTMLEditor.h"
#include "platform/qt/IdleHook.h"
#include "platform/qt/QtPrompter.h"
#include "shell/MDIEdit.h"

#include <QAction>
#include <QFontDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QTimer>

namespace velanu::test {
namespace {

// Every line ends in CR LF, so each break counts two in the offset below: the first four lines
// take 8, 8, 21 and 9 bytes, which puts "<BODY>" at 46 and the place after it at 52.
constexpr const char* kPage =
    "<HTML>\r\n<HEAD>\r\n<TITLE>Page</TITLE>\r\n</HEAD>\r\n<BODY>\r\n<P>Text</P>\r\n</BODY>\r\n</HTML>\r\n";
// After "<BODY>", on line 5.
constexpr int32_t kAfterBody = 6 + 2 + 6 + 2 + 19 + 2 + 7 + 2 + 6;

class ViewFontTest : public ShellTest {
protected:
    // The page has to be on disk before OpenFileChild is asked for it. The editor takes the focus
    // last, once the child is maximised.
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
    // Alternates idle work with settle for twenty rounds, so that what one round leaves for the
    // next is done before the caret or status bar is read.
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
        // The width is measured from the line start, 46, to offset 52 in the current font, so a
        // caret x left over from the previous font shows up here. HorzOffset is added because
        // CaretX is relative to the scrolled view.
        EXPECT_EQ(e.HorzOffset + e.CaretX, e.GetBuffer()->TextWidth(lineStart, kAfterBody));
    }
    // Expects the typed X at offset 52, then takes it out with Backspace so that the next font or
    // zoom starts from the same text and caret.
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

    // One fixed-pitch and one proportional family: positions computed from a single character
    // width would hold only for the first.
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

TEST_F(ViewFontTest, OptionsFontKeepsTheStoredFontUnlessAnotherIsChosen)
{
    const std::string settings = "[Sitevane]\r\nCurrentProject=1\r\nProjectCount=1\r\nFontName=arial\r\n"
                                 "FontSize=11\r\n\r\n[Project1]\r\nName=Site\r\nRoot=" +
                                 home_ + "\r\n";
    auto storedFont = [this] {
        const std::string ini = read("VELANU.INI");
        auto value = [&](const std::string& key) {
            // The key is searched with the line break before it, so it has to start a line; the 3
            // skips that CR LF and the equals sign. For FontSize the value starts 8 + 3 = 11 after
            // the match. A missing key gives an empty string.
            const size_t at = ini.find("\r\n" + key + "=");
            if (at == std::string::npos) return std::string();
            const size_t from = at + key.size() + 3;
            return ini.substr(from, ini.find("\r\n", from) - from);
        };
        return value("FontName") + " " + value("FontSize");
    };
    struct Case {
        bool qtDialog;           // else the scripted prompter's answer
        const char* chosen;      // set in the dialog; null leaves it as it opened
        const char* family;      // the editor's font afterwards
        const char* stored;
    };
    const Case cases[] = {
        {false, nullptr, "arial", "arial 11"},
        {true, nullptr, "arial", "arial 11"},
        {true, "DejaVu Serif", "DejaVu Serif", "DejaVu Serif 12"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.qtDialog ? "dialog " : "scripted ") + (k.chosen ? k.chosen : "unchanged"));
        put("VELANU.INI", settings);
        put("page.htm", kPage);
        TFrameForm& f = start();
        ASSERT_TRUE(f.OpenFileChild(file("page.htm"), 0));
        settle();
        TEditForm* c = f.ActiveChild();
        ASSERT_EQ(c->Editor->font().family().toStdString(), "arial");
        prompts_.clear();
        QtPrompter qt;
        std::optional<PrompterScope> dialog;
        if (k.qtDialog) {
            dialog.emplace(qt);
            // trigger() stays in the modal dialog until it closes, so the answer is queued
            // beforehand and runs in the dialog's event loop.
            QTimer::singleShot(0, [&] {
                auto* d = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
                if (!d) return;
                if (k.chosen) d->setCurrentFont(QFont(k.chosen, 12));
                d->accept();
            });
        } else {
            prompts_.answerFont({"arial", 11, false, false});
        }
        f.Font1->trigger();
        settle();
        dialog.reset();
        if (!k.qtDialog) {
            // The stored font is what the chooser is asked to open on.
            ASSERT_EQ(prompts_.shown().size(), 1u);
            EXPECT_EQ(prompts_.shown()[0].kind, "ChooseFont");
            EXPECT_EQ(prompts_.shown()[0].text, "arial");
        }
        EXPECT_EQ(c->Editor->font().family().toStdString(), k.family);
        EXPECT_EQ(c->Editor->font().pointSize(), k.chosen ? 12 : 11);
        ASSERT_TRUE(quit());
        EXPECT_EQ(storedFont(), k.stored);
        // Drops the frame so that the next case starts a new one on freshly written settings, not
        // on the font this case stored.
        frame_.reset();
    }
}

} // namespace
} // namespace velanu::test
