// The HTML commands on the editor control, offscreen, over real files.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "editor/FileView/ClipboardData.h"
#include "editor/FileView/SearchReplace.h"
#include "editor/HtmlView/HTMLEditor.h"
#include "platform/ScriptedPrompter.h"
#include "tests/editor/TextBuff/LinesFixtures.h"
#include "tests/support/TestFiles.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

#include <filesystem>
#include <functional>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace velanu;
using namespace velanu::test;

namespace {

// Gives each test a new editor and a page in its own temporary directory. Scope is declared after
// Prompts, so it is destroyed before the prompter it is built on, and TearDown destroys the editor
// ahead of them all. Answers are queued in Prompts before the command that asks.
class HTMLEditorTest : public ::testing::Test {
protected:
  void SetUp() override {
    Page = (Dir / "page.htm").string();
    Editor = std::make_unique<THTMLEditor>();
    Editor->SetMetrics(std::make_unique<velanu::testing::TFixedMetrics>(10, 80));
    Editor->resize(500, 300);
    Editor->show();
    QApplication::processEvents();
  }
  void TearDown() override {
    Editor.reset();
  }
  // A new file renamed into place: writing the page in place would wait out the
  // read lease the editor still holds on it from the case before.
  void Open(const std::string& Text) {
    const std::string next = Page + ".next";
    writeFile(next, Text);
    fs::rename(next, Page);
    // The name is the same on each call, so setting it again has to load the new content.
    Editor->SetFileName(Page);
  }
  // Reads the editor's store byte for byte, unsaved changes included.
  std::string Text() {
    TMemoryStream out;
    Editor->GetEditStream()->WriteTo(out, 0, Editor->GetEditStream()->Size());
    return out.DataString();
  }
  // Selects From up to but not including To and puts the caret at To. The caret moves last, and
  // the selection has to survive that move. Equal offsets give an empty selection, used to place a
  // paste.
  void Select(int32_t From, int32_t To) {
    TPoint a, b;
    Editor->PosFromOffset(From, a);
    Editor->PosFromOffset(To, b);
    Editor->SetSelection(a, b, selStream);
    Editor->GotoOffset(To, true);
  }

