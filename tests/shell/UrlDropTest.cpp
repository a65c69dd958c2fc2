/*
 * Checks how shortcut files dropped on an edit window become links in its text. Two tests call the
 * parts directly: one reads an address out of a shortcut file, the other builds the opening and
 * closing tags for an address. The rest go through open() and drop(), which send real Qt drag
 * events to the editor and then compare the text buffer and the messages shown. The files lie on
 * disk before a drop names them, except where a missing one is the point.
 */
#include "ShellFixture.h"

#include "shell/MDIEdit.h"
#include "shell/UrlDrop.h"
#include "editor/HtmlView/HTMLEditor.h"
#include "tags/Tags.h"
#include "model/Prodata.h"
#include "tests/support/Watchdog.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace velanu::test {
namespace {

class UrlDropTest : public ShellTest {
protected:
    TEditForm* open(const std::string& name, const std::string& bytes)
    {
        put(name, bytes);
        // The frame starts with the first window, so a second open() in the same test adds a child
        // to that frame and leaves the case style as the test last set it.
        if (!frame_) {
            start();
            // Cleared so that later checks on the prompts see what the test itself caused.
            prompts_.clear();   // the first start's wizard answers
            frame_->Tags->SetCaseStyle(0);
        }
        EXPECT_TRUE(frame_->OpenFileChild(file(name), 0));
        settle();
        // Relies on Children() listing the newest window last.
        return frame_->Children().back();
    }
    void drop(TEditForm* c, const std::vector<std::string>& names)
    {
        QList<QUrl> urls;
        // Addresses as a file manager gives them: every byte of the name kept.
        for (const std::string& n : names)
            urls << QUrl::fromEncoded(QByteArray::fromStdString(LocalFileUrl(file(n))));
        QMimeData data;
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // Sent where the mouse is: the editor's text area, which passes
        // drops on to its window.
        QWidget* target = c->Editor->viewport();
        // sendEvent returns after the event is handled, so the event and the mime data can live on
        // this stack frame. The enter event goes first, as in a real drag.
        QApplication::sendEvent(target, &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent ev(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &ev);
        settle();
    }
    static std::string textOf(TEditForm* c)
    {
        TLinesBuffer* b = c->Editor->GetBuffer();
        std::string all;
        b->GetText(0, b->Size(), all);
        return all;
    }
};

TEST_F(UrlDropTest, ShortcutFilesAreReadByTheirUrlKey)
{
    start();
    struct Case { const char* bytes; const char* address; };
    // BASEURL must not pass for URL, section and key match in any case, blanks around key and
    // value are dropped, and text after the byte 1A is ignored. A URL outside the InternetShortcut
    // section gives an empty address.
    const Case cases[] = {
        {"[InternetShortcut]\r\nURL=http://example.org/a\r\n", "http://example.org/a"},
        {"[InternetShortcut]\nURL=http://example.org/lf\n", "http://example.org/lf"},
        {"[InternetShortcut]\r\nURL=http://example.org/noend", "http://example.org/noend"},
        {"[DEFAULT]\r\nBASEURL=http://base.example/\r\n[InternetShortcut]\r\nURL=http://x.example/\r\n"
         "IDList=\r\nHotKey=0\r\n",
         "http://x.example/"},
        {"[internetshortcut]\r\n url = http://spaced.example/ \r\n", "http://spaced.example/"},
        {"[InternetShortcut]\r\nURL=http://z.example/\r\n\x1A" "garbage", "http://z.example/"},
        {"", ""},
        {"[InternetShortcut]\r\n", ""},
        {"[Other]\r\nURL=http://elsewhere.example/\r\n", ""},
        {"\x01\x02\xff binary", ""},
    };
    int n = 0;
    for (const Case& k : cases) {
        const std::string name = "s" + std::to_string(n++) + ".url";
        put(name, k.bytes);
        EXPECT_EQ(ReadInternetShortcut(file(name)), k.address) << k.bytes;
    }
    put("link.desktop", "[Desktop Entry]\nType=Link\nName=Ex\nURL=https://example.org/d\n");
    EXPECT_EQ(ReadInternetShortcut(file("link.desktop")), "https://example.org/d");
    // The URL line is there to show that Type decides: an Application entry gives no address even
    // when it has one.
    put("app.desktop", "[Desktop Entry]\nType=Application\nExec=true\nURL=http://no.example/\n");
    EXPECT_EQ(ReadInternetShortcut(file("app.desktop")), "");
    // A file that can't be opened throws, while a readable one without an address gives an empty
    // string, so callers can tell the two apart.
    EXPECT_THROW(ReadInternetShortcut(file("missing.url")), std::runtime_error);
}

TEST_F(UrlDropTest, TagsFollowTheCaseStyleAndKeepTheAddressOneValue)
{
    struct Case { int style; const char* address; const char* open; const char* close; };
    // Style 0 writes tag and attribute in capitals, 1 both in small letters, 2 the tag in capitals
    // and the attribute in small letters. A quote in the address becomes %22, since a bare one
    // would end the HREF value early.
    const Case cases[] = {
        {0, "http://a.example/", "<A HREF=\"http://a.example/\">", "</A>"},
        {1, "http://a.example/", "<a href=\"http://a.example/\">", "</a>"},
        {2, "http://a.example/", "<A href=\"http://a.example/\">", "</A>"},
        {0, "http://q.example/?x=\"><script>", "<A HREF=\"http://q.example/?x=%22><script>\">", "</A>"},
        {0, "", "<A HREF=\"\">", "</A>"},
    };
    for (const Case& k : cases) {
        std::string open, close;
        ShortcutTags(k.address, k.style, open, close);
        EXPECT_EQ(open, k.open);
        EXPECT_EQ(close, k.close);
    }
}

TEST_F(UrlDropTest, ADroppedShortcutBecomesALinkAtTheCaretOrAroundTheBlock)
{
    put("ex.url", "[InternetShortcut]\r\nURL=http://example.org/\r\n");
    TEditForm* c = open("page.htm", "<P>hello</P>");
    // Column 3 is just behind the three characters of <P>, so the link must land before "hello".
    c->Editor->GotoColumn(3);
    drop(c, {"ex.url"});
    EXPECT_EQ(textOf(c), "<P><A HREF=\"http://example.org/\"></A>hello</P>");
    // Typed text lands between the tags, which shows that the drop leaves the caret there.
    c->InsertText("here");
    EXPECT_EQ(textOf(c), "<P><A HREF=\"http://example.org/\">here</A>hello</P>");
    EXPECT_TRUE(prompts_.shown().empty());
    // The drop changes the buffer; the file on disk stays as it was.
    EXPECT_EQ(read("page.htm"), "<P>hello</P>");

    TEditForm* d = open("other.htm", "word");
    frame_->Tags->SetCaseStyle(1);
    d->EditBlock(6);   // select all
    drop(d, {"ex.url"});
    EXPECT_EQ(textOf(d), "<a href=\"http://example.org/\">word</a>");
}

TEST_F(UrlDropTest, OtherFilesAreRefusedAndTheRestOfTheDropStillCounts)
{
    put("ex.URL", "[InternetShortcut]\r\nURL=http://example.org/\r\n");
    put("notes.htm", "<P>x</P>");
    put("app.desktop", "[Desktop Entry]\nType=Application\nExec=true\n");
    put("link.desktop", "[Desktop Entry]\nType=Link\nURL=http://d.example/\n");
    TEditForm* c = open("page.htm", "");
    drop(c, {"notes.htm", "app.desktop", "ex.URL", "missing.url", "link.desktop"});
    // The second link sits inside the first because the caret waits between the first pair of tags
    // when the next file is handled.
    EXPECT_EQ(textOf(c),
              "<A HREF=\"http://example.org/\"><A HREF=\"http://d.example/\"></A></A>");
    const std::string refused =
        "Sorry, only an URL will be accepted.Use File| Open Project File for dropping other files.";
    // Messages come in drop order: notes.htm and app.desktop are refused with the same text, then
    // missing.url is reported by name as an error.
    const std::vector<std::string> shown = messages();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0], refused);
    EXPECT_EQ(shown[1], refused);
    EXPECT_NE(shown[2].find(file("missing.url")), std::string::npos);
    EXPECT_EQ(prompts_.shown()[2].type, mtError);
    EXPECT_EQ(read("notes.htm"), "<P>x</P>");
}

