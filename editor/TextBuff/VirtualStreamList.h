#pragma once
// A chain of pieces read and edited as one stream, with a cursor: the
// current piece, where it starts in the text, and the offset inside it.
// Sequential reads and seeks near the last position walk a few links only.
//
// Edits never copy text: Cut unlinks pieces into a new chain, InsertSegment
// and InsertList link pieces in. A position on a boundary between two pieces
// is normally held at offset 0 of the later one; the end of the text stays
// in Last.

#include <cstdint>
#include <memory>

#include "editor/TextBuff/SegmentList.h"

namespace velanu {

class TStream;

class TVirtualStreamList : public TSegmentList {
public:
  TVirtualStreamList() = default;

  void Clear() noexcept override;

  TStreamSegment* Current() const noexcept { return FCurrent; }
  int32_t CurrentStart() const noexcept { return FCurrentStart; }
  int32_t CurrentOffset() const noexcept { return FCurrentOffset; }
  int32_t Position() const noexcept { return FCurrentStart + FCurrentOffset; }

  // Positions between 0 and Size; anything else is an internal error.
  void Seek(int32_t Pos);
  // Exactly Count bytes from the position, which moves on; EReadError when
  // fewer remain.
  int32_t Read(char* Buffer, int32_t Count);
  // Count bytes from the position into Dest at its position.
  void CopyTo(TStream& Dest, int32_t Count);

  // Removes up to Count bytes at the position and hands them over as a chain.
  std::unique_ptr<TSegmentList> Cut(int32_t Count);
  // Both link at the position and move it past the inserted bytes.
  void InsertSegment(TSegmentPtr Segment);
  void InsertList(std::unique_ptr<TSegmentList> List);

private:
  // Puts the cursor on Anchor (starting at AnchorStart) and walks to Pos.
  void SeekFrom(TStreamSegment* Anchor, int32_t AnchorStart, int32_t Pos);
  void AtEnd() noexcept;

  TStreamSegment* FCurrent = nullptr;
  int32_t FCurrentStart = 0;
  int32_t FCurrentOffset = 0;
};

} // namespace velanu
