#pragma once
// The store for every run of inserted text: a memory stream that only
// grows, and a free list of the byte ranges that pieces gave back.
//
// Allocation is first fit over the free ranges (kept in offset order and
// merged when they touch), else from the high-water mark; a range given back
// at the top lowers the mark instead. So text dropped for good makes room
// for later insertions and the stream levels off under repeated editing.
//
// Destroy every chain that may hold pieces of a store (the text, the undo
// history) before the store itself, so released pieces can still return.

#include <cstdint>
#include <memory>

#include "editor/TextBuff/SegmentList.h"
#include "editor/TextBuff/Stream.h"

namespace velanu {

class TFreeList : public TSegmentList {
public:
  TFreeList() = default;
  ~TFreeList() override;

  // Size bytes: the front of the first free range long enough, else new
  // bytes at the high-water mark. nullptr without a memory stream or for a
  // size of 0 or less.
  std::unique_ptr<TAllocatedSegment, TSegmentRelease> Allocate(int32_t Size);
  // Takes a range back (and the piece object with it).
  void Return(TAllocatedSegment* Segment) noexcept;

  int32_t HighWater() const noexcept { return FHighWater; }
  TMemoryStream* MemoryStream() const noexcept { return FMemoryStream.get(); }

protected:
  std::unique_ptr<TMemoryStream> FMemoryStream;
  int32_t FHighWater = 0;
};

class TMemoryBuffer : public TFreeList {
public:
  TMemoryBuffer();

  // Writes Count bytes to the store and returns the piece that names them,
  // unlinked and owned by the caller; nullptr for a count of 0 or less.
  TSegmentPtr Store(const char* Buffer, int32_t Count);
};

} // namespace velanu
