/*
 * Keeps an editable text as a chain of pieces and turns edits into undo steps. Insert, Delete and
 * OverwriteChar work in the window and grow one pending edit while they stay adjacent to it;
 * FlushPending then moves that edit into the chain and the undo list. Loading a window, writing
 * out and undoing flush first, because pending characters exist only in the window. FSize already
 * counts the pending edit, the chain does not. UndoRedo serves both directions by taking steps
 * from one list and recording their reverse in the other.
 */
#include "editor/TextBuff/EditStream.h"

#include <algorithm>
#include <cstring>

namespace velanu {

TEditStream::TEditStream(uint16_t BufferSize)
    : TTextStream(BufferSize),
      FMemoryBuffer(std::make_unique<TMemoryBuffer>()),
      FVirtualStream(std::make_unique<TVirtualStreamList>()),
      FUndoList(std::make_unique<TUndoList>()),
      FRedoList(std::make_unique<TUndoList>()) {
  for (TUndoList* list : {FUndoList.get(), FRedoList.get()}) {
    list->OnSave = [this](TUndoList*, bool& Modified, int32_t& CaretPos, int32_t& SelStart,
                          int32_t& SelEnd, TSelModes& SelMode, bool& Linked) {
      SaveUndoState(Modified, CaretPos, SelStart, SelEnd, SelMode, Linked);
    };
    list->OnRestore = [this](TUndoList*, bool Modified, int32_t CaretPos, int32_t SelStart,
                             int32_t SelEnd, TSelModes SelMode) {
      RestoreUndoState(Modified, CaretPos, SelStart, SelEnd, SelMode);
    };
  }
}

TEditStream::~TEditStream() {
  // Every chain that may hold pieces of the memory store goes before it.
  FVirtualStream.reset();
  FUndoList.reset();
  FRedoList.reset();
  FMemoryBuffer.reset();
}

void TEditStream::SetOnUndoChange(TNotifyEvent Handler) {
  FOnUndoChange = std::move(Handler);
  TUndoNotifyEvent relay;
  if (FOnUndoChange)
    relay = [this](TUndoList*) {
      if (FOnUndoChange)
        FOnUndoChange(this);
    };
  FUndoList->OnChange = relay;
  FRedoList->OnChange = relay;
}

void TEditStream::SetMaxUndo(int32_t Value) {
  FUndoList->SetMaxUndo(Value);
  FRedoList->SetMaxUndo(Value);
}

void TEditStream::SetStream(std::unique_ptr<TStream> Stream) {
  TTextStream::SetStream(std::move(Stream));
  // The pieces and both histories describe the previous text, so none may survive into the new
  // one.
  FVirtualStream->Clear();
  FUndoList->Clear();
  FRedoList->Clear();
  FPendingInsert = 0;
  FPendingDelete = 0;
  FPendingPos = -1;
  SetModified(false);
  if (FStream && FSize > 0)
    FVirtualStream->InsertSegment(TSegmentPtr(new TStreamSegment(FStream.get(), 0, FSize)));
}

char* TEditStream::GetCharPtr(int32_t Pos) {
  // The append slot: typing at the end of the text goes on in the window.
  if (Pos == FSize && FWindowStart >= 0 && FWindowStart + FWindowCount == FSize &&
      FWindowCount < BufferSize())
    return Buffer() + FWindowCount;
  return TTextStream::GetCharPtr(Pos);
}

void TEditStream::LoadBuffer(char* Buffer, int32_t Pos, int32_t Count) {
  // Pos counts the pending edit, which the chain does not hold yet, so the seek is right only
  // after the flush. The read then overwrites the window.
  FlushPending();
  CheckStream();
  FVirtualStream->Seek(Pos);
  FWindowStart = Pos;
  FWindowCount = static_cast<uint16_t>(FVirtualStream->Read(Buffer, Count));
}

template <typename Visit> void TEditStream::ForEachPiece(Visit&& V) const {
  auto each = [&](const TSegmentList& List) {
    for (TStreamSegment* s = List.First(); s; s = s->Next())
      V(*s);
  };
  each(*FVirtualStream);
  for (const TUndoList* list : {FUndoList.get(), FRedoList.get()})
    for (int32_t i = 0; i < list->Count(); ++i)
      each(*list->Item(i));
}

void TEditStream::FileRanges(const TStream& File, std::vector<TByteRange>& Ranges) const {
  ForEachPiece([&](const TStreamSegment& S) {
    if (S.Stream == &File)
      Ranges.push_back({S.Offset, S.Length});
  });
}

// Only the stream pointer changes, not Offset or Length, so To must hold the same bytes at the
// same offsets.
void TEditStream::Retarget(const TStream* From, TStream* To) noexcept {
  ForEachPiece([&](TStreamSegment& S) {
    if (S.Stream == From)
      S.Stream = To;
  });
}

void TEditStream::WriteTo(TStream& Dest, int32_t Pos, int32_t Count) {
  FlushPending();
  if (Count <= 0)
    return;
  CheckStream(true);
  FVirtualStream->Seek(Pos);
  FVirtualStream->CopyTo(Dest, Count);
}

void TEditStream::TruncateWindow(int32_t NewCount) noexcept {
  if (NewCount < FWindowCount) {
    FWindowCount = static_cast<uint16_t>(Max(NewCount, 0));
    UpdateWindow();
  }
}

void TEditStream::NewStep(int32_t Pos) {
  FStepPos = Pos;
  FUndoList->NewStep(Pos);
}

void TEditStream::FlushPending() {
  if (FPendingInsert == 0 && FPendingDelete == 0)
    return;
  // The deletion goes first, since both halves share one offset. With FPendingPos 10, 2 deleted
  // and 3 inserted, the chain loses 10 and 11, then takes window characters 10 to 12. FPendingPos
  // ends at 13, so typing there goes on in the same step.
  FVirtualStream->Seek(FPendingPos);
  if (FPendingDelete > 0) {
    FStepPos = FPendingPos;
    FUndoList->RecordDelete(FVirtualStream->Cut(FPendingDelete), FPendingPos);
    FPendingDelete = 0;
  }
  if (FPendingInsert > 0) {
    FVirtualStream->InsertSegment(
        FMemoryBuffer->Store(Buffer() + (FPendingPos - FWindowStart), FPendingInsert));
    FStepPos = FPendingPos;
    FUndoList->RecordInsert(FPendingPos, FPendingInsert);
    FPendingPos += FPendingInsert;
    FPendingInsert = 0;
  }
}

void TEditStream::WriteProtect() {
  if (!OnWriteProtect)
    throw EWriteProtectError();
  OnWriteProtect(this);
}

void TEditStream::Insert(const char* Source, int32_t Pos, int32_t Count) {
  if (ReadOnly) {
    WriteProtect();
    return;
  }
  if (Pos < 0 || Pos > FSize)
    InternalError("Insert past End of File");
  if (MaxSize > 0)
    Count = Min(Count, Max(0, MaxSize - FSize));
  if (Count <= 0)
    return;
  // Has to precede the clearing of the redo list, or a refused insertion would cost the redo
  // history.
  CheckTextGrowth(FSize, Count);
  FRedoList->Clear();
  // Both ends of the pending run count as adjacent, and so does an offset within it: with 5
  // characters pending at 20, offsets 20 to 25 join.
  if (Pos < FPendingPos || Pos > FPendingPos + FPendingInsert) {
    FlushPending();
    FPendingPos = Pos;
    NewStep(Pos);
  }
  char* p = GetCharPtr(Pos);
  // A window load commits the pending edit; an insertion that is no longer
  // adjacent to it begins its own.
  if (FPendingInsert == 0 && FPendingDelete == 0 && Pos != FPendingPos) {
    FPendingPos = Pos;
    NewStep(Pos);
  }
  const int32_t size = BufferSize();
  const int32_t at = static_cast<int32_t>(p - Buffer());
  // The whole pending run must stay in the window, as FlushPending copies it from there. With a
  // full window of 32 from 100, 5 pending at 110 and 3 typed at 115, 10 + 5 + 3 = 18 fits; of the
  // 17 characters behind, 14 are kept and 3 drop off the end.
  if ((FPendingPos - FWindowStart) + FPendingInsert + Count < size) {
    // Room in the window: what would pass its end is unchanged text the
    // chain still holds.
    const int32_t keep = Min(FWindowCount - at, size - at - Count);
    if (keep > 0)
      std::memmove(p + Count, p, static_cast<size_t>(keep));
    std::memcpy(p, Source, static_cast<size_t>(Count));
    FWindowCount = static_cast<uint16_t>(Min(FWindowCount + Count, size));
    FSize += Count;
    FPendingInsert += Count;
    UpdateWindow();
  } else if (FPendingPos > FWindowStart + Count) {
    // Slide: drop unchanged text from the window's front.
    char* base = Buffer();
    // With at 30 and Count 3, bytes 3 to 29 move to 0 and the new text takes 27 to 29. The bytes
    // from 30 on stay put, because the window start rises by the same 3 as their offsets.
    std::memmove(base, base + Count, static_cast<size_t>(at - Count));
    std::memcpy(base + at - Count, Source, static_cast<size_t>(Count));
    FWindowStart += Count;
    FSize += Count;
    FPendingInsert += Count;
    UpdateWindow();
  } else {
    // Too large for the window: straight into the memory store as a piece.
    FlushPending();
    // What follows Pos now lies Count further on, so the window keeps only the text before it.
    TruncateWindow(Pos - FWindowStart);
    FVirtualStream->Seek(Pos);
    FVirtualStream->InsertSegment(FMemoryBuffer->Store(Source, Count));
    FStepPos = Pos;
    FUndoList->RecordInsert(Pos, Count);
    FPendingPos = Pos + Count;
    FSize += Count;
  }
  SetModified(true);
  AdjustBookmarks(Pos, Count);
  Changed();
}

void TEditStream::Delete(int32_t Pos, int32_t Count) {
  if (ReadOnly) {
    WriteProtect();
    return;
  }
  // Subtracting Count, rather than adding it to Pos, keeps the test from overflowing.
  if (Pos < 0 || Count < 0 || Pos > FSize - Count)
    InternalError("Internal Error - Deletion passed End of File");
  if (Count == 0)
    return;
  FRedoList->Clear();
  char* p;
  // A deletion joins a pending one when it touches or spans its offset: with one pending at 20,
  // deleting at 20 joins, and so does a backspace over 19, which moves it to 19. Pending inserted
  // text forces a new step.
  if (FPendingInsert > 0 || Pos + Count < FPendingPos || Pos > FPendingPos) {
    FlushPending();
    FPendingPos = Pos;
    NewStep(Pos);
    p = GetCharPtr(Pos);
  } else {
    // The window first: a load commits the pending deletion, and it must do
    // so at the offset where that deletion lies.
    p = GetCharPtr(Pos);
    if (Pos != FPendingPos) {
      // A backspace that ends at the pending deletion: the still empty step
      // moves with it and keeps the caret from before the first keystroke.
      FPendingPos = Pos;
      NewStep(Pos);
    }
  }
  FPendingDelete += Count;
  FSize -= Count;
  AdjustBookmarks(Pos, -Count);
  const int32_t at = static_cast<int32_t>(p - Buffer());
  if (at + Count >= FWindowCount) {
    TruncateWindow(at);
  } else {
    std::memmove(p, p + Count, static_cast<size_t>(FWindowCount - at - Count));
    FWindowCount = static_cast<uint16_t>(FWindowCount - Count);
    UpdateWindow();
  }
  SetModified(true);
  Changed();
}

void TEditStream::OverwriteChar(int32_t Pos, char Ch) {
  if (ReadOnly) {
    WriteProtect();
    return;
  }
  // At the end of the text there is nothing to overwrite: the view inserts.
  if (Pos < 0 || Pos >= FSize)
    InternalError("Internal Error - Deletion passed End of File");
  FRedoList->Clear();
  // Overwriting continues only directly behind a run of pure overwrites: after offset 5 the counts
  // are 1 and 1, so offset 6 joins.
  if (Pos != FPendingPos + FPendingInsert || FPendingInsert != FPendingDelete) {
    FlushPending();
    FPendingPos = Pos;
    NewStep(Pos);
  }
  // The pointer is taken before the counts grow: a window load here flushes, and would otherwise
  // commit a character not yet written.
  char* p = GetCharPtr(Pos);
  ++FPendingInsert;
  ++FPendingDelete;
  *p = Ch;
  SetModified(true);
}

int32_t TEditStream::InsertFromHandle(std::span<const char> Handle, int32_t Pos) {
  if (Handle.empty())
    return 0;
  const int32_t before = FSize;
  Insert(Handle.data(), Pos, static_cast<int32_t>(std::min<size_t>(Handle.size(), 0x7FFFFFFF)));
  return FSize - before;
}

void TEditStream::EndUndoStep() { FUndoList->Close(); }

int32_t TEditStream::Undo() {
  FlushPending();
  return UndoRedo(*FUndoList, *FRedoList);
}

int32_t TEditStream::Redo() {
  FlushPending();
  return UndoRedo(*FRedoList, *FUndoList);
}

// A step at 10 that replaced 3 characters by 2 gives removed 3 and inserted 2: the 2 are cut into
// Dest, the 3 return to the chain and the size grows by 1. Dest now holds a step with 2 removed
// and 3 inserted.
int32_t TEditStream::UndoRedo(TUndoList& Source, TUndoList& Dest) {
  int32_t lowest = FSize;
  int32_t pos = 0, removed = 0, inserted = 0;
  while (Source.Peek(pos, removed, inserted)) {
    if (OnBeforeUndo)
      OnBeforeUndo(this, pos);
    lowest = Min(lowest, pos);
    // The reverse step: it removes what the step had inserted and inserts
    // what the step had removed.
    FStepPos = pos;
    Dest.NewStep(pos);
    FVirtualStream->Seek(pos);
    Dest.RecordDelete(FVirtualStream->Cut(inserted), pos);
    Dest.Reopen();  // every step moved by one call joins one group
    std::unique_ptr<TUndoInfo> step = Source.TakeForUndo();
    FVirtualStream->Seek(pos);
    FVirtualStream->InsertList(std::move(step));
    FStepPos = pos;
    Dest.RecordInsert(pos, removed);
    // A change before the window shifts all of it, one inside spoils only what follows, and one
    // behind leaves it valid.
    if (pos < FWindowStart) {
      TruncateWindow(0);
    } else if (pos < FWindowStart + FWindowCount) {
      TruncateWindow(pos - FWindowStart);
    }
    FSize += removed - inserted;
    AdjustBookmarks(pos, removed - inserted);
    // No offset adjoins -1, so the next edit begins a step of its own.
    FPendingPos = -1;
    if (OnAfterUndo)
      OnAfterUndo(this);
    if (!Source.IsOpen())
      break;
  }
  Dest.Close();
  Changed();
  return lowest;
}

void TEditStream::SaveUndoState(bool& Modified, int32_t& CaretPos, int32_t& SelStart,
                                int32_t& SelEnd, TSelModes& SelMode, bool& Linked) {
  CaretPos = FStepPos;
  SelStart = 0;
  SelEnd = 0;
  SelMode = selNone;
  Linked = false;
  if (OnSaveUndo)
    OnSaveUndo(this, CaretPos, SelStart, SelEnd, SelMode, Linked);
  Modified = TTextBuffer::Modified();
}

void TEditStream::RestoreUndoState(bool Modified, int32_t CaretPos, int32_t SelStart,
                                   int32_t SelEnd, TSelModes SelMode) {
  if (OnUndo)
    OnUndo(this, CaretPos, SelStart, SelEnd, SelMode);
  // Comes after the handler, so the saved flag has the last word.
  SetModified(Modified);
}

} // namespace velanu
