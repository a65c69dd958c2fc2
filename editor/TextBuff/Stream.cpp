/*
 * Gives streams a shared layer of sequential and exact reads over positioned ReadAt and WriteAt,
 * then implements these for memory and for a file. The sequential calls work at FPosition and move
 * it once the transfer has succeeded. The file stream trusts the size it holds in FSize, serves
 * small reads from one cached block, and drops that block before it writes or resizes. After each
 * such change it also records the file's size and time, against which ChangedOnDisk compares.
 */
#include "editor/TextBuff/Stream.h"

#include "platform/FileLease.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velanu {

void TStream::ReadBufferAt(int64_t Pos, void* Buffer, int32_t Count) {
  if (Count <= 0)
    return;
  if (ReadAt(Pos, Buffer, Count) != Count)
    throw EReadError();
}

int32_t TStream::Read(void* Buffer, int32_t Count) {
  if (Count <= 0)
    return 0;
  int32_t n = ReadAt(FPosition, Buffer, Count);
  // Moves by what arrived, which near the end may be less than Count.
  FPosition += n;
  return n;
}

void TStream::Write(const void* Buffer, int32_t Count) {
  if (Count <= 0)
    return;
  WriteAt(FPosition, Buffer, Count);
  FPosition += Count;
}

void TStream::ReadBuffer(void* Buffer, int32_t Count) {
  if (Count <= 0)
    return;
  // If this throws, the position stays where it was, although Buffer may have been partly filled.
  ReadBufferAt(FPosition, Buffer, Count);
  FPosition += Count;
}

void TStream::CopyFrom(TStream& Source, int64_t Count) {
  constexpr int32_t Chunk = 64 * 1024;
  // The buffer is no larger than the copy needs. A copy of 150000 bytes takes two rounds of 65536
  // and one of 18928; chunks written before a failed read stay written.
  std::vector<char> buf(static_cast<size_t>(std::min<int64_t>(std::max<int64_t>(Count, 0), Chunk)));
  while (Count > 0) {
    int32_t n = static_cast<int32_t>(std::min<int64_t>(Count, Chunk));
    Source.ReadBuffer(buf.data(), n);
    Write(buf.data(), n);
    Count -= n;
  }
}

// --- TMemoryStream ---

void TMemoryStream::SetSize(int64_t NewSize) {
  FData.resize(static_cast<size_t>(std::max<int64_t>(NewSize, 0)));
}

int32_t TMemoryStream::ReadAt(int64_t Pos, void* Buffer, int32_t Count) {
  if (Count <= 0 || Pos < 0 || Pos >= GetSize())
    return 0;
  int32_t n = static_cast<int32_t>(std::min<int64_t>(Count, GetSize() - Pos));
  std::memcpy(Buffer, FData.data() + Pos, static_cast<size_t>(n));
  return n;
}

void TMemoryStream::WriteAt(int64_t Pos, const void* Buffer, int32_t Count) {
  if (Count <= 0)
    return;
  if (Pos < 0)
    throw EWriteError();
  size_t end = static_cast<size_t>(Pos) + static_cast<size_t>(Count);
  // A write past the end fills the gap with zeros: with 10 bytes held, 5 bytes at 20 give a size
  // of 25. Growing may move the storage, so a pointer from Memory() must not be kept across a
  // write.
  if (end > FData.size())
    FData.resize(end);
  std::memcpy(FData.data() + Pos, Buffer, static_cast<size_t>(Count));
}

// --- TFileStream ---

