/*
 * Adds typing, deletion, case change and undo to the text viewer, working on offsets in a
 * TEditStream that the viewer owns as Buffer and that EditText points to as well. An edit settles
 * the selection and the offset first, calls BeginEdit to record the lines around it, changes the
 * buffer, then hands the record to AfterEdit, which measures again, redraws and places the caret.
 * That order matters, because AfterEdit compares the new line offsets with those taken before the
 * change. Selection and caret travel with the undo steps through callbacks bound in BindStream,
 * and RestoreAfterUndo puts them back into the view. Commands that write in several pieces set
 * GroupUndo while they run and close the step with EndUndoStep, on failure too.
 */
#include "editor/FileView/BigEditor.h"

#include "editor/FileView/ColumnText.h"
#include "editor/TextBuff/SearchBlock.h"
#include "platform/qt/Beep.h"

#include <QCursor>

#include <typeinfo>

namespace velanu {

namespace {

// The constructor gives entry i to command kiBackSpace + i, so the order here has to follow the ki
// constants, and a new command needs its key at the matching place.
constexpr TKeyDefinition kEditKeyDefaults[] = {
    0x008, // Backspace
    0x02D, // Insert
    0x00D, // Enter
    0x159, // Ctrl+Y
    0x02E, // Delete
    0x154, // Ctrl+T
    0x158, // Ctrl+X
    0x22E, // Shift+Delete
    0x156, // Ctrl+V
    0x22D, // Shift+Insert
    0x444, // quick key, D
    0x453, // quick key, S
    0x808, // Alt+Backspace
    0x152, // Ctrl+R
};

// Ranges of the Windows Latin character set in which the capital lies exactly 32 lower. 247 is the
// division sign and is left out; 255 is a letter, but its capital is not 32 lower, so AnsiUpper
// handles it by itself.
bool IsLowerLetter(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 224 && c <= 246) || (c >= 248 && c <= 254);
}

// The same ranges 32 lower: 215 is the multiplication sign, and 223 (sharp s) has no capital
// partner here.
bool IsUpperLetter(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 192 && c <= 214) || (c >= 216 && c <= 222);
}

} // namespace

// Works on the unsigned value, since a plain char may be signed and accented letters would then
// compare as negative. For example 0xE9 (233) gives 201, which is 0xC9; 0xDF has no single capital
// and comes back unchanged.
char AnsiUpper(char Ch) noexcept {
  const auto c = static_cast<unsigned char>(Ch);
  if (IsLowerLetter(c))
    return static_cast<char>(c - 32);
  switch (c) {
  case 0x9A: return char(0x8A); // s caron
  case 0x9C: return char(0x8C); // oe
  case 0x9E: return char(0x8E); // z caron
  case 0xFF: return char(0x9F); // y diaeresis
  default: return Ch;
  }
}

// The inverse of AnsiUpper for the letters both know: 0xC9 gives 0xE9, and 0x9F goes back to 0xFF.
char AnsiLower(char Ch) noexcept {
  const auto c = static_cast<unsigned char>(Ch);
  if (IsUpperLetter(c))
    return static_cast<char>(c + 32);
  switch (c) {
  case 0x8A: return char(0x9A);
  case 0x8C: return char(0x9C);
  case 0x8E: return char(0x9E);
  case 0x9F: return char(0xFF);
  default: return Ch;
  }
}

TBigEditor::TBigEditor(QWidget* AOwner) : TTextViewer(AOwner) {
  for (int i = kiBackSpace; i < kiEditKeyCount; ++i)
    SetKey(i, kEditKeyDefaults[i - kiBackSpace]);
  SetInsertOn(true);
}

TBigEditor::~TBigEditor() = default;

