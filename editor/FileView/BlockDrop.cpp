#include "editor/FileView/BlockDrop.h"

#include <algorithm>

#include "editor/FileView/ColumnText.h"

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

TDropResult DropColumnBlock(TLinesBuffer& Text, const std::string& Rows, int32_t Drop,
                            int32_t Pad, bool Copy, const std::function<void()>& DeleteBlock) {
  const TDropResult refused{Drop, Drop, Drop, true};
  const std::vector<std::string> rows =
      SplitColumnRows(Rows, Text.Canvas(), Text.Mode(), Text.MaxWidth(), Text.Printer());
  const bool bytes = std::any_of(rows.begin(), rows.end(), [](auto& R) { return !R.empty(); });
  if (Pad > 0) {
    if (!Changes(Text, [&] { Text.InsertSpaces(Drop, Pad); }))
      return refused;
    Drop += Pad;
  }
  if (!Copy && DeleteBlock) {
    TDropMark mark(Text, Drop);
    if (!Changes(Text, DeleteBlock) && bytes)
      return refused;
    Drop = mark.Pos();
  }
  TDropResult r{Drop, Drop, Drop};
  if (!Changes(Text, [&] { r.End = PasteColumnRows(Text, Drop, rows, &r.LastRow); }) && bytes)
    return refused;
  return r;
}

} // namespace velanu
