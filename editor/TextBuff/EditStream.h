#pragma once
// The editable text of one editor window over its open file.
//
// The file is never written while it is edited: the text is a piece chain
// that starts as one piece over the whole file, plus a memory store for every
// run of inserted text. The window of TTextStream is filled from the chain.
//
// Small edits near the caret are made in the window and held there as one
// pending edit: at PendingPos, PendingDelete characters of the chain are
// replaced by the PendingInsert characters that stand in the window from
// PendingPos on. The pending edit is committed (FlushPending) when the
// window moves, when an edit is not adjacent to it, before writing the text
// out and before undoing. Every commit is recorded in the undo list; undo
// and redo move steps between the undo and the redo list.
//
// Handlers of the undo events must not edit the text: OnUndo runs while the
// chain and Size disagree.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include "editor/TextBuff/MemoryBuffer.h"
#include "editor/TextBuff/TextStream.h"
#include "editor/TextBuff/UndoList.h"
#include "editor/TextBuff/VirtualStreamList.h"

namespace velanu {

class TEditStream;
using TSaveUndoEvent = std::function<void(TEditStream* Sender, int32_t& CaretPos, int32_t& SelStart,
                                          int32_t& SelEnd, TSelModes& SelMode, bool& Linked)>;
using TUndoEvent = std::function<void(TEditStream* Sender, int32_t CaretPos, int32_t SelStart,
                                      int32_t SelEnd, TSelModes SelMode)>;
using TBeforeUndoEvent = std::function<void(TEditStream* Sender, int32_t Pos)>;

class TEditStream : public TTextStream {
public:
  explicit TEditStream(uint16_t BufferSize = DefaultBufferSize);
  ~TEditStream() override;

  bool ReadOnly = false;
  // Asked when an undo step begins: the view's caret and selection, and
  // whether the step is linked to the ones before it.
  TSaveUndoEvent OnSaveUndo;
  // Given the saved caret and selection of a step being undone or redone.
  TUndoEvent OnUndo;
  TNotifyEvent OnAfterUndo;
  TBeforeUndoEvent OnBeforeUndo;
  // An edit while ReadOnly: called instead of raising EWriteProtectError.
  TNotifyEvent OnWriteProtect;

  // Fired when undo or redo may have become possible or impossible.
  const TNotifyEvent& OnUndoChange() const noexcept { return FOnUndoChange; }
  void SetOnUndoChange(TNotifyEvent Handler);

  void SetStream(std::unique_ptr<TStream> Stream) override;
  using TTextStream::SetStream;

  char* GetCharPtr(int32_t Pos) override;
  void WriteTo(TStream& Dest, int32_t Pos, int32_t Count) override;
  // An insertion that would make the text 2 GiB or more raises EMaxText
  // and changes nothing (CheckTextGrowth).
  void Insert(const char* Buffer, int32_t Pos, int32_t Count) override;
  void Delete(int32_t Pos, int32_t Count) override;
  void OverwriteChar(int32_t Pos, char Ch) override;
  // Inserts the bytes of the block, NUL bytes included (the block carries
  // its length, so no terminator ends it); the result is the number of
  // characters inserted, fewer than its length when MaxSize stops them.
  int32_t InsertFromHandle(std::span<const char> Handle, int32_t Pos) override;
  bool CanModify() override { return true; }
  // Ends a group of linked steps.
  void EndUndoStep() override;
  // The lowest offset that changed, or Size when nothing did.
  int32_t Undo() override;
  int32_t Redo() override;

  int32_t UndoCount() const noexcept { return FUndoList->ClosedCount(); }
  int32_t RedoCount() const noexcept { return FRedoList->ClosedCount(); }
  int32_t MaxUndo() const noexcept { return FUndoList->MaxUndo(); }
  void SetMaxUndo(int32_t Value);

  // Commits the pending edit to the piece chain.
  void FlushPending();

  int32_t PendingPos() const noexcept { return FPendingPos; }
  int32_t PendingInsert() const noexcept { return FPendingInsert; }
  int32_t PendingDelete() const noexcept { return FPendingDelete; }
  const TVirtualStreamList& VirtualStream() const noexcept { return *FVirtualStream; }
  const TMemoryBuffer& MemoryBuffer() const noexcept { return *FMemoryBuffer; }
  const TUndoList& UndoList() const noexcept { return *FUndoList; }
  const TUndoList& RedoList() const noexcept { return *FRedoList; }

protected:
  void LoadBuffer(char* Buffer, int32_t Pos, int32_t Count) override;
  // The file pieces of the chain and of both histories: undo brings removed
  // file text back, so it must come from the copy too.
  void FileRanges(const TStream& File, std::vector<TByteRange>& Ranges) const override;
  void Retarget(const TStream* From, TStream* To) noexcept override;

private:
  // Calls Visit for every piece of the chain and of both histories.
  template <typename Visit> void ForEachPiece(Visit&& V) const;
  void WriteProtect();
  void TruncateWindow(int32_t NewCount) noexcept;
  void NewStep(int32_t Pos);
  int32_t UndoRedo(TUndoList& Source, TUndoList& Dest);
  void SaveUndoState(bool& Modified, int32_t& CaretPos, int32_t& SelStart, int32_t& SelEnd,
                     TSelModes& SelMode, bool& Linked);
  void RestoreUndoState(bool Modified, int32_t CaretPos, int32_t SelStart, int32_t SelEnd,
                        TSelModes SelMode);

  // Declared first so that it goes last: the pieces of the others return to it.
  std::unique_ptr<TMemoryBuffer> FMemoryBuffer;
  std::unique_ptr<TVirtualStreamList> FVirtualStream;
  std::unique_ptr<TUndoList> FUndoList;
  std::unique_ptr<TUndoList> FRedoList;
  int32_t FPendingPos = -1;
  int32_t FPendingInsert = 0;
  int32_t FPendingDelete = 0;
  // The offset of the step being begun: the caret saved when no view answers.
  int32_t FStepPos = 0;
  TNotifyEvent FOnUndoChange;
};

} // namespace velanu
