// The editor's paste, its follow-up of the system clipboard, and moving or
// copying the selected block by dragging it with the mouse.
#include <algorithm>

#include "editor/FileView/BigEditor.h"
#include "editor/FileView/BlockDrop.h"
#include "editor/FileView/ClipboardData.h"
#include "editor/FileView/ColumnText.h"
#include "editor/FileView/ViewClipboard.h"
#include "editor/TextBuff/TrialText.h"

namespace velanu {

// --- paste ---

void TBigEditor::PasteFromClipboard() {
  if (!Buffer)
    return;
  // Read first: with nothing to paste the selection stays.
  const TClipText clip = ReadClipboard();
  if (clip.Kind == TClipKind::None) {
    Beep();
    return;
  }
  const bool column = clip.Kind == TClipKind::Column;
  if (column) {
    // Near the limit the whole paste, the selection's deletion or the
    // padding included, is tried out first: it either goes in whole or
    // changes nothing.
    const std::vector<std::string> rows = SplitColumnRows(
        clip.Bytes, Buffer->Canvas(), Buffer->Mode(), Buffer->MaxWidth(), Buffer->Printer());
    const int32_t at = (State & stSelection) ? SelStartOffset : GetCaretOffset();
    const int64_t pad = (HorzOffset + CaretX) / Max(Buffer->GetCharWidth(' '), 1) + 1;
    const int64_t most = ColumnRowsGrowthBound(*Buffer, at, rows) + int64_t(rows.size() + 1) * pad;
    TryNearTheLimit(*Buffer, most, [&](TLinesBuffer& Trial) {
      PasteColumnRows(Trial, PrepareInsertOn(Trial), rows);
    });
  }
  const int32_t pos = PrepareInsert(column ? 0 : static_cast<int64_t>(clip.Bytes.size()));
  int32_t count = 0;
  if (column) {
    GroupUndo = true;
    try {
      count = PasteColumn(clip.Bytes, pos) - pos;
    } catch (...) {
      GroupUndo = false;
      Buffer->EndUndoStep();
      throw;
    }
    GroupUndo = false;
    Buffer->EndUndoStep();
  } else {
    const TEditAnchor a = BeginEdit(pos);
    count = EditText->InsertFromHandle(clip.Bytes, pos);
    AfterEdit(a, pos + count);
  }
  // Nothing went in: a refused or full text.
  if (count == 0)
    Beep();
  InvalidateAll();
}

int32_t TBigEditor::PasteColumn(const std::string& Rows, int32_t Pos) {
  const TEditAnchor a = BeginEdit(Pos);
  int32_t end = Pos;
  try {
    end = InsertClipText(*Buffer, TClipText{TClipKind::Column, Rows}, Pos);
  } catch (...) {
    AfterEdit(a, Min(Pos, Buffer->Size()));
    throw;
  }
  AfterEdit(a, end);
  return end;
}

// --- the clipboard's contents ---

void TBigEditor::CreateWnd() {
  TTextViewer::CreateWnd();
  if (!ClipboardViewer) {
    ClipboardViewer = new TClipboardViewer(this);
    ClipboardViewer->OnChange = [this](TClipboardViewer*, bool HasText) {
      SetState(stClipboard, HasText);
    };
  }
  SetState(stClipboard, ClipboardViewer->HasText());
}

// --- block drag and drop ---

void TBigEditor::UpdateMouseCursor(int32_t X, int32_t Row) {
  TTextViewer::UpdateMouseCursor(X, Row);
  if ((State & stBusy) || !Buffer)
    return;
  bool over = false;
  const int32_t line = TopLine + Row;
  // A selection being drawn out with the mouse keeps the text pointer.
  if ((State & stSelection) && !(State & stMouseSelect) && line >= Min(SelStart.Y, SelEnd.Y) &&
      line <= Max(SelStart.Y, SelEnd.Y)) {
    // Measuring the pointer's line must leave the cursor on the caret's.
    const TCursorMark mark = MarkCursor();
    int32_t pad = 0;
    const int32_t off = OffsetOfPoint(TPoint{X - LeftMargin, Row}, pad);
    const int32_t lineStart = LineOffset;
    const bool beyondEnd = X - LeftMargin + HorzOffset > LinePixels;
    const bool pageBreak = Buffer->IsPageBreak(lineStart);
    RestoreCursor(mark);
    if (SelMode == selColumn) {
      const int32_t col = off - lineStart;
      over = col >= SelStart.X && col <= SelEnd.X;
    } else {
      over = off >= SelStartOffset && off <= SelEndOffset && (!beyondEnd || pageBreak);
    }
  }
  SetCursorState(1u << csOverSelection, over);
}

void TBigEditor::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  // A double click over the block selects a word as anywhere else.
  if (Button == mbLeft && Buffer && (CursorStates & (1u << csOverSelection)) &&
      !(State & (stMouseDrag | stBusy)) && !(Shift & ssDouble)) {
    SetCursorState(1u << csDragging, true);
    UndoCaretOffset = GetCaretOffset();
    SetState(stMouseDrag, true);
  }
  TTextViewer::MouseDown(Button, Shift, X, Y);
}

