#include "editor/TextBuff/UndoList.h"

#include "editor/TextBuff/TextBuffer.h"

namespace velanu {

void TUndoInfo::Clear() noexcept {
  TSegmentList::Clear();
  Pos = 0;
  InsertCount = 0;
}

TUndoList::~TUndoList() {
  // Newest first, as Clear would.
  while (!FItems.empty())
    FItems.pop_front();
}

TUndoInfo* TUndoList::Item(int32_t Index) const noexcept {
  if (Index < 0 || Index >= Count())
    return nullptr;
  return FItems[static_cast<size_t>(Index)].get();
}

void TUndoList::FireChange() {
  if (OnChange)
    OnChange(this);
}

void TUndoList::SetMaxUndo(int32_t Value) {
  FMaxUndo = Value;
  if (Off() && !FItems.empty())
    Clear();
}

void TUndoList::Clear() {
  while (!FItems.empty())
    FItems.pop_front();
  FClosedCount = 0;
  FireChange();
}

void TUndoList::DeleteAt(int32_t Index) {
  if (Index < 0 || Index >= Count())
    return;
  auto it = FItems.begin() + Index;
  if (!(*it)->Open)
    --FClosedCount;
  FItems.erase(it);
}

void TUndoList::Close() {
  TUndoInfo* step = Current();
  if (!step || !step->Open)
    return;
  step->Open = false;
  if (++FClosedCount == 1)
    FireChange();
}

void TUndoList::Reopen() {
  TUndoInfo* step = Current();
  if (!step || step->Open)
    return;
  step->Open = true;
  if (--FClosedCount == 0)
    FireChange();
}

bool TUndoList::IsOpen() const noexcept {
  TUndoInfo* step = Current();
  return step && step->Open;
}

std::unique_ptr<TUndoInfo> TUndoList::Pop() {
  Reopen();
  if (FItems.empty())
    return nullptr;
  std::unique_ptr<TUndoInfo> step = std::move(FItems.front());
  FItems.pop_front();
  return step;
}

std::unique_ptr<TUndoInfo> TUndoList::TakeForUndo() {
  if (FItems.empty())
    throw EUndoError();
  std::unique_ptr<TUndoInfo> step = Pop();
  if (OnRestore)
    OnRestore(this, step->Modified, step->CaretPos, step->SelStart, step->SelEnd, step->SelMode);
  return step;
}

bool TUndoList::Peek(int32_t& Pos, int32_t& RemovedSize, int32_t& InsertCount) {
  while (!FItems.empty() && FItems.front()->IsEmpty())
    DeleteAt(0);
  TUndoInfo* step = Current();
  if (!step)
    return false;
  Pos = step->Pos;
  RemovedSize = step->Size();
  InsertCount = step->InsertCount;
  return true;
}

void TUndoList::NewStep(int32_t Pos) {
  if (Off())
    return;
  // An empty newest step is replaced; its caret (from before the first of a
  // run of backspaces) is the one to keep, and so is its modified flag:
  // undoing the run must give back the flag from before its first keystroke.
  int32_t keptCaret = 0;
  bool replaced = false;
  bool keptModified = false;
  if (Current() && Current()->IsEmpty()) {
    std::unique_ptr<TUndoInfo> old = Pop();
    keptCaret = old->CaretPos;
    keptModified = old->Modified;
    replaced = true;
  }

  if (FClosedCount > 0 && FClosedCount >= FMaxUndo) {
    while (!FItems.empty() && FItems.back()->Open)
      DeleteAt(Count() - 1);
    DeleteAt(Count() - 1);
  }

  auto step = std::make_unique<TUndoInfo>();
  step->Pos = Pos;
  bool linked = false;
  if (OnSave) {
    OnSave(this, step->Modified, step->CaretPos, step->SelStart, step->SelEnd, step->SelMode, linked);
    step->CaretPos = Max(step->CaretPos, keptCaret);
  } else {
    step->CaretPos = Pos;
    step->Modified = true;
  }
  if (replaced)
    step->Modified = keptModified;
  step->Open = true;
  FItems.push_front(std::move(step));
  if (!linked)
    Close();
}

void TUndoList::RecordInsert(int32_t Pos, int32_t Count) {
  if (Off())
    return;
  TUndoInfo* step = Current();
  if (!step || Pos < step->Pos || Pos > step->Pos + step->InsertCount)
    NewStep(Pos);
  Current()->InsertCount += Count;
}

void TUndoList::RecordDelete(std::unique_ptr<TSegmentList> Removed, int32_t Pos) {
  if (Off() || !Removed)
    return; // Removed is released here
  const int32_t length = Removed->Size();
  if (!Current() || Current()->InsertCount > 0)
    NewStep(Pos);
  TUndoInfo* step = Current();
  if (Pos + length == step->Pos) {
    // Removed just before the step's offset, as with backspace.
    step->Pos = Pos;
    step->InsertListAfter(nullptr, std::move(Removed));
    return;
  }
  // Removed at the step's offset: after the earlier removal the text that
  // followed it moved down to that offset, so it goes after what was removed.
  if (Pos != step->Pos) {
    NewStep(Pos);
    step = Current();
  }
  step->InsertListAfter(step->Last(), std::move(Removed));
}

} // namespace velanu
