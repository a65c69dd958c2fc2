#pragma once
// One piece of the text: a byte range of some stream (the open file, or the
// memory store that holds typed and pasted text), linked to its neighbours
// in the chain that owns it.
//
// A piece is owned by exactly one party at a time: a chain, a free list, an
// undo step, or the caller holding a TSegmentPtr. Dropping a TSegmentPtr
// releases the piece, so the bytes of a memory piece go back to the store's
// free list rather than being lost.

#include <cstdint>
#include <memory>

namespace velanu {

class TStream;
class TSegmentList;
class TFreeList;
class TStreamSegment;

struct TSegmentRelease {
  void operator()(TStreamSegment* Segment) const noexcept;
};
using TSegmentPtr = std::unique_ptr<TStreamSegment, TSegmentRelease>;

class TStreamSegment {
public:
  TStreamSegment(TStream* AStream, int32_t AOffset, int32_t ALength) noexcept
      : Stream(AStream), Offset(AOffset), Length(ALength) {}
  virtual ~TStreamSegment() = default;
  TStreamSegment(const TStreamSegment&) = delete;
  TStreamSegment& operator=(const TStreamSegment&) = delete;

  static TSegmentPtr CreateFrom(const TStreamSegment& Segment) { return TSegmentPtr(Segment.Clone()); }

  // A new unlinked piece of the same class over the same bytes.
  virtual TStreamSegment* Clone() const;
  // Gives the piece up on behalf of List (nullptr: no chain). A plain piece
  // frees itself; a memory piece returns its bytes to its store.
  virtual void Release(TSegmentList* List) noexcept;

  // Absorbs Other when it names the same stream and starts where this piece
  // ends; Other is then freed and the result is True. A piece that is still
  // linked into a chain is never absorbed: the chain unlinks it first.
  bool Merge(TStreamSegment* Other) noexcept;
  bool CanMerge(const TStreamSegment* Other) const noexcept;

  // Exactly Count bytes from RelPos within the piece, or EReadError.
  int32_t ReadData(void* Buffer, int32_t RelPos, int32_t Count) const;

  // Splits off the bytes from At on as a clone linked right after this
  // piece and returns it; At <= 0 gives this piece, At >= Length gives Next.
  // Use TSegmentList::SplitAt on a chain so that its Last stays right.
  TStreamSegment* Split(int32_t At);

  TStreamSegment* Prev() const noexcept { return FPrev; }
  TStreamSegment* Next() const noexcept { return FNext; }
  bool Linked() const noexcept { return FPrev != nullptr || FNext != nullptr; }

  TStream* Stream; // not owned
  int32_t Offset;
  int32_t Length;

private:
  friend class TSegmentList;
  TStreamSegment* FPrev = nullptr;
  TStreamSegment* FNext = nullptr;
};

// A piece whose bytes were allocated from a memory store's free list.
class TAllocatedSegment : public TStreamSegment {
public:
  TAllocatedSegment(TStream* AStream, int32_t AOffset, int32_t ALength, TFreeList* AOwner) noexcept
      : TStreamSegment(AStream, AOffset, ALength), Owner(AOwner) {}

  TStreamSegment* Clone() const override;
  void Release(TSegmentList* List) noexcept override;

  TFreeList* Owner;
};

} // namespace velanu
