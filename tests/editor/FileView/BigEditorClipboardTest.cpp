// Cut, copy and paste through the real clipboard, block drag and drop with
// the mouse, and replace and replace-all, on the editable text store,
// offscreen, with every character 10 pixels wide.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QTest>

#include <random>

#include "editor/FileView/BigEditor.h"
#include "editor/FileView/ClipboardData.h"
#include "editor/FileView/SearchReplace.h"
#include "editor/TextBuff/SearchBlock.h"
#include "platform/qt/Beep.h"
#include "tests/editor/TextBuff/LinesFixtures.h"

namespace velanu::testing {
namespace {

// Holds one editor at a time together with a count of the beeps. Open may be called repeatedly in
// a test, each time with a fresh editor, while the beep count runs on; tests therefore compare it
// with a value taken shortly before.
class EditorClipboard : public ::testing::Test {
protected:
  void Open(const std::string& Text) {
    Ed = std::make_unique<TBigEditor>();
    Ed->SetMetrics(std::make_unique<TFixedMetrics>(10, 80));
    auto text = std::make_unique<TEditStream>(64);
    text->SetStream(std::make_unique<TMemoryStream>(Text));
    Ed->SetBuffer(std::move(text));
    Ed->resize(400, 200);
    Ed->show();
    // Lets the show and resize events arrive before keys or mouse events are sent.
    QApplication::processEvents();
    Ed->setFocus();
    // The listener is installed once per test. A second installation would store this fixture's
    // own listener in OldBeep, and TearDown would then put back a function that refers to a
    // destroyed fixture.
    if (!Listening) {
      OldBeep = SetBeepListener([this](unsigned) { ++Beeps; });
      Listening = true;
    }
  }
  void TearDown() override {
    if (Listening)
      SetBeepListener(OldBeep);
  }
  // Reads the buffer, not the screen, so NUL bytes and line breaks are compared exactly.
  std::string Text() {
    TMemoryStream out;
    Ed->GetBuffer()->WriteTo(out, 0, Ed->GetBuffer()->Size());
    return out.DataString();
  }
  int32_t Caret() { return Ed->GetCaretOffset(); }
  // Selects by offsets and leaves the caret at To. In column mode the two positions are opposite
  // corners of the block, so in "abcdef\r\nabcdef" the offsets 2 and 12 mean columns 2 to 4 of
  // both lines.
  void Select(int32_t From, int32_t To, TSelModes Mode = selStream) {
    TPoint a, b;
    Ed->PosFromOffset(From, a);
    Ed->PosFromOffset(To, b);
    Ed->GotoOffset(To, false);
    Ed->SelMode = selNone;
    Ed->Anchor = a;
    Ed->SetSelection(a, b, Mode);
  }
  void Key(Qt::Key K, Qt::KeyboardModifiers M = Qt::NoModifier) { QTest::keyClick(Ed.get(), K, M); }
  // The client point just right of column Col's left edge on Row.
  QPoint At(int32_t Col, int32_t Row) { return QPoint(Col * 10 + 2, Row * Ed->LineHeight + 4); }
  void Move(QPoint P, Qt::MouseButtons Buttons) {
    QWidget* vp = Ed->viewport();
    // A move carries no button of its own, only the set of buttons held down. sendEvent delivers
    // at once and does not take the event over, so it can live on the stack.
    QMouseEvent e(QEvent::MouseMove, P, vp->mapToGlobal(P), Qt::NoButton, Buttons, Qt::NoModifier);
    QApplication::sendEvent(vp, &e);
  }
  // Drags the selection from one point to another with the left button.
  void Drag(QPoint From, QPoint To, Qt::KeyboardModifiers AtRelease = Qt::NoModifier) {
    QWidget* vp = Ed->viewport();
    Move(From, Qt::NoButton);
    QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, From);
    // The stop halfway makes the pointer travel as in a real drag, so the editor gets more than
    // one move with the button down.
    Move(QPoint((From.x() + To.x()) / 2, (From.y() + To.y()) / 2), Qt::LeftButton);
    Move(To, Qt::LeftButton);
    // The modifier is given only at the release, so a test that passes Ctrl here shows that the
    // choice between copy and move is made at that moment.
    QTest::mouseRelease(vp, Qt::LeftButton, AtRelease, To);
  }

