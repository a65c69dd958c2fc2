// Editing commands on the editable text store, offscreen, with every
// character 10 pixels wide.
#include <gtest/gtest.h>

#include "editor/FileView/BigEditor.h"
#include "platform/qt/Beep.h"
#include "tests/editor/TextBuff/LinesFixtures.h"

#include <QApplication>
#include <QTest>

namespace velanu::testing {
namespace {

// Each test calls Open to build a new editor over a text held in memory, places the caret or a
// selection, runs commands or key presses, and then compares the stored bytes from Text() and the
// caret's byte offset. Beeps sums the beeps of the whole test and is not reset by Open, so a test
// that opens several texts checks a running total.
class BigEditorTest : public ::testing::Test {
protected:
  // Metrics and wrapping are set before the buffer is attached, and pending events are processed
  // before returning, so a test starts with a shown, sized editor. Calling it again replaces the
  // editor, which drops the earlier undo steps, insert mode and read-only state.
  void Open(const std::string& Text, TWrapModes Wrap = opNone, int32_t WrapChars = 0) {
    Ed = std::make_unique<TBigEditor>();
    Ed->SetMetrics(std::make_unique<TFixedMetrics>(10, 80));
    Ed->WrapMode = Wrap;
    Ed->MaxLineLength = WrapChars;
    auto text = std::make_unique<TEditStream>(64);
    text->SetStream(std::make_unique<TMemoryStream>(Text));
    Ed->SetBuffer(std::move(text));
    Ed->resize(400, 200);
    Ed->show();
    QApplication::processEvents();
  }
  // The listener captures this, so TearDown has to put the previous one back before the fixture is
  // destroyed; a later beep would otherwise call into a dead object.
  void SetUp() override { OldBeep = SetBeepListener([this](unsigned) { ++Beeps; }); }
  void TearDown() override { SetBeepListener(OldBeep); }
  std::string Text() {
    TMemoryStream out;
    Ed->GetBuffer()->WriteTo(out, 0, Ed->GetBuffer()->Size());
    return out.DataString();
  }
  int32_t Caret() { return Ed->GetCaretOffset(); }
  // Takes byte offsets and turns them into points, because SetSelection works on points. The caret
  // is moved to To first and the selection is laid down last, so the move cannot disturb it.
  void Select(int32_t From, int32_t To, TSelModes Mode = selStream) {
    TPoint a, b;
    Ed->PosFromOffset(From, a);
    Ed->PosFromOffset(To, b);
    Ed->GotoOffset(To, false);
    Ed->SelMode = selNone;
    Ed->SetSelection(a, b, Mode);
  }

