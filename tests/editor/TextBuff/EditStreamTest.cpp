/*
 * Checks the edit stream against plain strings that get the same edits, in long random runs and in
 * short fixed scenarios. In the random runs TModel makes each edit on both the stream and its
 * string, and keeps a list of past states with an index to say where undo and redo may land. The
 * fixed scenarios look more closely at pieces, the pending edit, undo records, size limits and
 * callbacks. The text is read back in two ways, by copying to a buffer and by writing to another
 * stream.
 */
#include "editor/TextBuff/EditStream.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace velanu {
namespace {

namespace fs = std::filesystem;

// Counts the reads that reach the underlying stream, so a test can show that typing caused none.
// The stream is handed over to the text, so tests keep a raw pointer to it, which is good only
// while the text holds the stream.
class TCountingStream : public TMemoryStream {
public:
  explicit TCountingStream(std::string_view Text) : TMemoryStream(Text) {}
  int32_t ReadAt(int64_t Pos, void* Buffer, int32_t Count) override {
    ++Reads;
    return TMemoryStream::ReadAt(Pos, Buffer, Count);
  }
  int Reads = 0;
};

// The letters repeat every 26 bytes, so a piece taken from a wrong offset shows up in a comparison
// unless the shift is a multiple of 26.
std::string Letters(int32_t Size) {
  std::string s(static_cast<size_t>(Size), ' ');
  for (int32_t i = 0; i < Size; ++i)
    s[static_cast<size_t>(i)] = static_cast<char>('a' + i % 26);
  return s;
}

std::string Text(TEditStream& T) {
  std::string s(static_cast<size_t>(T.Size()), '\0');
  EXPECT_EQ(T.CopyToBuffer(s.data(), 0, T.Size()), T.Size());
  return s;
}

std::string Written(TEditStream& T) {
  TMemoryStream out;
  T.WriteTo(out, 0, T.Size());
  return out.DataString();
}

struct TPiece {
  bool File;
  int32_t Offset, Length;
  bool operator==(const TPiece&) const = default;
};

// File is true for a piece that lies in the stream the text was opened on, and false for one
// stored anywhere else. Offsets count within the piece's own stream, not within the text.
std::vector<TPiece> Pieces(const TEditStream& T) {
  std::vector<TPiece> pieces;
  for (TStreamSegment* s = T.VirtualStream().First(); s; s = s->Next())
    pieces.push_back({s->Stream == T.Stream(), s->Offset, s->Length});
  return pieces;
}

// The text after every edit, undo and redo is checked against a string.
// Undo must bring back a state the text had before (the one before the step
// or group it takes back, never one in between), with its modified flag;
// redo must bring back exactly the state before that undo.
class TModel {
public:
  struct TState {
    std::string Text;
    bool Modified;
  };

  // The file gets between 0 and three windows of random characters, so with a window of 8 it has 0
  // to 24. Its text becomes History[0], unmodified. Now stays empty here: the test must copy
  // History[0].Text into it before the first step.
  TModel(uint16_t BufferSize, int32_t MaxUndo, uint32_t Seed, const fs::path& File)
      : T(BufferSize), Rng(Seed), Window(BufferSize) {
    std::string original;
    int32_t len = Pick(0, 3 * BufferSize);
    for (int32_t i = 0; i < len; ++i)
      original += Alphabet[static_cast<size_t>(Pick(0, int32_t(Alphabet.size()) - 1))];
    test::writeFile(File, original);
    T.SetMaxUndo(MaxUndo);
    T.SetStream(std::make_unique<TFileStream>(File.string(), TFileMode::fmOpenRead));
    // The callback reads Linked at the time of the call, so LinkedGroup only has to switch the
    // flag. It captures this, so a model must stay at its address.
    T.OnSaveUndo = [this](TEditStream*, int32_t&, int32_t&, int32_t&, TSelModes&, bool& L) {
      L = Linked;
    };
    History.push_back({original, false});
  }

