#pragma once
// Undo and redo histories: stacks of steps, newest first. A step records one
// contiguous change: where it happened, the text it removed (as pieces, so
// removed text is never copied), how many characters it inserted there, and
// the caret, selection and modified flag from before the change.
//
// Grouping: a step begun unlinked is closed at once; a linked step stays
// open until Close. Taking a group takes the newest step and every open step
// directly below it, so ClosedCount is the number of groups on offer.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

#include "editor/TextBuff/SegmentList.h"

namespace velanu {

enum TSelModes : uint8_t { selNone = 0, selWord = 1, selStream = 2, selColumn = 3 };

class TUndoInfo : public TSegmentList {
public:
  // Releases the removed text (memory pieces go back to their store).
  void Clear() noexcept override;

  bool IsEmpty() const noexcept { return InsertCount == 0 && Size() == 0; }

  int32_t Pos = 0;
  int32_t CaretPos = 0;
  int32_t InsertCount = 0;
  int32_t SelStart = 0;
  int32_t SelEnd = 0;
  TSelModes SelMode = selNone;
  bool Modified = false;
  bool Open = true;
};

class TUndoList;

using TUndoSaveEvent = std::function<void(TUndoList* Sender, bool& Modified, int32_t& CaretPos,
                                          int32_t& SelStart, int32_t& SelEnd, TSelModes& SelMode,
                                          bool& Linked)>;
using TUndoRestoreEvent = std::function<void(TUndoList* Sender, bool Modified, int32_t CaretPos,
                                             int32_t SelStart, int32_t SelEnd, TSelModes SelMode)>;
using TUndoNotifyEvent = std::function<void(TUndoList* Sender)>;

class TUndoList {
public:
  TUndoList() = default;
  // Frees the steps without firing OnChange: whoever listens may be going too.
  ~TUndoList();
  TUndoList(const TUndoList&) = delete;
  TUndoList& operator=(const TUndoList&) = delete;

  TUndoSaveEvent OnSave;       // asked for the saved state when a step begins
  TUndoRestoreEvent OnRestore; // given the saved state when a step is taken
  TUndoNotifyEvent OnChange;   // the list may have gone from no groups to some or back

  TUndoInfo* Current() const noexcept { return FItems.empty() ? nullptr : FItems.front().get(); }
  int32_t Count() const noexcept { return static_cast<int32_t>(FItems.size()); }
  // Index 0 is the newest step.
  TUndoInfo* Item(int32_t Index) const noexcept;
  int32_t ClosedCount() const noexcept { return FClosedCount; }

  int32_t MaxUndo() const noexcept { return FMaxUndo; }
  // 0 (or less) switches the history off; the steps already held go too,
  // since nothing recorded from now on would keep their offsets true.
  void SetMaxUndo(int32_t Value);

  void Clear();
  void NewStep(int32_t Pos);
  void RecordInsert(int32_t Pos, int32_t Count);
  // Takes over Removed, the characters removed at Pos, in every case.
  void RecordDelete(std::unique_ptr<TSegmentList> Removed, int32_t Pos);
  void Close();
  void Reopen();
  bool IsOpen() const noexcept;
  std::unique_ptr<TUndoInfo> Pop();
  // Pop, then hands the step's saved state to OnRestore; EUndoError when empty.
  std::unique_ptr<TUndoInfo> TakeForUndo();
  // Drops empty steps from the top, then describes the newest one.
  bool Peek(int32_t& Pos, int32_t& RemovedSize, int32_t& InsertCount);
  void DeleteAt(int32_t Index);

private:
  bool Off() const noexcept { return FMaxUndo <= 0; }
  void FireChange();

  std::deque<std::unique_ptr<TUndoInfo>> FItems; // front is the newest
  int32_t FMaxUndo = 10;
  int32_t FClosedCount = 0;
};

} // namespace velanu