// Cut and paste each answer to two key indexes. An index not handled here falls through to the
// viewer, so its own keys go on working.
void TBigEditor::GetKeyHandler(int Index, TKeyHandler& Handler) {
  switch (Index) {
  case kiBackSpace: Handler = [this] { BackSpace(); }; break;
  case kiInsert: Handler = [this] { ToggleInsert(); }; break;
  case kiNewLine: Handler = [this] { NewLine(); }; break;
  case kiDeleteLine: Handler = [this] { DeleteLine(); }; break;
  case kiDelete: Handler = [this] { DeleteChar(); }; break;
  case kiDeleteWord: Handler = [this] { DeleteWord(); }; break;
  case kiCut:
  case kiAltCut: Handler = [this] { CutToClipboard(); }; break;
  case kiPaste:
  case kiAltPaste: Handler = [this] { PasteFromClipboard(); }; break;
  case kiDelLineEnd: Handler = [this] { DeleteToLineEnd(); }; break;
  case kiDelLineStart: Handler = [this] { DeleteToLineStart(); }; break;
  case kiUndo: Handler = [this] { Undo(); }; break;
  case kiRedo: Handler = [this] { Redo(); }; break;
  default: TTextViewer::GetKeyHandler(Index, Handler); break;
  }
}

// --- properties ---

void TBigEditor::SetInsertOn(bool Value) { SetState(stInsert, Value); }

int32_t TBigEditor::GetMaxUndoLevels() const { return EditText ? EditText->MaxUndo() : 0; }

// The limit is stored in the text, not in the editor: set while there is no text, it is dropped,
// and the getter then gives 0. The other properties passed on below behave alike.
void TBigEditor::SetMaxUndoLevels(int32_t Value) {
  if (EditText)
    EditText->SetMaxUndo(Value);
}

int32_t TBigEditor::GetMaxTextSize() const { return Buffer ? Buffer->MaxSize : 0; }

void TBigEditor::SetMaxTextSize(int32_t Value) {
  if (Buffer)
    Buffer->MaxSize = Value;
}

bool TBigEditor::GetReadOnly() const { return EditText && EditText->ReadOnly; }

void TBigEditor::SetBufferReadOnly(bool Value) {
  if (EditText)
    EditText->ReadOnly = Value;
}

TNotifyEvent TBigEditor::GetOnWriteProtect() const {
  return EditText ? EditText->OnWriteProtect : TNotifyEvent();
}

void TBigEditor::SetOnWriteProtect(TNotifyEvent Handler) {
  if (EditText)
    EditText->OnWriteProtect = std::move(Handler);
}

// --- the text store and its undo events ---

void TBigEditor::SetBuffer(std::unique_ptr<TLinesBuffer> NewBuffer) {
  // The type is tested before anything changes, so a buffer of the wrong kind leaves the present
  // text in place. A null buffer is accepted and leaves EditText null, which the editing methods
  // test for.
  if (NewBuffer && !dynamic_cast<TEditStream*>(NewBuffer.get()))
    throw std::bad_cast();
  // EditText only borrows the object; ownership passes to the viewer in the next call, so the
  // pointer has to be taken before the move.
  EditText = static_cast<TEditStream*>(NewBuffer.get());
  TTextViewer::SetBuffer(std::move(NewBuffer));
  if (EditText)
    BindStream();
}

