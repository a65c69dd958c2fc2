/*
 * Hands out byte ranges of a memory stream and takes them back for reuse. Store gets a range from
 * Allocate, then writes the text at its offset. Return's search relies on the free ranges being in
 * offset order.
 */
#include "editor/TextBuff/MemoryBuffer.h"

namespace velanu {

TFreeList::~TFreeList() {
  // The free ranges are the list's own pieces: they free themselves.
  Clear();
  FMemoryStream.reset();
}

std::unique_ptr<TAllocatedSegment, TSegmentRelease> TFreeList::Allocate(int32_t Size) {
  using Ptr = std::unique_ptr<TAllocatedSegment, TSegmentRelease>;
  if (!FMemoryStream || Size <= 0)
    return nullptr;
  for (TStreamSegment* s = FFirst; s; s = s->Next()) {
    if (s->Length >= Size) {
      // Asking 4 bytes of a free range of 10 leaves 6 free.
      SplitAt(s, Size);
      return Ptr(static_cast<TAllocatedSegment*>(Remove(s).release()));
    }
  }
  Ptr fresh(new TAllocatedSegment(FMemoryStream.get(), FHighWater, Size, this));
  // Raised only once the piece exists, so a throwing new leaves the mark unchanged.
  FHighWater += Size;
  return fresh;
}

void TFreeList::Return(TAllocatedSegment* Segment) noexcept {
  if (Segment->Length <= 0) {
    delete Segment; // names no bytes; a free range is never empty
    return;
  }
  TStreamSegment* s = FFirst;
  while (s && s->Offset < Segment->Offset)
    s = s->Next();
  if (s) {
    InsertAfter(s->Prev(), TSegmentPtr(Segment));
  } else if (Segment->Offset + Segment->Length == FHighWater) {
    // With the mark at 100, returning 10 bytes at offset 90 lowers it to 90.
    FHighWater -= Segment->Length;
    delete Segment;
  } else {
    Append(TSegmentPtr(Segment));
  }
}

TMemoryBuffer::TMemoryBuffer() { FMemoryStream = std::make_unique<TMemoryStream>(); }

TSegmentPtr TMemoryBuffer::Store(const char* Buffer, int32_t Count) {
  auto segment = Allocate(Count);
  if (!segment)
    return nullptr;
  FMemoryStream->WriteAt(segment->Offset, Buffer, Count);
  return TSegmentPtr(segment.release());
}

} // namespace velanu