  int32_t Pick(int32_t Lo, int32_t Hi) { return std::uniform_int_distribution<int32_t>(Lo, Hi)(Rng); }

  std::string Typed(int32_t N) {
    std::string s;
    for (int32_t i = 0; i < N; ++i)
      s += Alphabet[static_cast<size_t>(Pick(0, int32_t(Alphabet.size()) - 1))];
    return s;
  }

  // Seven in ten insertions are one character, two in ten are 2 to 5, and one in ten runs from
  // half a window to more than two. For a window of 8 the last kind gives 4 to 19 characters, so
  // some insertions are larger than the window.
  int32_t InsertLength() {
    int r = Pick(0, 9);
    return r < 7 ? 1 : r < 9 ? Pick(2, 5) : Pick(Window / 2, 2 * Window + 3);
  }

  // Near the caret most of the time, as typing is.
  int32_t Place(int32_t Size) {
    // A caret of -1, or one past the end, falls through to a random place. Otherwise three in four
    // edits continue at the caret. Size itself is a valid place, the end of the text.
    if (Caret >= 0 && Caret <= Size && Pick(0, 3) > 0)
      return Caret;
    return Pick(0, Size);
  }

  void Edit() {
    std::string& m = Now;
    const int32_t size = static_cast<int32_t>(m.size());
    // A case that finds nothing to edit returns before the Committed() call at the end, so History
    // gets no state for it.
    switch (Pick(0, 5)) {
    case 0:
    case 1: {
      int32_t pos = Place(size);
      std::string s = Typed(InsertLength());
      T.Insert(s.data(), pos, int32_t(s.size()));
      m.insert(size_t(pos), s);
      Caret = pos + int32_t(s.size());
      break;
    }
    case 2: {  // backspace
      int32_t end = Place(size);
      if (end == 0)
        return;
      // Four in five deletions take one character, like a key press; the rest take a random length
      // up to the start of the text.
      int32_t n = Pick(0, 4) ? 1 : Pick(1, end);
      T.Delete(end - n, n);
      m.erase(size_t(end - n), size_t(n));
      Caret = end - n;
      break;
    }
    case 3: {  // forward delete
      int32_t pos = Place(size);
      if (pos == size)
        return;
      int32_t n = Pick(0, 4) ? 1 : Pick(1, size - pos);
      T.Delete(pos, n);
      m.erase(size_t(pos), size_t(n));
      Caret = pos;
      break;
    }
    case 4: {  // overwrite a run; a commit inside it may begin a new step
      int32_t pos = Place(size);
      // At the end of the text n is 0 and the loop does nothing. For n = 3 the loop records the
      // states after the first and second character, and the call behind the switch records the
      // third.
      int32_t n = Min(size - pos, Pick(1, 6));
      for (int32_t i = 0; i < n; ++i) {
        char c = Typed(1)[0];
        T.OverwriteChar(pos + i, c);
        m[size_t(pos + i)] = c;
        Caret = pos + i + 1;
        if (i + 1 < n)
          Committed();
      }
      if (n == 0)
        return;
      break;
    }
    case 5:
      LinkedGroup();
      return;
    }
    Committed();
  }

  // Several edits undone as one. Its first edit must not continue a step of
  // the group before, so it starts away from the pending edit.
  void LinkedGroup() {
    const int32_t size = static_cast<int32_t>(Now.size());
    int32_t pos = Pick(0, size);
    // With 3 characters pending at 10, places 10 to 14 are refused and no group is made this time.
    // A negative PendingPos means there is no pending edit to keep away from.
    if (T.PendingPos() >= 0 && pos >= T.PendingPos() &&
        pos <= T.PendingPos() + T.PendingInsert() + 1)
      return;
    // The flag stays up for all edits of the group and goes down before EndUndoStep. Committed()
    // runs once, at the end, so the states in between never enter History, and an undo that
    // stopped at one of them would normally find no match.
    Linked = true;
    std::string s = Typed(Pick(1, 3));
    T.Insert(s.data(), pos, int32_t(s.size()));
    Now.insert(size_t(pos), s);
    for (int k = Pick(1, 3); k > 0; --k) {
      int32_t at = Pick(0, int32_t(Now.size()));
      if (Pick(0, 1) && at < int32_t(Now.size())) {
        T.Delete(at, 1);
        Now.erase(size_t(at), 1);
      } else {
        T.Insert("#", at, 1);
        Now.insert(size_t(at), "#");
      }
    }
    Linked = false;
    T.EndUndoStep();
    Caret = -1;
    Committed();
  }