void TBigEditor::BindStream() {
  // Called by the stream to learn the view state that goes with an undo step. OnUndo below writes
  // the same values back into the same fields, where RestoreAfterUndo finds them.
  EditText->OnSaveUndo = [this](TEditStream*, int32_t& CaretPos, int32_t& SelStart, int32_t& SelEnd,
                                TSelModes& Mode, bool& Linked) {
    SelStart = SelStartOffset;
    SelEnd = SelEndOffset;
    Mode = SelMode;
    // Only commands that close their group link steps: a column selection
    // left standing must not tie the user's next edit to this one.
    Linked = GroupUndo || (State & (stBlockDrop | stSearching));
    // A command that moves the caret before it changes the text leaves the original offset here,
    // as BackSpace does. It counts for one step and is then zeroed, or later steps would store a
    // stale caret.
    if (UndoCaretOffset > 0)
      CaretPos = UndoCaretOffset;
    else if (LineIndex == CaretLine)
      CaretPos = LineOffset + Min(CaretCol, LineLen); // read without touching the text
    UndoCaretOffset = 0;
  };
  EditText->OnUndo = [this](TEditStream*, int32_t CaretPos, int32_t SelStart, int32_t SelEnd,
                            TSelModes Mode) {
    SelStartOffset = SelStart;
    SelEndOffset = SelEnd;
    SelMode = Mode;
    UndoCaretOffset = CaretPos;
  };
  EditText->OnBeforeUndo = [this](TEditStream*, int32_t Pos) {
    // Park the cursor on a line start before the change, which the change
    // leaves in place.
    RemeasureAtCursor();
    if (EditText->Size() == 0 || Pos <= 0) {
      ResetLineCursor();
      return;
    }
    // Going one row further up keeps the cursor ahead of the change even when Pos is the very
    // start of its row.
    SeekOffset(Pos);
    PrevViewLine();
  };
  EditText->OnAfterUndo = [this](TTextBuffer*) { RemeasureAtCursor(); };
  EditText->OnModified = [this](TTextBuffer* Sender) {
    SetState(stModified, Sender->Modified());
    SetState(stEmpty, Sender->Size() == 0);
  };
  EditText->SetOnUndoChange([this](TTextBuffer*) {
    SetState(stUndo, EditText->UndoCount() > 0 || EditText->UndoList().Count() > 0);
    SetState(stRedo, EditText->RedoCount() > 0);
  });
}

// Measures the cursor's line again from its offset after the text has changed. The line number is
// kept across the seek, since only the line's content is in doubt, and the offset is held within a
// text that may have become shorter.
void TBigEditor::RemeasureAtCursor() {
  if (LineOffset < 1) {
    ResetLineCursor();
    return;
  }
  const int32_t index = LineIndex;
  SeekLineNear(Min(LineOffset, Buffer->Size()));
  LineIndex = index;
}

// --- helpers ---

void TBigEditor::Beep() { MessageBeep(MB_ICONASTERISK); }

// The clamp is needed because Undo passes its position less one, which is -1 for a change at the
// start.
void TBigEditor::TextChangedFrom(int32_t Offset) { InvalidateFormatting(Max(0, Offset)); }

void TBigEditor::RemeasureCaretLine() {
  if (!Buffer)
    return;
  SyncCursorToCaret();
  RemeasureAtCursor();
  LineWidth = LinePixels;
  LineLength = LineLen;
  WidenTo(LinePixels);
  // Formatting that had got past this line rests on its old measure, so it is taken back to the
  // line's start.
  if (FormatOffset > LineOffset)
    InvalidateFormatting(LineOffset);
}

// Must run before the buffer changes, with the result passed to AfterEdit. It notes the size and
// the bounds of the line holding Pos. OneLine is only a hint that the change may stay within one
// line; OneRowEdit checks whether it did.
TBigEditor::TEditAnchor TBigEditor::BeginEdit(int32_t Pos, bool OneLine) {
  TEditAnchor a;
  if (Pos >= 1) {
    SeekOffset(Pos);
  } else {
    StepToLine(0);
  }
  a.Pos = Pos;
  a.SizeBefore = Buffer->Size();
  a.OneLine = OneLine;
  a.LineNext = NextLineOffset;
  a.LineStart = LineOffset;
  a.Index = LineIndex;
  a.Offset = LineOffset;
  a.Page = LinePage;
  // The row above becomes the anchor where there is one, because in wrapped text a change can let
  // that row take in or give up a word. Without such a row PrevNext is not set, which AfterEdit
  // recognises by its negative value.
  if (PrevViewLine()) {
    a.Index = LineIndex;
    a.Offset = LineOffset;
    a.Page = LinePage;
    a.PrevNext = NextLineOffset;
  }
  return a;
}

