/*
 * Describes stretches of a stream by offset and length, so splitting and merging change numbers
 * and copy no bytes. How a piece ends depends on its class: a plain one is deleted, an allocated
 * one may go back to its owner.
 */
#include "editor/TextBuff/StreamSegment.h"

#include <typeinfo>

#include "editor/TextBuff/MemoryBuffer.h"
#include "editor/TextBuff/Stream.h"

namespace velanu {

void TSegmentRelease::operator()(TStreamSegment* Segment) const noexcept {
  if (Segment)
    Segment->Release(nullptr);
}

TStreamSegment* TStreamSegment::Clone() const { return new TStreamSegment(Stream, Offset, Length); }

void TStreamSegment::Release(TSegmentList*) noexcept { delete this; }

bool TStreamSegment::CanMerge(const TStreamSegment* Other) const noexcept {
  // Same class as well as same stream: a memory piece must never swallow
  // bytes that its store did not hand out.
  return Other != nullptr && Other != this && Other->Stream == Stream &&
         typeid(*Other) == typeid(*this) && Offset + Length == Other->Offset;
}

bool TStreamSegment::Merge(TStreamSegment* Other) noexcept {
  if (!CanMerge(Other) || Other->Linked())
    return false;
  Length += Other->Length;
  // Deleted directly, not through Release, which could give an owner back bytes this piece now
  // covers.
  delete Other; // its bytes now belong to this piece
  return true;
}

int32_t TStreamSegment::ReadData(void* Buffer, int32_t RelPos, int32_t Count) const {
  if (Count <= 0)
    return 0;
  Stream->ReadBufferAt(static_cast<int64_t>(Offset) + RelPos, Buffer, Count);
  return Count;
}

TStreamSegment* TStreamSegment::Split(int32_t At) {
  if (At <= 0)
    return this;
  if (At >= Length)
    return FNext;
  // The virtual Clone keeps class and owner, and runs before anything changes, so a failed
  // allocation leaves the piece whole. Offset 100, length 20, split at 5 gives 100 with 5 and 105
  // with 15.
  TStreamSegment* tail = Clone();
  tail->Offset += At;
  tail->Length -= At;
  Length = At;
  tail->FPrev = this;
  tail->FNext = FNext;
  if (FNext)
    FNext->FPrev = tail;
  FNext = tail;
  return tail;
}

TStreamSegment* TAllocatedSegment::Clone() const {
  return new TAllocatedSegment(Stream, Offset, Length, Owner);
}

void TAllocatedSegment::Release(TSegmentList* List) noexcept {
  // An owner that lets go of its own piece must not get it back through Return.
  if (Owner == nullptr || List == Owner) {
    delete this;
    return;
  }
  Owner->Return(this);
}

} // namespace velanu
