/*
 * Gives the editor a text store of its own and swaps a whole stream into it, clearing first and
 * then starting line formatting anew.
 */
#include "editor/PnCtrls/StreamEditor.h"

#include "platform/SafeSave.h"

namespace velanu {

TStreamEditor::TStreamEditor(QWidget* AOwner) : TBigEditor(AOwner) {
  SetBuffer(std::make_unique<TEditStream>());
}

void TStreamEditor::AttachStream(std::unique_ptr<TStream> Stream) {
  TEditStream& text = *GetEditStream();
  if (Stream) {
    const int64_t size = Stream->GetSize();
    if (size > MaxFileSize || (text.MaxSize > 0 && size > text.MaxSize))
      throw EMaxText();
  }
  DoClear();
  text.SetStream(std::move(Stream));
  const bool empty = text.Size() == 0;
  // An empty text has no lines to format, so it counts as done at once.
  FormatDone = empty;
  SetState(stEmpty, empty);
  EnterBusy(0);
  try {
    RestartFormatting();
  } catch (...) {
    ExitBusy();
    throw;
  }
  ExitBusy();
  SetMaxLineLength(MaxLineLength);
  InvalidateAll();
}

} // namespace velanu