// Goes back to the anchor, tries the cheap one-row redraw, and otherwise drops the formatting from
// the anchor on and redraws down to the bottom of the window. Caret is an offset in the text as it
// is after the edit.
void TBigEditor::AfterEdit(const TEditAnchor& A, int32_t Caret) {
  if (A.Offset < 1) {
    ResetLineCursor();
  } else {
    LineIndex = A.Index;
    SeekLineNear(A.Offset);
    LineIndex = A.Index;
  }
  // The line above counts as changed only when it took in or gave up text.
  const bool aboveChanged = A.PrevNext >= 0 && NextLineOffset != A.PrevNext;
  if (A.OneLine && !aboveChanged && OneRowEdit(A, Caret))
    return;
  // Counting goes on from the anchor, whose number and page are known.
  InvalidateFormattingAt(A.Offset, A.Index, A.Page);
  WidenTo(LinePixels);
  const int32_t firstRow = Max(0, A.Index - TopLine + (aboveChanged || A.PrevNext < 0 ? 0 : 1));
  if (HandleAllocated())
    InvalidateRect(QRect(0, firstRow * LineHeight, ClientWidth(), ClientHeight()));

  TPoint p;
  PosFromOffset(Max(0, Min(Caret, Buffer->Size())), p);
  // The line count follows the text at once where the caret shows it.
  if (p.Y > LastLine || (IsLastLine() && p.Y != LastLine && !LineNosUnknown)) {
    SetLastLine(p.Y);
    if (FormatDone)
      PageTotal = Max(PageTotal, LinePage);
  }
  GotoLine(p.Y);
  GotoColumn(p.X);
  SyncCursorToCaret();
  // The line cursor and the caret must name the same line here. If they differed, later commands
  // would turn the caret into an offset on the wrong line.
  if (LineIndex != CaretLine)
    throw EViewInternalError("Synchronisation error in editing text");
}

// Returns false when the change reached beyond the edited line, and AfterEdit then does the full
// update.
bool TBigEditor::OneRowEdit(const TEditAnchor& A, int32_t Caret) {
  // The edited line kept its start and its end moved with the text: no
  // other line changed, so only its row is drawn again and the counter
  // keeps what it knows.
  const int32_t delta = Buffer->Size() - A.SizeBefore;
  const TCursorMark above = MarkCursor();
  // AfterEdit left the cursor on the anchor, which is the row above if there is one, so it first
  // steps down to the edited line.
  if (A.PrevNext >= 0 && !NextViewLine())
    return false;
  // For a line from 100 to 120, one typed character gives delta 1, so it must still start at 100
  // and the next line must start at 121. A word wrapped down or a joined line breaks this. The
  // last test catches a removed break before an empty last line, where the offsets may agree
  // although a line has gone.
  if (LineOffset != A.LineStart || NextLineOffset != A.LineNext + delta ||
      (IsLastLine() && LineIndex != LastLine)) {
    // The caller goes on measuring from the anchor row, so the step down has to be undone.
    RestoreCursor(above);
    return false;
  }
  // Offsets behind the edit move with the text: with delta 1 a FormatOffset of 5000 becomes 5001,
  // and counting resumes there instead of starting over.
  if (FormatOffset > A.Pos)
    FormatOffset += delta;
  if (ResyncOffset > A.Pos)
    ResyncOffset += delta;
  WidenTo(LinePixels);
  const int32_t row = LineIndex - TopLine;
  InvalidateRows(row, row);
  TPoint p;
  PosFromOffset(Max(0, Min(Caret, Buffer->Size())), p);
  GotoLine(p.Y);
  GotoColumn(p.X);
  SyncCursorToCaret();
  if (LineIndex != CaretLine)
    throw EViewInternalError("Synchronisation error in editing text");
  return true;
}

// --- typing and insertion ---

bool TBigEditor::CaretBeyondLineEnd() const {
  return HorzOffset + CaretX > LineWidth && CaretX < ClientWidth() - LeftMargin;
}