  TempDir Dir{"htmleditor"};
  std::string Page;
  std::unique_ptr<THTMLEditor> Editor;
  ScriptedPrompter Prompts;
  PrompterScope Scope{Prompts};
};

TEST_F(HTMLEditorTest, RemovingAllTagsAsksFirstAndIsUndoneInOneStep) {
  std::string page;
  // Each line has 4 tags, so the command removes 120 tags that one Undo must bring back.
  for (int i = 0; i < 30; ++i)
    page += "<p><b>item " + std::to_string(i) + "</b></p>\n";
  Open(page);

  Prompts.answer(mrNo);
  Editor->RemoveTags();
  EXPECT_EQ(Text(), page);

  Prompts.answer(mrYes);
  Editor->RemoveTags();
  EXPECT_THAT(Text(), ::testing::Not(::testing::HasSubstr("<")));
  EXPECT_EQ(Editor->GetCaretOffset(), Editor->GetEditStream()->Size());
  EXPECT_EQ(Prompts.texts(), (std::vector<std::string>(2, "No text has been selected. Remove all tags?")));

  Editor->Undo();
  EXPECT_EQ(Text(), page);
  // The next edit is a step of its own.
  Editor->InsertText("x");
  Editor->Undo();
  EXPECT_EQ(Text(), page);
}

TEST_F(HTMLEditorTest, ListOfAnLFSelectionIsOneUndoGroupAndDropsTheSelection) {
  Open("a\none\ntwo\nz\n");
  Editor->SetTagCase(1);
  // Offset 9 is the LF after "two", outside the selection, so it stays behind the CR LF of the
  // closing tag and leaves an empty line.
  Select(2, 9);
  Editor->MakeList(false);
  // Lines are found by their LF; what the command writes ends in CR LF.
  EXPECT_EQ(Text(), "a\n<ul>\r\n<li>one\n<li>two\r\n</ul>\r\n\nz\n");
  EXPECT_FALSE(Editor->State & stSelection);
  EXPECT_EQ(Editor->SelMode, selNone);
  Editor->Undo();
  EXPECT_EQ(Text(), "a\none\ntwo\nz\n");
}

TEST_F(HTMLEditorTest, TagPairWrapsTheSelectionWithTheCaretAfterIt) {
  Open("say hello now");
  Select(4, 9);
  Editor->InsertTags("<B>", "</B>", -2);
  EXPECT_EQ(Text(), "say <B>hello</B> now");
  // 4 before the selection, 3 for the opening tag, 5 for the word and 4 for the closing tag. The
  // offset of -2 has no effect when text is selected.
  EXPECT_EQ(Editor->GetCaretOffset(), 16);
  EXPECT_FALSE(Editor->State & stSelection);
  Editor->Undo();
  EXPECT_EQ(Text(), "say hello now");
}

TEST_F(HTMLEditorTest, BodyTagIsReplacedInPlaceAndTheCaretStays) {
  Open("<html>\r\n<body text=x>\r\nhi\r\n</body>");
  // Offset 3 lies ahead of the body tag at 8, so the change in length must not move the caret.
  Editor->GotoOffset(3, true);
  EXPECT_EQ(Editor->GetBodyTag(), "<body text=x>");
  Editor->SetBodyTag("<BODY TEXT=\"#000000\">");
  EXPECT_EQ(Text(), "<html>\r\n<BODY TEXT=\"#000000\">\r\nhi\r\n</body>");
  EXPECT_EQ(Editor->GetCaretOffset(), 3);
  Editor->Undo();
  EXPECT_EQ(Text(), "<html>\r\n<body text=x>\r\nhi\r\n</body>");
}

TEST_F(HTMLEditorTest, MissingBodyTagGoesInWithItsClosingTagInTheStyle) {
  // Style decides the case of the closing tag only; the opening tag goes in as given. Its 16
  // characters put the caret at 4 + 16 = 20. With "b" selected, that character and the closing tag
  // come before the caret too: 20 + 1 + 7 = 28.
  struct Case {
    int Style;
    bool Selected;
    const char* Expected;
    int32_t Caret;
  } cases[] = {
      {0, false, "<p>a<BODY bgcolor=x></BODY>bc", 20},
      {1, false, "<p>a<BODY bgcolor=x></body>bc", 20},
      {2, false, "<p>a<BODY bgcolor=x></BODY>bc", 20},
      {1, true, "<p>a<BODY bgcolor=x>b</body>c", 28},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.Style << (c.Selected ? " selected" : ""));
    Open("<p>abc");
    Editor->SetTagCase(c.Style);
    if (c.Selected)
      Select(4, 5);
    else
      Editor->GotoOffset(4, true);
    EXPECT_EQ(Editor->GetBodyTag(), "");
    Editor->SetBodyTag("<BODY bgcolor=x>");
    EXPECT_EQ(Text(), c.Expected);
    EXPECT_EQ(Editor->GetCaretOffset(), c.Caret);
    EXPECT_EQ(Editor->GetBodyTag(), "<BODY bgcolor=x>");
    Editor->Undo();
    EXPECT_EQ(Text(), "<p>abc");
  }
}

TEST_F(HTMLEditorTest, DefinitionListOfASelectionLeavesALineBreakToSearchFor) {
  Open("term\ndefinition\n");
  Select(0, 15);
  Editor->DefinitionList();
  EXPECT_EQ(Text(), "<DL><DT>term\n<DD>definition\r\n</DL>\n");
  // The command leaves CR LF as the search text even in a document with LF line ends.
  EXPECT_EQ(Editor->SearchText, "\r\n");
  EXPECT_TRUE(Editor->State & stSearchText);
  EXPECT_EQ(Editor->GetCaretOffset(), 34);
}

TEST_F(HTMLEditorTest, TitleAndTheNextTagAreFoundWithoutLosingTheSelection) {
  Open("<head><title>Home</title></head>\r\n<body>");
  Select(1, 4);
  EXPECT_EQ(Editor->GetTitle(), "Home");
  EXPECT_EQ(Editor->SelMode, selStream);
  EXPECT_EQ(Editor->SelStartOffset, 1);

  Editor->GotoOffset(2, true);
  std::string tag;
  // The search starts at the caret, inside the head tag, and finds the tag after it. The returned
  // text stops before the closing bracket, while the selection from 6 to 13 includes it.
  ASSERT_TRUE(Editor->GetTagAtCaret(tag));
  EXPECT_EQ(tag, "<title");
  EXPECT_EQ(Editor->SelStartOffset, 6);
  EXPECT_EQ(Editor->SelEndOffset, 13);
  EXPECT_EQ(Editor->GetCaretOffset(), 13);
  Editor->GotoOffset(Editor->GetEditStream()->Size(), true);
  EXPECT_FALSE(Editor->GetTagAtCaret(tag));
}

