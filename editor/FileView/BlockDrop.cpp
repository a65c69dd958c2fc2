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

} // namespace

TDropResult DropStreamBlock(TLinesBuffer& Text, int32_t SelStart, int32_t SelEnd,
                            int32_t Drop, int32_t Pad, bool Copy) {
  if (SelStart > SelEnd)
    std::swap(SelStart, SelEnd);
  const int32_t len = SelEnd - SelStart;
  std::string block;
  Text.GetText(SelStart, len, block);
  if (Pad > 0) {
    Text.InsertSpaces(Drop, Pad);
    if (Drop <= SelStart) {
      SelStart += Pad;
      SelEnd += Pad;
    }
    Drop += Pad;
  }
  if (!Copy) {
    Text.Delete(SelStart, len);
    if (Drop > SelStart)
      Drop -= len;
  }
  if (len > 0)
    Text.Insert(block.data(), Drop, len);
  return {Drop, Drop + len};
}

TDropResult DropColumnBlock(TLinesBuffer& Text, const std::string& Rows, int32_t Drop,
                            int32_t Pad, bool Copy, const std::function<void()>& DeleteBlock) {
  if (Pad > 0) {
    Text.InsertSpaces(Drop, Pad);
    Drop += Pad;
  }
  if (!Copy && DeleteBlock) {
    TDropMark mark(Text, Drop);
    DeleteBlock();
    Drop = mark.Pos();
  }
  const std::vector<std::string> rows =
      SplitColumnRows(Rows, Text.Canvas(), Text.Mode(), Text.MaxWidth());
  return {Drop, PasteColumnRows(Text, Drop, rows)};
}

} // namespace velanu
