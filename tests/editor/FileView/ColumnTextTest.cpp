/*
 * Pins down how column blocks are cut out of a text by pixel range, split into rows again and
 * inserted under each other. Most of the work is in tables of small texts with the exact bytes
 * expected, and one test sends a block through all three steps. Characters are 10 pixels wide
 * unless a test changes that, so a pixel bound divided by ten gives a column where no tab comes
 * before it.
 */
#include "editor/FileView/ColumnText.h"

#include <gtest/gtest.h>

#include "EditFixture.h"

namespace velanu {
namespace {

using testing::TEditText;
using testing::TFixedWidths;

TEST(CopyColumnRows, BlocksOfFixedWidthText) {
  const struct {
    const char* Name;
    std::string Text;
    // Left and Right are pixels and may come in either order. The range 20 to 40 takes cd from
    // abcdef, and a line that ends before 20 still gives an empty row, so the rows stay aligned.
    int32_t Rows, Left, Right;
    std::string Expected;
  } cases[] = {
      {"short middle line", "abcdef\r\nab\r\nabcdef", 3, 20, 40, "cd\r\n\r\ncd\r\n"},
      {"bounds reversed", "abcdef\r\nab\r\nabcdef", 3, 40, 20, "cd\r\n\r\ncd\r\n"},
      {"whole lines", "abcdef\r\nab\nabcdef\r\n", 3, 0, 1000, "abcdef\r\nab\r\nabcdef\r\n"},
      {"empty last line", "ab\r\n", 2, 0, 1000, "ab\r\n\r\n"},
      {"cut inside characters", "abcdef", 1, 15, 45, "bcd\r\n"},
      {"tab is one character", "a\tbc\r\nabcdef", 2, 0, 40, "a\t\r\nabcd\r\n"},
      {"high bytes and NUL", std::string("\xE9\0\xFF\x80x", 5), 1, 0, 40,
       std::string("\xE9\0\xFF\x80\r\n", 6)},
  };
  // A character cut by the left bound is taken and one cut by the right bound is not: 15 to 45
  // takes b, which spans 10 to 20, but leaves e, which spans 40 to 50. The tab after a spans 10 to
  // 40 and is copied as one byte, not as spaces.
  for (const auto& c : cases) {
    TEditText t(c.Text);
    EXPECT_EQ(CopyColumnRows(t, 0, c.Rows, c.Left, c.Right), c.Expected) << c.Name;
  }
}

TEST(CopyColumnRows, ProportionalCharacterCutOnTheLeftIsInOnTheRightOut) {
  TFixedWidths widths;
  widths.SetWidth('b', 20);  // a 0-10, b 10-30, c 30-40, d 40-50
  TEditText t("abcd", &widths);
  // Left 20 falls inside the wide b, which is taken whole; right 45 falls inside d, which stays
  // out. Below, both bounds lie on character edges and d is in.
  EXPECT_EQ(CopyColumnRows(t, 0, 1, 20, 45), "bc\r\n");
  EXPECT_EQ(CopyColumnRows(t, 0, 1, 10, 50), "bcd\r\n");
}

TEST(CopyColumnRows, WrappedLineGivesOneRowPerViewLine) {
  TEditText t("abcdef\r\nxy");
  t.SetMaxWidth(30);
  // Rows: abc, def, xy.
  EXPECT_EQ(CopyColumnRows(t, 0, 3, 10, 30), "bc\r\nef\r\ny\r\n");
  // Offset 3 begins a wrapped row, not a line of the text, and copying can start there.
  EXPECT_EQ(CopyColumnRows(t, 3, 1, 0, 100), "def\r\n");
}

TEST(SplitColumnRows, RowsAsTheViewLaysThemOut) {
  TFixedWidths widths;
  EXPECT_EQ(SplitColumnRows("cd\r\n\r\ncd\r\n", &widths, lbDisplay, 0),
            (std::vector<std::string>{"cd", "", "cd"}));
  EXPECT_EQ(SplitColumnRows("ab\ncd", &widths, lbDisplay, 0),
            (std::vector<std::string>{"ab", "cd"}));
  // The last argument is a wrap width in pixels: 30 breaks abcdef after three characters, while
  // the calls with 0 break no row.
  EXPECT_EQ(SplitColumnRows("abcdef\r\n", &widths, lbDisplay, 30),
            (std::vector<std::string>{"abc", "def"}));
  EXPECT_TRUE(SplitColumnRows("", &widths, lbDisplay, 0).empty());
  EXPECT_EQ(SplitColumnRows(std::string("\0\xE9\r\n", 4), &widths, lbDisplay, 0),
            (std::vector<std::string>{std::string("\0\xE9", 2)}));
}

TEST(PasteColumnRows, PutsRowsUnderEachOther) {
  using Rows = std::vector<std::string>;
  const struct {
    const char* Name;
    std::string Text;
    int32_t Pos;
    Rows Block;
    std::string Expected;
    // The offset just behind the pasted block. In the first case line one grows to 10 bytes with
    // its break, and 34 ends four bytes into the next, at 14. Where the paste adds a line break
    // after its last row, End lies behind that break too.
    int32_t End;
  } cases[] = {
      {"lines long enough", "abcdef\r\nabcdef\r\n", 2, Rows{"12", "34"},
       "ab12cdef\r\nab34cdef\r\n", 14},
      {"text ends on the second row", "abcdefgh\r\nab", 4, Rows{"XY", "XY", "XY"},
       "abcdXYefgh\r\nab  XY\r\n    XY\r\n", 28},
      {"mid last line", "abcdef", 2, Rows{"1", "2"}, "ab1cdef\r\n  2\r\n", 14},
      {"empty row on a short line is padded", "abcdef\r\nab\r\nabcdef", 3, Rows{"1", "", "3"},
       "abc1def\r\nab \r\nabc3def", 18},
      {"empty row on a long line", "abcdef\r\nabcdef", 3, Rows{"", "1"}, "abcdef\r\nabc1def", 12},
      // An empty last row takes a line that is there, makes none and gets
      // no line break after it.
      {"trailing empty row, no line for it", "abcdef", 3, Rows{"1", ""}, "abc1def", 4},
      {"trailing empty row on a short line", "abcdef\r\nab", 3, Rows{"1", ""},
       "abc1def\r\nab ", 12},
      {"trailing empty row after the text's end", "abcdefgh\r\nab", 4,
       Rows{"1", "2", ""}, "abcd1efgh\r\nab  2\r\n    ", 22},
      {"page break passed over", "abcd\r\n\fabcd", 2, Rows{"1", "2"}, "ab1cd\r\n\fab2cd", 11},
      {"paste at the end of the text", "ab\r\n", 4, Rows{"x", "y"}, "ab\r\nx\r\ny\r\n", 10},
      {"no rows", "abc", 1, Rows{}, "abc", 1},
  };
  // The column comes from Pos, and shorter lines are filled with spaces up to it: with Pos 4, the
  // line ab gets two spaces before XY.
  for (const auto& c : cases) {
    TEditText t(c.Text);
    const int32_t end = PasteColumnRows(t, c.Pos, c.Block);
    EXPECT_EQ(t.Text(), c.Expected) << c.Name;
    EXPECT_EQ(end, c.End) << c.Name;
  }
}

TEST(PasteColumnRows, CopyThenPasteGivesTheBlockBack) {
  TEditText source("one two\r\nthree four\r\nfive six\r\n");
  const std::string rows = CopyColumnRows(source, 0, 3, 10, 40);
  EXPECT_EQ(rows, "ne \r\nhre\r\nive\r\n");
  TFixedWidths widths;
  TEditText target("..........\r\n..........\r\n..........");
  // The blank at the end of "ne " belongs to the block and is pasted with it. Rows are inserted,
  // so all ten dots of each target line remain.
  PasteColumnRows(target, 2, SplitColumnRows(rows, &widths, lbDisplay, 0));
  EXPECT_EQ(target.Text(), "..ne ........\r\n..hre........\r\n..ive........");
}

TEST(ViewLineStart, FindsTheRowThatHoldsAnOffset) {
  TEditText t("abcdef\r\nxy\r\n");
  t.SetMaxWidth(30);
  const struct {
    int32_t Pos, Start;
  } cases[] = {{0, 0}, {2, 0}, {3, 3}, {5, 3}, {6, 3}, {8, 8}, {10, 8}, {12, 12}};
  // An offset on a wrap point belongs to the row that starts there, so 3 gives 3 and not 0.
  // Offsets 6 and 10 are line breaks and belong to the row they end; 12, behind the last break, is
  // an empty row of its own.
  for (const auto& c : cases)
    EXPECT_EQ(ViewLineStart(t, c.Pos), c.Start) << c.Pos;
}

} // namespace
} // namespace velanu