TEST_F(HTMLEditorTest, InsertedFileGoesToTheCaretAndIsUndoneInOneStep) {
  Open("ab");
  std::string bytes;
  // The bytes run through all 256 values, NUL and lone CR and LF among them, so a conversion of
  // the text on its way in would show.
  for (int i = 0; i < 20000; ++i)
    bytes += static_cast<char>(i % 256);
  writeFile(Dir / "part.htm", bytes);
  Editor->GotoOffset(1, true);
  Editor->InsertFile((Dir / "part.htm").string());
  EXPECT_EQ(Text(), "a" + bytes + "b");
  EXPECT_EQ(Editor->GetCaretOffset(), 20001);
  Editor->Undo();
  EXPECT_EQ(Text(), "ab");
  EXPECT_THROW(Editor->InsertFile((Dir / "missing").string()), EFOpenError);
  EXPECT_EQ(Text(), "ab");
}

TEST_F(HTMLEditorTest, NoCommandLetsTheTextGrowTo2GiB) {
  // A sparse file 8 bytes short of 2 GiB: every command that would pass the
  // limit is refused with the error and changes nothing, selection included.
  const std::string head = "<P>one</P> <P>two</P>";
  writeFile(Page, head);
  const int32_t size = 0x7FFFFFFF - 8;
  // The added length reads back as zero bytes. It has to be there before the editor loads the
  // page.
  ASSERT_EQ(::truncate(Page.c_str(), size), 0);
  const std::string block(4096, 'x');
  writeFile(Dir / "part.htm", block);
  // Wrapped, so that the first screen does not lay out a 2 GiB line.
  Editor->SetWrapMode(opWrapScreenWidth);
  Editor->SetFileName(Page);
  // Each command needs more than the 8 bytes left: the tag pair adds 17, the single replacement 18
  // - 3 = 15 and the last one 12 - 3 = 9.
  const std::function<void()> commands[] = {
      [&] { Editor->InsertText(block); },
      [&] { Editor->SetSelText(block); },
      [&] {
        QGuiApplication::clipboard()->setText(QString::fromLatin1(block.c_str()));
        Editor->PasteFromClipboard();
      },
      [&] { Editor->InsertTags("<STRONG>", "</STRONG>", 0); },
      [&] { Editor->InsertFile((Dir / "part.htm").string()); },
      [&] { Editor->FindReplace(nullptr, "one", "one, two and three", uint16_t(frDown) | uint16_t(frReplace)); },
      // Upwards from the selection, so only its start is searched.
      [&] { Editor->FindReplace(nullptr, "<P>", "<P class=xy>", frReplaceAll); },
  };
  int n = 0;
  for (const auto& command : commands) {
    SCOPED_TRACE(n++);
    // Selected anew for each command and still expected afterwards: a command that deleted the
    // selection before it checked the room would fail here.
    Select(3, 6);
    try {
      command();
      ADD_FAILURE() << "done";
    } catch (const EMaxText& e) {
      EXPECT_EQ(std::string(e.what()), "Text too large: a text cannot grow to 2 GiB or more");
    }
    EXPECT_EQ(Editor->GetTextSize(), size);
    EXPECT_FALSE(Editor->State & stModified);
    std::string start;
    // Only the start is read, since the whole text would take nearly 2 GiB of memory.
    Editor->GetBuffer()->GetText(0, int32_t(head.size()), start);
    EXPECT_EQ(start, head);
    EXPECT_EQ(Editor->GetSelectionText(), "one");
  }
  // What fits goes in.
  Select(3, 6);
  Editor->SetSelText("one, two");
  EXPECT_EQ(Editor->GetTextSize(), size + 5);
}