// Does to Trial what PrepareInsert does to the real text, and returns the offset at which to
// insert, without setting the caret or the selection itself.
int32_t TBigEditor::PrepareInsertOn(TLinesBuffer& Trial) {
  if (State & stSelection) {
    if (SelMode == selColumn)
      DeleteColumnRows(Trial, OffsetOfLineCol(0, SelStart.Y), SelEnd.Y - SelStart.Y + 1,
                       ColumnLeft, ColumnRight);
    else
      Trial.Delete(SelStartOffset, SelEndOffset - SelStartOffset);
    return SelStartOffset;
  }
  if (CaretBeyondLineEnd()) {
    // OffsetOfPoint moves the line cursor, which has to come back because the shown text is not
    // being edited.
    const TCursorMark mark = MarkCursor();
    int32_t pad = 0;
    const int32_t end = OffsetOfPoint(TPoint{CaretX, CaretRow}, pad);
    RestoreCursor(mark);
    Trial.InsertSpaces(end, pad);
    return end + pad;
  }
  return GetCaretOffset();
}

// Clears the way for Count new characters: deletes the selection or fills the gap between line end
// and caret with spaces, and returns the offset to insert at. With the line end at 40 and a gap of
// 3 spaces, that is 43.
int32_t TBigEditor::PrepareInsert(int64_t Count) {
  if (State & stSelection) {
    // A column block gives back at least nothing.
    const int32_t freed = SelMode == selColumn ? 0 : SelEndOffset - SelStartOffset;
    // Checked before the deletion, so that a refused insertion leaves the selected text standing.
    // Putting 800 characters in place of 500 selected ones is checked as growth by 300.
    CheckTextGrowth(Buffer->Size(), Count - freed);
    // Read now, because DeleteSelection resets the selection.
    const int32_t start = SelStartOffset;
    DeleteSelection();
    if (HandleAllocated())
      viewport()->update();
    return start;
  }
  ResetSelection(TPoint{CaretCol, CaretLine});
  if (CaretBeyondLineEnd()) {
    int32_t pad = 0;
    const int32_t end = OffsetOfPoint(TPoint{CaretX, CaretRow}, pad);
    // The padding makes the text longer as well, so it is counted with the characters to come.
    CheckTextGrowth(Buffer->Size(), Count + pad);
    if (pad > 0) {
      const TEditAnchor a = BeginEdit(end, true);
      Buffer->InsertSpaces(end, pad);
      AfterEdit(a, end + pad);
    }
    return end + pad;
  }
  return GetCaretOffset();
}

void TBigEditor::KeyPress(char& Key) {
  // Key is passed by reference, so what gets typed is the character as the viewer leaves it.
  TTextViewer::KeyPress(Key);
  TypeChar(Key);
}

void TBigEditor::TypeChar(char Ch) {
  if (!Buffer)
    return;
  // Has to be read before PrepareInsert, which deletes the selection; in overwrite mode the
  // character after it would otherwise be written over.
  const bool hadSelection = State & stSelection;
  const int32_t pos = PrepareInsert(1);
  // Overwrite never writes over a line break nor past the end, and typing
  // over a selection replaces the selection only.
  const bool insert = GetInsertOn() || hadSelection || pos >= Buffer->Size() || Buffer->IsLineBreak(pos);
  const TEditAnchor a = BeginEdit(pos, true);
  if (insert)
    Buffer->Insert(&Ch, pos, 1);
  else
    Buffer->OverwriteChar(pos, Ch);
  // A write-protected text that skipped the change keeps the caret too.
  AfterEdit(a, GetReadOnly() ? pos : pos + 1);
}

void TBigEditor::InsertText(const std::string& S) {
  if (!Buffer)
    return;
  const int32_t pos = PrepareInsert(static_cast<int64_t>(S.size()));
  const TEditAnchor a = BeginEdit(pos);
  const int32_t before = Buffer->Size();
  Buffer->Insert(S.data(), pos, static_cast<int32_t>(S.size()));
  // The caret moves by the growth actually measured, so it stays at pos if the buffer did not take
  // the text. NewLine does the same.
  AfterEdit(a, pos + (Buffer->Size() - before));
  InvalidateAll();
}

