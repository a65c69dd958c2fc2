/*
 * Ties an editor to one file by name and by an identity taken from the open handle. Save compares
 * its target with that identity to choose between the bound file, which gets the question about
 * outside changes and the backup setting, and another file, which gets neither. The text comes in
 * through the Write callback, passes through TSafeSaveStream and ends in the safe-save sink, whose
 * failures are turned into the editor's exception types. Save leaves the binding alone, so the
 * caller has to open and bind again afterwards.
 */
#include "editor/PnCtrls/FileBinding.h"

#include <cerrno>
#include <cstring>
#include <sys/file.h>
#include <sys/stat.h>

#include "platform/Prompter.h"

namespace velanu {

int FileAttributesOf(const FileIdentity& File) {
  return readOnlyForUser(File) ? faReadOnly : 0;
}

void RefuseReadOnlySave(const std::string& Name) {
  throw ESaveError(Name + " is read only. The text was not saved.");
}

std::unique_ptr<TFileStream> TFileBinding::OpenStream(const std::string& Name, bool Locking) {
  auto stream = std::make_unique<TFileStream>(Name, TFileMode::fmOpenRead);
  if (Locking) {
    int rc;
    do {
      // LOCK_NB makes a lock held elsewhere fail at once with EWOULDBLOCK instead of blocking the
      // editor; only a call interrupted by a signal is repeated.
      rc = ::flock(stream->Handle(), LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
      // Copied first, because building the messages below may change errno.
      int err = errno;
      if (err == EWOULDBLOCK)
        throw EFOpenError("Cannot open file \"" + Name + "\". It is locked by another program");
      // A file system without locks still lets the file be edited.
      if (err != ENOLCK && err != EOPNOTSUPP && err != EINVAL)
        throw EFOpenError("Cannot open file \"" + Name + "\". " + std::strerror(err));
    }
  }
  return stream;
}

// An flock lock belongs to the open file description, so even a second open by this same process
// would be refused while the first holds it.
void TFileBinding::Unlock(const TFileStream& Stream) noexcept {
  ::flock(Stream.Handle(), LOCK_UN);
}

// The result is ignored: if another program took the lock in between, the editor carries on
// without it.
void TFileBinding::Relock(const TFileStream& Stream) noexcept {
  ::flock(Stream.Handle(), LOCK_EX | LOCK_NB);
}

void TFileBinding::Bind(const std::string& Name, const TFileStream& Stream) {
  // Taken from the handle, so a file renamed over Name since the open is not mistaken for the one
  // being edited.
  FIdentity = identityOf(Stream.Handle());
  FFileName = Name;
  FFileAttributes = FileAttributesOf(FIdentity);
}

void TFileBinding::Unbind() noexcept {
  FFileName.clear();
  FFileAttributes = 0;
  FIdentity = FileIdentity();
}

bool TFileBinding::IsBoundFile(const std::string& Name) const {
  if (!Bound() || Name.empty())
    return false;
  // Equal names match without asking the disk, so a bound file that has since been deleted still
  // counts as the same file.
  return Name == FFileName || identityOf(Name).sameFile(FIdentity);
}

bool TFileBinding::ChangedOnDisk() const {
  return Bound() && !identityOf(FFileName).unchanged(FIdentity);
}

TFileBinding::TSaveResult TFileBinding::Save(const std::string& Name, const TTextWriter& Write,
                                             bool BackupFiles) {
  TSaveResult result;
  // Settled before the save, since the rename puts a different inode under the name.
  result.SameFile = IsBoundFile(Name);
  // Asked before anything else: no question about changes on disk for a
  // file that will not be written anyway.
  if (const FileIdentity target = identityOf(Name); target.exists && readOnlyForUser(target))
    RefuseReadOnlySave(Name);

  SafeSaveOptions options;
  options.tempExt = ".$$$";
  options.backupExt = ".BAK";
  options.onNameClash = NameClashMode::Append;
  options.refuseReadOnly = true;
  if (result.SameFile) {
    options.backup = BackupFiles ? BackupMode::Keep : BackupMode::Remove;
    if (ChangedOnDisk()) {
      TModalResult answer = prompter().MessageDlg(
          FFileName + " has been changed by another program since it was opened. "
                      "Save anyway and replace those changes?",
          mtWarning, mbYes | mbNo);
      if (answer != mrYes)
        return result;
    } else {
      // Still the file as opened; a change between now and the rename
      // fails the save instead of overwriting it.
      options.expected = FIdentity;
    }
  } else {
    options.backup = BackupMode::None;
  }

  SafeSaveResult saved;
  try {
    saved = safeSave(Name, [&](SafeSaveSink& sink) {
      TSafeSaveStream dest(sink);
      Write(dest);
    }, options);
  } catch (const ESafeSaveError& e) {
    switch (e.failure()) {
    case SafeSaveFailure::CreateFailed:
      throw EFCreateError(e.what());
    case SafeSaveFailure::WriteFailed:
      throw EWriteError(e.what());
    case SafeSaveFailure::BackupFailed:
      throw ESaveError("Unable to rename current file to \".bak\" file");
    case SafeSaveFailure::ReplaceFailed:
      throw ESaveError("Unable to replace current file");
    case SafeSaveFailure::ReadOnly:
      // The permissions can change after the check above; this call always throws, so control
      // never falls into the default case.
      RefuseReadOnlySave(Name);
    default:
      throw ESaveError(e.what());
    }
  }
  result.Saved = true;
  result.Target = saved.target;
  result.Backup = saved.backup;
  return result;
}

void TSafeSaveStream::SetSize(int64_t) {
  throw EWriteError("Stream write error: a save is written from start to end");
}

int32_t TSafeSaveStream::ReadAt(int64_t, void*, int32_t) {
  throw EReadError("Stream read error: a save cannot be read back");
}

void TSafeSaveStream::WriteAt(int64_t Pos, const void* Buffer, int32_t Count) {
  if (Count <= 0)
    return;
  // Pos must equal the bytes already written: after 8192 bytes only position 8192 is accepted.
  if (Pos != FSink.written())
    throw EWriteError("Stream write error: a save is written from start to end");
  FSink.write(Buffer, static_cast<std::size_t>(Count));
}

} // namespace velanu
