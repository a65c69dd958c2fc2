#include "editor/FileView/BlockDrop.h"

#include <algorithm>

#include "editor/FileView/ColumnText.h"
#include "editor/TextBuff/TrialText.h"

namespace velanu {

namespace {

// A bookmark for the length of one drop, taken back on every way out.
class TDropMark {
public:
  TDropMark(TLinesBuffer& Text, int32_t Pos) : FText(Text), FHandle(Text.AddBookmark(Pos)) {}
  ~TDropMark() { FText.DeleteBookmark(FHandle); }
  TDropMark(const TDropMark&) = delete;
  TDropMark& operator=(const TDropMark&) = delete;
  int32_t Pos() const { return FText.GetBookmark(FHandle); }

private:
  TLinesBuffer& FText;
  int32_t FHandle;
};

// Runs Edit; false when the text was left as it was (refused).
template <class F> bool Changes(TLinesBuffer& Text, F&& Edit) {
  const int32_t before = Text.Size();
  Edit();
  return Text.Size() != before;
}

} // namespace

TDropResult DropStreamBlock(TLinesBuffer& Text, int32_t SelStart, int32_t SelEnd,
                            int32_t Drop, int32_t Pad, bool Copy) {
  if (SelStart > SelEnd)
    std::swap(SelStart, SelEnd);
  const int32_t len = SelEnd - SelStart;
  // A move gives back what it takes; the padding and a copy add.
  CheckTextGrowth(Text.Size(), int64_t(Pad) + (Copy ? len : 0));
  const TDropResult refused{SelStart, SelEnd, SelStart, true};
  std::string block;
  Text.GetText(SelStart, len, block);
  if (Pad > 0) {
    if (!Changes(Text, [&] { Text.InsertSpaces(Drop, Pad); }))
      return refused;
    if (Drop <= SelStart) {
      SelStart += Pad;
      SelEnd += Pad;
    }
    Drop += Pad;
  }
  if (!Copy && len > 0) {
    if (!Changes(Text, [&] { Text.Delete(SelStart, len); }))
      return refused;
    if (Drop > SelStart)
      Drop -= len;
  }
  if (len > 0 && !Changes(Text, [&] { Text.Insert(block.data(), Drop, len); }))
    return refused;
  return {Drop, Drop + len, Drop};
}

namespace {

TDropResult DropRows(TLinesBuffer& Text, const std::vector<std::string>& Rows, int32_t Drop,
                     int32_t Pad, bool Copy, const TColumnBlock& Block) {
  const TDropResult refused{Drop, Drop, Drop, true};
  const bool bytes = std::any_of(Rows.begin(), Rows.end(), [](auto& R) { return !R.empty(); });
  // Spaces that pad a line above the block move its first line down.
  const int32_t first = Block.FirstStart + (Drop < Block.FirstStart ? Pad : 0);
  if (Pad > 0) {
    if (!Changes(Text, [&] { Text.InsertSpaces(Drop, Pad); }))
      return refused;
    Drop += Pad;
  }
  if (!Copy) {
    TDropMark mark(Text, Drop);
    if (!Changes(Text, [&] { DeleteColumnRows(Text, first, Block.Rows, Block.Left, Block.Right); }) &&
        bytes)
      return refused;
    Drop = mark.Pos();
  }
  TDropResult r{Drop, Drop, Drop};
  if (!Changes(Text, [&] { r.End = PasteColumnRows(Text, Drop, Rows, &r.LastRow); }) && bytes)
    return refused;
  return r;
}

} // namespace

TDropResult DropColumnBlock(TLinesBuffer& Text, const std::string& Rows, int32_t Drop,
                            int32_t Pad, bool Copy, const TColumnBlock& Block) {
  const std::vector<std::string> rows =
      SplitColumnRows(Rows, Text.Canvas(), Text.Mode(), Text.MaxWidth(), Text.Printer());
  // The padding moves the drop place right by Pad spaces on every row.
  const int64_t most =
      Pad + ColumnRowsGrowthBound(Text, Drop, rows) + int64_t(rows.size()) * Pad;
  TryNearTheLimit(Text, most,
                  [&](TLinesBuffer& Trial) { DropRows(Trial, rows, Drop, Pad, Copy, Block); });
  return DropRows(Text, rows, Drop, Pad, Copy, Block);
}

} // namespace velanu
