/*
 * Exercises a chain of pieces, each naming a stream, an offset and a length, through typing,
 * cutting, relinking, seeking and reading. Inserted text goes into a memory store, which hands
 * back a piece that the chain then owns, while the original text stays in its file stream and is
 * only pointed at. Edits act at the chain's cursor, so a seek comes before them unless the cursor
 * already stands in place. Released memory pieces return their range to the store's free list, so
 * the store must outlive whatever holds its pieces. Directed cases come first, then random edits
 * compared with a plain string.
 */
#include "editor/TextBuff/MemoryBuffer.h"
#include "editor/TextBuff/TextBuffer.h"
#include "editor/TextBuff/VirtualStreamList.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <unistd.h>

#include "tests/editor/TextBuff/ChainCheck.h"

namespace velanu {
namespace {

using test::ChainText;
using test::ExpectCursorSound;
using test::ExpectFreeListSound;
using test::PieceCount;

// The character at offset i is i % 10, so text read back shows where in the file it came from:
// "567" can start at 5, 15 and so on.
std::string Digits(int n) {
  std::string s;
  for (int i = 0; i < n; ++i)
    s += static_cast<char>('0' + i % 10);
  return s;
}

// A chain over one "file" piece; the store is declared first so that it is
// destroyed last and released pieces can still return to it.
struct Chain {
  explicit Chain(const std::string& text) : file(text) {
    list.InsertSegment(TSegmentPtr(new TStreamSegment(&file, 0, static_cast<int32_t>(text.size()))));
  }
  std::string Text() { return ChainText(list); }
  // InsertSegment works at the cursor, hence the seek first. The cursor ends up behind the new
  // text.
  void Insert(int32_t pos, const std::string& s) {
    list.Seek(pos);
    list.InsertSegment(store.Store(s.data(), static_cast<int32_t>(s.size())));
  }
  TMemoryBuffer store;
  TMemoryStream file;
  TVirtualStreamList list;
};

TEST(PieceTableTest, RelinkingACutWithTypedTextKeepsItsOrder) {
  // Type "XY" at 40 of a 100-byte file, cut 40..51, put the cut back.
  for (bool atEnd : {false, true}) {
    std::string original = Digits(atEnd ? 52 : 100);
    Chain c(original);
    c.Insert(40, "XY");
    std::string typed = c.Text();
    c.list.Seek(40);
    auto cut = c.list.Cut(12);
    // Twelve characters are the two typed ones plus file bytes 40-49. The second piece continues
    // file piece 0-39, now left of the gap, by offset but not by place: joining those two on the
    // way back would put "XY" on the wrong side.
    ASSERT_EQ(ChainText(*cut), "XY" + original.substr(40, 10));
    ASSERT_EQ(PieceCount(*cut), 2);
    c.list.Seek(40);
    c.list.InsertList(std::move(cut));
    EXPECT_EQ(c.Text(), typed) << "at end: " << atEnd;
    // The cursor ends behind the relinked text: 40 + 12.
    EXPECT_EQ(c.list.Position(), 52);
    ExpectCursorSound(c.list);
  }
}

TEST(PieceTableTest, CutAndReinsertOfAFilePiece) {
  Chain c(Digits(100));
  c.list.Seek(40);
  auto cut = c.list.Cut(10);
  ASSERT_EQ(PieceCount(*cut), 1);
  EXPECT_EQ(cut->First()->Offset, 40);
  EXPECT_EQ(cut->First()->Length, 10);
  EXPECT_EQ(PieceCount(c.list), 2); // 0-39 and 50-99 are not contiguous
  EXPECT_EQ(c.list.Position(), 40);
  EXPECT_EQ(c.list.Size(), 90);
  // No seek is needed, as the cut left the cursor at 40. The piece 40-49 fits 0-39 on its left and
  // 50-99 on its right, so both seams close and one piece of 100 remains.
  c.list.InsertList(std::move(cut));
  ASSERT_EQ(PieceCount(c.list), 1);
  EXPECT_EQ(c.list.First()->Length, 100);
  EXPECT_EQ(c.Text(), Digits(100));
  ExpectCursorSound(c.list);
}

TEST(PieceTableTest, MergingJoinsOnlyContinuingPiecesOfOneStream) {
  TMemoryBuffer other; // outlives the chain that holds one of its pieces
  Chain c("abcdef");
  c.Insert(3, "XY");
  c.Insert(5, "Z"); // its bytes follow "XY" in the store
  EXPECT_EQ(c.Text(), "abcXYZdef");
  // The pieces are "abc", "XYZ" and "def": "Z" lengthened the "XY" piece instead of adding a
  // fourth.
  EXPECT_EQ(PieceCount(c.list), 3);
  // A memory piece that names file-like offsets never joins the file piece.
  c.list.Seek(9);
  c.list.InsertSegment(other.Store("ghi", 3));
  EXPECT_EQ(PieceCount(c.list), 4);
  EXPECT_EQ(c.Text(), "abcXYZdefghi");
  ExpectCursorSound(c.list);
}

TEST(PieceTableTest, MergeNeverFreesALinkedPiece) {
  TMemoryStream file(Digits(20));
  TSegmentList list;
  list.Append(TSegmentPtr(new TStreamSegment(&file, 0, 5)));
  TStreamSegment* a = list.First();
  a->Split(2); // a (0,2) and b (2,3) are linked and contiguous
  TStreamSegment* b = a->Next();
  // The offsets alone would allow this join, since a ends at 2 where b begins. It is refused
  // because b is still in the chain, and must stay there whole.
  EXPECT_FALSE(a->Merge(b));
  EXPECT_EQ(a->Next(), b);
  EXPECT_EQ(b->Length, 3);
  // Linked through an insertion, the chain unlinks before merging.
  list.InsertAfter(b, TSegmentPtr(new TStreamSegment(&file, 5, 4)));
  EXPECT_EQ(PieceCount(list), 2); // b absorbed it; Last was fixed
  EXPECT_EQ(list.Last(), b);
  EXPECT_EQ(b->Length, 7);
  // Bytes 15-16 do not lead on to a at 0, so they stay apart, but 17 continues them and is
  // absorbed. The chain is then (15,3), (0,2), (2,7): a and b remain two pieces although
  // contiguous, because no insertion touched the seam between them.
  list.InsertFirst(TSegmentPtr(new TStreamSegment(&file, 15, 2)));
  list.InsertAfter(list.First(), TSegmentPtr(new TStreamSegment(&file, 17, 1)));
  EXPECT_EQ(PieceCount(list), 3);
  EXPECT_EQ(ChainText(list), "567012345678");
  test::ExpectChainSound(list);
}

TEST(PieceTableTest, SeekAndReadBounds) {
  Chain c("abcdefgh");
  c.Insert(4, "XY"); // abcd XY efgh
  c.list.Seek(4);
  EXPECT_EQ(c.list.CurrentOffset(), 0); // a boundary lands on the later piece
  EXPECT_EQ(c.list.CurrentStart(), 4);
  // The end of the text is a valid position. With no later piece to land on, the cursor rests
  // behind the last byte of the last one, at offset 4 of "efgh".
  c.list.Seek(10);
  EXPECT_EQ(c.list.Current(), c.list.Last());
  EXPECT_EQ(c.list.CurrentOffset(), c.list.Last()->Length);
  try {
    c.list.Seek(11);
    FAIL();
  } catch (const EInternalError& e) {
    EXPECT_STREQ(e.what(), "Internal Seek Error - Please save the file to resynchronise editor");
  }

  char buf[16];
  c.list.Seek(3);
  // The read crosses three pieces: "d", "XY" and "ef".
  EXPECT_EQ(c.list.Read(buf, 5), 5);
  EXPECT_EQ(std::string(buf, 5), "dXYef");
  EXPECT_EQ(c.list.Position(), 8);
  try {
    // Only "gh" is left, so asking for three bytes raises, and the cursor must stay at 8.
    c.list.Read(buf, 3);
    FAIL();
  } catch (const EReadError& e) {
    EXPECT_STREQ(e.what(), "Read beyond End of Virtual Stream");
  }
  EXPECT_EQ(c.list.Position(), 8);

  TMemoryStream dest;
  c.list.Seek(2);
  c.list.CopyTo(dest, 6);
  EXPECT_EQ(dest.DataString(), "cdXYef");

  TVirtualStreamList empty;
  // An empty chain accepts position 0 and a read of no bytes, and raises on anything more.
  empty.Seek(0);
  try {
    empty.Seek(1);
    FAIL();
  } catch (const EInternalError& e) {
    EXPECT_STREQ(e.what(), "Non-zero seek on empty list - Please save the file to resynchronise editor");
  }
  EXPECT_THROW(empty.Read(buf, 1), EReadError);
  EXPECT_EQ(empty.Read(buf, 0), 0);
}

TEST(PieceTableTest, EmptyInsertionsChangeNothingAndReleaseWhatTheyGet) {
  Chain c("abc");
  c.list.Seek(1);
  c.list.InsertSegment(TSegmentPtr(new TStreamSegment(&c.file, 1, 0)));
  EXPECT_EQ(c.Text(), "abc");
  EXPECT_EQ(PieceCount(c.list), 1);
  c.list.InsertList(std::make_unique<TSegmentList>());
  EXPECT_EQ(c.Text(), "abc");
  EXPECT_EQ(c.list.Position(), 1);
  // Storing no bytes yields a null piece, not one of length 0.
  EXPECT_EQ(c.store.Store("x", 0), nullptr);
  ExpectCursorSound(c.list);
}

// A file read through the chain that was shortened by someone else.
TEST(PieceTableTest, ShortReadFromTheFileRaises) {
  const test::TempDir dir("short");
  const auto path = dir / "text";
  test::writeFile(path, std::string(10000, 'a'));
  {
    TFileStream file(path.string(), TFileMode::fmOpenRead);
    TVirtualStreamList list;
    list.InsertSegment(TSegmentPtr(new TStreamSegment(&file, 0, 10000)));
    // The piece still claims 10000 bytes, so the chain's own bounds check passes for 2000-6095.
    // The error has to come from the stream running out at 3000.
    std::filesystem::resize_file(path, 3000);
    std::vector<char> buf(4096);
    list.Seek(0);
    EXPECT_EQ(list.Read(buf.data(), 3000), 3000);
    list.Seek(2000);
    EXPECT_THROW(list.Read(buf.data(), 4096), EReadError);
  }
}

// Builds a free list with given ranges by allocating and returning.
TEST(PieceTableTest, FreeListFirstFitAndHighWater) {
  TMemoryBuffer store;
  auto a = store.Allocate(5);  // 0-4
  auto b = store.Allocate(15); // 5-19
  auto c = store.Allocate(30); // 20-49
  auto d = store.Allocate(10); // 50-59
  b.reset();
  c.reset();
  // (5, 45) is one merged range; take it back apart.
  auto e = store.Allocate(15); // 5-19 again
  ASSERT_EQ(e->Offset, 5);
  ASSERT_EQ(store.First()->Offset, 20);
  a.reset(); // free: (0,5) (20,30)
  ExpectFreeListSound(store);

  // First fit skips (0,5) as too short and takes the front of (20,30), leaving (30,20).
  auto f = store.Allocate(10);
  EXPECT_EQ(f->Offset, 20);
  ASSERT_EQ(PieceCount(store), 2);
  EXPECT_EQ(store.First()->Offset, 0);
  EXPECT_EQ(store.First()->Length, 5);
  EXPECT_EQ(store.Last()->Offset, 30);
  EXPECT_EQ(store.Last()->Length, 20);

  d.reset(); // ends at the high-water mark: lowers it
  // The mark drops from 60 to 50 and no further: the free range (30,20) now ends at the mark but
  // stays in the list.
  EXPECT_EQ(store.HighWater(), 50);
  EXPECT_EQ(PieceCount(store), 2);
  e.reset(); // 5-19 touches (0,5) and f at 20 is live: one range (0,20)
  EXPECT_EQ(store.First()->Length, 20);
  f.reset(); // 20-29 between (0,20) and (30,20): all one range
  ASSERT_EQ(PieceCount(store), 1);
  EXPECT_EQ(store.First()->Length, 50);
  ExpectFreeListSound(store);
  // The longest free range is 50, so the piece starts at the mark. The free bytes just below it
  // are not used as a head start.
  EXPECT_EQ(store.Allocate(60)->Offset, 50); // nothing long enough: from the top
}

struct Op {
  enum Kind { Insert, Cut, Relink, Drop, Read } kind;
};

// Random inserts, cuts, relinks and drops against a std::string, reading
// the whole text back after every step.
TEST(PieceTableTest, ModelOfRandomEdits) {
  for (unsigned seed : {1u, 2u, 3u, 4u}) {
    std::mt19937 rng(seed);
    auto rnd = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    std::string original;
    for (int i = 0; i < 300; ++i)
      original += static_cast<char>('a' + rnd(0, 25));
    TMemoryBuffer store;
    TMemoryStream file(original);
    // A cut taken out of the chain, with the text it must still hold when it is relinked.
    struct Held {
      std::unique_ptr<TSegmentList> list;
      std::string text;
    };
    std::vector<Held> held;
    {
      // This scope ends before the final count, so the pieces still in the chain are back in the
      // store by then.
      TVirtualStreamList list;
      list.InsertSegment(TSegmentPtr(new TStreamSegment(&file, 0, 300)));
      std::string model = original;
      for (int step = 0; step < 3000; ++step) {
        int32_t size = static_cast<int32_t>(model.size());
        int kind = rnd(0, 9);
        // Of ten kinds, 0-2 insert, 3-5 cut, 6-7 relink, 8 drops and 9 reads. A kind that cannot
        // run falls through: a cut on empty text relinks if a cut is held, and a relink or drop
        // with nothing held becomes a read.
        if (kind < 3) {
          int32_t pos = rnd(0, size);
          std::string s(static_cast<size_t>(rnd(1, 8)), static_cast<char>('A' + rnd(0, 25)));
          list.Seek(pos);
          list.InsertSegment(store.Store(s.data(), static_cast<int32_t>(s.size())));
          model.insert(static_cast<size_t>(pos), s);
          ASSERT_EQ(list.Position(), pos + static_cast<int32_t>(s.size()));
        } else if (kind < 6 && size > 0) {
          int32_t pos = rnd(0, size - 1);
          int32_t n = rnd(1, std::min<int32_t>(40, size - pos));
          list.Seek(pos);
          auto cut = list.Cut(n);
          ASSERT_EQ(list.Position(), pos);
          Held h{std::move(cut), model.substr(static_cast<size_t>(pos), static_cast<size_t>(n))};
          ASSERT_EQ(ChainText(*h.list), h.text);
          model.erase(static_cast<size_t>(pos), static_cast<size_t>(n));
          held.push_back(std::move(h));
        } else if (kind < 8 && !held.empty()) {
          size_t i = static_cast<size_t>(rnd(0, static_cast<int>(held.size()) - 1));
          int32_t pos = rnd(0, size);
          // The size is taken before the list is moved away, as the pointer is null afterwards.
          int32_t n = held[i].list->Size();
          list.Seek(pos);
          list.InsertList(std::move(held[i].list));
          model.insert(static_cast<size_t>(pos), held[i].text);
          held.erase(held.begin() + static_cast<long>(i));
          ASSERT_EQ(list.Position(), pos + n);
        } else if (kind == 8 && !held.empty()) {
          // Dropping a cut returns its memory pieces, which opens holes in the store for later
          // insertions to reuse.
          held.erase(held.begin() + rnd(0, static_cast<int>(held.size()) - 1));
        } else if (size > 0) {
          int32_t pos = rnd(0, size - 1);
          int32_t n = rnd(1, size - pos);
          std::string buf(static_cast<size_t>(n), '\0');
          list.Seek(pos);
          // Odd steps read into a buffer and even ones copy to a stream, so both ways out face the
          // same edits.
          if (step % 2) {
            ASSERT_EQ(list.Read(buf.data(), n), n);
          } else {
            TMemoryStream dest;
            list.CopyTo(dest, n);
            buf = dest.DataString();
          }
          ASSERT_EQ(list.Position(), pos + n);
          ASSERT_EQ(buf, model.substr(static_cast<size_t>(pos), static_cast<size_t>(n)));
        }
        ASSERT_EQ(list.Size(), static_cast<int32_t>(model.size()));
        ASSERT_EQ(ChainText(list), model) << "seed " << seed << " step " << step;
        // A fatal failure inside a helper only leaves that helper; the wrapper makes it end the
        // test too.
        ASSERT_NO_FATAL_FAILURE(ExpectCursorSound(list));
        ASSERT_NO_FATAL_FAILURE(ExpectFreeListSound(store));
      }
    }
    // Held cuts own store pieces as the chain does, so they must go before the free bytes are
    // counted.
    held.clear();
    // Every piece is back: no byte below the high-water mark is lost.
    EXPECT_EQ(test::FreeBytes(store), store.HighWater()) << "seed " << seed;
  }
}

} // namespace
} // namespace velanu