  std::unique_ptr<TBigEditor> Ed;
  int Beeps = 0;
  bool Listening = false;
  TBeepListener OldBeep;
};

std::string HighBytes() {
  std::string s;
  // The counter is an int because a byte type could not reach 256 and end the loop.
  for (int c = 128; c < 256; ++c)
    s.push_back(static_cast<char>(c));
  return s;
}

TEST_F(EditorClipboard, StreamCopyAndPasteWithTheKeys) {
  const std::string high = HighBytes();
  // In the second case offsets 1 to 5 take in "b", CR, LF and "c". Texts with a NUL are built with
  // an explicit length, as they would otherwise end at the NUL.
  const struct {
    const char* Name;
    std::string Text;
    int32_t From, To, PasteAt;
    std::string Expected;
  } cases[] = {
      {"within a line", "hello world", 0, 5, 11, "hello worldhello"},
      {"across a line break", "ab\r\ncd", 1, 5, 0, "b\r\ncab\r\ncd"},
      {"bytes 128 to 255", "<" + high + ">", 1, 129, 0, high + "<" + high + ">"},
      {"NUL bytes", std::string("a\0b", 3), 0, 3, 3, std::string("a\0ba\0b", 6)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Open(c.Text);
    Select(c.From, c.To);
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(ReadClipboard().Bytes, c.Text.substr(size_t(c.From), size_t(c.To - c.From)));
    Ed->GotoOffset(c.PasteAt, false);
    // Moving the caret is not enough: a selection still standing would be replaced by the paste.
    Ed->ResetSelection(TPoint{Ed->CaretCol, Ed->CaretLine});
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Text(), c.Expected);
    EXPECT_EQ(Caret(), c.PasteAt + (c.To - c.From));
  }
}

TEST_F(EditorClipboard, PasteReplacesTheSelectionAndCutTakesItOut) {
  Open("one two three");
  Select(4, 7);
  Key(Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(Text(), "one  three");
  EXPECT_EQ(ReadClipboard().Bytes, "two");
  // Taking out "two" leaves both blanks around it, so "three" now stands at 5 to 10. Pasting over
  // it puts the caret at 5 + 3 = 8.
  Select(5, 10);
  Key(Qt::Key_Insert, Qt::ShiftModifier);
  EXPECT_EQ(Text(), "one  two");
  EXPECT_EQ(Caret(), 8);
}

TEST_F(EditorClipboard, EmptyClipboardBeepsAndKeepsTheSelection) {
  Open("keep this");
  QClipboard* clipboard = QGuiApplication::clipboard();
  // The first round has nothing on the clipboard, the second an image and no text. Both must count
  // as nothing to paste: one beep, and the selection is not deleted first.
  for (int round = 0; round < 2; ++round) {
    if (round == 0) {
      clipboard->clear();
    } else {
      QImage image(2, 2, QImage::Format_RGB32);
      image.fill(Qt::green);
      clipboard->setImage(image);
    }
    Select(0, 4);
    const int before = Beeps;
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Text(), "keep this");
    EXPECT_EQ(Beeps, before + 1);
    EXPECT_TRUE(Ed->State & stSelection);
  }
}

TEST_F(EditorClipboard, ColumnCopyAndPasteUndoneInOneStep) {
  // The second line ends at column 2, where the block begins, so it adds an empty row. The row has
  // to be kept, or the third line's "cd" would move up on pasting.
  Open("abcdef\r\nab\r\nabcdef\r\n\r\n1234\r\n12345678");
  // Alt+arrows: columns 2 to 4 of the first three lines.
  Key(Qt::Key_Right);
  Key(Qt::Key_Right);
  Key(Qt::Key_Right, Qt::AltModifier);
  Key(Qt::Key_Right, Qt::AltModifier);
  Key(Qt::Key_Down, Qt::AltModifier);
  Key(Qt::Key_Down, Qt::AltModifier);
  ASSERT_EQ(Ed->SelMode, selColumn);
  Key(Qt::Key_C, Qt::ControlModifier);
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  // The block goes out in two formats with the same bytes: the editor's own, which marks it as
  // columns, and plain text for other programs.
  EXPECT_EQ(data->data(ColumnTextFormat), QByteArray("cd\r\n\r\ncd\r\n"));
  EXPECT_EQ(data->text(), "cd\r\n\r\ncd\r\n");

  // Onto the short lines at the bottom: the text ends on the way.
  const std::string before = Text();
  // The caret stands before the "4", at column 3. The first row makes "123cd4", the empty one
  // leaves "12345678" alone, and the third needs a new line padded with three blanks.
  Ed->GotoOffset(int32_t(before.find("1234")) + 3, false);
  Ed->ResetSelection(TPoint{Ed->CaretCol, Ed->CaretLine});
  Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Text(), "abcdef\r\nab\r\nabcdef\r\n\r\n123cd4\r\n12345678\r\n   cd\r\n");
  // The paste changed two places and added a line, yet a single undo has to take all of it back.
  Ed->Undo();
  EXPECT_EQ(Text(), before);
}