void TBigEditor::NewLine() {
  if (!Buffer)
    return;
  const int32_t pos = PrepareInsert(2);
  const TEditAnchor a = BeginEdit(pos);
  const int32_t before = Buffer->Size();
  Buffer->Insert("\r\n", pos, 2);
  AfterEdit(a, pos + (Buffer->Size() - before));
}

// --- deletion ---

void TBigEditor::BackSpace() {
  if (!Buffer)
    return;
  if (State & stSelection) {
    DeleteSelection();
    return;
  }
  if (CaretLine == 0 && CaretCol == 0) {
    Beep();
    return;
  }
  if (HorzOffset + CaretX > LineWidth) {
    Beep();
    return;
  }
  // At a line's start after a line break, the break is what goes; a
  // wrapped row, or the line after a form feed (a row of its own), first
  // steps onto the row above.
  if (CaretCol == 0 && !Buffer->IsLineBreak(GetCaretOffset() - 1))
    CharLeft();
  // Taken before the step left, so that undo puts the caret back where Backspace was pressed: from
  // offset 12 the character at 11 goes, and undo returns to 12, not 11.
  UndoCaretOffset = GetCaretOffset();
  CharLeft();
  DeleteChar();
}

void TBigEditor::DeleteChar() {
  if (!Buffer)
    return;
  if (State & stSelection) {
    DeleteSelection();
    return;
  }
  const int32_t off = GetCaretOffset();
  if (off >= Buffer->Size()) {
    Beep();
    return;
  }
  ResetSelection(TPoint{CaretCol, CaretLine});
  // A break that begins with a carriage return goes as a pair, so that no line feed is left
  // behind.
  const int32_t n = Buffer->IsLineBreak(off) && *Buffer->GetCharPtr(off) == '\r' ? 2 : 1;
  // OneLine is passed even when a break goes. If a line from 100 to 120 loses its two-character
  // break, its end is expected at 118; joined to a line with text it ends later, and OneRowEdit
  // leaves the work to the full update.
  const TEditAnchor a = BeginEdit(off, true);
  Buffer->Delete(off, n);
  AfterEdit(a, off);
}

bool TBigEditor::SelectWordAtCaret() {
  if (!Buffer)
    return false;
  const int32_t off = GetCaretOffset();
  if (off >= Buffer->Size() || !IsWordAt(off))
    return false;
  TPoint a, b;
  PosFromOffset(PrevWordStartOffset(off), a);
  PosFromOffset(WordEndOffset(off), b);
  SelMode = selNone;
  SetSelection(a, b, selStream);
  return true;
}

void TBigEditor::DeleteWord() {
  if (!SelectWordAtCaret()) {
    Beep();
    return;
  }
  DeleteSelection();
}

void TBigEditor::DeleteLine() {
  if (!Buffer)
    return;
  StepToLine(CaretLine);
  const bool last = IsLastLine();
  const int32_t line = LineIndex;
  SelMode = selNone;
  if (last)
    SetSelection(TPoint{0, line}, TPoint{LineLen, line}, selStream);
  else
    SetSelection(TPoint{0, line}, TPoint{0, line + 1}, selStream);
  DeleteSelection();
}

void TBigEditor::DeleteToLineEnd() {
  if (!Buffer)
    return;
  // With a selection, deletion starts at the selection's start, which may lie on an earlier line
  // than the caret. It is read before SelMode is cleared.
  const TPoint from = SelMode == selNone ? TPoint{CaretCol, CaretLine} : SelStart;
  StepToLine(CaretLine);
  const TPoint to{LineLen, CaretLine};
  SelMode = selNone;
  SetSelection(from, to, selStream);
  DeleteSelection();
}

void TBigEditor::DeleteToLineStart() {
  if (!Buffer)
    return;
  // The mirror case: with a selection, everything from the start of the caret's line to the
  // selection's end goes.
  const TPoint to = SelMode == selNone ? TPoint{CaretCol, CaretLine} : SelEnd;
  SelMode = selNone;
  SetSelection(TPoint{0, CaretLine}, to, selStream);
  DeleteSelection();
}

