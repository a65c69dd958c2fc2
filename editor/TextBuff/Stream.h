#pragma once
// Byte streams for the text store: the open file, the added-text store, and
// any destination a text is written to. Every read names its position, so a
// piece of text never depends on where someone else left a file pointer.
//
// Contract of ReadAt: it returns fewer bytes than asked only at the end of
// the stream. ReadBufferAt and ReadBuffer go further and raise EReadError
// unless every byte asked for arrived, so no caller can spin on a read that
// makes no progress.

#include <cstdint>
#include <sys/stat.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace velanu {

// Root of the editor's exceptions; carries only its message.
class Exception : public std::runtime_error {
public:
  explicit Exception(const std::string& Msg) : std::runtime_error(Msg) {}
  std::string Message() const { return what(); }
};

class EStreamError : public Exception {
public:
  using Exception::Exception;
};

class EReadError : public EStreamError {
public:
  explicit EReadError(const std::string& Msg = "Stream read error") : EStreamError(Msg) {}
};

class EWriteError : public EStreamError {
public:
  explicit EWriteError(const std::string& Msg = "Stream write error") : EStreamError(Msg) {}
};

class EFOpenError : public EStreamError {
public:
  using EStreamError::EStreamError;
};

class EFCreateError : public EStreamError {
public:
  using EStreamError::EStreamError;
};

// A save that could not replace its file; the editor's and the on-disk
// engine's saves raise it alike.
class ESaveError : public Exception {
public:
  using Exception::Exception;
};

class TStream {
public:
  TStream() = default;
  virtual ~TStream() = default;
  TStream(const TStream&) = delete;
  TStream& operator=(const TStream&) = delete;

  virtual int64_t GetSize() const = 0;
  virtual void SetSize(int64_t NewSize) = 0;

  // Positioned primitives; they leave Position alone.
  virtual int32_t ReadAt(int64_t Pos, void* Buffer, int32_t Count) = 0;
  virtual void WriteAt(int64_t Pos, const void* Buffer, int32_t Count) = 0;

  // Exactly Count bytes at Pos, or EReadError.
  void ReadBufferAt(int64_t Pos, void* Buffer, int32_t Count);

  // Sequential access from Position, which each call moves on.
  int64_t Position() const noexcept { return FPosition; }
  void Seek(int64_t Pos) noexcept { FPosition = Pos; }
  int32_t Read(void* Buffer, int32_t Count);
  void Write(const void* Buffer, int32_t Count);
  void ReadBuffer(void* Buffer, int32_t Count);
  void WriteBuffer(const void* Buffer, int32_t Count) { Write(Buffer, Count); }

  // Copies exactly Count bytes from Source's position to this stream's
  // position, moving both; EReadError when Source runs dry first.
  void CopyFrom(TStream& Source, int64_t Count);

protected:
  int64_t FPosition = 0;
};

// Growable bytes in memory. Writing never moves bytes already written
// (their offsets stay valid), it only appends or overwrites.
class TMemoryStream : public TStream {
public:
  TMemoryStream() = default;
  explicit TMemoryStream(std::string_view Text) : FData(Text.begin(), Text.end()) {}

  int64_t GetSize() const override { return static_cast<int64_t>(FData.size()); }
  void SetSize(int64_t NewSize) override;
  int32_t ReadAt(int64_t Pos, void* Buffer, int32_t Count) override;
  void WriteAt(int64_t Pos, const void* Buffer, int32_t Count) override;

  const char* Memory() const noexcept { return FData.data(); }
  std::string DataString() const { return std::string(FData.begin(), FData.end()); }

private:
  std::vector<char> FData;
};

enum class TFileMode {
  fmOpenRead,      // existing file, read only
  fmOpenReadWrite, // existing file, read and write
  fmCreate         // created or truncated, read and write
};

// A file on disk through pread/pwrite. The size is taken when the file is
// opened and follows our own writes; a read that finds fewer bytes than
// that size promises means someone else shortened the file, and raises.
//
// Small reads of a large file (the text's window moving through it) are
// served from an aligned block of ReadAheadSize bytes read at once, so a
// scan costs one system call per block instead of one per window. Our own
// writes drop the block; a change made by another program is the
// ChangedOnDisk check's to find, as before.
class TFileStream : public TStream {
public:
  TFileStream(const std::string& FileName, TFileMode Mode);
  ~TFileStream() override;

  int64_t GetSize() const override { return FSize; }
  void SetSize(int64_t NewSize) override;
  int32_t ReadAt(int64_t Pos, void* Buffer, int32_t Count) override;
  void WriteAt(int64_t Pos, const void* Buffer, int32_t Count) override;

  // True when the file's size or modification time differ from what we
  // last saw (at open or after our own write).
  bool ChangedOnDisk() const;
  // Flushes the file's data to the disk; EWriteError on failure.
  void Sync();

  // Takes a read lease on a file opened read-only (platform/FileLease.h):
  // another program that opens it for writing is then held back until this
  // stream lets the file go. False when the kernel refuses one.
  bool TakeLease() noexcept;
  // True when a lease was taken and another program now waits for it.
  bool LeaseBreaking() const noexcept;
  // Lets the waiting program go on although the stream stays open.
  void ReleaseLease() noexcept;

  const std::string& FileName() const noexcept { return FFileName; }
  int Handle() const noexcept { return FFd; }
  // The file's status as the open found it.
  const struct stat& Opened() const noexcept { return FOpened; }

  static constexpr int32_t ReadAheadSize = 128 * 1024;

private:
  void Remember();
  // Exactly Count bytes at Pos from the file itself.
  void ReadRaw(int64_t Pos, char* Buffer, int32_t Count);

  std::string FFileName;
  int FFd = -1;
  struct stat FOpened {};
  bool FReadOnly = false;
  bool FLeased = false;
  int64_t FSize = 0;
  std::unique_ptr<char[]> FAhead;
  int64_t FAheadPos = 0;
  int32_t FAheadCount = 0;  // 0: no block held
  int64_t FSeenSize = 0;
  int64_t FSeenMTimeNs = 0;
};

} // namespace velanu
