#pragma once
// The editor's hold on its file, without the view: opening the file for
// reading, remembering which file it is, and the save that never loses a
// byte. The editor control keeps its text, caret and paint state and asks
// this class to do everything that touches the disk.
//
// A save writes the whole text to a ".$$$" temporary in the file's folder
// and renames it over the file (platform/SafeSave.h). The text the editor
// shows is read from the open file while it is written out; since the old
// file is only ever renamed away, never truncated, that read stays valid
// even when the save goes to the same file under another spelling or link.
// Whether two names are the same file is decided by device and inode.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "editor/TextBuff/Stream.h"
#include "platform/SafeSave.h"

namespace velanu {

// The class library's read-only file attribute; on Linux a file is read
// only when this user may not write it by its permission bits
// (readOnlyForUser).
constexpr int faReadOnly = 1;

// The file attributes of a file as the editor reports them.
int FileAttributesOf(const FileIdentity& File);

// Refuses a save onto Name, which is read only (ESaveError naming it).
[[noreturn]] void RefuseReadOnlySave(const std::string& Name);

// A save the user declined (the file was changed by another program): the
// text stays as it is, modified, and the caller has nothing to report.
class ESaveDeclined : public ESaveError {
public:
  explicit ESaveDeclined(const std::string& Name) : ESaveError(Name + " was not saved.") {}
};

// Writes the text to Dest, sequentially from position 0.
using TTextWriter = std::function<void(TStream& Dest)>;

class TFileBinding {
public:
  TFileBinding() = default;
  TFileBinding(const TFileBinding&) = delete;
  TFileBinding& operator=(const TFileBinding&) = delete;

  // Opens Name for reading. With Locking, other programs that lock the file
  // too cannot open it (advisory: Linux has no mandatory share modes).
  // Raises EFOpenError; nothing of the binding changes.
  static std::unique_ptr<TFileStream> OpenStream(const std::string& Name, bool Locking);
  // Gives up the lock OpenStream took, and takes it again (best effort), so
  // that the editor's own hold never refuses a re-open of its file.
  static void Unlock(const TFileStream& Stream) noexcept;
  static void Relock(const TFileStream& Stream) noexcept;

  // Binds to the file Stream has open under Name (after the editor took
  // the stream as its text).
  void Bind(const std::string& Name, const TFileStream& Stream);
  void Unbind() noexcept;

  bool Bound() const noexcept { return !FFileName.empty(); }
  const std::string& FileName() const noexcept { return FFileName; }
  int FileAttributes() const noexcept { return FFileAttributes; }
  const FileIdentity& Identity() const noexcept { return FIdentity; }

  // True when Name is the bound file: the same name, or another name of the
  // same file (spelling, symlink, hard link).
  bool IsBoundFile(const std::string& Name) const;
  // True when the bound file's name no longer leads to the file as it was
  // opened: written in place, replaced or removed by another program.
  bool ChangedOnDisk() const;

  struct TSaveResult {
    bool Saved = false;     // false when the user declined to save
    bool SameFile = false;  // Name was the bound file
    std::string Target;     // the file replaced (symlinks resolved)
    std::string Backup;     // the backup made, or empty
  };

  // The safe save of the text to Name. An existing file that is read only
  // for this user is refused (ESaveError naming it). When Name is the bound
  // file, a change made by another program since it was opened is put to
  // the user first; the old file is kept as a ".BAK" backup while
  // BackupFiles is on, and any backup is removed while it is off. Another
  // file is replaced without a backup. A file whose derived names are
  // itself (x.$$$, x.BAK) gets them appended (x.$$$.$$$, x.BAK.BAK).
  //
  // On any failure the file under Name is as it was and the binding is
  // unchanged. Raises ESaveError, EFCreateError or EWriteError (with the
  // reason), or whatever Write raised.
  TSaveResult Save(const std::string& Name, const TTextWriter& Write, bool BackupFiles);

private:
  std::string FFileName;
  int FFileAttributes = 0;
  FileIdentity FIdentity;
};

// The TStream face of a safe-save temporary: strictly sequential writes.
class TSafeSaveStream : public TStream {
public:
  explicit TSafeSaveStream(SafeSaveSink& Sink) : FSink(Sink) {}
  int64_t GetSize() const override { return FSink.written(); }
  void SetSize(int64_t NewSize) override;
  int32_t ReadAt(int64_t Pos, void* Buffer, int32_t Count) override;
  void WriteAt(int64_t Pos, const void* Buffer, int32_t Count) override;

private:
  SafeSaveSink& FSink;
};

} // namespace velanu