void TBigEditor::DeleteSelection() {
  if (!Buffer || !(State & stSelection))
    return;
  if (SelMode == selColumn) {
    const TPoint start = SelStart;
    const int32_t endLine = SelEnd.Y;
    // A column block is deleted row by row; while this is set, OnSaveUndo reports the steps as
    // linked. Both ways out must clear it and end the step, or the next edit would be tied to this
    // one.
    GroupUndo = true;
    try {
      DeleteColumnBlock();
    } catch (...) {
      GroupUndo = false;
      Buffer->EndUndoStep();
      throw;
    }
    GroupUndo = false;
    Buffer->EndUndoStep();
    // The caret ends on the block's bottom row, at the column found for the block's left edge,
    // which is kept in pixels.
    GotoLine(endLine);
    int32_t x = ColumnLeft, col = 0;
    XToColumn(x, col);
    GotoColumn(col);
    ResetSelection(start);
    InvalidateAll();
    return;
  }
  const int32_t s = SelStartOffset;
  const int32_t e = SelEndOffset;
  const TPoint start = SelStart;
  EnterBusy(0);
  try {
    // The anchor is taken while the selected text still exists, since AfterEdit needs the size and
    // line bounds from before.
    const TEditAnchor a = BeginEdit(s);
    GotoLine(start.Y);
    GotoColumn(start.X);
    Buffer->Delete(s, e - s);
    ResetSelection(start);
    AfterEdit(a, s);
  } catch (...) {
    ExitBusy();
    throw;
  }
  ExitBusy();
  InvalidateAll();
}

int32_t TBigEditor::DeleteColumnBlock() {
  if (SelMode != selColumn)
    throw EViewInternalError("Not in Column Selection Mode");
  const int32_t first = OffsetOfLineCol(0, SelStart.Y);
  const TEditAnchor anchor = BeginEdit(first);
  int32_t total = 0;
  try {
    total = DeleteColumnRows(*Buffer, first, SelEnd.Y - SelStart.Y + 1, ColumnLeft, ColumnRight);
  } catch (...) {
    // Some rows may already be gone when this fails, so the view is still brought into line with
    // the text before the error goes on. The text may now be shorter than first, hence the clamp.
    AfterEdit(anchor, Min(first, Buffer->Size()));
    throw;
  }
  AfterEdit(anchor, first);
  return total;
}

// --- case change ---

void TBigEditor::ChangeCase() {
  if (!Buffer)
    return;
  if (!(State & stSelection) && !SelectWordAtCaret())
    return;
  const int32_t selStart = SelStartOffset;
  const int32_t selEnd = SelEndOffset;
  const int32_t size = Buffer->Size();
  // The first word is the one the selection starts in, or else the first
  // one after its start: a word outside the selection is never changed.
  int32_t off = IsWordAt(selStart) ? PrevWordStartOffset(selStart)
                                   : NextWordStartOffset(selStart);
  if (off >= selEnd || off >= size)
    return;
  const auto c = static_cast<unsigned char>(*Buffer->GetCharPtr(off));
  // The first word decides for the whole selection, and repeated calls go round: "word" becomes
  // "Word", then "WORD", then "word". A single capital such as "A" has no small letter after it
  // and so becomes "a".
  enum { Capitalise, Upper, Lower } kind;
  if (IsLowerLetter(c)) {
    kind = Capitalise;
  } else if (IsUpperLetter(c)) {
    const bool nextLower = off + 1 < size && IsLowerLetter(static_cast<unsigned char>(
                                                 *Buffer->GetCharPtr(off + 1)));
    kind = nextLower ? Upper : Lower;
  } else {
    Beep();
    return;
  }
  // Overwriting keeps the length of the text, so this offset is still right afterwards.
  const int32_t caret = GetCaretOffset();
  EnterBusy(selEnd - selStart);
  GroupUndo = true;
  auto finish = [this] {
    GroupUndo = false;
    ExitBusy();
    Buffer->EndUndoStep();
  };
  try {
    const TEditAnchor a = BeginEdit(off);
    while (off < selEnd && off < size) {
      // A word that the selection starts in is changed from its own beginning, but one it ends in
      // only up to the end: for a selection from 14 to 22 inside a word starting at 10, changes
      // run from 10 to 21.
      for (int32_t p = off; p < selEnd && p < size && IsWordAt(p); ++p) {
        const char ch = *Buffer->GetCharPtr(p);
        char to;
        if (kind == Capitalise)
          to = p == off ? AnsiUpper(ch) : AnsiLower(ch);
        else
          to = kind == Upper ? AnsiUpper(ch) : AnsiLower(ch);
        // Characters already in the wanted case are not written at all.
        if (to != ch)
          Buffer->OverwriteChar(p, to);
      }
      off = NextWordStartOffset(off);
    }
    AfterEdit(a, caret);
  } catch (...) {
    finish();
    throw;
  }
  finish();
  InvalidateAll();
}

