/*
 * Turns each HTML command into an edit of the text buffer: it takes the selection and caret as
 * offsets, lets a function on FText change the text, and takes the new caret from the result.
 * Command wraps such an edit between BeginEdit and AfterEdit. SetBodyTag goes through the same
 * steps itself when it replaces a tag, because it keeps the selection that Command would drop. The
 * body tag and title lookups run with the selection set aside by SaveSelection and put back by
 * RestoreSelection.
 */
#include "editor/HtmlView/HTMLEditor.h"

#include "platform/Prompter.h"

namespace velanu {

THTMLEditor::THTMLEditor(QWidget* AOwner) : TMimicMemo(AOwner), FText(*GetBuffer()) {}

THTMLSelection THTMLEditor::Selection() const {
  THTMLSelection sel;
  sel.Active = SelMode != selNone;
  sel.Start = SelStartOffset;
  sel.End = SelEndOffset;
  return sel;
}

// From must be the lowest offset the edit changes, since the new layout starts there. Edit
// receives Caret by reference and finish reads the same variable, so if Edit throws, the caret
// goes to the last value it stored.
template <class F> void THTMLEditor::Command(int32_t From, int32_t Caret, F&& Edit) {
  const TEditAnchor anchor = BeginEdit(From);
  auto finish = [&] {
    GroupUndo = false;
    EditText->EndUndoStep();
    SelMode = selNone;
    AfterEdit(anchor, Caret);
    ResetSelection(TPoint{CaretCol, CaretLine});
    InvalidateAll();
  };
  GroupUndo = true;
  try {
    Edit(Caret);
  } catch (...) {
    finish();
    throw;
  }
  finish();
}

void THTMLEditor::InsertTags(const std::string& OpenTag, const std::string& CloseTag,
                             int32_t CaretOffset) {
  const THTMLSelection sel = Selection();
  const int32_t caret = GetCaretOffset();
  // Both tags or neither.
  CheckTextGrowth(GetTextSize(), int64_t(OpenTag.size()) + int64_t(CloseTag.size()));
  // The lower-case caret is the offset before the edit, the capitalised Caret the result; the
  // lambda needs both.
  Command(sel.Active ? sel.Start : caret, caret, [&](int32_t& Caret) {
    Caret = InsertTagsText(FText, sel, caret, OpenTag, CloseTag, CaretOffset).Caret;
  });
}

// There is one saved slot, so calls must not nest: a second call would find selNone, clear
// SelectionSaved, and leave the later restore with nothing to do.
void THTMLEditor::SaveSelection() {
  if (SelMode != selNone) {
    SavedSelStart = SelStartOffset;
    SavedSelEnd = SelEndOffset;
    SavedSelMode = SelMode;
    SelMode = selNone;
    SelectionSaved = true;
  } else {
    SelectionSaved = false;
  }
}

void THTMLEditor::RestoreSelection() {
  if (!SelectionSaved)
    return;
  SelStartOffset = SavedSelStart;
  SelEndOffset = SavedSelEnd;
  SelMode = SavedSelMode;
  SelectionSaved = false;
}

bool THTMLEditor::FindBodyTag(std::string& Text, bool Delete, int32_t& Start) {
  SaveSelection();
  bool found = false;
  try {
    found = FindBodyTagText(FText, Text, Delete, Start);
  } catch (...) {
    RestoreSelection();
    throw;
  }
  RestoreSelection();
  return found;
}

bool THTMLEditor::FindTitle(std::string& Text, bool, int32_t& Start) {
  if (GetTextSize() == 0)
    return false;
  SaveSelection();
  try {
    Text = GetTitleText(FText);
  } catch (...) {
    RestoreSelection();
    throw;
  }
  RestoreSelection();
  Start = 0;
  // An empty title counts as not found, just like a missing one.
  return !Text.empty();
}

std::string THTMLEditor::GetBodyTag() {
  std::string tag;
  int32_t start = 0;
  if (GetTextSize() == 0 || !FindBodyTag(tag, false, start))
    return {};
  return tag;
}

void THTMLEditor::SetBodyTag(const std::string& Value) {
  std::string old;
  int32_t start = 0;
  if (GetTextSize() == 0 || !FindBodyTag(old, false, start)) {
    // Without a body tag, the new one and its closing tag go round the selection, or in at the
    // caret.
    InsertTags(Value, TagCase == 1 ? "</body>" : "</BODY>", 0);
    return;
  }
  // The tag is replaced where it stands; caret and selection stay. The old
  // tag goes only when the new one fits.
  CheckTextGrowth(GetTextSize(), int64_t(Value.size()) - int64_t(old.size()));
  const int32_t caret = GetCaretOffset();
  const int32_t delta = static_cast<int32_t>(Value.size()) - static_cast<int32_t>(old.size());
  const THTMLSelection sel = Selection();
  const TSelModes mode = SelMode;
  const TEditAnchor anchor = BeginEdit(start);
  GroupUndo = true;
  try {
    FText.Delete(start, static_cast<int32_t>(old.size()));
    FText.Insert(start, Value);
  } catch (...) {
    GroupUndo = false;
    EditText->EndUndoStep();
    // The old tag may be gone without the new one in place, so the caret is held within the
    // shorter text.
    AfterEdit(anchor, Min(caret, GetTextSize()));
    InvalidateAll();
    throw;
  }
  GroupUndo = false;
  EditText->EndUndoStep();
  // Maps an offset from before the edit to one after it. If a 16-byte tag at 20 becomes 6 bytes,
  // delta is -10: offset 50 becomes 40, offset 25 inside the tag is held at 20, and offset 20
  // stays.
  auto moved = [&](int32_t Offset) { return Offset > start ? Max(start, Offset + delta) : Offset; };
  AfterEdit(anchor, moved(caret));
  if (sel.Active) {
    // The selection is kept as offsets and turned into points only after AfterEdit, because the
    // new tag can change where lines wrap.
    TPoint a, b;
    PosFromOffset(moved(sel.Start), a);
    PosFromOffset(moved(sel.End), b);
    SetSelection(a, b, mode);
  }
  InvalidateAll();
}

std::string THTMLEditor::GetTitle() {
  std::string title;
  int32_t start = 0;
  FindTitle(title, false, start);
  return title;
}

void THTMLEditor::RemoveTags() {
  const THTMLSelection sel = Selection();
  int32_t from = 0;
  if (sel.Active) {
    // With no selection and a yes to the question, from stays 0 and the whole text is worked
    // through. A no returns before Command, so no undo group is opened.
    from = Max(0, PointToOffset(SelStart));
  } else if (prompter().MessageDlg("No text has been selected. Remove all tags?", mtConfirmation,
                                   mbYes | mbNo) != mrYes) {
    return;
  }
  Command(from, GetCaretOffset(), [&](int32_t& Caret) {
    Caret = RemoveTagsText(FText, sel, from).Caret;
  });
}

void THTMLEditor::DefinitionList() {
  const THTMLSelection sel = Selection();
  const int32_t caret = GetCaretOffset();
  // A line break is left as the view's search text, so Find Next goes on
  // to the next line end.
  if (sel.Active)
    SetSearchText("\r\n");
  Command(sel.Active ? sel.Start : caret, caret, [&](int32_t& Caret) {
    Caret = DefinitionListText(FText, sel, caret, TagCase).Caret;
  });
  RemeasureCaretLine();
}

void THTMLEditor::MakeList(bool Ordered) {
  const THTMLSelection sel = Selection();
  const int32_t caret = GetCaretOffset();
  Command(sel.Active ? sel.Start : caret, caret, [&](int32_t& Caret) {
    Caret = MakeListText(FText, sel, caret, Ordered, TagCase).Caret;
  });
}

// The selection takes in the closing bracket, but Tag does not: for "<B>" at 5, a is 5 and b is 7,
// so 5 to 8 is selected, Tag is "<B", and the caret goes to 8, where the next call goes on. If
// either bracket is missing, caret and selection stay, though the view's search text has changed.
bool THTMLEditor::GetTagAtCaret(std::string& Tag) {
  SetSearchText("<");
  int32_t a = GetCaretOffset();
  if (!FText.Find(a, "<"))
    return false;
  SetSearchText(">");
  int32_t b = a;
  if (!FText.Find(b, ">"))
    return false;
  GotoOffset(a, false);
  TPoint start, end;
  PosFromOffset(a, start);
  PosFromOffset(b + 1, end);
  SetSelection(start, end, selStream);
  Tag = FText.Read(a, b - a);
  GotoOffset(b + 1, true);
  InvalidateAll();
  return true;
}

void THTMLEditor::InsertFile(const std::string& Name) {
  // Opened before the selection goes: a file that cannot be read, or one
  // that would make the text too large, changes nothing.
  TFileStream file(Name, TFileMode::fmOpenRead);
  const int32_t start = PrepareInsert(file.GetSize());
  // Caret is passed as the running end of the insertion, so a read that fails midway leaves it
  // after the part already inserted.
  Command(start, start, [&](int32_t& Caret) { InsertFileText(FText, start, file, Caret); });
}

} // namespace velanu