  void Committed() {
    // Cuts off the states that were undone. With five states and Cur at 2, three are kept, the new
    // one becomes index 3 and Cur moves there.
    History.resize(size_t(Cur) + 1);
    History.push_back({Now, true});
    ++Cur;
    Redos.clear();
    ASSERT_EQ(T.RedoCount(), 0);
  }

  // One undo may take back many recorded states, because typed characters can join into one step.
  // So the search goes down from Cur - 1 to the nearest state that matches. If five typed
  // characters form one step, undo goes from state 5 to state 0, and 5 is put on Redos for the
  // redo to return to.
  void UndoStep() {
    const int32_t size = T.Size();
    if (T.UndoCount() == 0) {
      EXPECT_EQ(T.Undo(), size);
      return;
    }
    T.Undo();
    std::string got = Text(T);
    int32_t j = Cur - 1;
    // Texts repeat (a character overwritten by itself), so the flag too
    // picks the state.
    while (j >= 0 && (History[size_t(j)].Text != got || History[size_t(j)].Modified != T.Modified()))
      --j;
    ASSERT_GE(j, 0) << "undo gave a state the model never had";
    Redos.push_back(Cur);
    Cur = j;
    Now = got;
    Caret = -1;
  }

  void RedoStep() {
    if (T.RedoCount() == 0) {
      // A short history also drops the oldest redo groups.
      if (T.MaxUndo() > 100000) {
        ASSERT_TRUE(Redos.empty());
      }
      Redos.clear();
      EXPECT_EQ(T.Redo(), T.Size());
      return;
    }
    // The latest undo is at the back of Redos. Groups dropped for a short history are the oldest,
    // at the front, so the back still matches the next redo.
    ASSERT_FALSE(Redos.empty());
    T.Redo();
    Cur = Redos.back();
    Redos.pop_back();
    Now = History[size_t(Cur)].Text;
    ASSERT_EQ(Text(T), Now);
    ASSERT_EQ(T.Modified(), History[size_t(Cur)].Modified);
    Caret = -1;
  }

  // A read anywhere: the whole run up to WindowLast must be the text.
  void Read() {
    const int32_t size = static_cast<int32_t>(Now.size());
    if (size == 0)
      return;
    int32_t pos = Pick(0, size - 1);
    const char* p = T.GetCharPtr(pos);
    // WindowLast points at the last readable character itself, hence the + 1. It must be asked
    // after GetCharPtr, which may move the window.
    int32_t run = static_cast<int32_t>(T.WindowLast() - p) + 1;
    ASSERT_GE(run, 1);
    ASSERT_LE(pos + run, size);
    ASSERT_EQ(std::string(p, size_t(run)), Now.substr(size_t(pos), size_t(run)));
  }

  // Of 20 draws, 12 edit, 3 undo, 2 redo, 2 read a run and 1 writes out the whole text.
  void Step() {
    int r = Pick(0, 19);
    if (r < 12)
      Edit();
    else if (r < 15)
      UndoStep();
    else if (r < 17)
      RedoStep();
    else if (r < 19)
      Read();
    else
      ASSERT_EQ(Written(T), Now);
    ASSERT_EQ(T.Size(), int32_t(Now.size()));
    // The size is compared after every step but the full text only after about one in three, so
    // edits can also follow each other without a full read between them.
    if (Pick(0, 2) == 0) {
      ASSERT_EQ(Text(T), Now);
    }
  }

