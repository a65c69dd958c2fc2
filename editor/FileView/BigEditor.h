#pragma once
// The first view that changes its text: typing in insert and overwrite
// mode, the delete commands, case change, text insertion for the
// application, and the wiring of undo and redo between the editable text
// and the view. Every change goes through the text store; this class
// decides where it goes, keeps caret and selection consistent with it and
// tells the line cursor and the background counter what to lay out again.
#include "editor/FileView/TextViewer.h"
#include "editor/TextBuff/EditStream.h"

#include <string>

namespace velanu {

class TClipboardViewer;

class TBigEditor : public TTextViewer {
public:
  explicit TBigEditor(QWidget* AOwner = nullptr);
  ~TBigEditor() override;

  // Key table indexes of the editing commands.
  enum : int {
    kiBackSpace = kiViewKeyCount, kiInsert, kiNewLine, kiDeleteLine, kiDelete, kiDeleteWord, kiCut,
    kiAltCut, kiPaste, kiAltPaste, kiDelLineEnd, kiDelLineStart, kiUndo, kiRedo, kiEditKeyCount
  };

  std::string ReplaceText;
  // The caret offset to store with the next undo step; 0 takes the caret's.
  int32_t UndoCaretOffset = 0;
  // While set, every undo step the text opens is linked into one group,
  // which the command that set it closes with EndUndoStep.
  bool GroupUndo = false;

  // --- properties ---
  bool GetInsertOn() const { return State & stInsert; }
  void SetInsertOn(bool Value);
  int32_t GetMaxUndoLevels() const;
  void SetMaxUndoLevels(int32_t Value);
  int32_t GetMaxTextSize() const;
  void SetMaxTextSize(int32_t Value);
  bool GetReadOnly() const;
  void SetBufferReadOnly(bool Value);
  TNotifyEvent GetOnWriteProtect() const;
  void SetOnWriteProtect(TNotifyEvent Handler);
  TEditStream* GetEditStream() const { return EditText; }

  // --- commands ---
  void BackSpace();
  void ToggleInsert() { SetInsertOn(!GetInsertOn()); }
  void NewLine();
  void DeleteLine();
  void DeleteChar();
  void DeleteWord();
  void DeleteToLineEnd();
  void DeleteToLineStart();
  void Undo();
  void Redo();
  void ChangeCase();
  virtual void CutToClipboard();
  virtual void PasteFromClipboard();

  // --- operations ---
  void KeyPress(char& Key) override;
  void TypeChar(char Ch);
  // Inserts S at the caret, replacing a present selection; the caret ends
  // after it.
  void InsertText(const std::string& S);
  // Where typed or inserted text goes: the selection is deleted first, and
  // a caret beyond its line's end pads the line with spaces up to it. When
  // Count more characters would make the text 2 GiB or more, it raises
  // EMaxText before anything changes.
  int32_t PrepareInsert(int64_t Count = 0);
  void DeleteSelection();
  int32_t DeleteColumnBlock();
  bool SelectWordAtCaret();
  // After any change from Offset on: the counter forgets what lies beyond.
  void TextChangedFrom(int32_t Offset);
  // The caret's line measured again after an edit on it.
  void RemeasureCaretLine();

  void SetBuffer(std::unique_ptr<TLinesBuffer> NewBuffer) override;
  void GetKeyHandler(int Index, TKeyHandler& Handler) override;
  void SetSelection(TPoint Start, TPoint End, TSelModes Mode) override;

  // --- clipboard and block drag and drop (BigEditorClipboard.cpp) ---
  // Inserts column text at Pos, one row per view line; the offset after
  // the last row.
  int32_t PasteColumn(const std::string& Rows, int32_t Pos);
  // Move (or Copy) the selection to Drop, after padding Drop's line with
  // Pad spaces; the block is then selected where it stands. False when the
  // text refused the drop: text and selection are as they were.
  bool DropStream(int32_t Drop, int32_t Pad, bool Copy);
  bool DropColumn(int32_t Drop, int32_t Pad, bool Copy);
  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void UpdateMouseCursor(int32_t X, int32_t Row) override;

  // --- search and replace (BigEditorSearch.cpp) ---
  std::function<void(TBigEditor* Sender, int32_t Count)> OnReplaceAll;
  // Takes ReplaceText with its escapes, then finds as FindText does.
  bool FindReplace(QWidget* FindDialog, const std::string& FindText, const std::string& ReplaceText,
                   uint16_t Options);
  bool Search(QWidget* FindDialog) override;
  void ReplaceAllText(uint16_t Options);

protected:
  void CreateWnd() override;
  // A line start before an edit that the edit leaves in place.
  struct TEditAnchor {
    int32_t Index = 0;
    int32_t Offset = 0;
    int32_t LineStart = 0;
    int32_t PrevNext = -1; // where the line above ended, -1 when none
    int32_t LineNext = 0;  // where the edited line ended
    int32_t Page = 1;
    int32_t Pos = 0;
    int32_t SizeBefore = 0;
    bool OneLine = false;  // the edit stays within one line's characters
  };
  TEditAnchor BeginEdit(int32_t Pos, bool OneLine = false);
  // Lays out again from the anchor, marks the text changed, repaints from
  // the first changed row and puts the caret at Caret.
  void AfterEdit(const TEditAnchor& Anchor, int32_t Caret);
  bool OneRowEdit(const TEditAnchor& Anchor, int32_t Caret);
  // What PrepareInsert would do to the text, done to Trial (a copy of it,
  // TrialText.h) instead; the offset PrepareInsert would give.
  int32_t PrepareInsertOn(TLinesBuffer& Trial);
  void Beep();

  TEditStream* EditText = nullptr;

private:
  TClipboardViewer* ClipboardViewer = nullptr; // a child object
  // The caret stands right of its line's end, inside the client area.
  bool CaretBeyondLineEnd() const;
  void BindStream();
  void RemeasureAtCursor();
  void RestoreAfterUndo(int32_t ChangedFrom);
};

// Windows-1252 letter case, as the editor changes it.
char AnsiUpper(char Ch) noexcept;
char AnsiLower(char Ch) noexcept;

} // namespace velanu
