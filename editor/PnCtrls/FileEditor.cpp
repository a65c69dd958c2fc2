#include "editor/PnCtrls/FileEditor.h"

#include "editor/TextBuff/TextStream.h"
#include "platform/qt/AbortPump.h"
#include "platform/qt/LeaseNotifier.h"

#include <QTimer>

namespace velanu {

TFileEditor::TFileEditor(QWidget* AOwner) : TStreamEditor(AOwner) {
  GetEditStream()->OnFileDetached = [this](TTextBuffer*) {
    // Inside a store call: only note it, the telling waits for the loop.
    FDetachedName = FileName();
    QTimer::singleShot(0, this, [this] { TellFileDetached(); });
  };
  if (TLeaseNotifier* notifier = TLeaseNotifier::Instance())
    connect(notifier, &TLeaseNotifier::Breaking, this, [this] { GetEditStream()->CheckLease(); });
}

void TFileEditor::TellFileDetached() {
  if (FDetachedName.empty())
    return;
  if ((State & stBusy) || TAbortPump::Active()) {
    QTimer::singleShot(50, this, [this] { TellFileDetached(); });
    return;
  }
  const std::string name = std::move(FDetachedName);
  FDetachedName.clear();
  prompter().MessageDlg(name + " is being changed by another program. This window keeps the text "
                               "as it was when the file was opened, with your changes. Saving it "
                               "under the same name will ask before replacing the other program's "
                               "version.",
                        mtWarning, mbOK);
}

void TFileEditor::SetReadOnly(bool Value) {
  ReadOnlyValue = Value;
  SetBufferReadOnly(Value);
}

bool TFileEditor::CheckSaveModified() {
  if (!(State & stModified) || !OnSaveModified)
    return true;
  TModalResult request = mrNone;
  OnSaveModified(this, request);
  switch (request) {
  case mrCancel:
    return false;
  case mrYes:
    SaveFile();
    return !(State & stModified);
  case mrNo:
    GetEditStream()->SetModified(false);
    return true;
  default:
    return true;
  }
}

void TFileEditor::SetFileName(const std::string& Value) {
  if (!CheckSaveModified())
    return;
  if (Value.empty()) {
    DoClear();
    return;
  }
  // Opened before anything is cleared: a failure leaves the text as it is.
  // The lock this editor holds on its own file must not refuse it.
  auto* held = FileLocking && FBinding.IsBoundFile(Value)
                   ? dynamic_cast<TFileStream*>(GetEditStream()->Stream())
                   : nullptr;
  if (held)
    TFileBinding::Unlock(*held);
  const TFileStream* file = nullptr;
  try {
    auto stream = TFileBinding::OpenStream(Value, FileLocking);
    // Without a lease the store still reports a change at its next read.
    stream->TakeLease();
    file = stream.get();
    AttachStream(std::move(stream));
  } catch (...) {
    if (held && GetEditStream()->Stream() == held)
      TFileBinding::Relock(*held);
    throw;
  }
  FBinding.Bind(Value, *file);
  if ((FBinding.FileAttributes() & faReadOnly) && !Reopening) {
    switch (prompter().MessageDlg(Value + " is read only. Prevent changes to edited text?",
                                  mtInformation, mbYesNoCancel)) {
    case mrYes:
      SetBufferReadOnly(true);
      break;
    case mrNo:
      SetBufferReadOnly(false);
      break;
    default:
      return;
    }
  } else {
    SetBufferReadOnly(ReadOnlyValue);
  }
  if (OnNewFileName)
    OnNewFileName(this);
}

void TFileEditor::Clear() {
  if (!CheckSaveModified())
    return;
  FBinding.Unbind();
  SetBufferReadOnly(ReadOnlyValue);
  if (OnNewFileName)
    OnNewFileName(this);
  TStreamEditor::Clear();
}

void TFileEditor::WriteText(TStream& Dest) {
  TSaveMode mode = SaveMode;
  if (OnSaveModePrompt)
    OnSaveModePrompt(this, mode);
  else if (mode == smPrompt)
    mode = smLineBreaks;
  TLinesBuffer& text = *GetBuffer();
  EnterBusy(text.Size());
  try {
    if (mode == smParagraph)
      text.WriteTo(Dest, 0, text.Size());
    else
      TLineCursor::WriteDisplayLines(text, Dest, [this](int32_t Done) { return CheckAbort(Done); });
  } catch (...) {
    ExitBusy();
    throw;
  }
  ExitBusy();
}

void TFileEditor::SaveToFile(const std::string& Name) {
  if (Name.empty()) {
    if (OnSaveNewFile)
      OnSaveNewFile(this);
    return;
  }
  TEditStream& text = *GetEditStream();
  // The bookmarks survive the re-open of the saved file.
  struct KeepMarks {
    TEditStream& T;
    explicit KeepMarks(TEditStream& t) : T(t) { T.KeepBookmarks = true; }
    ~KeepMarks() { T.KeepBookmarks = false; }
  } keep(text);

  // A protected text is not written over its file; that is a failed save
  // like any other onto a read-only file, not one to report as done.
  if (text.ReadOnly && FBinding.IsBoundFile(Name))
    RefuseReadOnlySave(Name);
  const TPoint caretPoint{CaretX, CaretRow};
  const int32_t caretLine = CaretLine, caretCol = CaretCol;

  // The text is written while the old file stays open and untouched; only
  // a save that went through changes the editor.
  auto saved = FBinding.Save(Name, [this](TStream& Dest) { WriteText(Dest); }, BackupFiles);
  // A declined save is a failed one for whoever asked for it.
  if (!saved.Saved)
    throw ESaveDeclined(Name);
  text.SetModified(false);

  const std::string name = Name;
  SetPaintEnabled(false);
  try {
    Reopening = true;
    try {
      SetFileName(name);
    } catch (...) {
      Reopening = false;
      throw;
    }
    Reopening = false;
    if (saved.SameFile)
      RestoreCaret(caretPoint, caretLine, caretCol);
  } catch (...) {
    SetPaintEnabled(true);
    throw;
  }
  SetPaintEnabled(true);
}

void TFileEditor::RestoreCaret(TPoint Point, int32_t Line, int32_t Col) {
  MoveCaretToPoint(Point);
  KeepCaretRow = true;
  try {
    EnterBusy(Line);
    try {
      while (FormatLine < Line && !FormatDone) {
        const int32_t before = FormatLine;
        FormatLines();
        if (FormatLine == before)
          break;  // a pass that cannot run now (mouse busy, nested)
      }
    } catch (...) {
      ExitBusy();
      throw;
    }
    ExitBusy();
    JumpToLine(Line + 1);
    GotoColumn(Col);
  } catch (...) {
    KeepCaretRow = false;
    throw;
  }
  KeepCaretRow = false;
}

} // namespace velanu