TEST_F(EditorClipboard, ColumnCutAndPasteElsewhere) {
  Open("abcdef\r\nab\r\nabcdef\r\nxy");
  Key(Qt::Key_Right);
  Key(Qt::Key_Right);
  Key(Qt::Key_Right, Qt::AltModifier);
  Key(Qt::Key_Right, Qt::AltModifier);
  Key(Qt::Key_Down, Qt::AltModifier);
  Key(Qt::Key_Down, Qt::AltModifier);
  Key(Qt::Key_X, Qt::ControlModifier);
  // Lines one and three lose "cd"; the short line has nothing in these columns and stays as it is.
  EXPECT_EQ(Text(), "abef\r\nab\r\nabef\r\nxy");
  const TClipText clip = ReadClipboard();
  EXPECT_EQ(clip.Kind, TClipKind::Column);
  EXPECT_EQ(clip.Bytes, "cd\r\n\r\ncd\r\n");
  Ed->GotoOffset(0, false);
  Key(Qt::Key_V, Qt::ControlModifier);
  // The empty middle row of the clipping leaves "ab" untouched, so the second "cd" lands on the
  // third line.
  EXPECT_EQ(Text(), "cdabef\r\nab\r\ncdabef\r\nxy");
}

TEST_F(EditorClipboard, ColumnFormatWinsOverPlainText) {
  Open("xy\r\nxy");
  // The clipboard takes ownership of this object in setMimeData, so it is created with new and not
  // deleted here.
  auto* data = new QMimeData;
  data->setText("plain");
  data->setData(ColumnTextFormat, "1\r\n2\r\n");
  QGuiApplication::clipboard()->setMimeData(data);
  Ed->GotoOffset(1, false);
  Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Text(), "x1y\r\nx2y");
}

TEST_F(EditorClipboard, ClipboardStateBitFollowsTheClipboard) {
  // The text is put there before the editor exists, so the bit must be worked out on opening; the
  // later checks cover changes made while the editor is open, by the test and by its own copy.
  QGuiApplication::clipboard()->setText("text");
  Open("abc");
  EXPECT_TRUE(Ed->State & stClipboard);
  QImage image(2, 2, QImage::Format_RGB32);
  image.fill(Qt::red);
  QGuiApplication::clipboard()->setImage(image);
  EXPECT_FALSE(Ed->State & stClipboard);
  Select(0, 2);
  Key(Qt::Key_C, Qt::ControlModifier);
  EXPECT_TRUE(Ed->State & stClipboard);
}

