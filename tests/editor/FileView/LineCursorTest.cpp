// The line cursor and the background counter over a text in memory seen
// through 16-byte windows, with characters 10 pixels wide.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "tests/editor/FileView/CursorFixtures.h"

namespace velanu::testing {
namespace {

std::string Numbered(int Lines, const char* Eol = "\r\n") {
  std::string s;
  for (int i = 0; i < Lines; ++i)
    s += "line " + std::string(static_cast<size_t>(i % 13), 'x') + std::to_string(i) + Eol;
  return s;
}

struct TCountCase {
  const char* Name;
  std::string Text;
  int32_t Wrap, LinesPerPage;
  int32_t LastLine, PageTotal;
  std::vector<int32_t> HardBreaks;
};

TEST(LineCursorTest, CountsLinesAndPages) {
  const TCountCase cases[] = {
      {"empty", "", 0, 66, 0, 1, {}},
      {"one line", "abc", 0, 66, 0, 1, {}},
      {"final LF opens an empty line", "ab\n", 0, 66, 1, 1, {}},
      {"CR LF and lone CR", "ab\r\ncd\re", 0, 66, 1, 1, {}},
      {"form feed stands alone", "a\fb", 0, 66, 2, 2, {1}},
      {"form feed first", "\fab", 0, 66, 1, 2, {0}},
      {"wrap by width", "abcdefg", 3, 66, 2, 1, {}},
      {"soft breaks by count", "1\n2\n3\n4\n5", 0, 2, 4, 3, {}},
      {"count restarts after a hard break", "1\n2\n\f3\n4\n5\n6", 0, 2, 6, 4, {2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TTestCursor t(c.Text, c.Wrap);
    t.LinesPerPage = c.LinesPerPage;
    t.Start();
    t.FormatAll();
    EXPECT_TRUE(t.FormatDone);
    EXPECT_FALSE(t.LineNosUnknown);
    EXPECT_EQ(t.LastLine, c.LastLine);
    EXPECT_EQ(t.PageTotal, c.PageTotal);
    EXPECT_EQ(t.HardBreaks, c.HardBreaks);
  }
}

TEST(LineCursorTest, TextStartingWithFormFeedStartsOnPageTwo) {
  TTestCursor t("\fab\ncd");
  t.FormatAll();
  t.ResetLineCursor();
  EXPECT_EQ(t.LineBreakKind, TLineCursor::lbkHard);
  EXPECT_EQ(t.LinePage, 2);
  t.NextViewLine();
  EXPECT_EQ(t.LinePage, 2);
  EXPECT_EQ(t.LineBreakKind, TLineCursor::lbkNone);
}

TEST(LineCursorTest, SteppingBackRetracesTheLinesMeasuredForward) {
  // Wrapped lines, CR LF split across windows, form feeds and a final break.
  std::string text;
  for (int i = 0; i < 60; ++i)
    text += std::string(static_cast<size_t>(i % 17), 'a' + i % 26) + (i % 7 == 0 ? "\f" : "") +
            (i % 3 ? "\r\n" : "\n") + (i % 5 ? "" : "word word wordy w ");
  for (int32_t wrap : {0, 4, 9}) {
    SCOPED_TRACE(wrap);
    TTestCursor t(text, wrap);
    t.LinesPerPage = 5;
    t.FormatAll();
    const auto starts = t.TrueStarts();
    ASSERT_EQ(t.LastLine + 1, static_cast<int32_t>(starts.size()));
    t.ResetLineCursor();
    std::vector<std::pair<int32_t, int32_t>> pages;
    do {
      ASSERT_EQ(t.LineOffset, starts[static_cast<size_t>(t.LineIndex)]);
      pages.emplace_back(t.LinePage, t.LineBreakKind);
    } while (t.NextViewLine());
    EXPECT_EQ(t.LineIndex, t.LastLine);
    do {
      ASSERT_EQ(t.LineOffset, starts[static_cast<size_t>(t.LineIndex)]);
      EXPECT_EQ(std::make_pair(t.LinePage, int32_t(t.LineBreakKind)),
                pages[static_cast<size_t>(t.LineIndex)])
          << "line " << t.LineIndex;
    } while (t.PrevViewLine());
    EXPECT_EQ(t.LineIndex, 0);
  }
}

TEST(LineCursorTest, IdlePassCountsAtMostHundredLines) {
  TTestCursor t(Numbered(1000));
  // Attaching ran one pass and estimated the rest from it.
  EXPECT_EQ(t.FormatLine, 100);
  EXPECT_FALSE(t.FormatDone);
  EXPECT_NEAR(t.LastLine, 1000, 100);
  t.FormatLines();
  EXPECT_EQ(t.FormatLine, 200);
  t.FormatAll();
  EXPECT_EQ(t.LastLine, 1000);
}

// Counting from the top after a far jump puts every mark back on its true
// line: the caret's line (with the top line moved by as much), the cursor's
// line, page and section, both selection ends, and the widest line, pages
// and hard breaks, over texts with page breaks, wrapped lines and soft
// breaks every few lines; no pass counts more than a hundred lines.
TEST(LineCursorTest, CountingPutsEveryMarkOnItsTrueLine) {
  std::mt19937 rng(7);
  for (int round = 0; round < 120; ++round) {
    std::string text;
    const int lines = std::uniform_int_distribution<int>(2, 900)(rng);
    for (int i = 0; i < lines; ++i) {
      text += std::string(rng() % 23, static_cast<char>('a' + i % 26));
      if (rng() % 9 == 0)
        text += " x-y";
      text += rng() % 60 == 0 ? "\f" : (rng() % 3 ? "\r\n" : "\n");
    }
    const int32_t wrap = round % 3 == 0 ? 9 : 0;
    const int32_t window = round % 2 ? 16 : 4096;
    const int32_t lpp = std::uniform_int_distribution<int32_t>(1, 40)(rng);
    SCOPED_TRACE("round " + std::to_string(round));

    // The true lines, measured one by one from the top, and their pages.
    TTestCursor ref(text, wrap, window);
    struct TTrue {
      int32_t Start, Count, Page, Section;
    };
    std::vector<TTrue> truth;
    std::vector<int32_t> hard;
    int32_t widest = 0, page = 1, p = 0;
    for (;;) {
      const int32_t start = p;
      int32_t w = 0, n = 0;
      ref.Lines.NextLine(p, w, n);
      const int32_t line = static_cast<int32_t>(truth.size());
      if (start < ref.Lines.Size() && text[static_cast<size_t>(start)] == '\f') {
        hard.push_back(line);
        ++page;
      } else if (line > (hard.empty() ? 0 : hard.back()) &&
                 (line - (hard.empty() ? 0 : hard.back())) % lpp == 0) {
        ++page;
      }
      truth.push_back({start, n, page, static_cast<int32_t>(hard.size()) - 1});
      widest = std::max(widest, w);
      if (p >= ref.Lines.Size() && start + n >= ref.Lines.Size())
        break;
    }
    const int32_t size = static_cast<int32_t>(text.size());
    auto lineOf = [&](int32_t X) {
      int32_t found = -7;
      for (size_t m = 0; m < truth.size(); ++m)
        if (X >= truth[m].Start && X <= truth[m].Start + truth[m].Count)
          found = static_cast<int32_t>(m);
      return found;
    };
    auto anyLine = [&] {
      return std::uniform_int_distribution<size_t>(0, truth.size() - 1)(rng);
    };

    TTestCursor t(text, wrap, window);
    t.LinesPerPage = lpp;
    t.FormatAll();
    // A far jump: the cursor's line is a guess, as is the caret's.
    const size_t cursor = anyLine(), caret = anyLine();
    t.LineIndex = static_cast<int32_t>(cursor) + 1000;
    t.SeekLineNear(truth[cursor].Start);
    ASSERT_EQ(t.LineOffset, truth[cursor].Start);
    t.ResyncOffset = truth[caret].Start;
    t.CaretLine = static_cast<int32_t>(caret) + 500;
    t.TopLine = t.CaretLine - 3;
    t.SelStartOffset = std::uniform_int_distribution<int32_t>(0, size)(rng);
    t.SelEndOffset = std::uniform_int_distribution<int32_t>(t.SelStartOffset, size)(rng);
    t.Sel[0] = t.Sel[1] = -7;
    t.Widest = 0;
    t.InvalidateFormatting(0);
    ASSERT_TRUE(t.LineNosUnknown);
    for (int pass = 0; pass < 100000 && (!t.FormatDone || t.LineNosUnknown); ++pass) {
      const int32_t before = t.FormatLine;
      t.FormatLines();
      ASSERT_LE(t.FormatLine - before, TLineCursor::PassLines);
      // Known as soon as counting has passed every mark.
      if (t.FormatOffset >= std::max({t.LineOffset, t.ResyncOffset, t.SelEndOffset})) {
        ASSERT_FALSE(t.LineNosUnknown) << "pass " << pass;
      }
    }
    ASSERT_FALSE(t.LineNosUnknown);
    EXPECT_EQ(t.LastLine, static_cast<int32_t>(truth.size()) - 1);
    EXPECT_EQ(t.PageTotal, truth.back().Page);
    EXPECT_EQ(t.HardBreaks, hard);
    EXPECT_EQ(t.Widest, widest);
    EXPECT_EQ(t.CaretLine, static_cast<int32_t>(caret));
    EXPECT_EQ(t.CaretPage, truth[caret].Page);
    EXPECT_EQ(t.TopLine, static_cast<int32_t>(caret) - 3);
    EXPECT_EQ(t.LineIndex, static_cast<int32_t>(cursor));
    EXPECT_EQ(t.LinePage, truth[cursor].Page);
    EXPECT_EQ(t.CursorSection, truth[cursor].Section);
    EXPECT_EQ(t.Sel[0], lineOf(t.SelStartOffset));
    EXPECT_EQ(t.Sel[1], lineOf(t.SelEndOffset));
  }
}

TEST(LineCursorTest, MouseSelectionHoldsCountingBack) {
  TTestCursor t(Numbered(1000));
  const int32_t before = t.FormatLine;
  t.MouseBusy = true;
  t.FormatLines();
  EXPECT_EQ(t.FormatLine, before);
  t.MouseBusy = false;
  t.FormatLines();
  EXPECT_GT(t.FormatLine, before);
}

TEST(LineCursorTest, FarJumpIsEstimatedThenCorrectedByCounting) {
  TTestCursor t(Numbered(20000), 0, 4096);
  const auto starts = t.TrueStarts();
  int32_t w, n;
  const int32_t estimated = t.LastLine;
  t.LoadLine(12000, w, n);
  EXPECT_TRUE(t.LineNosUnknown);
  EXPECT_EQ(t.LineIndex, 12000);
  // The cursor stands on a true line start, though its number is a guess.
  const auto it = std::lower_bound(starts.begin(), starts.end(), t.LineOffset);
  ASSERT_TRUE(it != starts.end() && *it == t.LineOffset);
  const int32_t trueIndex = static_cast<int32_t>(it - starts.begin());
  EXPECT_NEAR(trueIndex, 12000, estimated / 10);

  // The caret's line is the resync point: counting corrects it and the
  // top line by the same amount, so the screen keeps its rows.
  t.ResyncOffset = t.LineOffset;
  t.TopLine = 11995;
  t.CaretLine = 12000;
  t.FormatAll();
  EXPECT_FALSE(t.LineNosUnknown);
  EXPECT_EQ(t.CaretLine, trueIndex);
  EXPECT_EQ(t.TopLine, trueIndex - 5);
  EXPECT_EQ(t.LineIndex, trueIndex);
  EXPECT_GE(t.Forgotten, 1);
  EXPECT_EQ(t.LastLine, 20000);
}

TEST(LineCursorTest, NearLinesAreWalkedNotEstimated) {
  TTestCursor t(Numbered(500));
  t.FormatAll();
  int32_t w, n;
  t.LoadLine(20, w, n); // within two screens of line 0
  EXPECT_FALSE(t.LineNosUnknown);
  EXPECT_EQ(t.LineOffset, t.TrueStarts()[20]);
  t.LoadLine(495, w, n); // near the end: from the last line
  EXPECT_EQ(t.LineOffset, t.TrueStarts()[495]);
  EXPECT_FALSE(t.LineNosUnknown);
}

TEST(LineCursorTest, LastLineAfterFinalBreakIsTheEmptyLine) {
  TTestCursor t("ab\ncd\n");
  t.FormatAll();
  t.SeekLastLine();
  EXPECT_EQ(t.LineIndex, 2);
  EXPECT_EQ(t.LineOffset, 6);
  EXPECT_EQ(t.LineLen, 0);
  EXPECT_TRUE(t.PrevViewLine());
  EXPECT_EQ(t.LineOffset, 3);
}

TEST(LineCursorTest, CountingEndsWhenTheSelectionEndsOnTheLastLine) {
  // The selection end lies past the last line's start: reaching the end of
  // the text still makes the numbers known.
  TTestCursor t("ab\ncdef");
  t.FormatAll();
  t.SelEndOffset = 7;
  t.InvalidateFormatting(0);
  t.LineNosUnknown = true;
  t.FormatLines();
  EXPECT_TRUE(t.FormatDone);
  EXPECT_FALSE(t.LineNosUnknown);
  EXPECT_EQ(t.LastLine, 1);
}

TEST(LineCursorTest, LinesAddedOnTheLastCountedLineAreCounted) {
  TTestCursor t(Numbered(30));
  t.FormatAll();
  ASSERT_EQ(t.LastLine, 30);
  std::string more = Numbered(50);
  t.Lines.Insert(more.data(), t.Lines.Size(), static_cast<int32_t>(more.size()));
  t.InvalidateFormatting(t.Lines.Size() - static_cast<int32_t>(more.size()));
  t.FormatAll();
  EXPECT_EQ(t.LastLine, 80);
}

TEST(LineCursorTest, ChangeBeforeTheResyncPointRecountsFromTheTop) {
  TTestCursor t("a\fb\nc\n\fd\ne");
  t.FormatAll();
  ASSERT_EQ(t.HardBreaks, (std::vector<int32_t>{1, 4}));
  t.Lines.Delete(1, 1); // the first form feed goes
  t.InvalidateFormatting(1);
  EXPECT_TRUE(t.LineNosUnknown);
  t.FormatAll();
  EXPECT_EQ(t.HardBreaks, (std::vector<int32_t>{2}));
  EXPECT_EQ(t.LastLine, 4);
}

TEST(LineCursorTest, OffsetsAndPositionsRoundTrip) {
  TTestCursor t("abc\r\ndefgh\nij", 3);
  t.FormatAll();
  // Lines: abc | defgh wraps to def, gh | ij
  struct {
    int32_t Offset, Col, Line;
  } cases[] = {{0, 0, 0}, {3, 3, 0}, {5, 0, 1}, {8, 0, 2}, {9, 1, 2}, {11, 0, 3}, {13, 2, 3}};
  for (auto c : cases) {
    SCOPED_TRACE(c.Offset);
    int32_t col, line;
    t.PosFromOffset(c.Offset, col, line);
    EXPECT_EQ(col, c.Col);
    EXPECT_EQ(line, c.Line);
    EXPECT_EQ(t.OffsetOfLineCol(c.Col, c.Line), c.Offset);
  }
  EXPECT_EQ(t.OffsetOfLineCol(99, 0), 3); // clamped to the line
}

TEST(LineCursorTest, WordMovement) {
  TTestCursor t("  hello, w\xE9rld_2 x\xD7y");
  struct {
    int32_t From, PrevStart, End, NextStart;
  } cases[] = {
      {0, 0, 0, 2},     // leading spaces: no word before
      {2, 2, 7, 9},     // first character of a word stays on it
      {4, 2, 7, 9},     // inside a word
      {7, 2, 7, 9},     // on the comma
      {9, 9, 16, 17},   // accented letters and underscore are word characters
      {18, 17, 18, 19}, // 215 (multiplication sign) is not
      {20, 19, 20, 20}, // the end of the text
  };
  for (auto c : cases) {
    SCOPED_TRACE(c.From);
    EXPECT_EQ(t.PrevWordStartOffset(c.From), c.PrevStart);
    EXPECT_EQ(t.WordEndOffset(c.From), c.End);
    EXPECT_EQ(t.NextWordStartOffset(c.From), c.NextStart);
  }
}

TEST(LineCursorTest, WritesTheTextAsDisplayed) {
  struct {
    const char* Text;
    int32_t Wrap;
    std::string Expected;
  } cases[] = {
      {"ab\ncd", 0, "ab\r\ncd"},
      {"ab\r\n", 0, "ab\r\n"},
      {"ab\r\ncd\n\nx", 0, "ab\r\ncd\r\n\r\nx"},
      {"abcdefg", 3, "abc\r\ndef\r\ng"},
      {"a\fb", 0, "a\r\n\f\r\nb"},
      {"", 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    TTestCursor t(c.Text, c.Wrap);
    TMemoryStream out;
    TLineCursor::WriteDisplayLines(t.Lines, out, nullptr);
    EXPECT_EQ(out.DataString(), c.Expected);
  }
}

TEST(LineCursorTest, AbortedWritingRaises) {
  TTestCursor t(Numbered(1000));
  TMemoryStream out;
  std::vector<int32_t> asked;
  EXPECT_THROW(TLineCursor::WriteDisplayLines(t.Lines, out,
                                              [&](int32_t Done) {
                                                asked.push_back(Done);
                                                return asked.size() < 3;
                                              }),
               ESaveAborted);
  // Asked at the first line end and every hundredth after it.
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[0], t.TrueStarts()[1]);
  EXPECT_EQ(asked[1], t.TrueStarts()[101]);
}

} // namespace
} // namespace velanu::testing