  TEditStream T;
  std::mt19937 Rng;
  int32_t Window;
  const std::string Alphabet = "abcdef \r\n\t";
  // The text T must hold at this moment.
  std::string Now;
  // The states on the current line of history, oldest first; index 0 is the file as opened.
  std::vector<TState> History;
  // For each undo not yet redone, the value Cur had before it.
  std::vector<int32_t> Redos;
  // The index in History of the state that Now holds.
  int32_t Cur = 0;
  // Where the last edit left the caret, or -1 after an undo, a redo or a linked group, when the
  // next edit takes a random place.
  int32_t Caret = -1;
  bool Linked = false;
};

TEST(EditStreamTest, MatchesAStringModel) {
  const test::TempDir dir("editmodel");
  // The seed runs on across all combinations, from 1 to 24, so each model gets a different
  // sequence. The window, history limit and seed in the failure message are what is needed to
  // repeat a run.
  uint32_t seed = 1;
  for (uint16_t window : {8, 16, 64, 4096})
    for (int32_t maxUndo : {3, 1000000}) {
      for (int run = 0; run < 3; ++run, ++seed) {
        TModel model(window, maxUndo, seed, dir / "text.htm");
        model.Now = model.History[0].Text;
        ASSERT_EQ(Text(model.T), model.Now);
        for (int step = 0; step < 1500; ++step) {
          model.Step();
          // An ASSERT inside the model only leaves the method it is in. Without this test the run
          // would go on with a model that no longer agrees with the stream.
          if (::testing::Test::HasFatalFailure()) {
            ADD_FAILURE() << "window " << window << " max undo " << maxUndo << " seed " << seed
                          << " step " << step;
            return;
          }
        }
        ASSERT_EQ(Written(model.T), model.Now);
        // With a long enough history everything goes back to the file.
        if (maxUndo > 100000) {
          while (model.T.UndoCount() > 0)
            model.T.Undo();
          ASSERT_EQ(Text(model.T), model.History[0].Text) << "seed " << seed;
          EXPECT_FALSE(model.T.Modified());
        }
      }
    }
}

TEST(EditStreamTest, TypingStaysInTheWindowUntilCommitted) {
  TEditStream t;
  const std::string file = Letters(1000);
  t.SetStream(std::make_unique<TMemoryStream>(file));
  EXPECT_FALSE(t.Modified());
  EXPECT_EQ(Pieces(t), (std::vector<TPiece>{{true, 0, 1000}}));
  // The pointer moves along the literal with i and the length is 1, so each call types the next
  // digit right behind the last one. The ten calls must join into one pending edit.
  for (int i = 0; i < 10; ++i)
    t.Insert("0123456789" + i, 100 + i, 1);
  EXPECT_TRUE(t.Modified());
  EXPECT_EQ(t.MemoryBuffer().HighWater(), 0);  // nothing stored yet
  EXPECT_EQ(t.PendingInsert(), 10);
  EXPECT_EQ(Written(t), file.substr(0, 100) + "0123456789" + file.substr(100));
  // The file piece is split at 100 around the typed text, and the ten digits lie together at
  // offset 0 of their own store. The three lengths add up to 1010.
  EXPECT_EQ(Pieces(t), (std::vector<TPiece>{{true, 0, 100}, {false, 0, 10}, {true, 100, 900}}));
  ASSERT_EQ(t.UndoList().Count(), 1);
  EXPECT_EQ(t.UndoList().Current()->Pos, 100);
  EXPECT_EQ(t.UndoList().Current()->InsertCount, 10);
  EXPECT_EQ(t.UndoCount(), 1);
  EXPECT_EQ(t.Undo(), 100);
  EXPECT_EQ(Text(t), file);
  EXPECT_FALSE(t.Modified());
}

TEST(EditStreamTest, BackspacesAreOneStepWithTheFirstCaret) {
  TEditStream t;
  const std::string file = Letters(200);
  t.SetStream(std::make_unique<TMemoryStream>(file));
  int32_t caret = 50;
  t.OnSaveUndo = [&](TEditStream* Sender, int32_t& CaretPos, int32_t&, int32_t&, TSelModes&, bool&) {
    EXPECT_EQ(Sender, &t);
    CaretPos = caret;
  };
  // The caret is lowered only after Delete, so a callback made during it sees the caret as it was
  // before the key: 50, then 49, then 48. The record must keep the first, 50, while its Pos moves
  // down to 47. Undo returns that position and passes the caret to OnUndo.
  for (int i = 0; i < 3; ++i) {
    t.Delete(caret - 1, 1);
    --caret;
  }
  EXPECT_EQ(t.PendingPos(), 47);
  EXPECT_EQ(t.PendingDelete(), 3);
  ASSERT_EQ(t.UndoList().Count(), 1);
  EXPECT_EQ(t.UndoList().Current()->Pos, 47);
  EXPECT_EQ(t.UndoList().Current()->CaretPos, 50);
  EXPECT_EQ(Text(t), file.substr(0, 47) + file.substr(50));
  int32_t restored = -1;
  t.OnUndo = [&](TEditStream*, int32_t CaretPos, int32_t, int32_t, TSelModes) { restored = CaretPos; };
  EXPECT_EQ(t.Undo(), 47);
  EXPECT_EQ(restored, 50);
  EXPECT_EQ(Text(t), file);
  EXPECT_EQ(t.RedoCount(), 1);
  t.Redo();
  EXPECT_EQ(Text(t), file.substr(0, 47) + file.substr(50));
}

// Held backspace runs past the window's start: the window reloads and the
// pending deletion is committed where it lies, not where the run has got to.
// Every undo must give back a text the run went through.
TEST(EditStreamTest, BackspacesAcrossTheWindowStart) {
  const std::string file = Letters(200);
  for (uint16_t window : {8, 16, 4096}) {
    TEditStream t(window);
    t.SetStream(std::make_unique<TMemoryStream>(file));
    std::vector<std::string> states = {file};
    int32_t caret = 150;
    // Loads the window around the caret before the run starts, so that a small one is left behind
    // on the way down.
    t.GetCharPtr(caret);
    auto backspace = [&](int32_t n) {
      t.Delete(caret - n, n);
      caret -= n;
      // A copy is edited, so the earlier state in the list stays as it was.
      std::string next = states.back();
      states.push_back(next.erase(size_t(caret), size_t(n)));
    };
    // The 27 calls remove 20 + 10 + 5 + 7 = 42 characters and take the caret from 150 to 108.
    // Mixing single keys with longer deletions tests joining where the lengths differ.
    for (int i = 0; i < 20; ++i)
      backspace(1);
    backspace(10);  // a selection that ends where the run stands
    for (int i = 0; i < 5; ++i)
      backspace(1);
    backspace(7);
    EXPECT_EQ(Text(t), states.back()) << window;
    size_t at = states.size() - 1;
    while (t.UndoCount() > 0) {
      t.Undo();
      const std::string got = Text(t);
      // An undo may skip several states but must never go forward, so at only moves down. If
      // nothing matches it stops at 0 and the assertion below fails.
      while (at > 0 && states[at] != got)
        --at;
      ASSERT_EQ(states[at], got) << "window " << window;
    }
    EXPECT_EQ(at, 0u) << window;
    EXPECT_FALSE(t.Modified()) << window;
  }
}

TEST(EditStreamTest, EditsPastTheEndAreInternalErrors) {
  TEditStream t;
  t.SetStream(std::make_unique<TMemoryStream>("abcdef"));
  try {
    // Position 6 would still be the end of this text, where an insertion appends; 7 is the first
    // one refused. The deletion below starts inside the text but would reach 7. A refused edit
    // must leave text and modified flag alone.
    t.Insert("x", 7, 1);
    FAIL();
  } catch (const EInternalError& e) {
    EXPECT_STREQ(e.what(), "Insert past End of File - Please save the file to resynchronise editor");
  }
  try {
    t.Delete(5, 2);
    FAIL();
  } catch (const EInternalError& e) {
    EXPECT_STREQ(e.what(),
                 "Internal Error - Deletion passed End of File - Please save the file to "
                 "resynchronise editor");
  }
  EXPECT_THROW(t.OverwriteChar(6, 'x'), EInternalError);  // nothing there to overwrite
  EXPECT_THROW(t.Insert("x", -1, 1), EInternalError);
  EXPECT_EQ(Text(t), "abcdef");
  EXPECT_FALSE(t.Modified());
}

TEST(EditStreamTest, MaxSizeLetsInWhatFits) {
  TEditStream t;
  t.SetStream(std::make_unique<TMemoryStream>(std::string(98, 'a')));
  t.MaxSize = 100;
  // Only 2 of the 5 characters fit between 98 and 100, so "bc" goes in and the rest is dropped.
  // The "zz" further down fits exactly and goes in whole.
  t.Insert("bcdef", 10, 5);
  EXPECT_EQ(t.Size(), 100);
  EXPECT_EQ(Text(t).substr(10, 3), "bca");
  t.Undo();
  t.Insert("zz", 0, 2);
  EXPECT_EQ(t.Size(), 100);
  t.Undo();
  EXPECT_EQ(t.RedoCount(), 1);
  t.Redo();
  EXPECT_EQ(t.Size(), 100);
  t.Insert("q", 0, 1);  // at the limit: nothing, and redo stays as it was
  EXPECT_EQ(t.Size(), 100);
  t.Undo();
  EXPECT_EQ(t.RedoCount(), 1);
  // The count inserted, not the length offered, so the caret stays in the text.
  const char block[] = {'0', '1', '\0', '3', '4'};
  // The undo above brought the size back to 98, so the first call has room for 2 bytes and the
  // second for none.
  EXPECT_EQ(t.InsertFromHandle(block, 5), 2);
  EXPECT_EQ(t.InsertFromHandle(block, 5), 0);
  // Zero means no limit: all 5 bytes go in and the size passes 100.
  t.MaxSize = 0;
  // The block is its bytes: a NUL inside it is text, not its end.
  EXPECT_EQ(t.InsertFromHandle(block, 0), 5);
  EXPECT_EQ(t.Size(), 105);
  EXPECT_EQ(Text(t).substr(0, 5), std::string(block, 5));
}

TEST(EditStreamTest, TheTextNeverGrowsTo2GiB) {
  // A sparse file 10 bytes short of 2 GiB: offsets are signed 32-bit, and
  // without MaxSize nothing else stops the size from wrapping.
  test::TempDir dir("editstream");
  const fs::path file = dir / "big.htm";
  test::writeFile(file, "head");
  ASSERT_EQ(::truncate(file.c_str(), 0x7FFFFFFF - 10), 0);
  TEditStream t;
  t.SetStream(std::make_unique<TFileStream>(file.string(), TFileMode::fmOpenRead));
  ASSERT_EQ(t.Size(), 0x7FFFFFFF - 10);
  const std::string block(4096, 'x');
  // The start, the inside of "head" and the very end are tried, since each splits the chain
  // differently. Unlike an insertion over MaxSize, this one is refused whole and not shortened,
  // and leaves no undo step.
  for (int32_t at : {0, 2, t.Size()}) {
    SCOPED_TRACE(at);
    try {
      t.Insert(block.data(), at, int32_t(block.size()));
      ADD_FAILURE() << "inserted";
    } catch (const EMaxText& e) {
      EXPECT_EQ(std::string(e.what()), "Text too large: a text cannot grow to 2 GiB or more");
    }
    EXPECT_THROW(t.InsertFromHandle(block, at), EMaxText);
    EXPECT_EQ(t.Size(), 0x7FFFFFFF - 10);
    EXPECT_FALSE(t.Modified());
    EXPECT_EQ(t.UndoCount(), 0);
  }
  std::string start(4, '\0');
  t.CopyToBuffer(start.data(), 0, 4);
  EXPECT_EQ(start, "head");
  // What fits goes in, up to the largest size an offset can hold.
  t.Insert(block.data(), 4, 10);
  EXPECT_EQ(t.Size(), 0x7FFFFFFF);
  EXPECT_THROW(t.Insert("y", 0, 1), EMaxText);
  // At the largest size one deleted byte makes room for exactly one new one, so the limit goes by
  // the current size and not by the bytes ever inserted.
  t.Delete(0, 1);
  t.Insert("y", 0, 1);
  EXPECT_EQ(t.Size(), 0x7FFFFFFF);
}

TEST(EditStreamTest, ReadOnlyRefusesEdits) {
  TEditStream t;
  t.SetStream(std::make_unique<TMemoryStream>("abc"));
  t.ReadOnly = true;
  EXPECT_THROW(t.Insert("x", 0, 1), EWriteProtectError);
  EXPECT_THROW(t.Delete(0, 1), EWriteProtectError);
  EXPECT_THROW(t.OverwriteChar(0, 'x'), EWriteProtectError);
  int calls = 0;
  // With a handler set, a refused edit calls it once and returns without throwing. Without one, as
  // above, the same edit throws.
  t.OnWriteProtect = [&](TTextBuffer* Sender) {
    EXPECT_EQ(Sender, &t);
    ++calls;
  };
  t.Insert("x", 0, 1);
  t.Delete(0, 1);
  t.OverwriteChar(0, 'x');
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(Text(t), "abc");
  EXPECT_FALSE(t.Modified());
}

TEST(EditStreamTest, WindowEdgesInsertAndOverwrite) {
  // Typing at the end goes to the append slot without a read.
  {
    TEditStream t;
    auto owned = std::make_unique<TCountingStream>("short text");
    TCountingStream* stream = owned.get();
    t.SetStream(std::move(owned));
    t.GetCharPtr(0);
    // Taken after the first load, so that only reads caused by the typing would make the counts
    // differ.
    const int reads = stream->Reads;
    for (char c : std::string(" and more"))
      t.Insert(&c, t.Size(), 1);
    EXPECT_EQ(stream->Reads, reads);
    EXPECT_EQ(Text(t), "short text and more");
  }
  // Overwriting across the window's end gives what overwriting inside does.
  const std::string file = Letters(100);
  std::string expect = file;
  // Positions 5 to 24 become 'A' to 'T'. The run crosses the end of the windows of 8 and 16 but
  // stays inside the one of 4096, and all three must give the same text.
  for (int i = 0; i < 20; ++i)
    expect[size_t(5 + i)] = char('A' + i);
  for (uint16_t window : {8, 16, 4096}) {
    TEditStream t(window);
    t.SetStream(std::make_unique<TMemoryStream>(file));
    for (int i = 0; i < 20; ++i)
      t.OverwriteChar(5 + i, char('A' + i));
    EXPECT_EQ(t.Size(), 100);
    EXPECT_EQ(Text(t), expect) << window;
    while (t.UndoCount() > 0)
      t.Undo();
    EXPECT_EQ(Text(t), file) << window;
  }
  // Typing at the end of a text larger than the window slides it along.
  {
    TEditStream t;
    auto owned = std::make_unique<TCountingStream>(Letters(10000));
    TCountingStream* stream = owned.get();
    t.SetStream(std::move(owned));
    // Puts the window at the end of the text first; the 500 insertions after it must then need no
    // further read of the stream.
    t.GetCharPtr(t.Size());
    const int reads = stream->Reads;
    for (int i = 0; i < 500; ++i)
      t.Insert("!", t.Size(), 1);
    EXPECT_EQ(stream->Reads, reads);
    EXPECT_EQ(Text(t), Letters(10000) + std::string(500, '!'));
  }
}

TEST(EditStreamTest, UndoBeforeTheWindowShowsTheRestoredText) {
  TEditStream t(64);
  const std::string file = Letters(1000);
  t.SetStream(std::make_unique<TMemoryStream>(file));
  t.Delete(10, 5);
  t.Insert("XYZ", 20, 3);
  t.GetCharPtr(900);  // the window is far behind the edits
  t.Undo();
  t.Undo();
  // Characters 8 to 17 include the deleted 10 to 14, so a window still holding the edited text, or
  // a wrong piece, would show here.
  EXPECT_EQ(std::string(t.GetCharPtr(8), 10), file.substr(8, 10));
  EXPECT_EQ(Text(t), file);
}

TEST(EditStreamTest, HistoryAcrossEditsAndNewStreams) {
  TEditStream t;
  t.SetStream(std::make_unique<TMemoryStream>("0123456789"));
  int changes = 0, undoChanges = 0;
  t.OnChange = [&](TTextBuffer*) { ++changes; };
  t.SetOnUndoChange([&](TTextBuffer* Sender) {
    EXPECT_EQ(Sender, &t);
    ++undoChanges;
  });
  // Nothing to undo: unchanged, and the view is told to look again.
  EXPECT_EQ(t.Undo(), 10);
  EXPECT_EQ(changes, 1);
  t.Insert("ab", 5, 2);
  t.Undo();
  EXPECT_EQ(t.RedoCount(), 1);
  EXPECT_GT(undoChanges, 0);
  // A new edit after an undo drops what could have been redone.
  t.Insert("c", 0, 1);
  EXPECT_EQ(t.RedoCount(), 0);
  // The XY scenario: text typed, committed, then a deletion over it undone.
  t.SetStream(std::make_unique<TMemoryStream>(Letters(100)));
  EXPECT_FALSE(t.Modified());
  EXPECT_EQ(t.UndoCount() + t.RedoCount(), 0);
  t.Insert("XY", 40, 2);
  // Ends the pending insertion, so the deletion at the same place becomes a step of its own. The
  // deletion takes "XY" and 10 letters of the file; the first undo must bring back both, and the
  // second must remove "XY".
  t.FlushPending();
  t.Delete(40, 12);
  t.Undo();
  EXPECT_EQ(Text(t), Letters(40) + "XY" + Letters(100).substr(40));
  t.Undo();
  EXPECT_EQ(Text(t), Letters(100));
}

TEST(EditStreamTest, LinkedStepsUndoAsOneGroup) {
  TEditStream t;
  const std::string file = Letters(300);
  t.SetStream(std::make_unique<TMemoryStream>(file));
  bool linked = true;
  t.OnSaveUndo = [&](TEditStream*, int32_t&, int32_t&, int32_t&, TSelModes&, bool& L) { L = linked; };
  // The three edits lie far apart and would not join by position; the linked flag alone makes them
  // one group, and UndoCount counts the group as 1.
  t.Insert("A", 200, 1);
  t.Delete(100, 3);
  t.OverwriteChar(10, 'Z');
  linked = false;
  t.EndUndoStep();
  EXPECT_EQ(t.UndoCount(), 1);
  const std::string edited = Text(t);
  t.Undo();
  EXPECT_EQ(Text(t), file);
  EXPECT_EQ(t.UndoCount(), 0);
  EXPECT_EQ(t.RedoCount(), 1);
  t.Redo();
  EXPECT_EQ(Text(t), edited);
  EXPECT_EQ(t.UndoCount(), 1);
}

TEST(EditStreamTest, BookmarksFollowUndo) {
  TEditStream t;
  t.SetStream(std::make_unique<TMemoryStream>(Letters(100)));
  // The mark lies behind the insertion at 10, so 3 new characters move it from 50 to 53, and undo
  // and redo must move it back and forth with the text.
  int32_t mark = t.AddBookmark(50);
  t.Insert("xyz", 10, 3);
  EXPECT_EQ(t.GetBookmark(mark), 53);
  t.Undo();
  EXPECT_EQ(t.GetBookmark(mark), 50);
  t.Redo();
  EXPECT_EQ(t.GetBookmark(mark), 53);
}

} // namespace
} // namespace velanu