  // Null until Open is called.
  std::unique_ptr<TBigEditor> Ed;
  int Beeps = 0;
  TBeepListener OldBeep;
};

TEST_F(BigEditorTest, TypesInInsertAndOverwriteMode) {
  struct {
    const char* Text;
    int32_t At;
    bool Insert;
    const char* Expected;
    int32_t Caret;
  } cases[] = {
      {"abcd", 2, true, "abXcd", 3},
      {"abcd", 2, false, "abXd", 3},
      {"ab\r\ncd", 2, false, "abX\r\ncd", 3},  // never over a line break
      {"ab\ncd", 2, false, "abX\ncd", 3},
      {"ab\rcd", 2, false, "abXcd", 3},        // a lone CR is a character
      {"ab\fcd", 2, false, "abXcd", 3},        // so is a form feed
      {"ab", 2, false, "abX", 3},              // appends at the end
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    Open(c.Text);
    // This has to follow Open, since the mode belongs to the editor that Open has just created.
    Ed->SetInsertOn(c.Insert);
    Ed->GotoOffset(c.At, false);
    Ed->TypeChar('X');
    EXPECT_EQ(Text(), c.Expected);
    EXPECT_EQ(Caret(), c.Caret);
  }
}

// In overwrite mode the typed character must not also take the one after the selection: "abc"
// gives way to X and "d" stays, where a further overwrite would leave "Xef".
TEST_F(BigEditorTest, TypingOverASelectionReplacesOnlyTheSelection) {
  for (bool insert : {true, false}) {
    Open("abcdef");
    Ed->SetInsertOn(insert);
    Select(0, 3);
    Ed->TypeChar('X');
    EXPECT_EQ(Text(), "Xdef") << insert;
    EXPECT_EQ(Caret(), 1);
  }
}

TEST_F(BigEditorTest, TypingBeyondALineEndPadsWithSpaces) {
  Open("ab\ncdefghij");
  // The point is in pixels: x 50 is column 5, while "ab" ends at column 2. Typing therefore adds
  // three spaces first, X lands at offset 5 and the caret at 6. Merely moving there stores
  // nothing.
  Ed->MoveCaretToPoint(TPoint{50, 0});
  Ed->TypeChar('X');
  EXPECT_EQ(Text(), "ab   X\ncdefghij");
  EXPECT_EQ(Caret(), 6);
}

// After "world", Backspace leaves "worl", Left steps before the "l" and Delete removes it, giving
// "wor". Insert then switches to overwriting, so "W" typed at the line start replaces the "w"
// instead of pushing it along.
TEST_F(BigEditorTest, KeysTypeAndEditThroughTheKeyTable) {
  Open("");
  QTest::keyClicks(Ed.get(), "hello");
  QTest::keyClick(Ed.get(), Qt::Key_Return);
  QTest::keyClicks(Ed.get(), "world");
  QTest::keyClick(Ed.get(), Qt::Key_Backspace);
  QTest::keyClick(Ed.get(), Qt::Key_Left);
  QTest::keyClick(Ed.get(), Qt::Key_Delete);
  EXPECT_EQ(Text(), "hello\r\nwor");
  EXPECT_EQ(Ed->CaretLine, 1);
  EXPECT_EQ(Ed->LastLine, 1);
  QTest::keyClick(Ed.get(), Qt::Key_Insert);
  EXPECT_FALSE(Ed->GetInsertOn());
  QTest::keyClick(Ed.get(), Qt::Key_Home);
  QTest::keyClicks(Ed.get(), "W");
  EXPECT_EQ(Text(), "hello\r\nWor");
}

// Every editing key of the default table, pressed as the user presses it.
TEST_F(BigEditorTest, EditingKeysOfTheDefaultTable) {
  using KeySequence = std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>>;
  const Qt::KeyboardModifiers none = Qt::NoModifier, ctrl = Qt::ControlModifier,
                              shift = Qt::ShiftModifier, alt = Qt::AltModifier;
  const struct {
    const char* Name;
    const char* Text;
    int32_t From, To;  // a selection when they differ, else the caret
    // Pressed in order on the same editor, so a two-key command such as Ctrl+Q, D takes two
    // entries.
    KeySequence Keys;
    const char* Expected;
    // A byte offset after the last key, with CR LF counting as two. Cutting "one " and pasting it
    // after "two" gives 3 + 4 = 7.
    int32_t Caret;
  } cases[] = {
      {"17 Backspace", "ab\r\ncd", 4, 4, {{Qt::Key_Backspace, none}}, "abcd", 2},
      {"18 Insert, then typing overwrites", "abcd", 1, 1, {{Qt::Key_Insert, none}, {Qt::Key_X, none}},
       "axcd", 2},
      {"19 Enter", "abcd", 2, 2, {{Qt::Key_Return, none}}, "ab\r\ncd", 4},
      {"20 Ctrl+Y", "one\r\ntwo\r\nthree", 6, 6, {{Qt::Key_Y, ctrl}}, "one\r\nthree", 5},
      {"21 Delete", "ab\r\ncd", 2, 2, {{Qt::Key_Delete, none}}, "abcd", 2},
      {"22 Ctrl+T", "alpha beta gamma", 8, 8, {{Qt::Key_T, ctrl}}, "alpha  gamma", 6},
      {"23 Ctrl+X", "one two", 0, 4, {{Qt::Key_X, ctrl}}, "two", 0},
      {"24 Shift+Delete", "one two", 0, 4, {{Qt::Key_Delete, shift}}, "two", 0},
      {"23, 25 Ctrl+X, Ctrl+V elsewhere", "one two", 0, 4,
       {{Qt::Key_X, ctrl}, {Qt::Key_End, none}, {Qt::Key_V, ctrl}}, "twoone ", 7},
      {"24, 26 Shift+Delete, Shift+Insert", "one two", 0, 4,
       {{Qt::Key_Delete, shift}, {Qt::Key_End, none}, {Qt::Key_Insert, shift}}, "twoone ", 7},
      {"27 Ctrl+Q, D", "abc def\r\nx", 3, 3, {{Qt::Key_Q, ctrl}, {Qt::Key_D, none}}, "abc\r\nx", 3},
      {"28 Ctrl+Q, S", "abc def\r\nx", 3, 3, {{Qt::Key_Q, ctrl}, {Qt::Key_S, none}}, " def\r\nx", 0},
      {"29 Alt+Backspace", "abc", 3, 3, {{Qt::Key_X, none}, {Qt::Key_Backspace, alt}}, "abc", 3},
      {"30 Ctrl+R", "abc", 3, 3,
       {{Qt::Key_X, none}, {Qt::Key_Backspace, alt}, {Qt::Key_R, ctrl}}, "abcx", 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Open(c.Text);
    Ed->setFocus();
    // Equal ends place only the caret, so that Backspace and Delete act on one character or line
    // break and not on a selection.
    if (c.From != c.To)
      Select(c.From, c.To);
    else
      Ed->GotoOffset(c.From, false);
    for (const auto& [key, mods] : c.Keys)
      QTest::keyClick(Ed.get(), key, mods);
    EXPECT_EQ(Text(), c.Expected);
    EXPECT_EQ(Caret(), c.Caret);
  }
  // Covers all rows at once, because the count runs on through every Open.
  EXPECT_EQ(Beeps, 0);
}

// Overwriting does not apply to a line break: "c" is not replaced but moves down with "d", and the
// caret stands before it.
TEST_F(BigEditorTest, NewLineInOverwriteModeKeepsTheRestOfTheLine) {
  Open("abcd");
  Ed->SetInsertOn(false);
  Ed->GotoOffset(2, false);
  Ed->NewLine();
  EXPECT_EQ(Text(), "ab\r\ncd");
  EXPECT_EQ(Ed->CaretLine, 1);
  EXPECT_EQ(Ed->CaretCol, 0);
  EXPECT_EQ(Ed->LastLine, 1);
}

// CR LF goes as one unit, which takes the caret from offset 4 to 2.
TEST_F(BigEditorTest, BackSpace) {
  Open("ab\r\ncd");
  Ed->GotoOffset(4, false);
  Ed->BackSpace();
  EXPECT_EQ(Text(), "abcd");
  EXPECT_EQ(Caret(), 2);
  Ed->Undo();
  EXPECT_EQ(Text(), "ab\r\ncd");
  EXPECT_EQ(Caret(), 4); // after the restored characters

  Ed->GotoOffset(0, false);
  Ed->BackSpace();
  EXPECT_EQ(Beeps, 1);
  EXPECT_EQ(Text(), "ab\r\ncd");

  // On the continuation row of a wrapped line: the row above loses its last.
  Open("abcdef", opAbsoluteWrap, 3);
  // Wrapping at three characters shows "abc" and "def" as two lines with no break stored between
  // them, so BackSpace has no break to remove and takes the "c".
  ASSERT_EQ(Ed->LastLine, 1);
  Ed->GotoLine(1);
  Ed->GotoColumn(0);
  Ed->BackSpace();
  EXPECT_EQ(Text(), "abdef");

  // At the start of the line after a form feed the page break goes, not
  // the line's own first character; a line break at the text's start goes
  // without a beep.
  for (const auto& [text, line, expected] :
       {std::tuple{"ab\fcd", 2, "abcd"}, std::tuple{"\ncd", 1, "cd"}, std::tuple{"ab\n\fcd", 2, "ab\ncd"}}) {
    SCOPED_TRACE(text);
    Open(text);
    // The line to go to depends on the break before "cd": 2 where a form feed precedes it, 1 after
    // the single line feed.
    Ed->GotoLine(line);
    Ed->GotoColumn(0);
    Ed->BackSpace();
    EXPECT_EQ(Text(), expected);
  }
  EXPECT_EQ(Beeps, 1);
}

// One call removes a whole line break, be it CR LF, a lone CR or a lone LF, and the caret stays
// where it was.
TEST_F(BigEditorTest, DeleteChar) {
  struct {
    const char* Text;
    int32_t At;
    const char* Expected;
  } cases[] = {{"ab\r\ncd", 2, "abcd"}, {"ab\rcd", 2, "abcd"}, {"ab\ncd", 2, "abcd"},
               {"abcd", 1, "acd"},      {"ab", 2, "ab"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    Open(c.Text);
    Ed->GotoOffset(c.At, false);
    Ed->DeleteChar();
    EXPECT_EQ(Text(), c.Expected);
    EXPECT_EQ(Caret(), c.At);
  }
  EXPECT_EQ(Beeps, 1); // at the end of the text
}

TEST_F(BigEditorTest, DeleteLinesAndWords) {
  Open("one\r\ntwo\r\nthree");
  Ed->GotoOffset(6, false);
  Ed->DeleteLine();
  EXPECT_EQ(Text(), "one\r\nthree");
  Ed->GotoOffset(7, false);
  Ed->DeleteLine(); // the last line: it stays, empty
  EXPECT_EQ(Text(), "one\r\n");
  EXPECT_EQ(Ed->CaretLine, 1);

  Open("alpha beta gamma");
  Ed->GotoOffset(8, false);
  Ed->DeleteWord(); // the whole word, not only its rest
  EXPECT_EQ(Text(), "alpha  gamma");
  // Offset 5 is the space right after "alpha". Touching the end of a word is not enough for
  // DeleteWord, so it beeps.
  Ed->GotoOffset(5, false);
  Ed->DeleteWord();
  EXPECT_EQ(Beeps, 1);

  Open("abc def ghi");
  Ed->GotoOffset(5, false);
  Ed->DeleteToLineEnd();
  EXPECT_EQ(Text(), "abc d");
  Ed->GotoOffset(2, false);
  Ed->DeleteToLineStart();
  EXPECT_EQ(Text(), "c d");
}

TEST_F(BigEditorTest, ChangeCaseCyclesAndUndoesInOneStep) {
  Open("hello world");
  const char* cycle[] = {"Hello World", "HELLO WORLD", "hello world"};
  for (const char* expected : cycle) {
    // Selected afresh for each round, so every step covers both words whatever the previous one
    // did to the selection.
    Select(0, 11);
    Ed->ChangeCase();
    EXPECT_EQ(Text(), expected);
  }
  Ed->Undo();
  EXPECT_EQ(Text(), "HELLO WORLD");
  Ed->Undo();
  EXPECT_EQ(Text(), "Hello World");
  // Only the selected words: a selection that starts after "hello".
  Open("hello world");
  Select(5, 11);
  Ed->ChangeCase();
  EXPECT_EQ(Text(), "hello World");
  // Accented letters change too; a leading digit beeps.
  Open("\xE9t\xE9 2nd");
  // With no selection the word around the caret changes, from its first letter and not from the
  // caret: byte E9 at offset 0 becomes C9.
  Ed->GotoOffset(1, false);
  Ed->ChangeCase();
  EXPECT_EQ(Text(), "\xC9t\xE9 2nd");
  Select(4, 7);
  Ed->ChangeCase();
  EXPECT_EQ(Beeps, 1);
  EXPECT_EQ(Text(), "\xC9t\xE9 2nd");
}

// Columns 1 to 4 of three lines are deleted, and the short "ab" loses only its "b". The three
// removals form one undo group, which must be closed afterwards, or the X typed next would join it
// and the first Undo would bring the block back too.
TEST_F(BigEditorTest, ColumnDeleteIsOneUndoAndClosesItsGroup) {
  Open("abcdef\r\nab\r\nabcdef");
  Ed->GotoLine(2);
  Ed->GotoColumn(4);
  Ed->SelMode = selNone;
  Ed->SetSelection(TPoint{1, 0}, TPoint{4, 2}, selColumn);
  // Column edges are kept in pixels: columns 1 and 4 at 10 pixels each.
  ASSERT_EQ(Ed->ColumnLeft, 10);
  ASSERT_EQ(Ed->ColumnRight, 40);
  Ed->DeleteChar();
  EXPECT_EQ(Text(), "aef\r\na\r\naef");
  Ed->GotoOffset(0, false);
  Ed->TypeChar('X');
  Ed->Undo(); // the typed character alone
  EXPECT_EQ(Text(), "aef\r\na\r\naef");
  Ed->Undo(); // the whole block
  EXPECT_EQ(Text(), "abcdef\r\nab\r\nabcdef");
}

TEST_F(BigEditorTest, TypingKeepsTheCountAndRewrapsWhereLinesChange) {
  // FormatLines works in portions, so it is repeated until the count is complete. The limit makes
  // a count that never finishes fail the test instead of hanging it.
  auto formatAll = [this] {
    for (int i = 0; i < 10000 && (!Ed->FormatDone || Ed->LineNosUnknown); ++i)
      Ed->FormatLines();
  };
  // A fresh count of the text as it stands must agree with what editing kept.
  auto recount = [&] {
    // Read before the formatting is invalidated, since the recount replaces it.
    const int32_t kept = Ed->LastLine;
    Ed->InvalidateFormatting(0);
    formatAll();
    return std::make_pair(kept, Ed->LastLine);
  };
  std::string text;
  for (int i = 0; i < 300; ++i)
    text += "word" + std::to_string(i) + " and more words here\r\n";
  Open(text, opAbsoluteWrap, 12);
  formatAll();
  Ed->GotoOffset(4000, false);
  Ed->TypeChar('x');
  // A character that leaves the line's wrap alone keeps the count known.
  EXPECT_TRUE(Ed->FormatDone);
  EXPECT_FALSE(Ed->LineNosUnknown);
  for (int i = 0; i < 30; ++i)
    Ed->TypeChar(i % 5 == 4 ? ' ' : 'y'); // re-wraps as it grows
  // The first BackSpace takes back the new line and the second removes the space typed last, so
  // lines are both split and joined before the count is compared.
  Ed->DeleteChar();
  Ed->NewLine();
  Ed->BackSpace();
  Ed->BackSpace();
  // Lines joined above the caret: counting resumes there, not at the top.
  EXPECT_GT(Ed->FormatOffset, 3000);
  const int32_t caret = Caret();
  formatAll();
  auto [kept, counted] = recount();
  EXPECT_EQ(kept, counted);
  EXPECT_EQ(Caret(), caret);
}

// A new text has nothing to undo or redo, and without a selection there is nothing to cut: one
// beep each.
TEST_F(BigEditorTest, UndoRedoAndCutWithNothingToDoBeepAndKeepTheCaret) {
  Open("abc\r\ndef");
  Ed->GotoOffset(6, false);
  Ed->Undo();
  Ed->Redo();
  Ed->CutToClipboard();
  EXPECT_EQ(Beeps, 3);
  EXPECT_EQ(Caret(), 6);
  EXPECT_EQ(Text(), "abc\r\ndef");
}

TEST_F(BigEditorTest, UndoRedoSequence) {
  Open("abc");
  Ed->GotoOffset(3, false);
  Ed->InsertText(" def");
  Ed->GotoOffset(0, false);
  // The break ends at offset 2, just where "g" is typed, so both form one undo step, while the
  // earlier " def" stays a step of its own.
  Ed->NewLine();
  Ed->TypeChar('g'); // joins the run typed at the same place
  EXPECT_EQ(Text(), "\r\ngabc def");
  EXPECT_TRUE(Ed->State & stUndo);
  Ed->Undo();
  EXPECT_EQ(Text(), "abc def");
  EXPECT_EQ(Caret(), 0);
  EXPECT_TRUE(Ed->State & stRedo);
  Ed->Redo();
  EXPECT_EQ(Text(), "\r\ngabc def");
  Ed->Undo();
  Ed->Undo();
  EXPECT_EQ(Text(), "abc");
  EXPECT_EQ(Caret(), 3);
  EXPECT_FALSE(Ed->State & stBusy);
}

TEST_F(BigEditorTest, ReadOnlyTextRefusesTyping) {
  Open("abc");
  Ed->SetBufferReadOnly(true);
  Ed->GotoOffset(1, false);
  try {
    Ed->TypeChar('X');
    FAIL() << "no refusal";
  } catch (const EWriteProtectError& e) {
    EXPECT_STREQ(e.what(), "Write protected!");
  }
  EXPECT_EQ(Text(), "abc");
  EXPECT_EQ(Caret(), 1);
  Select(0, 2);
  EXPECT_THROW(Ed->DeleteChar(), EWriteProtectError);
  // The exception leaves DeleteChar halfway, and the busy flag must be cleared on that way out as
  // well.
  EXPECT_FALSE(Ed->State & stBusy);
  EXPECT_EQ(Text(), "abc");

  // With a handler the refusal is reported to it, and nothing moves.
  int refused = 0;
  Ed->SetOnWriteProtect([&](TTextBuffer*) { ++refused; });
  // Drops the selection left from above, so that the commands below meet a plain caret.
  Ed->SetSelection(TPoint{}, TPoint{}, selNone);
  Ed->GotoOffset(1, false);
  for (bool insert : {true, false}) {
    Ed->SetInsertOn(insert);
    Ed->TypeChar('X');
    Ed->NewLine();
  }
  // Two modes times two commands, each reported once.
  EXPECT_EQ(refused, 4);
  EXPECT_EQ(Text(), "abc");
  EXPECT_EQ(Caret(), 1);
}

} // namespace
} // namespace velanu::testing
