/*
 * Reads, cuts and inserts at a cursor that moves over a linked chain of pieces. The cursor is a
 * piece, its start in the text and an offset inside it, and the three must change together. An
 * edit first notes the position, relinks pieces through the base class, then works out start and
 * offset afresh, because a split or merge may have changed which piece holds that position.
 * Reading steps to the next piece only when more bytes are wanted, so it can leave the cursor at a
 * piece's end.
 */
#include "editor/TextBuff/VirtualStreamList.h"

#include <algorithm>

#include "editor/TextBuff/Stream.h"
#include "editor/TextBuff/TextBuffer.h"

namespace velanu {

// The base class lets go of the pieces, so the cursor is reset too; otherwise FCurrent would still
// point at one of them.
void TVirtualStreamList::Clear() noexcept {
  TSegmentList::Clear();
  FCurrent = nullptr;
  FCurrentStart = FCurrentOffset = 0;
}

void TVirtualStreamList::AtEnd() noexcept {
  FCurrent = FLast;
  // With pieces of 4 and 6 bytes the start is 10 - 6 = 4 and the offset 6, so Position() equals
  // FSize.
  FCurrentStart = FLast ? FSize - FLast->Length : 0;
  FCurrentOffset = FLast ? FLast->Length : 0;
}

void TVirtualStreamList::Seek(int32_t Pos) {
  if (!FCurrent) {
    if (Pos != 0)
      InternalError("Non-zero seek on empty list");
    return;
  }
  if (Pos >= FCurrentStart) {
    // A position on a boundary passes to the later piece: with pieces of 4 and 6 bytes, Seek(4)
    // ends in the second at offset 0. The last piece has no Next, so Seek(10) stays in it at
    // offset 6.
    while (FCurrent->Next() && Pos >= FCurrentStart + FCurrent->Length) {
      FCurrentStart += FCurrent->Length;
      FCurrent = FCurrent->Next();
    }
  } else {
    while (FCurrent->Prev() && Pos < FCurrentStart) {
      FCurrent = FCurrent->Prev();
      FCurrentStart -= FCurrent->Length;
    }
  }
  if (Pos < FCurrentStart || Pos > FCurrentStart + FCurrent->Length)
    InternalError("Internal Seek Error");
  FCurrentOffset = Pos - FCurrentStart;
}

// AnchorStart must be the true start of Anchor, since Seek counts from it. A null Anchor puts the
// cursor at the end and Pos is ignored.
void TVirtualStreamList::SeekFrom(TStreamSegment* Anchor, int32_t AnchorStart, int32_t Pos) {
  FCurrent = Anchor;
  FCurrentStart = AnchorStart;
  FCurrentOffset = 0;
  if (!FCurrent) {
    AtEnd();
    return;
  }
  Seek(Pos);
}

int32_t TVirtualStreamList::Read(char* Buffer, int32_t Count) {
  if (Count <= 0)
    return 0;
  if (Count > FSize - Position())
    throw EReadError("Read beyond End of Virtual Stream");
  if (!FCurrent)
    throw EReadError("Attempted read of empty Virtual Stream");
  int32_t done = 0;
  while (done < Count) {
    int32_t n = std::min(Count - done, FCurrent->Length - FCurrentOffset);
    if (n > 0) {
      // ReadData delivers all n bytes or raises, so the loop always moves on.
      FCurrent->ReadData(Buffer + done, FCurrentOffset, n);
      done += n;
      FCurrentOffset += n;
    }
    // A read that ends exactly at a piece's end stays there at offset Length; the next Read or
    // CopyTo steps over it.
    if (FCurrentOffset >= FCurrent->Length && done < Count) {
      if (!FCurrent->Next())
        throw EReadError("Read beyond End of Virtual Stream");
      FCurrentStart += FCurrent->Length;
      FCurrent = FCurrent->Next();
      FCurrentOffset = 0;
    }
  }
  return done;
}

void TVirtualStreamList::CopyTo(TStream& Dest, int32_t Count) {
  if (Count <= 0)
    return;
  if (Count > FSize - Position() || !FCurrent)
    throw EReadError("Read beyond End of Virtual Stream");
  while (Count > 0) {
    if (FCurrentOffset >= FCurrent->Length) {
      if (!FCurrent->Next())
        throw EReadError("Read beyond End of Virtual Stream");
      FCurrentStart += FCurrent->Length;
      FCurrent = FCurrent->Next();
      FCurrentOffset = 0;
    }
    int32_t n = std::min(Count, FCurrent->Length - FCurrentOffset);
    FCurrent->Stream->Seek(static_cast<int64_t>(FCurrent->Offset) + FCurrentOffset);
    Dest.CopyFrom(*FCurrent->Stream, n);
    FCurrentOffset += n;
    Count -= n;
  }
}

std::unique_ptr<TSegmentList> TVirtualStreamList::Cut(int32_t Count) {
  auto result = std::make_unique<TSegmentList>();
  if (Count <= 0 || !FCurrent)
    return result;
  const int32_t p = Position();
  TStreamSegment* s = SplitAt(FCurrent, FCurrentOffset);
  // Taken before the unlinking starts, this is the left side of the gap; when nothing follows the
  // cursor it is the last piece.
  TStreamSegment* before = s ? s->Prev() : FLast;
  int32_t remaining = Count;
  while (s && remaining > 0) {
    // Cutting 5 bytes from the start of pieces of 4 and 6 takes the 4 whole, then splits the 6
    // into 1 and 5.
    if (s->Length > remaining)
      SplitAt(s, remaining);
    TStreamSegment* next = s->Next();
    remaining -= s->Length;
    result->Append(Remove(s));
    s = next;
  }
  // s is the piece after the gap; the two sides may now continue each other.
  if (s) {
    FCurrent = s;
    FCurrentStart = p;
    if (before) {
      // Read before the merge, because before grows by the length of s when it succeeds, while its
      // start stays at p less the old length.
      int32_t beforeLength = before->Length;
      if (MergeWithNext(before)) {
        FCurrent = before;
        FCurrentStart = p - beforeLength;
      }
    }
    FCurrentOffset = p - FCurrentStart;
  } else {
    AtEnd();
  }
  return result;
}

void TVirtualStreamList::InsertSegment(TSegmentPtr Segment) {
  if (!Segment || Segment->Length <= 0)
    return; // dropping the pointer releases it
  const int32_t p = Position();
  const int32_t len = Segment->Length;
  if (p == FSize) {
    Append(std::move(Segment));
    AtEnd();
    return;
  }
  if (FCurrentOffset == 0) {
    TStreamSegment* before = FCurrent->Prev();
    if (before) {
      int32_t beforeStart = FCurrentStart - before->Length;
      TStreamSegment* holder = InsertAfter(before, std::move(Segment));
      if (holder == before) {
        FCurrent = before;
        FCurrentStart = beforeStart;
      } else {
        FCurrent = holder;
        FCurrentStart = p;
      }
    } else {
      InsertFirst(std::move(Segment));
      FCurrent = FFirst;
      FCurrentStart = 0;
    }
  } else {
    SplitAt(FCurrent, FCurrentOffset);
    TStreamSegment* holder = InsertAfter(FCurrent, std::move(Segment));
    if (holder != FCurrent) {
      FCurrent = holder;
      FCurrentStart = p;
    }
  }
  // Counted from the piece that now holds the bytes: 3 bytes inserted at 10 give offset 3 in a
  // piece of their own, or 13 when merged into a piece that starts at 0.
  FCurrentOffset = p + len - FCurrentStart;
}

void TVirtualStreamList::InsertList(std::unique_ptr<TSegmentList> List) {
  if (!List || List->Size() <= 0)
    return; // the empty list object is freed here
  const int32_t p = Position();
  const int32_t len = List->Size();
  if (!FCurrent || p == FSize) {
    InsertListAfter(FLast, std::move(List));
    AtEnd();
    return;
  }
  // The piece before the insertion point, and where it starts; it keeps its
  // start even when it absorbs the front of the list.
  TStreamSegment* before;
  int32_t beforeStart;
  if (FCurrentOffset == 0) {
    before = FCurrent->Prev();
    beforeStart = before ? FCurrentStart - before->Length : 0;
  } else {
    SplitAt(FCurrent, FCurrentOffset);
    before = FCurrent;
    beforeStart = FCurrentStart;
  }
  InsertListAfter(before, std::move(List));
  // With no piece before the insertion point the walk starts at the new first piece, for which
  // beforeStart is 0.
  SeekFrom(before ? before : FFirst, beforeStart, p + len);
}

} // namespace velanu
