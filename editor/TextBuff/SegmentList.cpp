/*
 * Keeps the chain's links, its two ends and its total length in step while pieces come, go, split
 * and merge. Each insertion links the piece first and then tries the joins with its neighbours, so
 * the pointer to use afterwards is the one returned. Merging and splitting only move bytes between
 * pieces and leave FSize alone.
 */
#include "editor/TextBuff/SegmentList.h"

namespace velanu {

TSegmentList::~TSegmentList() { TSegmentList::Clear(); }

void TSegmentList::Clear() noexcept {
  TStreamSegment* s = FFirst;
  FFirst = FLast = nullptr;
  FSize = 0;
  // The chain is already empty here, and each piece is cut loose before Release, which may delete
  // it or hand it to its owner; next is therefore read first.
  while (s) {
    TStreamSegment* next = s->FNext;
    s->FPrev = s->FNext = nullptr;
    s->Release(this);
    s = next;
  }
}

void TSegmentList::Link(TStreamSegment* After, TStreamSegment* Segment) noexcept {
  TStreamSegment* next = After ? After->FNext : FFirst;
  Segment->FPrev = After;
  Segment->FNext = next;
  if (After)
    After->FNext = Segment;
  else
    FFirst = Segment;
  if (next)
    next->FPrev = Segment;
  else
    FLast = Segment;
}

void TSegmentList::Unlink(TStreamSegment* Segment) noexcept {
  if (Segment->FPrev)
    Segment->FPrev->FNext = Segment->FNext;
  else
    FFirst = Segment->FNext;
  if (Segment->FNext)
    Segment->FNext->FPrev = Segment->FPrev;
  else
    FLast = Segment->FPrev;
  Segment->FPrev = Segment->FNext = nullptr;
}

// CanMerge is asked before unlinking, so a piece that does not fit stays in place. Segment
// survives a merge; its successor is deleted.
bool TSegmentList::MergeWithNext(TStreamSegment* Segment) noexcept {
  TStreamSegment* next = Segment->FNext;
  if (!Segment->CanMerge(next))
    return false;
  Unlink(next);
  return Segment->Merge(next);
}

TStreamSegment* TSegmentList::Append(TSegmentPtr Segment) noexcept {
  return InsertAfter(FLast, std::move(Segment));
}

TStreamSegment* TSegmentList::InsertFirst(TSegmentPtr Segment) noexcept {
  if (!Segment)
    return nullptr;
  TStreamSegment* s = Segment.release();
  FSize += s->Length;
  Link(nullptr, s);
  MergeWithNext(s);
  return s;
}

TStreamSegment* TSegmentList::InsertAfter(TStreamSegment* After, TSegmentPtr Segment) noexcept {
  if (!Segment)
    return nullptr;
  if (!After)
    return InsertFirst(std::move(Segment));
  TStreamSegment* s = Segment.release();
  FSize += s->Length;
  Link(After, s);
  // The far join comes first because After may delete s. Pieces at 0, 10 and 15 with lengths 10, 5
  // and 5 become 0 and 10 with lengths 10 and 10, then a single piece of 20.
  MergeWithNext(s);
  if (MergeWithNext(After))
    return After;
  return s;
}

void TSegmentList::InsertListAfter(TStreamSegment* After, std::unique_ptr<TSegmentList> List) noexcept {
  if (!List || List->Empty())
    return;
  TStreamSegment* first = List->FFirst;
  TStreamSegment* last = List->FLast;
  FSize += List->FSize;
  List->FFirst = List->FLast = nullptr;
  List->FSize = 0;

  TStreamSegment* next = After ? After->FNext : FFirst;
  first->FPrev = After;
  last->FNext = next;
  if (After)
    After->FNext = first;
  else
    FFirst = first;
  if (next)
    next->FPrev = last;
  else
    FLast = last;

  // In a list of one piece, last is also first, and the join with After may delete it, so this
  // join has to come before that one.
  MergeWithNext(last);
  if (After)
    MergeWithNext(After);
}

TStreamSegment* TSegmentList::SplitAt(TStreamSegment* Segment, int32_t At) {
  bool wasLast = Segment == FLast;
  TStreamSegment* result = Segment->Split(At);
  // Split mends the links between pieces but knows nothing of the chain, so a new tail must be
  // made its end here.
  if (wasLast && Segment->FNext)
    FLast = Segment->FNext;
  return result;
}

TSegmentPtr TSegmentList::Remove(TStreamSegment* Segment) noexcept {
  if (!Segment)
    return nullptr;
  Unlink(Segment);
  FSize -= Segment->Length;
  return TSegmentPtr(Segment);
}

} // namespace velanu
