/*
 * Walks chains from First() through Next() and compares what it meets with what the list says
 * about itself. The cursor and free-list checks begin with the chain check, then add their own
 * rules. A failed ASSERT returns only from the helper it stands in, so the code that called it
 * runs on.
 */
#pragma once
// Helpers for the piece-table tests: the text a chain names, and checks of
// the invariants a chain, a cursor and a free list must keep.

#include <gtest/gtest.h>

#include <string>

#include "editor/TextBuff/MemoryBuffer.h"
#include "editor/TextBuff/VirtualStreamList.h"

namespace velanu::test {

inline std::string PieceText(const TStreamSegment& s) {
  std::string text(static_cast<size_t>(s.Length), '\0');
  s.ReadData(text.data(), 0, s.Length);
  return text;
}

inline std::string ChainText(const TSegmentList& list) {
  std::string text;
  for (TStreamSegment* s = list.First(); s; s = s->Next())
    text += PieceText(*s);
  return text;
}

inline int PieceCount(const TSegmentList& list) {
  int n = 0;
  for (TStreamSegment* s = list.First(); s; s = s->Next())
    ++n;
  return n;
}

inline void ExpectChainSound(const TSegmentList& list) {
  int32_t sum = 0;
  TStreamSegment* prev = nullptr;
  for (TStreamSegment* s = list.First(); s; s = s->Next()) {
    ASSERT_EQ(s->Prev(), prev);
    ASSERT_GE(s->Length, 1);
    sum += s->Length;
    prev = s;
  }
  ASSERT_EQ(list.Last(), prev);
  ASSERT_EQ(list.Size(), sum);
}

inline void ExpectCursorSound(const TVirtualStreamList& list) {
  ExpectChainSound(list);
  if (list.Empty()) {
    ASSERT_EQ(list.Current(), nullptr);
    ASSERT_EQ(list.Position(), 0);
    return;
  }
  int32_t start = 0;
  TStreamSegment* s = list.First();
  // Sums the pieces before the current one: with lengths 3 and 4 and the second one current, start
  // is 3. Reaching null means the current piece was not found.
  while (s && s != list.Current()) {
    start += s->Length;
    s = s->Next();
  }
  ASSERT_NE(s, nullptr) << "current piece is not in the chain";
  ASSERT_EQ(list.CurrentStart(), start);
  ASSERT_GE(list.CurrentOffset(), 0);
  // The offset may equal the length, which puts the cursor just behind the piece's last byte.
  ASSERT_LE(list.CurrentOffset(), s->Length);
}

// Free ranges sorted, never touching, all below the high-water mark.
inline void ExpectFreeListSound(const TFreeList& free) {
  ExpectChainSound(free);
  // Starting at -1 lets a first range at offset 0 pass. After a range at 0 of length 4, the next
  // may start at 5 but not at 4.
  int32_t end = -1;
  for (TStreamSegment* s = free.First(); s; s = s->Next()) {
    ASSERT_GT(s->Offset, end) << "free ranges overlap or touch";
    end = s->Offset + s->Length;
  }
  ASSERT_LE(end, free.HighWater());
}

inline int32_t FreeBytes(const TFreeList& free) { return free.Size(); }

} // namespace velanu::test
