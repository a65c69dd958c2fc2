// The editor's replace and replace-all. Finding is the view's; here the
// hit in hand is replaced before the next one is found, and replace-all
// runs over the text in busy mode, linked into one undo group.
#include "editor/FileView/BigEditor.h"
#include "editor/FileView/SearchReplace.h"
#include "editor/TextBuff/SearchBlock.h"

namespace velanu {

bool TBigEditor::FindReplace(QWidget* FindDialog, const std::string& FindText,
                             const std::string& ReplaceWith, uint16_t Options) {
  std::string parsed;
  ParseSearchText(ReplaceWith, parsed);
  ReplaceText = parsed;
  return TLinesViewer::FindText(FindDialog, FindText, Options);
}

bool TBigEditor::Search(QWidget* FindDialog) {
  if (!Buffer)
    return TTextViewer::Search(FindDialog);
  if (FindOptions & frReplaceAll) {
    if (State & stSearching) {
      Beep();
      return false;
    }
    const int32_t caret = GetCaretOffset();
    EnterBusy((FindOptions & frDown) ? Buffer->Size() - caret : caret);
    SetState(stSearching, true);
    auto finish = [this] {
      SetState(stSearching, false);
      GotoColumn(CaretCol);
      GotoLine(CaretLine);
      ExitBusy();
    };
    try {
      ReplaceAllText(FindOptions);
    } catch (...) {
      finish();
      throw;
    }
    finish();
    return true;
  }
  if ((FindOptions & frReplace) && SelMode != selNone && !SearchText.empty() &&
      SelEndOffset - SelStartOffset == static_cast<int32_t>(SearchText.size())) {
    std::string selected;
    Buffer->GetText(SelStartOffset, SelEndOffset - SelStartOffset, selected);
    // Byte for byte: a hit found without regard to case is not replaced.
    if (selected == SearchText) {
      GroupUndo = true;
      try {
        const int32_t pos = PrepareInsert(static_cast<int64_t>(ReplaceText.size()));
        const TEditAnchor a = BeginEdit(pos);
        Buffer->Insert(ReplaceText.data(), pos, static_cast<int32_t>(ReplaceText.size()));
        AfterEdit(a, pos + static_cast<int32_t>(ReplaceText.size()));
      } catch (...) {
        GroupUndo = false;
        Buffer->EndUndoStep();
        throw;
      }
      GroupUndo = false;
      Buffer->EndUndoStep();
    }
  }
  return TTextViewer::Search(FindDialog);
}

void TBigEditor::ReplaceAllText(uint16_t Options) {
  if (!Buffer || SearchText.empty())
    return;
  const bool down = Options & frDown;
  const int32_t first = SelMode != selNone ? (down ? SelStartOffset : SelEndOffset)
                                           : GetCaretOffset();
  // The cursor waits on a line start that no replacement moves: the line
  // before the start going down; the text's start going up, since every
  // change then lies before the start.
  TEditAnchor a;
  if (down) {
    a = BeginEdit(first);
  } else {
    ResetLineCursor();
  }
  TReplaceAllResult r;
  r.Caret = first;
  try {
    r = ReplaceAll(
        *Buffer, first, SearchText, ReplaceText, Options,
        [&](int32_t Pos) { return CheckAbortKeepingCursor(down ? Pos - first : first - Pos); },
        [this](int32_t Delta) { BusyTotal += Delta; });
  } catch (...) {
    Buffer->EndUndoStep();
    AfterEdit(a, Min(first, Buffer->Size()));
    InvalidateAll();
    throw;
  }
  AfterEdit(a, r.Caret);
  // The old selection's offsets no longer name the same text.
  ResetSelection(TPoint{CaretCol, CaretLine});
  Buffer->EndUndoStep();
  InvalidateAll();
  if (OnReplaceAll)
    OnReplaceAll(this, r.Count);
}

} // namespace velanu
