/*
 * Copying runs between EnterBusy and ExitBusy, and pasting picks row-wise or bytewise insertion by
 * the clip's kind.
 */
#include "editor/FileView/ViewClipboard.h"

#include "editor/FileView/ColumnText.h"
#include "editor/FileView/LinesViewer.h"
#include "editor/TextBuff/LinesBuffer.h"

namespace velanu {

void CopySelectionToClipboard(TLinesViewer& View) {
  // An active selection whose ends coincide also counts as none.
  if (View.SelMode == selNone || View.SelStart == View.SelEnd)
    return;
  const bool column = View.SelMode == selColumn;
  View.EnterBusy(column ? 0 : View.GetSelLength());
  try {
    if (column)
      PutColumnOnClipboard(View.CopyColumn());
    else
      PutStreamOnClipboard(View.CopyToHandle());
  } catch (...) {
    // Busy mode is left on the error path too, before the exception goes on, so that each
    // EnterBusy has its ExitBusy.
    View.ExitBusy();
    throw;
  }
  View.ExitBusy();
}

int32_t InsertClipText(TLinesBuffer& Text, const TClipText& Clip, int32_t Pos) {
  switch (Clip.Kind) {
  case TClipKind::None:
    return Pos;
  case TClipKind::Column:
    return PasteColumnRows(Text, Pos,
                           SplitColumnRows(Clip.Bytes, Text.Canvas(), Text.Mode(), Text.MaxWidth(),
                                           Text.Printer()));
  case TClipKind::Stream:
    break;
  }
  const int32_t count = static_cast<int32_t>(Clip.Bytes.size());
  if (count > 0)
    Text.Insert(Clip.Bytes.data(), Pos, count);
  // The caller can use this as the next offset: 5 bytes put at 10 give 15.
  return Pos + count;
}

} // namespace velanu
