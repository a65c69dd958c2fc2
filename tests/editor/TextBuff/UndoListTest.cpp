#include "editor/TextBuff/UndoList.h"

#include <gtest/gtest.h>

#include <random>

#include "editor/TextBuff/MemoryBuffer.h"
#include "editor/TextBuff/TextBuffer.h"
#include "tests/editor/TextBuff/ChainCheck.h"

namespace velanu {
namespace {

using test::ChainText;

class UndoListTest : public ::testing::Test {
protected:
  // Removed text as a chain of one memory piece.
  std::unique_ptr<TSegmentList> Removed(const std::string& text) {
    auto list = std::make_unique<TSegmentList>();
    list->Append(store.Store(text.data(), static_cast<int32_t>(text.size())));
    return list;
  }
  void AddSteps(int n) {
    for (int i = 0; i < n; ++i)
      undo.RecordInsert(i * 100, 1);
  }
  TMemoryBuffer store; // outlives the list
  TUndoList undo;
};

TEST_F(UndoListTest, InsertsGrowTheStepTheyTouch) {
  undo.RecordInsert(5, 3);
  undo.RecordInsert(8, 1); // at the end of what the step inserted
  undo.RecordInsert(6, 2); // inside it
  ASSERT_EQ(undo.Count(), 1);
  EXPECT_EQ(undo.Current()->Pos, 5);
  EXPECT_EQ(undo.Current()->InsertCount, 6);
  undo.RecordInsert(20, 1);
  EXPECT_EQ(undo.Count(), 2);
  undo.RecordInsert(4, 1); // before the step
  EXPECT_EQ(undo.Count(), 3);
}

TEST_F(UndoListTest, DeletionsJoinTheStepOnlyWhereTheyTouchIt) {
  struct Case {
    std::string Text;
    int32_t Pos;
    int Steps;
    int32_t StepPos;
    std::string StepText;
  } cases[] = {
      {"c", 7, 1, 7, "cd"}, // backspace before the step
      {"e", 8, 1, 8, "de"}, // forward delete at the step's offset
      {"x", 9, 2, 9, "x"},  // the character after "e" is not next to "d" any more
      {"x", 5, 2, 5, "x"},
  };
  for (const Case& c : cases) {
    TUndoList list;
    list.RecordDelete(Removed("d"), 8);
    list.RecordDelete(Removed(c.Text), c.Pos);
    ASSERT_EQ(list.Count(), c.Steps) << c.Text << "@" << c.Pos;
    EXPECT_EQ(list.Current()->Pos, c.StepPos);
    EXPECT_EQ(ChainText(*list.Current()), c.StepText);
  }

  undo.RecordInsert(3, 2);
  undo.RecordDelete(Removed("z"), 4); // after insertions: a step of its own
  EXPECT_EQ(undo.Count(), 2);
  EXPECT_EQ(undo.Current()->InsertCount, 0);
}

TEST_F(UndoListTest, LimitDropsTheOldestGroupWhole) {
  AddSteps(11);
  EXPECT_EQ(undo.Count(), 10);
  EXPECT_EQ(undo.ClosedCount(), 10);
  EXPECT_EQ(undo.Item(9)->Pos, 100); // the step at 0 went

  TUndoList grouped;
  bool linked = true;
  grouped.OnSave = [&](TUndoList*, bool&, int32_t&, int32_t&, int32_t&, TSelModes&, bool& Linked) {
    Linked = linked;
  };
  for (int i = 0; i < 3; ++i)
    grouped.RecordInsert(1000 + i * 10, 1);
  grouped.Close();
  EXPECT_EQ(grouped.ClosedCount(), 1);
  linked = false;
  for (int i = 0; i < 9; ++i)
    grouped.RecordInsert(i * 100, 1);
  EXPECT_EQ(grouped.Count(), 12);
  grouped.RecordInsert(5000, 1); // the oldest group of three goes at once
  EXPECT_EQ(grouped.Count(), 10);
  EXPECT_EQ(grouped.ClosedCount(), 10);
}

TEST_F(UndoListTest, LinkedStepsAreTakenAsOneGroup) {
  int changes = 0;
  undo.OnChange = [&](TUndoList*) { ++changes; };
  AddSteps(1); // an older group
  bool linked = true;
  undo.OnSave = [&](TUndoList*, bool& Modified, int32_t& CaretPos, int32_t&, int32_t&, TSelModes&,
                    bool& Linked) {
    Modified = false;
    CaretPos = 77;
    Linked = linked;
  };
  for (int i = 0; i < 3; ++i)
    undo.RecordInsert(500 + i * 10, 1);
  EXPECT_EQ(undo.ClosedCount(), 1);
  undo.Close();
  EXPECT_EQ(undo.ClosedCount(), 2);
  undo.Close(); // already closed: nothing
  EXPECT_EQ(undo.ClosedCount(), 2);
  EXPECT_EQ(changes, 1);

  std::vector<int32_t> restoredCarets;
  undo.OnRestore = [&](TUndoList*, bool Modified, int32_t CaretPos, int32_t, int32_t, TSelModes) {
    EXPECT_FALSE(Modified);
    restoredCarets.push_back(CaretPos);
  };
  int taken = 0;
  do {
    undo.TakeForUndo();
    ++taken;
  } while (undo.IsOpen());
  EXPECT_EQ(taken, 3);
  EXPECT_EQ(restoredCarets, (std::vector<int32_t>{77, 77, 77}));
  EXPECT_EQ(undo.ClosedCount(), 1);
  EXPECT_EQ(undo.Count(), 1);
}

TEST_F(UndoListTest, EmptyStepsAreReplacedAndSkipped) {
  int32_t caret = 50;
  undo.OnSave = [&](TUndoList*, bool&, int32_t& CaretPos, int32_t&, int32_t&, TSelModes&, bool&) {
    CaretPos = caret;
  };
  undo.NewStep(49);
  caret = 49; // a run of backspaces keeps the caret from before the first
  undo.NewStep(48);
  ASSERT_EQ(undo.Count(), 1);
  EXPECT_EQ(undo.Current()->Pos, 48);
  EXPECT_EQ(undo.Current()->CaretPos, 50);

  int32_t pos, removed, inserted;
  EXPECT_FALSE(undo.Peek(pos, removed, inserted));
  EXPECT_EQ(undo.Count(), 0);
  EXPECT_EQ(undo.ClosedCount(), 0);

  undo.RecordDelete(Removed("ab"), 3);
  undo.NewStep(9);
  ASSERT_TRUE(undo.Peek(pos, removed, inserted));
  EXPECT_EQ(pos, 3);
  EXPECT_EQ(removed, 2);
  EXPECT_EQ(inserted, 0);
  EXPECT_EQ(undo.ClosedCount(), 1);
}

TEST_F(UndoListTest, ClearTakeAndOff) {
  int changes = 0;
  undo.OnChange = [&](TUndoList*) { ++changes; };
  undo.Clear();
  EXPECT_EQ(changes, 1);
  try {
    undo.TakeForUndo();
    FAIL();
  } catch (const EUndoError& e) {
    EXPECT_STREQ(e.what(), "Nothing to Undo!");
  }
  EXPECT_EQ(undo.Pop(), nullptr);

  // Dropped steps give their removed text back to the store.
  undo.RecordDelete(Removed("abc"), 0);
  EXPECT_EQ(store.HighWater(), 3);
  undo.Clear();
  EXPECT_EQ(store.HighWater(), 0);

  // Switching the history off drops what it held: offsets recorded before
  // would no longer match the text after unrecorded edits.
  AddSteps(2);
  undo.RecordDelete(Removed("xyz"), 500);
  undo.SetMaxUndo(0);
  EXPECT_EQ(undo.Count(), 0);
  EXPECT_EQ(undo.ClosedCount(), 0);
  EXPECT_EQ(store.HighWater(), 0);
  undo.RecordInsert(1, 1);
  undo.RecordDelete(Removed("q"), 1);
  EXPECT_EQ(undo.Count(), 0);
  EXPECT_EQ(store.HighWater(), 0);
}

TEST_F(UndoListTest, DestroyingAListReturnsItsPieces) {
  int changes = 0;
  {
    TUndoList list;
    list.OnChange = [&](TUndoList*) { ++changes; };
    list.RecordDelete(Removed("hello"), 0);
    list.RecordDelete(Removed("world"), 10);
    changes = 0;
    EXPECT_EQ(store.HighWater(), 10);
  }
  EXPECT_EQ(store.HighWater() - test::FreeBytes(store), 0);
  EXPECT_EQ(changes, 0); // whoever listened may be gone already
}

// Typing, backspaces and forward deletes at a wandering caret, recorded in
// the history as the editable text records them; then every step is undone
// the way the editable text undoes one, and each must restore the text from
// before it began.
TEST(UndoModelTest, UndoingEveryStepRestoresEveryEarlierText) {
  for (unsigned seed : {11u, 12u, 13u}) {
    std::mt19937 rng(seed);
    auto rnd = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    std::string model(200, '.');
    for (char& c : model)
      c = static_cast<char>('a' + rnd(0, 25));
    TMemoryBuffer store;
    TMemoryStream file(model);
    TVirtualStreamList chain;
    TUndoList undo;
    undo.SetMaxUndo(100000);
    chain.InsertSegment(TSegmentPtr(new TStreamSegment(&file, 0, 200)));
    std::vector<std::string> before; // the text before each step
    int32_t caret = 100;
    for (int i = 0; i < 2000; ++i) {
      TUndoInfo* top = undo.Current();
      int32_t topSize = top ? top->Size() : 0, topInserted = top ? top->InsertCount : 0;
      std::string old = model;
      int32_t size = static_cast<int32_t>(model.size());
      int kind = rnd(0, 9);
      if (kind == 0) {
        caret = rnd(0, size);
        continue;
      }
      if (kind < 5) {
        std::string s(static_cast<size_t>(rnd(1, 3)), static_cast<char>('A' + rnd(0, 25)));
        chain.Seek(caret);
        chain.InsertSegment(store.Store(s.data(), static_cast<int32_t>(s.size())));
        undo.RecordInsert(caret, static_cast<int32_t>(s.size()));
        model.insert(static_cast<size_t>(caret), s);
        caret += static_cast<int32_t>(s.size());
      } else if (kind < 8 && caret > 0) { // backspace
        int32_t n = rnd(1, std::min(caret, 3));
        caret -= n;
        chain.Seek(caret);
        undo.RecordDelete(chain.Cut(n), caret);
        model.erase(static_cast<size_t>(caret), static_cast<size_t>(n));
      } else if (caret < size) { // forward delete
        int32_t n = rnd(1, std::min(size - caret, 3));
        chain.Seek(caret);
        undo.RecordDelete(chain.Cut(n), caret);
        model.erase(static_cast<size_t>(caret), static_cast<size_t>(n));
      } else {
        continue;
      }
      bool grown = undo.Current() == top && top &&
                   (top->Size() != topSize || top->InsertCount != topInserted);
      if (!grown)
        before.push_back(old);
      ASSERT_EQ(ChainText(chain), model);
    }
    ASSERT_EQ(static_cast<size_t>(undo.Count()), before.size());

    int32_t pos, removed, inserted;
    while (undo.Peek(pos, removed, inserted)) {
      chain.Seek(pos);
      chain.Cut(inserted); // dropped: nothing redoes here
      auto step = undo.TakeForUndo();
      chain.Seek(pos);
      chain.InsertList(std::move(step));
      ASSERT_EQ(ChainText(chain), before.back()) << "seed " << seed << ", " << before.size() << " steps left";
      before.pop_back();
    }
    EXPECT_TRUE(before.empty());
  }
}

} // namespace
} // namespace velanu
