#pragma once
// Moving or copying a selected block to where it is dropped.
//
// The block's bytes are taken before anything changes, and the drop place
// is carried as a bookmark through every change that precedes the
// insertion, so the block lands on exactly the text it was dropped on:
// spaces that pad a short line at the drop place, and rows of a column
// block removed before it, never shift it. Bytes are moved by length, NUL
// bytes included. A text that refuses an edit (write protection) ends the
// drop at that edit; as the first edit is the one refused, the text is
// left as it was. So is a drop that would make the text 2 GiB or more:
// it raises EMaxText before its first edit.

#include <cstdint>
#include <string>

namespace velanu {

class TLinesBuffer;

struct TDropResult {
  int32_t Start = 0;    // where the block now begins
  int32_t End = 0;      // after its last byte (the last row of a column)
  int32_t LastRow = 0;  // where a column block's last row went in
  bool Refused = false; // the text refused the drop; nothing changed
};

// The stream block SelStart .. SelEnd - 1 to Drop, which lies outside it;
// Pad spaces go in at Drop first (the caret stood beyond its line's end).
// Without Copy the block leaves its old place.
TDropResult DropStreamBlock(TLinesBuffer& Text, int32_t SelStart, int32_t SelEnd,
                            int32_t Drop, int32_t Pad, bool Copy);

// Where a column block stands in the text.
struct TColumnBlock {
  int32_t FirstStart = 0;  // the start of its first view line
  int32_t Rows = 0;        // the view lines it spans
  int32_t Left = 0;        // its pixel bounds, in either order
  int32_t Right = 0;
};

// The column block whose column text is Rows to Drop; Pad as above.
// Without Copy the block leaves its place first (after the padding); the
// rows then go in one per view line from the drop place. A drop that would
// make the text 2 GiB or more raises EMaxText before anything changes.
TDropResult DropColumnBlock(TLinesBuffer& Text, const std::string& Rows, int32_t Drop,
                            int32_t Pad, bool Copy, const TColumnBlock& Block);

} // namespace velanu
