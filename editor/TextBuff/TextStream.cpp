/*
 * Serves characters from a window and reloads it from the stream when an offset falls outside.
 * Each load goes through CheckStream, which first deals with a broken lease, possibly swapping
 * FStream for a private copy, and then looks for changes on disk. WriteTo reads the stream
 * directly, past the window, after the same check. SetStream resets the window and the state of
 * both checks, so nothing carries over from the previous stream.
 */
#include "editor/TextBuff/TextStream.h"

#include <algorithm>
#include <limits>
#include <time.h>

#include "platform/FileLease.h"

namespace velanu {

// The margin and the allocation both use FBufferSize, which must therefore stay declared before
// them. The default 4096 gives a margin of 1024.
TTextStream::TTextStream(uint16_t BufferSize)
    : FBufferSize(std::max(BufferSize, MinBufferSize)),
      FMargin(static_cast<uint16_t>(FBufferSize / 4)),
      FBuffer(new char[FBufferSize]) {
  UpdateWindow();
}

TTextStream::~TTextStream() = default;

char* TTextStream::GetCharPtr(int32_t Pos) {
  if (FWindowStart >= 0 && Pos >= FWindowStart && Pos < FWindowStart + FWindowCount)
    return FBuffer.get() + (Pos - FWindowStart);
  int32_t start;
  // With a 4096-byte window at 50000 in a long text, asking for 54096 starts the new window at
  // 53072, 1024 before it. Asking for 49999 starts it at 46927, so it ends at 51023. A start of
  // -1, meaning no window, takes the forward branch.
  if (Pos > FWindowStart)
    start = Max(0, Min(Pos - FMargin, FSize - FBufferSize));
  else
    start = Max(0, Min(Pos + FMargin, FSize) - FBufferSize);
  const int32_t count = Min(FBufferSize, FSize - start);
  // Asking for the end of the text while the window already ends there.
  if (start != FWindowStart || count != FWindowCount) {
    LoadBuffer(FBuffer.get(), start, count);
    UpdateWindow();
  }
  return FBuffer.get() + (Pos - FWindowStart);
}

void TTextStream::LoadBuffer(char* Buffer, int32_t Pos, int32_t Count) {
  if (!FStream)
    return;
  // Checked before the read, since a detach replaces FStream, and a raise here leaves the old
  // window and its bytes untouched.
  CheckStream();
  FStream->ReadBufferAt(Pos, Buffer, Count);
  FWindowStart = Pos;
  FWindowCount = static_cast<uint16_t>(Count);
}

void TTextStream::CheckStream(bool Always) {
  if (leaseBreakCount() != FSeenBreaks)
    CheckLease();
  if (FChangeReported)
    return;
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
  const int64_t now = int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
  // At most one look per 1000000 ns, unless Always is set or no check was made yet.
  if (!Always && FLastCheckNs >= 0 && now - FLastCheckNs < 1000000)
    return;
  FLastCheckNs = now;
  if (auto* file = dynamic_cast<const TFileStream*>(FStream.get()); file && file->ChangedOnDisk()) {
    // Set before the throw so that the next load goes through.
    FChangeReported = true;
    throw EReadError("Stream read error: \"" + file->FileName() +
                     "\" was changed by another program since it was opened");
  }
}

void TTextStream::WriteTo(TStream& Dest, int32_t Pos, int32_t Count) {
  if (!FStream || Count <= 0)
    return;
  // A recent check is not enough for writing out. It precedes Seek because a detach would put
  // another stream in place, with its own position.
  CheckStream(true);
  FStream->Seek(Pos);
  Dest.CopyFrom(*FStream, Count);
}

void TTextStream::Clear() {
  TLinesBuffer::Clear();
  SetStream(nullptr);
}

void TTextStream::SetStream(std::unique_ptr<TStream> Stream) {
  if (Stream) {
    // Both limits are tested before any member changes, which is what keeps the old text on
    // refusal.
    const int64_t size = Stream->GetSize();
    if (size > std::numeric_limits<int32_t>::max())
      throw EMaxText("File too large: texts of 2 GiB and more cannot be opened");
    if (MaxSize > 0 && size > MaxSize)
      throw EMaxText();
  }
  FStream.reset();
  FSize = 0;
  FStream = std::move(Stream);
  // Makes the next GetCharPtr load afresh, even for an offset the old window covered.
  FWindowStart = -1;
  FWindowCount = 0;
  FChangeReported = false;
  FFileDetached = false;
  FSeenBreaks = leaseBreakCount();
  FLastCheckNs = -1;
  UpdateWindow();
  if (FStream)
    FSize = static_cast<int32_t>(FStream->GetSize());
  InvalidateFontInfo();
}

bool TTextStream::CheckLease() {
  // Noted before looking, so a break that arrives meanwhile still differs from the counter next
  // time.
  FSeenBreaks = leaseBreakCount();
  auto* file = dynamic_cast<TFileStream*>(FStream.get());
  // The counter is not tied to one file, so the break may concern another.
  if (!file || !file->LeaseBreaking())
    return false;
  DetachFile(*file);
  return FFileDetached;
}

void TTextStream::DetachFile(TFileStream& File) {
  std::unique_ptr<TStream> copy;
  // A lease that ran out before or during the copy let the other program
  // write: such a copy is no longer the file as it was opened.
  if (!File.ChangedOnDisk()) {
    try {
      std::vector<TByteRange> ranges;
      FileRanges(File, ranges);
      copy = PrivateCopy(File, std::move(ranges));
    } catch (const std::exception&) {
      copy.reset();
    }
    // Checked again because the file may have been written while it was being copied.
    if (copy && File.ChangedOnDisk())
      copy.reset();
  }
  if (!copy) {
    // Nothing to wait for: the change will be reported at the next load.
    File.ReleaseLease();
    return;
  }
  // Both streams must still exist here. The next line destroys File, so the reference must not be
  // used after it.
  Retarget(&File, copy.get());
  FStream = std::move(copy); // closes the file, which ends the lease
  FFileDetached = true;
  if (OnFileDetached)
    OnFileDetached(this);
}

void TTextStream::FileRanges(const TStream& File, std::vector<TByteRange>& Ranges) const {
  // The cast fits because SetStream refuses larger streams.
  Ranges.push_back({0, static_cast<int32_t>(File.GetSize())});
}

void TTextStream::Retarget(const TStream*, TStream*) noexcept {}

} // namespace velanu