void TBigEditor::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  TTextViewer::MouseMove(Shift, X, Y);
  // The caret shows where the block would go.
  if ((State & stMouseDrag) && (CursorStates & (1u << csDragging)) && !(State & stMouseSelect) &&
      !(CursorStates & (1u << csOnMarginLine)))
    MoveCaretToPoint(TPoint{X, Y / Max(1, LineHeight)});
}

void TBigEditor::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  if (!((State & stMouseDrag) && (CursorStates & (1u << csDragging)))) {
    TTextViewer::MouseUp(Button, Shift, X, Y);
    return;
  }
  SetCursorState(1u << csDragging, false);
  auto release = [&] { TTextViewer::MouseUp(Button, Shift, X, Y); };
  try {
    int32_t pad = 0;
    const int32_t drop = OffsetOfPoint(TPoint{CaretX, CaretRow}, pad);
    bool inside = drop >= SelStartOffset && drop <= SelEndOffset;
    if (inside && SelMode == selColumn) {
      int32_t col = 0, line = 0;
      TLineCursor::PosFromOffset(drop, col, line);
      inside = col + pad >= SelStart.X && col + pad <= SelEnd.X;
    }
    if (inside || !(State & stSelection)) {
      // Released on the block itself: no drag, just a click.
      SetSelection(SelEnd, SelEnd, selNone);
      UndoCaretOffset = 0;
      GotoOffset(drop, true);
      InvalidateAll();
    } else {
      const TSelModes mode = SelMode;
      const bool copy = Shift & ssCtrl;
      const int32_t started = UndoCaretOffset;
      SetState(stBlockDrop, true);
      auto close = [this] {
        Buffer->EndUndoStep();
        SetState(stBlockDrop, false);
        UndoCaretOffset = 0;
      };
      bool dropped = false;
      try {
        dropped = mode == selColumn ? DropColumn(drop, pad, copy) : DropStream(drop, pad, copy);
      } catch (...) {
        close();
        throw;
      }
      close();
      // A refused drop leaves the caret where the drag began.
      if (!dropped)
        GotoOffset(started, true);
      InvalidateAll();
    }
  } catch (...) {
    release();
    throw;
  }
  release();
}

bool TBigEditor::DropStream(int32_t Drop, int32_t Pad, bool Copy) {
  if (SelMode != selWord && SelMode != selStream)
    throw EInternalError("Not in correct Selection Mode");
  const TEditAnchor a = BeginEdit(Min(Drop, SelStartOffset));
  TDropResult r{Drop, Drop};
  try {
    r = DropStreamBlock(*Buffer, SelStartOffset, SelEndOffset, Drop, Pad, Copy);
  } catch (...) {
    AfterEdit(a, Min(Drop, Buffer->Size()));
    throw;
  }
  if (r.Refused) {
    AfterEdit(a, GetCaretOffset());
    return false;
  }
  AfterEdit(a, r.End);
  // The block stays selected where it now stands.
  TPoint start, end;
  PosFromOffset(r.Start, start);
  PosFromOffset(r.End, end);
  SelMode = selNone;
  Anchor = start;
  SetSelection(start, end, selStream);
  GotoOffset(r.End, true);
  return true;
}

bool TBigEditor::DropColumn(int32_t Drop, int32_t Pad, bool Copy) {
  if (SelMode != selColumn)
    throw EInternalError("Not in Column Selection Mode");
  const std::string rows = CopyColumn();
  const int32_t width = ColumnRight - ColumnLeft;
  const TColumnBlock block{OffsetOfLineCol(0, SelStart.Y), SelEnd.Y - SelStart.Y + 1, ColumnLeft,
                           ColumnRight};
  const TEditAnchor a = BeginEdit(Min(Drop, SelStartOffset));
  TDropResult r{Drop, Drop, Drop};
  try {
    r = DropColumnBlock(*Buffer, rows, Drop, Pad, Copy, block);
  } catch (...) {
    AfterEdit(a, Min(Drop, Buffer->Size()));
    throw;
  }
  if (r.Refused) {
    AfterEdit(a, GetCaretOffset());
    return false;
  }
  AfterEdit(a, r.End);
  // The block stays selected where it now stands: as wide as it was, from
  // the drop place down to the line of its last row.
  TPoint start, end;
  PosFromOffset(r.Start, start);
  const int32_t left = Buffer->TextWidth(LineOffset, r.Start);
  const int32_t right = left + width;
  PosFromOffset(r.LastRow, end);
  if (right <= LinePixels) {
    int32_t q = LineOffset, reached;
    Buffer->PosFromX(q, right, reached);
    end.X = Min(q, LineOffset + LineLen) - LineOffset;
  } else {
    end.X = LineLen + (right - LinePixels) / Max(1, AvgCharWidth);
  }
  SelMode = selNone;
  Anchor = start;
  SetSelection(start, end, selColumn);
  GotoOffset(r.End, true);
  ColumnLeft = left;
  ColumnRight = right;
  return true;
}

} // namespace velanu
