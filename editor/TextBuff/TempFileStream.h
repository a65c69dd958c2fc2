#pragma once
// Private storage for bytes that must outlive the file they were read from.
//
// TTempFileStream is an unlinked temporary file (O_TMPFILE, mode 0600): it
// has no name from the moment it exists, so nothing is left behind whatever
// becomes of the program, and no other user can open it.
//
// PrivateCopy copies byte ranges of an open file to the same offsets of a
// new stream, so that a piece naming (offset, length) of the file names the
// same bytes in the copy and only its stream needs to change. Bytes that no
// range covers are never read; in a temporary file they are holes that take
// no space. Where the copy goes:
//   1. up to MemoryCopyLimit bytes (the end of the last range): memory;
//   2. beyond: a temporary file in the file's own folder (the same file
//      system, so the kernel may share blocks instead of copying them),
//      else in the temporary folder ($TMPDIR, else /tmp);
//   3. when no temporary file can be made or filled: memory after all.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editor/TextBuff/Stream.h"

namespace velanu {

struct TByteRange {
  int32_t Offset = 0;
  int32_t Length = 0;
};

class TTempFileStream : public TStream {
public:
  // Raises EFCreateError when the folder takes no temporary file.
  explicit TTempFileStream(const std::string& Folder);
  ~TTempFileStream() override;

  int64_t GetSize() const override { return FSize; }
  void SetSize(int64_t NewSize) override;
  int32_t ReadAt(int64_t Pos, void* Buffer, int32_t Count) override;
  void WriteAt(int64_t Pos, const void* Buffer, int32_t Count) override;

  int Handle() const noexcept { return FFd; }

private:
  int FFd = -1;
  int64_t FSize = 0;
};

constexpr int64_t MemoryCopyLimit = 8 << 20;

// The Ranges of File (in any order, overlaps allowed) at their own offsets
// in a stream of their own. Raises EReadError when File is shorter than a
// range, or the copy's own errors.
std::unique_ptr<TStream> PrivateCopy(TFileStream& File, std::vector<TByteRange> Ranges);

} // namespace velanu
