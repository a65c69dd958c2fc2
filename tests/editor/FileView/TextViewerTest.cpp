// The text viewer over a text in memory or a file, offscreen, with every
// character 10 pixels wide and rows 16 pixels high.
#include <gtest/gtest.h>

#include "editor/FileView/TextViewer.h"
#include "editor/TextBuff/TextStream.h"
#include "platform/qt/Beep.h"
#include "tests/editor/FileView/CursorFixtures.h"

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include "platform/qt/IdleHook.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace velanu::testing {
namespace {

std::string ReadFile(const std::string& Name) {
  std::ifstream f(Name, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

class TextViewerTest : public ::testing::Test {
protected:
  void Open(std::string Text, TWrapModes Wrap = opNone, int Width = 400, int Height = 160) {
    View = std::make_unique<TTextViewer>();
    View->SetMetrics(std::make_unique<TFixedMetrics>(10, 80));
    View->WrapMode = Wrap;
    auto lines = std::make_unique<TMemoryLines>(std::move(Text), 4096);
    Lines = lines.get();
    View->SetBuffer(std::move(lines));
    View->resize(Width, Height);
    View->show();
    QApplication::processEvents();
  }
  void FormatAll() {
    for (int i = 0; i < 100000 && (!View->FormatDone || View->LineNosUnknown); ++i)
      View->FormatLines();
  }
  QImage Shot() { return View->viewport()->grab().toImage(); }
  static bool Dark(const QImage& I, int X, int Y) { return qGray(I.pixel(X, Y)) < 128; }

  std::unique_ptr<TTextViewer> View;
  TMemoryLines* Lines = nullptr;
  QTemporaryDir Dir;
};

TEST_F(TextViewerTest, NewViewerStartsUnwrapped) {
  TTextViewer v;
  EXPECT_EQ(v.WrapMode, opNone);
  EXPECT_EQ(v.SaveMode, smPrompt);
  EXPECT_EQ(v.ShowPageBreaks, pbAlways);
}

TEST_F(TextViewerTest, ScreenWidthWrapFollowsTheWindowButNeverVanishes) {
  Open(std::string(100, 'a'), opWrapScreenWidth, 201, 100);
  FormatAll();
  // 200 pixels of text area hold 20 characters.
  EXPECT_EQ(View->GetBuffer()->MaxWidth(), 200);
  EXPECT_EQ(View->LastLine, 4);
  for (int width : {3, 0}) {
    SCOPED_TRACE(width);
    View->resize(width, 100);
    QApplication::processEvents();
    EXPECT_GE(View->GetBuffer()->MaxWidth(), View->AvgCharWidth);
    FormatAll();
    EXPECT_EQ(View->LastLine, 99); // one character a line, not one line
  }
}

TEST_F(TextViewerTest, AbsoluteWrapAndNoWrap) {
  Open("abcdefghij", opAbsoluteWrap);
  View->SetMaxLineLength(4);
  FormatAll();
  EXPECT_EQ(View->LastLine, 2);
  View->SetWrapMode(opNone);
  FormatAll();
  EXPECT_EQ(View->LastLine, 0);
}

TEST_F(TextViewerTest, MiddleLinesOfAStreamSelectionInvertToTheirTextWidth) {
  Open("abcdef\nab\nabcdefgh\nx");
  View->SetSelection(TPoint{2, 0}, TPoint{3, 2}, selStream);
  View->viewport()->repaint();
  const QImage shot = Shot();
  // Row 1 (y 16..31): "ab" is 20 pixels wide.
  // Sampled on each row's top pixel row, above the glyphs.
  EXPECT_TRUE(Dark(shot, 15, 17));
  EXPECT_FALSE(Dark(shot, 25, 17));
  // Row 0 from column 2 to its end (60 pixels), row 2 up to column 3.
  EXPECT_FALSE(Dark(shot, 15, 1));
  EXPECT_TRUE(Dark(shot, 55, 1));
  EXPECT_FALSE(Dark(shot, 65, 1));
  EXPECT_TRUE(Dark(shot, 25, 33));
  EXPECT_FALSE(Dark(shot, 35, 33));
}

TEST_F(TextViewerTest, ColumnBlockIsDrawnOverTheCharactersItTakes) {
  // Bounds cut characters, as a drag past a short line's end leaves them:
  // the one cut by the left bound is in, the one cut by the right bound out.
  Open("AAAA\nBBBB\nC\nDDDD");
  View->SetSelection(TPoint{1, 0}, TPoint{1, 2}, selColumn);
  View->ColumnLeft = 15;
  View->ColumnRight = 25;
  EXPECT_EQ(View->GetSelectionText(), "A\r\nB\r\n\r\n");
  View->viewport()->repaint();
  const QImage shot = Shot();
  for (int row : {0, 1}) {
    SCOPED_TRACE(row);
    const int y = row * 16 + 1;
    EXPECT_FALSE(Dark(shot, 5, y));
    EXPECT_TRUE(Dark(shot, 11, y));   // the character cut by the left bound
    EXPECT_TRUE(Dark(shot, 19, y));
    EXPECT_FALSE(Dark(shot, 21, y));  // the one cut by the right bound
  }
  // Past the end of "C" nothing is taken: there the block is its bounds.
  EXPECT_FALSE(Dark(shot, 11, 33));
  EXPECT_TRUE(Dark(shot, 16, 33));
  EXPECT_TRUE(Dark(shot, 24, 33));
  EXPECT_FALSE(Dark(shot, 26, 33));
  EXPECT_FALSE(Dark(shot, 16, 49));
}

TEST_F(TextViewerTest, LineEndMarksShowHardBreaksAndTheTextsEndOnly) {
  // What is drawn in the cell after a row's text: the painted pixels cut to
  // their bounding box (empty when nothing is drawn), so that a mark can be
  // compared with the same character drawn as text elsewhere.
  auto glyph = [this](int Row, int Chars) {
    const QImage cell = Shot().copy(Chars * 10, Row * 16, 14, 16);
    QRect box;
    for (int y = 0; y < cell.height(); ++y)
      for (int x = 0; x < cell.width(); ++x)
        if (qGray(cell.pixel(x, y)) < 250)
          box |= QRect(x, y, 1, 1);
    return box.isEmpty() ? QImage() : cell.copy(box);
  };
  // The two marks as characters of a row of their own (row 1, away from
  // the caret), with the marks off.
  auto drawn = [&](char Ch) {
    Open(std::string("x\n") + Ch);
    View->viewport()->repaint();
    return glyph(1, 0);
  };
  const QImage pilcrow = drawn('\xB6'), currency = drawn('\xA4');
  ASSERT_FALSE(pilcrow.isNull());
  ASSERT_FALSE(currency.isNull());
  ASSERT_NE(pilcrow, currency);

  enum Mark { None, Break, End };
  struct {
    const char* Text;
    TWrapModes Wrap;
    std::vector<std::tuple<int, int, Mark>> Cells; // row, characters before, mark
  } cases[] = {
      {"ab", opNone, {{0, 2, End}}},
      {"ab\r\n", opNone, {{0, 2, Break}, {1, 0, End}}},
      {"ab\ncd", opNone, {{0, 2, Break}, {1, 2, End}}},
      {"abcdef", opAbsoluteWrap, {{0, 3, None}, {1, 3, End}}}, // none at the wrap
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    Open(c.Text, c.Wrap);
    if (c.Wrap == opAbsoluteWrap)
      View->SetMaxLineLength(3);
    View->SetShowLineBreaks(true);
    View->viewport()->repaint();
    for (auto [row, chars, mark] : c.Cells) {
      SCOPED_TRACE(::testing::Message() << "row " << row);
      const QImage seen = glyph(row, chars);
      if (mark == None)
        EXPECT_TRUE(seen.isNull());
      else
        EXPECT_EQ(seen, mark == Break ? pilcrow : currency);
    }
    View->SetShowLineBreaks(false);
    View->viewport()->repaint();
    for (auto [row, chars, mark] : c.Cells)
      EXPECT_TRUE(glyph(row, chars).isNull()) << row;
  }
}

TEST_F(TextViewerTest, SoftPageBreaksShowByTheDisplayMode) {
  // Dark pixels along the top of a row, right of its short text.
  auto ruled = [this](int Row) {
    const QImage shot = Shot();
    int dark = 0;
    for (int x = 150; x < shot.width(); ++x)
      dark += Dark(shot, x, Row * 16);
    return dark;
  };
  const struct {
    TPageBreakDisplayModes Mode;
    TWrapModes Wrap;
    bool Shown;
  } cases[] = {
      {pbNever, opNone, false},     {pbAlways, opNone, true},     {pbWYSIWYG, opNone, false},
      {pbNever, opPrinter, false},  {pbAlways, opPrinter, true},  {pbWYSIWYG, opPrinter, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << int(c.Mode) << ", wrap " << int(c.Wrap));
    std::string text;
    for (int i = 0; i < 200; ++i)
      text += "line " + std::to_string(i) + "\r\n";
    Open(text, c.Wrap);
    FormatAll();
    const int32_t page = View->LinesPerPage;
    ASSERT_GT(page, 10);
    ASSERT_LT(page, 190);
    View->GotoLine(page + 3); // the page's first line (counted) on a row of its own
    const int row = page - View->TopLine;
    ASSERT_GT(row, 0);
    View->SetShowPageBreaks(c.Mode);
    View->viewport()->repaint();
    // A dotted line: about every other pixel.
    if (c.Shown)
      EXPECT_GT(ruled(row), 60);
    else
      EXPECT_EQ(ruled(row), 0);
    EXPECT_EQ(ruled(row - 1), 0);
    EXPECT_EQ(ruled(row + 1), 0);
  }
}

TEST_F(TextViewerTest, FormFeedShowsAPageBreakRowEvenWhenBreaksAreHidden) {
  Open("ab\n\fcd");
  View->SetShowPageBreaks(pbNever);
  View->viewport()->repaint();
  const QImage shot = Shot();
  // Row 1 is the page-break row: a line across at its middle.
  const int y = 16 + 8;
  int dark = 0;
  for (int x = 0; x < 400; x += 10)
    dark += Dark(shot, x, y);
  EXPECT_GT(dark, 25);
}

TEST_F(TextViewerTest, SavesInParagraphAndLineBreakModes) {
  const std::string text = "ab\ncd\r\nabcdefghijkl";
  Open(text, opAbsoluteWrap);
  View->SetMaxLineLength(5);
  FormatAll();
  const std::string name = Dir.filePath("out.htm").toStdString();
  struct {
    TSaveMode Mode;
    bool Handler;
    std::string Expected;
  } cases[] = {
      {smParagraph, false, text},
      {smLineBreaks, false, "ab\r\ncd\r\nabcde\r\nfghij\r\nkl"},
      {smPrompt, false, "ab\r\ncd\r\nabcde\r\nfghij\r\nkl"},
  };
  for (const auto& c : cases) {
    View->SaveMode = c.Mode;
    View->SaveToFile(name);
    EXPECT_EQ(ReadFile(name), c.Expected) << int(c.Mode);
  }
  // A handler is asked even in paragraph mode, and its answer holds.
  int asked = 0;
  View->SaveMode = smParagraph;
  View->OnSaveModePrompt = [&](TTextViewer*, TSaveMode& M) {
    ++asked;
    M = smLineBreaks;
  };
  View->SaveToFile(name);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(ReadFile(name), "ab\r\ncd\r\nabcde\r\nfghij\r\nkl");
  EXPECT_FALSE(View->State & stBusy);
}

TEST_F(TextViewerTest, SelectionIsSavedByteForByte) {
  const std::string text = std::string("ab\xE9\0\xFF\r\ncdefgh\r\nxy", 17);
  Open(text);
  const std::string name = Dir.filePath("part.htm").toStdString();
  auto select = [this](TPoint A, TPoint B, TSelModes Mode) {
    View->GotoLine(B.Y);
    View->GotoColumn(B.X);
    View->SelMode = selNone;
    View->SetSelection(A, B, Mode);
  };
  std::ofstream(name) << "an older and longer file";

  select({1, 0}, {2, 1}, selStream);
  View->SaveSelectionToFile(name);
  EXPECT_EQ(ReadFile(name), std::string("b\xE9\0\xFF\r\ncd", 8));

  // A column block goes out as its rows, each ending in CR LF.
  select({1, 0}, {3, 1}, selColumn);
  View->SaveSelectionToFile(name);
  EXPECT_EQ(ReadFile(name), "b\xE9\r\nde\r\n");
  EXPECT_FALSE(View->State & stBusy);

  const std::string other = Dir.filePath("none.htm").toStdString();
  View->SetSelection(TPoint{}, TPoint{}, selNone);
  try {
    View->SaveSelectionToFile(other);
    ADD_FAILURE() << "saved without a selection";
  } catch (const EUserError& e) {
    EXPECT_STREQ(e.what(), "no text selected");
  }
  EXPECT_FALSE(std::filesystem::exists(other));

  // A file that cannot be made: the error passes on and busy mode ends.
  select({1, 0}, {2, 1}, selStream);
  EXPECT_THROW(View->SaveSelectionToFile(Dir.filePath("missing/part.htm").toStdString()), EFCreateError);
  EXPECT_FALSE(View->State & stBusy);
}

TEST_F(TextViewerTest, AbortedLineBreakSaveRaisesAndLeavesNoFile) {
  std::string text;
  for (int i = 0; i < 500; ++i)
    text += "line " + std::to_string(i) + "\n";
  Open(text);
  View->SaveMode = smLineBreaks;
  int calls = 0;
  View->OnProgressEvent = [&](TLinesViewer*, int32_t, int32_t, bool& Cancel) {
    Cancel = ++calls > 2;
  };
  const std::string name = Dir.filePath("aborted.htm").toStdString();
  EXPECT_THROW(View->SaveToFile(name), ESaveAborted);
  EXPECT_FALSE(std::filesystem::exists(name));
  EXPECT_FALSE(View->State & stBusy);
}

TEST_F(TextViewerTest, JumpsToLines) {
  std::string text;
  for (int i = 0; i < 300; ++i)
    text += "l" + std::to_string(i) + "\n";
  Open(text);
  FormatAll();
  View->JumpToLine(120);
  EXPECT_EQ(View->CaretLine, 119);
  EXPECT_EQ(View->GetCaretOffset(), View->OffsetOfLineCol(0, 119));
  View->JumpToLine(5000);
  EXPECT_EQ(View->CaretLine, 300);
  View->JumpToLine(0);
  EXPECT_EQ(View->CaretLine, 0);
  EXPECT_FALSE(View->State & (stLineJump | stBusy));
}

TEST_F(TextViewerTest, FarSearchHitIsEstimatedUntilCounted) {
  // 10 bytes a line; the hit lies 4,096 or 4,097 bytes from line 0.
  for (int distance : {4096, 4097}) {
    SCOPED_TRACE(distance);
    std::string text;
    while (text.size() < 20000)
      text += "abcdefghi\n";
    text.replace(static_cast<size_t>(distance), 3, "XYZ");
    Open(text);
    FormatAll();
    View->SetSearchText("XYZ");
    View->FindOptions = frDown;
    ASSERT_TRUE(View->FindPattern("XYZ", frDown));
    EXPECT_EQ(View->LineNosUnknown, distance > 4096);
    EXPECT_EQ(View->SelStartOffset, distance);
    FormatAll();
    EXPECT_FALSE(View->LineNosUnknown);
    EXPECT_EQ(View->CaretLine, distance / 10);
    EXPECT_EQ(View->GetCaretOffset(), distance + 3);
  }
}

TEST_F(TextViewerTest, CorrectedLineNumberKeepsTheCaretOnItsLinesRow) {
  // Five long lines, then short ones: a far jump to line 500 estimates an
  // offset inside line 2. When the count puts the true number back the top
  // line cannot move up by 498, so the caret's row follows its line.
  std::string text;
  for (int i = 0; i < 5; ++i)
    text += std::string(2000, 'a') + "\n";
  for (int i = 0; i < 995; ++i)
    text += "b\n";
  Open(text);
  FormatAll();
  View->GotoLine(500);
  ASSERT_TRUE(View->LineNosUnknown);
  FormatAll();
  EXPECT_EQ(View->CaretLine, 2);
  EXPECT_EQ(View->TopLine, 0);
  EXPECT_EQ(View->CaretRow, View->CaretLine - View->TopLine);
  EXPECT_EQ(View->GetCaretOffset() / 2001, 2);
}

TEST_F(TextViewerTest, WordAtCaret) {
  Open("  alpha   beta");
  View->SetSearchText("fallback");
  struct {
    int32_t Offset;
    const char* Word;
  } cases[] = {{0, "fallback"}, {3, "alpha"}, {8, "alpha"}, {11, "beta"}};
  for (auto c : cases) {
    View->GotoOffset(c.Offset, false);
    EXPECT_EQ(View->GetWordAtCaret(), c.Word) << c.Offset;
  }
}

TEST_F(TextViewerTest, BookmarksFollowTheText) {
  Open("one\ntwo\nthree");
  View->GotoOffset(9, false);
  const int32_t mark = View->AddBookmark();
  View->GotoOffset(0, false);
  View->GotoBookmark(mark);
  EXPECT_EQ(View->GetCaretOffset(), 9);
  EXPECT_EQ(View->CaretLine, 2);
  View->DeleteBookmark(mark);
  int beeps = 0;
  auto old = SetBeepListener([&](unsigned) { ++beeps; });
  View->GotoBookmark(mark);
  SetBeepListener(old);
  EXPECT_EQ(beeps, 1);
}

TEST_F(TextViewerTest, IdleCountingOfAFocusedViewReportsTheCaret) {
  std::string text;
  for (int i = 0; i < 5000; ++i)
    text += "line " + std::to_string(i) + "\r\n";
  Open(text);
  View->AutoIdle = true;
  int moved = 0;
  View->OnCaretMoved = [&](TLinesViewer*) { ++moved; };
  View->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(View.get()));
  View->clearFocus();
  QApplication::processEvents();
  View->setFocus();
  QApplication::processEvents();
  ASSERT_TRUE(View->IdleHooked);
  // Far beyond the counted lines: the end is estimated, then counted.
  QTest::keyClick(View.get(), Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(View->GetCaretOffset(), View->GetTextSize());
  for (int i = 0; i < 1000 && (!View->FormatDone || View->LineNosUnknown); ++i)
    TIdleHook::RunIdle();
  EXPECT_TRUE(View->FormatDone);
  EXPECT_FALSE(View->LineNosUnknown);
  EXPECT_EQ(View->LastLine, 5000);
  EXPECT_EQ(View->CaretLine, 5000);
  EXPECT_GT(moved, 0);
  View->FocusLost();
  EXPECT_FALSE(View->IdleHooked);
  EXPECT_FALSE(TIdleHook::OnIdle());
}

TEST_F(TextViewerTest, FirstScreenOfALargeFilePaintsBeforeCounting) {
  const std::string name = Dir.filePath("big.htm").toStdString();
  {
    std::ofstream f(name, std::ios::binary);
    std::string block;
    for (int i = 0; block.size() < (1 << 20); ++i)
      block += "<p>paragraph " + std::to_string(i) + " of a large page</p>\r\n";
    for (int i = 0; i < 100; ++i)
      f << block;
  }
  View = std::make_unique<TTextViewer>();
  View->SetMetrics(std::make_unique<TFixedMetrics>(10, 80));
  auto text = std::make_unique<TTextStream>();
  text->SetStream(std::make_unique<TFileStream>(name, TFileMode::fmOpenRead));
  View->SetBuffer(std::move(text));
  View->resize(600, 200);
  View->show();
  View->viewport()->repaint();
  EXPECT_FALSE(View->FormatDone);
  const QImage shot = Shot();
  int dark = 0;
  for (int x = 0; x < 300; ++x)
    dark += Dark(shot, x, 8);
  EXPECT_GT(dark, 10); // the first row shows text
  EXPECT_GT(View->LastLine, 1000000); // estimated from one pass
}

} // namespace
} // namespace velanu::testing