// --- undo and redo ---

void TBigEditor::RestoreAfterUndo(int32_t ChangedFrom) {
  TextChangedFrom(ChangedFrom);
  // The mode and offsets come from the OnUndo callback. They are read before the caret moves and
  // before SelMode is cleared below, and the offsets are clamped to the size of the restored text.
  const TSelModes mode = SelMode;
  const int32_t s = Max(0, Min(SelStartOffset, Buffer->Size()));
  const int32_t e = Max(0, Min(SelEndOffset, Buffer->Size()));
  TPoint a, b;
  PosFromOffset(s, a);
  PosFromOffset(e, b);
  Anchor = a;
  SetState(stEmpty, Buffer->Size() == 0);
  TPoint caret;
  PosFromOffset(Max(0, Min(UndoCaretOffset, Buffer->Size())), caret);
  if (caret.Y > LastLine || IsLastLine())
    SetLastLine(caret.Y);
  GotoLine(caret.Y);
  GotoColumn(caret.X);
  SelMode = selNone;
  SetSelection(a, b, mode);
  // Left standing, it would be taken by OnSaveUndo as the caret of the next edit.
  UndoCaretOffset = 0;
  InvalidateAll();
}

void TBigEditor::Undo() {
  if (!EditText)
    return;
  // Flushed first, so that the count below sees the list with the latest edit settled.
  EditText->FlushPending();
  if (EditText->UndoList().Count() == 0) {
    // Nothing to undo: the caret and the selection stay where they are.
    Beep();
    return;
  }
  EnterBusy(0);
  int32_t pos;
  try {
    pos = EditText->Undo();
  } catch (...) {
    ExitBusy();
    throw;
  }
  ExitBusy();
  RestoreAfterUndo(pos - 1);
}

void TBigEditor::Redo() {
  if (!EditText)
    return;
  EditText->FlushPending();
  if (EditText->RedoList().Count() == 0) {
    Beep();
    return;
  }
  EnterBusy(0);
  int32_t pos;
  try {
    pos = EditText->Redo();
  } catch (...) {
    ExitBusy();
    throw;
  }
  ExitBusy();
  RestoreAfterUndo(pos);
}

// --- cut, pointer ---

void TBigEditor::CutToClipboard() {
  if (!(State & stSelection)) {
    Beep();
    return;
  }
  // Copying comes first: if it throws, nothing has been deleted yet.
  CopyToClipboard();
  DeleteSelection();
}

void TBigEditor::SetSelection(TPoint Start, TPoint End, TSelModes Mode) {
  TTextViewer::SetSelection(Start, End, Mode);
  // The selection can change under a mouse that is not moving, so the pointer's shape is worked
  // out again here, except while the mouse itself is selecting.
  if (!(State & stMouseSelect) && HandleAllocated() && Buffer) {
    const QPoint p = viewport()->mapFromGlobal(QCursor::pos());
    UpdateMouseCursor(p.x(), p.y() / Max(1, LineHeight));
  }
}

} // namespace velanu