namespace {

std::string SystemText(int err) { return std::strerror(err); }

// Whole nanoseconds, so that two changes within the same second still differ where the file system
// records them.
int64_t MTimeNs(const struct stat& st) {
  return static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

} // namespace

TFileStream::TFileStream(const std::string& FileName, TFileMode Mode) : FFileName(FileName) {
  // Non-blocking only for the open itself: a FIFO would otherwise wait for
  // a writer before the check below could refuse it.
  int flags = O_CLOEXEC | O_NONBLOCK;
  switch (Mode) {
  case TFileMode::fmOpenRead: flags |= O_RDONLY; break;
  case TFileMode::fmOpenReadWrite: flags |= O_RDWR; break;
  case TFileMode::fmCreate: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
  }
  do {
    FFd = ::open(FileName.c_str(), flags, 0666);
  } while (FFd < 0 && errno == EINTR);
  if (FFd < 0) {
    // errno is saved at once, since building the message may change it.
    int err = errno;
    if (Mode == TFileMode::fmCreate)
      throw EFCreateError("Cannot create file \"" + FileName + "\". " + SystemText(err));
    throw EFOpenError("Cannot open file \"" + FileName + "\". " + SystemText(err));
  }
  struct stat& st = FOpened;
  if (::fstat(FFd, &st) != 0) {
    int err = errno;
    ::close(FFd);
    throw EFOpenError("Cannot open file \"" + FileName + "\". " + SystemText(err));
  }
  // Directories, devices and FIFOs end here. The descriptor is closed by hand in these branches
  // because a destructor does not run for an object whose constructor throws.
  if (!S_ISREG(st.st_mode)) {
    ::close(FFd);
    throw EFOpenError("Cannot open file \"" + FileName + "\". Not a regular file");
  }
  // O_NONBLOCK means nothing to a regular file, so it may stay.
  FReadOnly = Mode == TFileMode::fmOpenRead;
  FSize = static_cast<int64_t>(st.st_size);
  FSeenSize = FSize;
  FSeenMTimeNs = MTimeNs(st);
}

TFileStream::~TFileStream() {
  if (FFd >= 0)
    ::close(FFd);
}

void TFileStream::Remember() {
  struct stat st{};
  if (::fstat(FFd, &st) == 0) {
    FSeenSize = static_cast<int64_t>(st.st_size);
    FSeenMTimeNs = MTimeNs(st);
  }
}

bool TFileStream::ChangedOnDisk() const {
  // A file whose status cannot be read counts as changed.
  struct stat st{};
  if (::fstat(FFd, &st) != 0)
    return true;
  return static_cast<int64_t>(st.st_size) != FSeenSize || MTimeNs(st) != FSeenMTimeNs;
}

void TFileStream::SetSize(int64_t NewSize) {
  FAheadCount = 0;
  if (::ftruncate(FFd, static_cast<off_t>(NewSize)) != 0)
    throw EWriteError("Stream write error: " + SystemText(errno));
  FSize = NewSize;
  Remember();
}

int32_t TFileStream::ReadAt(int64_t Pos, void* Buffer, int32_t Count) {
  if (Count <= 0 || Pos < 0 || Pos >= FSize)
    return 0;
  // What the size we know promises; anything less is a file cut short.
  const int32_t want = static_cast<int32_t>(std::min<int64_t>(Count, FSize - Pos));
  char* dest = static_cast<char*>(Buffer);
  // Reads of 32 KB or more, and any read of a file no larger than one block, go straight to the
  // caller's buffer, where a cached block would only add a copy.
  if (want >= ReadAheadSize / 4 || FSize <= ReadAheadSize) {
    ReadRaw(Pos, dest, want);
    return want;
  }
  int32_t done = 0;
  while (done < want) {
    const int64_t at = Pos + done;
    if (at < FAheadPos || at >= FAheadPos + FAheadCount) {
      if (!FAhead)
        FAhead.reset(new char[ReadAheadSize]);
      // Blocks start at multiples of 131072: offset 300000 lies in the one at 262144. A read of
      // 100 bytes at 262100 takes 44 from one block and 56 from the next.
      const int64_t block = at / ReadAheadSize * ReadAheadSize;
      // Marks the block as empty while it is overwritten; if ReadRaw throws, later reads do not
      // take its mixed contents for file data.
      FAheadCount = 0;
      const auto n = static_cast<int32_t>(std::min<int64_t>(ReadAheadSize, FSize - block));
      ReadRaw(block, FAhead.get(), n);
      FAheadPos = block;
      FAheadCount = n;
    }
    const auto n = static_cast<int32_t>(std::min<int64_t>(want - done, FAheadPos + FAheadCount - at));
    std::memcpy(dest + done, FAhead.get() + (at - FAheadPos), static_cast<size_t>(n));
    done += n;
  }
  return done;
}

void TFileStream::ReadRaw(int64_t Pos, char* Buffer, int32_t Count) {
  int32_t done = 0;
  while (done < Count) {
    ssize_t n = ::pread(FFd, Buffer + done, static_cast<size_t>(Count - done),
                        static_cast<off_t>(Pos + done));
    if (n < 0) {
      if (errno == EINTR)
        continue;
      throw EReadError("Stream read error: " + SystemText(errno));
    }
    // pread gives 0 at the end of the file. Going on would loop forever, as done would no longer
    // grow.
    if (n == 0)
      throw EReadError("Stream read error: \"" + FFileName +
                       "\" is shorter than when it was opened");
    done += static_cast<int32_t>(n);
  }
}

void TFileStream::WriteAt(int64_t Pos, const void* Buffer, int32_t Count) {
  if (Count <= 0)
    return;
  FAheadCount = 0;
  const char* src = static_cast<const char*>(Buffer);
  int32_t done = 0;
  // pwrite may take only part of the bytes, so the rest is sent again from where it stopped.
  while (done < Count) {
    ssize_t n = ::pwrite(FFd, src + done, static_cast<size_t>(Count - done),
                         static_cast<off_t>(Pos + done));
    if (n < 0) {
      if (errno == EINTR)
        continue;
      throw EWriteError("Stream write error: " + SystemText(errno));
    }
    if (n == 0)
      throw EWriteError();
    done += static_cast<int32_t>(n);
  }
  // Overwriting inside the file leaves the size alone; only a write that ends past it makes it
  // grow.
  FSize = std::max(FSize, Pos + Count);
  Remember();
}

bool TFileStream::TakeLease() noexcept {
  // A stream opened for writing never asks for a lease, and FLeased then keeps the other two lease
  // calls from doing anything.
  FLeased = FReadOnly && takeReadLease(FFd);
  return FLeased;
}

bool TFileStream::LeaseBreaking() const noexcept { return FLeased && leaseBreaking(FFd); }

void TFileStream::ReleaseLease() noexcept {
  if (FLeased)
    releaseLease(FFd);
  FLeased = false;
}

void TFileStream::Sync() {
  // Writes go to pwrite directly, so this class holds no unwritten bytes that would have to go out
  // first.
  if (::fsync(FFd) != 0)
    throw EWriteError("Stream write error: " + SystemText(errno));
}

} // namespace velanu