TEST_F(EditorClipboard, StreamDragAndDrop) {
  // In the first case taking out "234" moves the drop place from 8 to 5, and the block goes in
  // between "7" and "8". A drop beyond the end of a line is padded with blanks: "ab" with a drop
  // at column 5 gets three.
  const struct {
    const char* Name;
    std::string Text;
    int32_t From, To;
    QPoint Grab, Drop;  // (column, row)
    bool Copy;
    std::string Expected;
  } cases[] = {
      {"move forward", "0123456789", 2, 5, {3, 0}, {8, 0}, false, "0156723489"},
      {"move backward to the line above", "0123456789\r\nabcdefghij", 14, 17, {3, 1}, {1, 0},
       false, "0cde123456789\r\nabfghij"},
      {"copy with Ctrl", "0123456789\r\nabcdefghij", 2, 5, {3, 0}, {0, 1}, true,
       "0123456789\r\n234abcdefghij"},
      {"beyond a short line above", "ab\r\n0123456789", 7, 10, {4, 1}, {5, 0}, false,
       "ab   345\r\n0126789"},
      {"beyond a short line below", "0123456789\r\nab", 2, 5, {3, 0}, {5, 1}, false,
       "0156789\r\nab   234"},
      {"NUL inside the block", std::string("a\0b|cd", 6), 0, 3, {1, 0}, {6, 0}, false,
       std::string("|cda\0b", 6)},
      {"bytes 128 to 255", "\x80\xE9\xFF|", 0, 3, {1, 0}, {4, 0}, false, "|\x80\xE9\xFF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Open(c.Text);
    Select(c.From, c.To);
    Drag(At(c.Grab.x(), c.Grab.y()), At(c.Drop.x(), c.Drop.y()),
         c.Copy ? Qt::ControlModifier : Qt::NoModifier);
    EXPECT_EQ(Text(), c.Expected);
    // The drag flags must be gone after the release, or later mouse moves would still be taken for
    // a drag.
    EXPECT_FALSE(Ed->State & (stMouseDrag | stBlockDrop));
    // The dropped block is selected where it now stands.
    EXPECT_EQ(Ed->GetSelectionText(), c.Text.substr(size_t(c.From), size_t(c.To - c.From)));
  }
}

TEST_F(EditorClipboard, PointerShowsTheBlockAndTheDrag) {
  Open("0123456789\r\nabc");
  Select(2, 6);
  Move(At(3, 0), Qt::NoButton);
  EXPECT_EQ(Ed->Cursor(), Qt::ArrowCursor);
  Move(At(8, 0), Qt::NoButton);
  EXPECT_EQ(Ed->Cursor(), Qt::IBeamCursor);
  Move(At(3, 1), Qt::NoButton);  // a line outside the selection
  EXPECT_EQ(Ed->Cursor(), Qt::IBeamCursor);
  Move(At(3, 0), Qt::NoButton);
  QTest::mousePress(Ed->viewport(), Qt::LeftButton, Qt::NoModifier, At(3, 0));
  // The pointer changes on the press alone, before any movement, and the release in the same place
  // must end that state again.
  EXPECT_EQ(Ed->Cursor(), Qt::DragMoveCursor);
  EXPECT_TRUE(Ed->State & stMouseDrag);
  QTest::mouseRelease(Ed->viewport(), Qt::LeftButton, Qt::NoModifier, At(3, 0));
  EXPECT_NE(Ed->Cursor(), Qt::DragMoveCursor);
  // Drawing out a selection with the mouse keeps the text pointer.
  Ed->ResetSelection(TPoint{0, 0});
  Move(At(0, 1), Qt::NoButton);
  QTest::mousePress(Ed->viewport(), Qt::LeftButton, Qt::NoModifier, At(0, 1));
  Move(At(2, 1), Qt::LeftButton);
  // Going back from column 2 to column 1 brings the pointer over text selected a moment ago. With
  // the button held for selecting, that must not show the arrow of a block ready to be dragged.
  Move(At(1, 1), Qt::LeftButton);
  EXPECT_TRUE(Ed->State & stSelection);
  EXPECT_EQ(Ed->Cursor(), Qt::IBeamCursor);
  QTest::mouseRelease(Ed->viewport(), Qt::LeftButton, Qt::NoModifier, At(1, 1));
}

TEST_F(EditorClipboard, ReleaseOnTheBlockCancelsTheDrag) {
  Open("0123456789");
  Select(2, 6);
  // Both points lie inside the selected columns 2 to 6, so the gesture counts as a click: the text
  // stays and the selection is dropped.
  Drag(At(3, 0), At(5, 0));
  EXPECT_EQ(Text(), "0123456789");
  EXPECT_EQ(Ed->SelMode, selNone);
}

TEST_F(EditorClipboard, OneUndoTakesBackADropAndPutsTheCaretBack) {
  Open("0123456789");
  Select(2, 5);
  const int32_t caret = Caret();
  Drag(At(3, 0), At(8, 0));
  ASSERT_EQ(Text(), "0156723489");
  // The caret is moved away and a letter typed so that the two undo calls can be told apart: the
  // first takes back only the "X", the second both halves of the move. The caret then returns to
  // 5, where it stood before the drag.
  Ed->GotoOffset(0, false);
  Ed->ResetSelection(TPoint{0, 0});
  Ed->TypeChar('X');
  Ed->Undo();
  EXPECT_EQ(Text(), "0156723489");
  Ed->Undo();
  EXPECT_EQ(Text(), "0123456789");
  EXPECT_EQ(Caret(), caret);
}

TEST_F(EditorClipboard, ColumnDragOverAShortRowLandsOnTheDropPlace) {
  // The block has the rows "cd", an empty one and "cd". Dropped at column 1 of the third line it
  // makes "acdbef", leaves the fourth line alone and adds a fifth with one blank of padding.
  const std::string text = "abcdef\r\nab\r\nabcdef\r\nabcdef";
  Open(text);
  Key(Qt::Key_Right);
  Key(Qt::Key_Right);
  Key(Qt::Key_Right, Qt::AltModifier);
  Key(Qt::Key_Right, Qt::AltModifier);
  Key(Qt::Key_Down, Qt::AltModifier);
  Key(Qt::Key_Down, Qt::AltModifier);
  ASSERT_EQ(Ed->SelMode, selColumn);
  // Left of the block on its own third row.
  Drag(At(3, 0), At(1, 2));
  EXPECT_EQ(Text(), "abef\r\nab\r\nacdbef\r\nabcdef\r\n cd\r\n");
  Ed->Undo();
  EXPECT_EQ(Text(), text);
}

TEST_F(EditorClipboard, DroppedColumnBlockIsSelectedWhereItNowStands) {
  Open("abcdef\r\nabcdef\r\nxyz");
  Select(2, 12, selColumn);  // columns 2 to 4 of the first two lines
  ASSERT_EQ(Ed->GetSelectionText(), "cd\r\ncd\r\n");
  Drag(At(3, 0), At(1, 2));
  EXPECT_EQ(Text(), "abef\r\nabef\r\nxcdyz\r\n cd\r\n");
  EXPECT_EQ(Ed->SelMode, selColumn);
  EXPECT_EQ(Ed->SelStart, (TPoint{1, 2}));
  EXPECT_EQ(Ed->SelEnd, (TPoint{3, 3}));
  EXPECT_EQ(Ed->GetSelectionText(), "cd\r\ncd\r\n");
  // Dragged on again, it moves as a block once more.
  Drag(At(2, 2), At(0, 0));
  // The blank that padded the added line is ordinary text by now, so it stays behind when the
  // block moves on.
  EXPECT_EQ(Text(), "cdabef\r\ncdabef\r\nxyz\r\n \r\n");
  EXPECT_EQ(Ed->GetSelectionText(), "cd\r\ncd\r\n");
}

TEST_F(EditorClipboard, PasteIntoAWriteProtectedTextChangesNothing) {
  for (const bool column : {false, true}) {
    SCOPED_TRACE(column);
    Open("ab\r\ncd");
    if (column)
      PutColumnOnClipboard("1\r\n2\r\n");
    else
      PutStreamOnClipboard("12");
    // Protection is switched on only after the text has been loaded and the clipboard filled.
    Ed->SetBufferReadOnly(true);
    Ed->GotoOffset(1, false);
    EXPECT_THROW(Ed->PasteFromClipboard(), EWriteProtectError);
    // The exception must not leave the undo group open, or later edits would be joined to it.
    EXPECT_FALSE(Ed->GroupUndo);
    int refused = 0;
    Ed->SetOnWriteProtect([&](TTextBuffer*) { ++refused; });
    const int beeps = Beeps;
    // With a handler set the refusal is reported through it and no exception is raised, so the
    // same call now returns normally.
    Ed->PasteFromClipboard();
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(Beeps, beeps + 1);  // nothing went in
    EXPECT_EQ(Text(), "ab\r\ncd");
    EXPECT_FALSE(Ed->GroupUndo);
  }
}

TEST_F(EditorClipboard, DropOntoAWriteProtectedTextChangesNothing) {
  const std::string text = "abcdef\r\nabcdef\r\nxy";
  for (const bool column : {false, true})
    for (const bool handler : {false, true}) {
      SCOPED_TRACE(::testing::Message() << (column ? "column" : "stream")
                                        << (handler ? ", handler" : ""));
      Open(text);
      if (column)
        Select(2, 12, selColumn);  // columns 2 to 4 of the first two lines
      else
        Select(2, 5);
      const std::string block = Ed->GetSelectionText();
      ASSERT_EQ(block, column ? "cd\r\ncd\r\n" : "cde");
      Ed->SetBufferReadOnly(true);
      int refused = 0;
      if (handler)
        Ed->SetOnWriteProtect([&](TTextBuffer*) { ++refused; });
      // Called directly, so that the refusal reaches the test.
      const QPoint grab = At(3, 0), drop = At(5, 2);
      Ed->MouseMove(0, grab.x(), grab.y());
      Ed->MouseDown(mbLeft, ssLeft, grab.x(), grab.y());
      ASSERT_TRUE(Ed->State & stMouseDrag);
      Ed->MouseMove(ssLeft, drop.x(), drop.y());
      if (handler)
        Ed->MouseUp(mbLeft, 0, drop.x(), drop.y());
      else
        EXPECT_THROW(Ed->MouseUp(mbLeft, 0, drop.x(), drop.y()), EWriteProtectError);
      EXPECT_EQ(Text(), text);
      // Holds in the throwing cases too: the drag is ended even when MouseUp is left by an
      // exception.
      EXPECT_FALSE(Ed->State & (stMouseDrag | stBlockDrop));
      EXPECT_NE(Ed->Cursor(), Qt::DragMoveCursor);
      if (handler) {
        EXPECT_EQ(refused, 1);
        // Nothing moved, so the block is still selected where it stood.
        EXPECT_EQ(Ed->GetSelectionText(), block);
      }
      // No group is left open: the next edit is undone on its own.
      Ed->SetBufferReadOnly(false);
      Ed->ResetSelection(TPoint{0, 0});
      Ed->GotoOffset(0, false);
      Ed->TypeChar('X');
      Ed->Undo();
      EXPECT_EQ(Text(), text);
    }
}

TEST_F(EditorClipboard, ReplaceAllMatchesAPlainReplaceOnRandomTexts) {
  std::mt19937 rng(1221);
  // CR and LF are drawn separately, so lone ones and reversed pairs occur. The "^" is left out
  // because it introduces escapes in search and replacement texts.
  const std::string letters = "ab \r\n\xE9";
  auto pick = [&](int n) {
    std::string s;
    for (int i = 0; i < n; ++i)
      s.push_back(letters[rng() % letters.size()]);
    return s;
  };
  for (int round = 0; round < 40; ++round) {
    const std::string text = pick(int(rng() % 200));
    std::string find = pick(1 + int(rng() % 2));
    // A pattern with a line break character is exchanged for "ab", which keeps the search to
    // matches within a line.
    if (find.find_first_of("\r\n") != std::string::npos)
      find = "ab";
    // The replacement begins with the pattern, so an engine that searched its own insertions would
    // find them again and again.
    const std::string with = find + pick(int(rng() % 3));
    std::string expected;
    int count = 0;
    // The expected text is built in one pass from left to right without overlaps; inserted text
    // goes only to the output and is never looked at again.
    for (size_t at = 0; at < text.size();) {
      if (text.compare(at, find.size(), find) == 0) {
        expected += with;
        at += find.size();
        ++count;
      } else {
        expected += text[at++];
      }
    }
    SCOPED_TRACE(round);
    Open(text);
    int reported = -1;
    Ed->OnReplaceAll = [&](TBigEditor*, int32_t Count) { reported = Count; };
    Ed->FindReplace(nullptr, find, with, frDown | frMatchCase | frReplaceAll);
    ASSERT_EQ(Text(), expected);
    // A count of 0 is expected here as well, so the handler must also be called when nothing was
    // found; -1 would show that it was not.
    EXPECT_EQ(reported, count);
    Ed->Undo();
    ASSERT_EQ(Text(), text);
  }
}

TEST_F(EditorClipboard, ReplaceAllIsOneUndoStepAndReportsItsCount) {
  Open("aaa");
  int reported = -1;
  Ed->OnReplaceAll = [&](TBigEditor* Sender, int32_t Count) {
    EXPECT_EQ(Sender, Ed.get());
    reported = Count;
  };
  EXPECT_TRUE(Ed->FindReplace(nullptr, "a", "aa", frDown | frReplaceAll));
  EXPECT_EQ(Text(), "aaaaaa");
  EXPECT_EQ(reported, 3);
  // The caret ends behind the last replacement, at 3 times 2 characters.
  EXPECT_EQ(Caret(), 6);
  EXPECT_FALSE(Ed->State & (stBusy | stSearching));
  Ed->Undo();
  EXPECT_EQ(Text(), "aaa");
}

TEST_F(EditorClipboard, ReplaceAllFromTheSelectionInEitherDirection) {
  // The letters stand at 0, 2, 4, 6 and 9, and the selection covers 3 to 5. Downwards the search
  // begins at its start and takes 4, 6 and 9; upwards it begins at its end and takes 4, 2 and 0.
  // The caret follows the last replacement: behind it at 10, or in front of it at 0.
  const struct {
    uint16_t Options;
    std::string Expected;
    int32_t Caret;
  } cases[] = {
      {frDown, "a-a-X-X\r\nX", 10},
      {0, "X-X-X-a\r\na", 0},
  };
  for (const auto& c : cases) {
    Open("a-a-a-a\r\na");
    Select(3, 5);  // "-a" in the middle: both ways its "a" is replaced
    Ed->FindReplace(nullptr, "a", "X", c.Options | frReplaceAll);
    EXPECT_EQ(Text(), c.Expected);
    EXPECT_EQ(Caret(), c.Caret);
  }
}

TEST_F(EditorClipboard, ReplaceAllWithEscapesAndAnEmptyPattern) {
  Open("one\r\ntwo\r\n");
  int reported = -1;
  Ed->OnReplaceAll = [&](TBigEditor*, int32_t Count) { reported = Count; };
  // "^p" stands for a line break and "^t" for a tab, so the two CR LF pairs become two tabs.
  Ed->FindReplace(nullptr, "^p", "^t", frDown | frReplaceAll);
  EXPECT_EQ(Text(), "one\ttwo\t");
  EXPECT_EQ(reported, 2);
  reported = -1;
  EXPECT_TRUE(Ed->FindReplace(nullptr, "", "x", frDown | frReplaceAll));
  EXPECT_EQ(Text(), "one\ttwo\t");
  // An empty pattern returns true without calling the handler, so the marker is unchanged.
  EXPECT_EQ(reported, -1);
  // An unknown escape in the replacement is refused before the first hit is changed, although "o"
  // occurs in the text.
  EXPECT_THROW(Ed->FindReplace(nullptr, "o", "^z", frDown | frReplaceAll), EUserError);
  EXPECT_EQ(Text(), "one\ttwo\t");
}

TEST_F(EditorClipboard, EscapeEndsReplaceAllAfterTheReplacementInHand) {
  std::string text;
  for (int i = 0; i < 10; ++i)
    text += "ab ";
  Open(text);
  int progress = 0;
  // The key is posted, not sent, so it waits in the queue until the replace loop handles events.
  // Qt owns a posted event and deletes it, hence the new.
  Ed->OnProgressEvent = [&](TLinesViewer*, int32_t, int32_t, bool&) {
    // During the second hit the user presses Esc; the third hit sees it.
    if (++progress == 3)
      QCoreApplication::postEvent(Ed.get(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape,
                                                          Qt::NoModifier));
  };
  int reported = -1;
  Ed->OnReplaceAll = [&](TBigEditor*, int32_t Count) { reported = Count; };
  Ed->FindReplace(nullptr, "ab", "X", frDown | frReplaceAll);
  EXPECT_EQ(reported, 3);
  // The replacement in progress is finished, so the third hit is complete and counted while the
  // rest keep "ab". The caret stands behind the third "X", at 5.
  EXPECT_EQ(Text().substr(0, 12), "X X X ab ab ");
  EXPECT_EQ(Caret(), 5);
  EXPECT_FALSE(Ed->State & (stBusy | stSearching));
}

TEST_F(EditorClipboard, ReplaceNeedsTheSearchTextSelectedByteForByte) {
  Open("Foo foo foo");
  Select(0, 3);  // "Foo"
  // The search ignores case, but "Foo" is not the same bytes as "foo", so this call replaces
  // nothing and only moves on to the next hit.
  Ed->FindReplace(nullptr, "foo", "bar", frDown | frReplace);
  EXPECT_EQ(Text(), "Foo foo foo");
  EXPECT_EQ(Ed->GetSelectionText(), "foo");  // the next one found
  EXPECT_EQ(Ed->SelStartOffset, 4);
  Ed->FindReplace(nullptr, "foo", "bar", frDown | frReplace);
  EXPECT_EQ(Text(), "Foo bar foo");
  // One call replaces the selected hit and selects the following one; as "bar" is as long as
  // "foo", that one is still at 8.
  EXPECT_EQ(Ed->SelStartOffset, 8);
  Ed->Undo();  // the replacement and the deletion of the hit together
  EXPECT_EQ(Text(), "Foo foo foo");
}

} // namespace
} // namespace velanu::testing