TEST_F(UrlDropTest, OnlyRegularFilesAreReadWhateverTheirName)
{
    // E9 alone is not valid UTF-8, so this name and address survive only if their bytes are passed
    // on without conversion.
    put("caf\xE9 list.url", "[InternetShortcut]\r\nURL=http://example.org/caf\xE9\r\n");
    TEditForm* c = open("page.htm", "");
    // Opening a fifo for reading normally waits for a writer, and none comes here, so the file
    // type has to be checked before the open.
    makeFifo(file("pipe.url"));
    std::filesystem::create_directory(file("folder.url"));
    Watchdog watchdog(20);
    drop(c, {"pipe.url", "folder.url", "caf\xE9 list.url"});
    EXPECT_EQ(textOf(c), "<A HREF=\"http://example.org/caf\xE9\"></A>");
    // Comparing the whole list also proves that the good shortcut, dropped last, adds no message.
    EXPECT_EQ(messages(),
              (std::vector<std::string>{
                  "Cannot read " + file("pipe.url") + ": it is not a regular file.",
                  "Cannot read " + file("folder.url") + ": it is not a regular file."}));
}

TEST_F(UrlDropTest, DragsWithoutLocalFilesAreNotTaken)
{
    TEditForm* c = open("page.htm", "x");
    QMimeData data;
    data.setText("plain text");
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Cleared first, so that an accepted event afterwards could only come from a handler.
    enter.setAccepted(false);
    QApplication::sendEvent(c, &enter);
    EXPECT_FALSE(enter.isAccepted());
    EXPECT_EQ(textOf(c), "x");
}

} // namespace
} // namespace velanu::test