TEST_F(HTMLEditorTest, CommandsOfSeveralStepsNearTheLimitGoInWholeOrNotAtAll) {
  // A sparse file 12 bytes short of the largest text: a command that adds
  // more in several inserts (a delete first, padding, rows) is refused
  // before its first change, not after two of them.
  const std::string head = "<BODY BGCOLOR=red>\r\none\r\ntwo\r\nthree\r\nfour\r\n";
  writeFile(Page, head);
  const int32_t size = 0x7FFFFFFF - 12;
  ASSERT_EQ(::truncate(Page.c_str(), size), 0);
  Editor->SetWrapMode(opWrapScreenWidth);
  // The body tag and its CR LF take 20 bytes. In the cases below, 18 is the end of that first line
  // and 28 the end of the line "two".
  const int32_t lines = 20, linesEnd = int32_t(head.size());  // "one" .. "four\r\n"
  auto columnBlock = [&] {  // columns 0 to 3 of "one" .. "four"
    Select(lines, lines + 3);
    TPoint a, b;
    Editor->PosFromOffset(lines, a);
    Editor->PosFromOffset(lines + 3, b);
    b.Y += 3;
    Editor->SetSelection(a, b, selColumn);
  };
  struct Case {
    const char* Name;
    std::function<void()> Command;
  } cases[] = {
      {"unordered list", [&] { Select(lines, linesEnd); Editor->MakeList(false); }},
      {"ordered list", [&] { Select(lines, linesEnd); Editor->MakeList(true); }},
      {"definition list", [&] { Select(lines, linesEnd); Editor->DefinitionList(); }},
      {"body tag", [&] { Editor->SetBodyTag("<BODY BGCOLOR=\"#FF0000\" TEXT=\"#00FF00\">"); }},
      // The padding fits, the copy after it does not.
      {"stream block copied beyond a line end", [&] { Select(lines, linesEnd); Editor->DropStream(28, 5, true); }},
      {"column block copied", [&] { columnBlock(); Editor->DropColumn(18, 0, true); }},
      {"column block moved to padded rows", [&] { columnBlock(); Editor->DropColumn(18, 0, false); }},
      {"column pasted", [&] {
         // Three rows of XY are 6 bytes and would fit; padding the short lines out to the column
         // of the caret is what passes the limit.
         PutColumnOnClipboard("XY\r\nXY\r\nXY\r\n");
         Select(18, 18);
         Editor->PasteFromClipboard();
       }},
      {"column block replaced by a wider one", [&] {
         // Four rows grow from 3 to 8 characters, which is 20 bytes more with 12 left.
         PutColumnOnClipboard("12345678\r\n12345678\r\n12345678\r\n12345678\r\n");
         columnBlock();
         Editor->PasteFromClipboard();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Loading the page again gives each case a new start, with no undo steps from the one before.
    Editor->SetFileName(Page);
    try {
      c.Command();
      ADD_FAILURE() << "done";
    } catch (const EMaxText& e) {
      EXPECT_EQ(std::string(e.what()), "Text too large: a text cannot grow to 2 GiB or more");
    }
    EXPECT_EQ(Editor->GetTextSize(), size);
    EXPECT_FALSE(Editor->State & stModified);
    // A command refused halfway could leave a step in the undo list, or an open group that later
    // edits would join.
    EXPECT_EQ(Editor->GetEditStream()->UndoCount(), 0);
    EXPECT_FALSE(Editor->GroupUndo);
    std::string start;
    // The 8 zero bytes after the head would show a row or padding added at its end.
    Editor->GetBuffer()->GetText(0, int32_t(head.size()) + 8, start);
    EXPECT_EQ(start, head + std::string(8, '\0'));
  }
  // What fits goes in whole.
  Editor->SetFileName(Page);
  PutColumnOnClipboard("XY\r\nXY\r\n");
  // Offset 23 is the end of "one", and "two" is as long, so no padding is needed and the text
  // grows by 4.
  Select(lines + 3, lines + 3);
  Editor->PasteFromClipboard();
  std::string start;
  Editor->GetBuffer()->GetText(0, 39, start);
  EXPECT_EQ(start, "<BODY BGCOLOR=red>\r\noneXY\r\ntwoXY\r\nthree");
  EXPECT_EQ(Editor->GetTextSize(), size + 4);
}

TEST_F(HTMLEditorTest, ProtectedTextRefusesACommandAndLeavesNoOpenGroup) {
  Open("one\r\ntwo\r\n");
  Editor->SetReadOnly(true);
  Select(0, 8);
  EXPECT_THROW(Editor->MakeList(true), EWriteProtectError);
  EXPECT_EQ(Text(), "one\r\ntwo\r\n");
  Editor->SetReadOnly(false);
  // With a group left open by the refused command, Undo would take back both inserts; it has to
  // take back "y" alone.
  Editor->GotoOffset(0, true);
  Editor->InsertText("x");
  Editor->GotoOffset(Editor->GetEditStream()->Size(), true);
  Editor->InsertText("y");
  Editor->Undo();
  EXPECT_EQ(Text(), "xone\r\ntwo\r\n");
}

// A window hosting the editor opens a real file, takes typed keys and
// saves safely.
TEST_F(HTMLEditorTest, WindowEditsAndSavesARealFile) {
  Open("<p>text</p>\r\n");
  Editor->setFocus();
  Editor->GotoOffset(3, true);
  QTest::keyClicks(Editor.get(), "new ");
  QApplication::processEvents();
  EXPECT_EQ(Text(), "<p>new text</p>\r\n");
  EXPECT_TRUE(Editor->State & stModified);

  Editor->SaveFile();

  EXPECT_EQ(readFile(Page), "<p>new text</p>\r\n");
  // Saving keeps the content from before the edit under the .BAK name, clears the modified flag
  // and leaves the caret at 3 + 4 = 7.
  EXPECT_EQ(readFile(Dir / "page.BAK"), "<p>text</p>\r\n");
  EXPECT_FALSE(Editor->State & stModified);
  EXPECT_EQ(Editor->GetCaretOffset(), 7);
}

} // namespace
