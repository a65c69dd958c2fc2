/*
 * Adds string access to the selection on top of the file editor and filters its keys and mouse
 * buttons. Replacing text runs in a fixed order: size check, BeginEdit, delete and insert as one
 * undo step, then AfterEdit, which is also reached when an edit throws.
 */
#include "editor/PnCtrls/MimicMemo.h"

#include "platform/Prompter.h"

namespace velanu {

std::string TMimicMemo::GetSelText() {
  if (!(State & stSelection) && !SelectWordAtCaret())
    return {};
  std::string s;
  GetBuffer()->GetText(SelStartOffset, SelEndOffset - SelStartOffset, s);
  return s;
}

void TMimicMemo::SetSelText(const std::string& Value) {
  TLinesBuffer& text = *GetBuffer();
  int32_t at;
  if ((State & stSelection) && SelMode == selColumn) {
    // Only the block goes, not the text between its corners.
    at = PrepareInsert(static_cast<int64_t>(Value.size()));
  } else {
    at = (State & stSelection) ? SelStartOffset : GetCaretOffset();
  }
  const int32_t selEnd = SelEndOffset;
  // Only the net growth counts: 25 characters over a selection of 10 ask for 15. A column block
  // was already dealt with by PrepareInsert, so there the full length counts.
  const bool replace = (State & stSelection) && SelMode != selColumn;
  // Refused before the selection goes.
  CheckTextGrowth(text.Size(), static_cast<int64_t>(Value.size()) - (replace ? selEnd - at : 0));
  const TEditAnchor anchor = BeginEdit(at);
  int32_t caret = at;
  // One undo step gives back what the new text replaced.
  GroupUndo = true;
  try {
    if (replace)
      text.Delete(at, selEnd - at);
    const int32_t before = text.Size();
    text.InsertString(Value, at);
    // Measured from the real growth, so the caret stays right if fewer characters went in than
    // Value holds.
    caret = at + (text.Size() - before);
  } catch (...) {
    GroupUndo = false;
    EditText->EndUndoStep();
    // The delete may have gone through before the failure, so the caret is kept within the text.
    AfterEdit(anchor, Min(caret, text.Size()));
    throw;
  }
  GroupUndo = false;
  EditText->EndUndoStep();
  SelMode = selNone;
  AfterEdit(anchor, caret);
  ResetSelection(TPoint{CaretCol, CaretLine});
  InvalidateAll();
}

void TMimicMemo::SetSelLength(int32_t N) {
  if (N == 0)
    SelMode = selNone;
  else
    SelEndOffset = SelStartOffset + N;
}

void TMimicMemo::KeyPress(char& Key) {
  // Without the unsigned cast, bytes from 128 up could be negative and be dropped with the control
  // characters.
  const auto c = static_cast<unsigned char>(Key);
  if (c >= 32 || Key == '\t')
    TFileEditor::KeyPress(Key);
}

void TMimicMemo::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  switch (Button) {
  case mbLeft:
    TFileEditor::MouseUp(Button, Shift, X, Y);
    break;
  case mbRight:
    if (OnPopupMenu)
      OnPopupMenu(this, X, Y);
    break;
  case mbMiddle:
    prompter().MessageDlg("Hey, your mouse has got a working button in the middle!",
                          mtInformation, mbOK);
    break;
  }
}

} // namespace velanu
