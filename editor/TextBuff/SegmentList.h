#pragma once
// A doubly linked chain of pieces with their total length.
//
// Merging: a piece linked next to one that continues it in the same stream
// absorbs it, so chains stay short. A piece is always unlinked before it is
// absorbed, and no caller may keep a pointer to a piece it handed to a chain.

#include <cstdint>
#include <memory>

#include "editor/TextBuff/StreamSegment.h"

namespace velanu {

class TSegmentList {
public:
  TSegmentList() = default;
  virtual ~TSegmentList();
  TSegmentList(const TSegmentList&) = delete;
  TSegmentList& operator=(const TSegmentList&) = delete;

  // Releases every piece on behalf of this chain.
  virtual void Clear() noexcept;

  TStreamSegment* First() const noexcept { return FFirst; }
  TStreamSegment* Last() const noexcept { return FLast; }
  int32_t Size() const noexcept { return FSize; }
  bool Empty() const noexcept { return FFirst == nullptr; }

  // Each returns the piece that now holds the inserted bytes (the segment
  // itself, or the neighbour that absorbed it); nullptr for no segment.
  TStreamSegment* Append(TSegmentPtr Segment) noexcept;
  TStreamSegment* InsertFirst(TSegmentPtr Segment) noexcept;
  TStreamSegment* InsertAfter(TStreamSegment* After, TSegmentPtr Segment) noexcept;

  // Moves every piece of List, in order, right after After (at the front for
  // nullptr). Only the two outer joins merge: merging inside would let an
  // earlier piece grow past bytes that belong after the later ones.
  void InsertListAfter(TStreamSegment* After, std::unique_ptr<TSegmentList> List) noexcept;

  TStreamSegment* SplitAt(TStreamSegment* Segment, int32_t At);
  TSegmentPtr Remove(TStreamSegment* Segment) noexcept;

protected:
  // Links an unlinked Segment after After (nullptr: at the front) with no
  // merging and no change of Size.
  void Link(TStreamSegment* After, TStreamSegment* Segment) noexcept;
  void Unlink(TStreamSegment* Segment) noexcept;
  // Segment absorbs its successor when that continues it.
  bool MergeWithNext(TStreamSegment* Segment) noexcept;

  TStreamSegment* FFirst = nullptr;
  TStreamSegment* FLast = nullptr;
  int32_t FSize = 0;
};

} // namespace velanu
