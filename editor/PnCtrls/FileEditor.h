#pragma once
// The editor control bound to one file on disk. The file stays open for
// reading while it is edited (the text store reads the unchanged parts from
// it); read-only files and modified text are put to the host through events
// and prompts; a save goes through a ".$$$" temporary and keeps the old
// file as ".BAK" (FileBinding.h), and on any failure the file, the text,
// its name and its modified state stay as they were. Every save that does
// not reach the file raises, a declined one ESaveDeclined.
//
// Another program writing the file in place: the file is opened with a
// read lease where the kernel gives one, so such a program is held back
// until the text store has copied what it still reads from the file and let
// the file go (TextStream.h). The store looks at its next read; an editor
// that is idle hears of the break from the event loop (LeaseNotifier.h) and
// has its store look at once. The user is told once, when the editor is not
// busy: a message box inside busy mode could not be answered. Where no lease
// can be had, the store reports the change when it next reads the file.

#include <functional>
#include <string>

#include "editor/PnCtrls/FileBinding.h"
#include "editor/PnCtrls/StreamEditor.h"
#include "platform/Prompter.h"

namespace velanu {

class TFileEditor;
using TSaveModifiedEvent = std::function<void(TFileEditor* Sender, TModalResult& SaveRequest)>;

class TFileEditor : public TStreamEditor {
public:
  explicit TFileEditor(QWidget* AOwner = nullptr);

  // The file's attributes when it was opened (faReadOnly); 0 without file.
  int FileAttributes() const noexcept { return FBinding.FileAttributes(); }
  // Set while a save re-opens the saved file: no read-only question.
  bool Reopening = false;
  // Keep the ".BAK" file after a save.
  bool BackupFiles = true;
  // Open the file so that other programs that lock it cannot open it.
  bool FileLocking = true;
  // The edited file; empty for an untitled text. No length limit.
  const std::string& FileName() const noexcept { return FBinding.FileName(); }
  // Opens Value as the text (after asking about modified text), or clears
  // the text for an empty Value. A file that cannot be opened raises and
  // leaves the text and its name as they were.
  void SetFileName(const std::string& Value);
  bool ReadOnlyValue = false;
  bool ReadOnly() const { return GetReadOnly(); }
  void SetReadOnly(bool Value);

  TViewNotifyEvent OnSaveNewFile;
  TViewNotifyEvent OnNewFileName;
  TSaveModifiedEvent OnSaveModified;

  // May the current text be dropped? Asks the host when it is modified.
  bool CheckSaveModified();
  void SaveFile() { SaveToFile(FileName()); }
  void SaveToFile(const std::string& Name) override;
  void Clear() override;

  const TFileBinding& Binding() const noexcept { return FBinding; }

protected:
  // The whole text by SaveMode: as stored, or as displayed with CR LF.
  void WriteText(TStream& Dest);

private:
  void RestoreCaret(TPoint Point, int32_t Line, int32_t Col);
  // Tells the user that the text no longer reads its file, once the editor
  // is not busy.
  void TellFileDetached();

  // The file the text let go, while the user has not been told yet.
  std::string FDetachedName;

  TFileBinding FBinding;
};

} // namespace velanu
