/*
 * Runs the two block drops directly on a text in memory and compares the resulting bytes and the
 * returned range. Drop places are offsets into the text before the change, while the returned
 * range refers to the text after it. For a column drop the rows are first copied out with
 * CopyColumnRows and then passed in along with the same block bounds, which a move needs to remove
 * the source.
 */
#include "editor/FileView/BlockDrop.h"

#include <gtest/gtest.h>

#include "EditFixture.h"
#include "editor/FileView/ColumnText.h"

namespace velanu {
namespace {

using testing::TEditText;

TEST(DropStreamBlock, MovesAndCopiesExactlyTheSelectedBytes) {
  // The length is given because construction from a plain literal would stop at the NUL.
  const std::string nul("a\0b|cd", 6);
  const struct {
    const char* Name;
    std::string Text;
    // Pad is the number of spaces put before the block. A forward move also shifts the start back
    // by the block's length: drop 7, pad 2 and length 3 give 7 + 2 - 3 = 6.
    int32_t SelStart, SelEnd, Drop, Pad;
    bool Copy;
    std::string Expected;
    int32_t Start;
  } cases[] = {
      {"move forward", "0123456789", 2, 5, 8, 0, false, "0156723489", 5},
      {"move backward", "0123456789", 6, 9, 1, 0, false, "0678123459", 1},
      {"copy forward", "0123456789", 2, 5, 8, 0, true, "0123456723489", 8},
      {"copy backward", "0123456789", 6, 9, 1, 0, true, "0678123456789", 1},
      {"padded short line above", "ab\r\nxyz123", 7, 10, 2, 3, false, "ab   123\r\nxyz", 5},
      {"padded short line below", "123\r\nab", 0, 3, 7, 2, false, "\r\nab  123", 6},
      {"padded and copied", "ab\r\nxyz123", 7, 10, 2, 3, true, "ab   123\r\nxyz123", 5},
      {"NUL inside the block", nul, 0, 3, 6, 0, false, std::string("|cda\0b", 6), 3},
      {"high bytes", "\x80\xE9\xFF|", 0, 3, 4, 0, false, "|\x80\xE9\xFF", 1},
      {"reversed ends", "0123456789", 5, 2, 8, 0, false, "0156723489", 5},
  };
  for (const auto& c : cases) {
    TEditText t(c.Text);
    const TDropResult r = DropStreamBlock(t, c.SelStart, c.SelEnd, c.Drop, c.Pad, c.Copy);
    EXPECT_EQ(t.Text(), c.Expected) << c.Name;
    EXPECT_EQ(r.Start, c.Start) << c.Name;
    // The padding is not part of the returned range, and reversed ends give the same length.
    EXPECT_EQ(r.End - r.Start, std::abs(c.SelEnd - c.SelStart)) << c.Name;
  }
}

TEST(DropColumnBlock, LandsOnTheDropPlaceAlsoAfterShortRows) {
  const std::string text = "abcdef\r\nab\r\nabcdef\r\nabcdef";
  const struct {
    const char* Name;
    // Moving to 13 lands at 11, as the first row lost two characters before it. Rows that run past
    // the last line are added as new lines, padded to the drop column.
    int32_t Drop, Pad;
    bool Copy;
    std::string Expected;
  } cases[] = {
      // Left of the block on its third row: only the first row lost
      // characters before the drop place, the short second row none.
      {"move within the block's rows", 13, 0, false,
       "abef\r\nab\r\nacdbef\r\nabcdef\r\n cd\r\n"},
      {"move to the start", 0, 0, false, "cdabef\r\nab\r\ncdabef\r\nabcdef"},
      {"move below the block", 21, 0, false, "abef\r\nab\r\nabef\r\nacdbcdef\r\n \r\n cd\r\n"},
      {"copy beyond a short line", 10, 4, true,
       "abcdef\r\nab    cd\r\nabcdef\r\nabcdefcd\r\n"},
  };
  for (const auto& c : cases) {
    TEditText t(text);
    const std::string rows = CopyColumnRows(t, 0, 3, 20, 40);
    // "ab" ends where the block begins, so its row is empty but keeps its line break, and later
    // rows stay aligned.
    ASSERT_EQ(rows, "cd\r\n\r\ncd\r\n");
    const TDropResult r = DropColumnBlock(t, rows, c.Drop, c.Pad, c.Copy, {0, 3, 20, 40});
    EXPECT_EQ(t.Text(), c.Expected) << c.Name;
    EXPECT_LE(r.Start, r.End) << c.Name;
    EXPECT_TRUE(t.Bookmarks().empty() || t.Bookmarks().back() == -1) << c.Name;
  }
}

TEST(DropColumnBlock, MovesBytesThatIncludeNul) {
  // The literal is split after E9 because a hex escape would otherwise take in the "f" as another
  // digit.
  TEditText t(std::string("a\0bc\r\nd\xFF\xE9" "f\r\n", 12));
  const std::string rows = CopyColumnRows(t, 0, 2, 10, 30);
  ASSERT_EQ(rows, std::string("\0b\r\n\xFF\xE9\r\n", 8));
  DropColumnBlock(t, rows, 0, 0, false, {0, 2, 10, 30});
  EXPECT_EQ(t.Text(), std::string("\0bac\r\n\xFF\xE9" "df\r\n", 12));
}

} // namespace
} // namespace velanu
