/*
 * Copies byte ranges of an open file into a separate stream without changing their offsets.
 * PrivateCopy joins the ranges, sizes the new stream to the end of the last one and then fills it
 * range by range, trying two folders on disk before it settles for memory. Sizing has to come
 * before filling: the kernel copy writes through the descriptor and never updates FSize, so ReadAt
 * would otherwise take the stream for empty.
 */
#include "editor/TextBuff/TempFileStream.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "platform/SafeSave.h"

namespace velanu {

namespace {

std::string SystemText(int err) { return std::strerror(err); }

std::string TempFolder() {
  // An empty TMPDIR counts as unset.
  const char* dir = std::getenv("TMPDIR");
  return dir && *dir ? dir : "/tmp";
}

std::string FolderOf(const std::string& Path) {
  // "notes.txt" gives "." and "/notes.txt" gives "/"; the slash at 0 needs its own case because
  // substr would return an empty string.
  const auto slash = Path.rfind('/');
  if (slash == std::string::npos)
    return ".";
  return slash == 0 ? "/" : Path.substr(0, slash);
}

// Sorted, with overlapping and touching ranges joined.
std::vector<TByteRange> Joined(std::vector<TByteRange> Ranges) {
  // A negative length would turn into a huge chunk size in CopyThroughBuffer, so such ranges go
  // before anything else looks at them.
  std::erase_if(Ranges, [](const TByteRange& R) { return R.Length <= 0; });
  std::sort(Ranges.begin(), Ranges.end(),
            [](const TByteRange& A, const TByteRange& B) { return A.Offset < B.Offset; });
  std::vector<TByteRange> out;
  for (const TByteRange& r : Ranges) {
    // Sums are 64-bit because offset plus length may pass the 32-bit range. Ranges {0,10}, {5,3}
    // and {10,4} give {0,14}: the second ends at 8 and leaves the end at 10, the third touches at
    // 10 and moves it to 14.
    if (!out.empty() && r.Offset <= int64_t(out.back().Offset) + out.back().Length) {
      const int64_t end = std::max<int64_t>(int64_t(out.back().Offset) + out.back().Length,
                                            int64_t(r.Offset) + r.Length);
      out.back().Length = static_cast<int32_t>(end - out.back().Offset);
    } else {
      out.push_back(r);
    }
  }
  return out;
}

void CopyThroughBuffer(TFileStream& File, TStream& Dest, const TByteRange& R) {
  // The chunk is 1 MiB at most, and no larger than the range itself.
  std::vector<char> chunk(static_cast<size_t>(std::min<int32_t>(R.Length, 1 << 20)));
  for (int32_t done = 0; done < R.Length;) {
    const int32_t n = std::min<int32_t>(R.Length - done, static_cast<int32_t>(chunk.size()));
    File.ReadBufferAt(int64_t(R.Offset) + done, chunk.data(), n);
    Dest.WriteAt(int64_t(R.Offset) + done, chunk.data(), n);
    done += n;
  }
}

// In the kernel, without passing the bytes through this process; where it
// cannot (another file system on older kernels), through a buffer.
void CopyInKernel(TFileStream& File, TTempFileStream& Dest, const TByteRange& R) {
  // The call advances both offsets itself and leaves the descriptors' own positions alone, so the
  // loop only has to count down what is left.
  loff_t in = R.Offset, out = R.Offset;
  int64_t left = R.Length;
  while (left > 0) {
    const ssize_t n = ::copy_file_range(File.Handle(), &in, Dest.Handle(), &out,
                                        static_cast<size_t>(left), 0);
    if (n < 0 && errno == EINTR)
      continue;
    // Falling back is allowed only while nothing of this range has been copied, which an unmoved
    // input offset shows. The same errors later on are raised as write errors.
    if (n < 0 && in == R.Offset &&
        (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) {
      CopyThroughBuffer(File, Dest, R);
      return;
    }
    // PrivateCopy catches this type and goes on to the next folder.
    if (n < 0)
      throw EWriteError("Stream write error: " + SystemText(errno));
    // Zero means the source ended early. Another folder would not help, so this is a read error,
    // which PrivateCopy lets through to its caller.
    if (n == 0)
      throw EReadError("Stream read error: \"" + File.FileName() +
                       "\" is shorter than when it was opened");
    left -= n;
  }
}

} // namespace

TTempFileStream::TTempFileStream(const std::string& Folder) {
  do {
    // O_TMPFILE takes the folder, not a file name. The call is repeated when a signal interrupts
    // it.
    FFd = fileOps().open(Folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  } while (FFd < 0 && errno == EINTR);
  if (FFd < 0)
    throw EFCreateError("Cannot create a temporary file in \"" + Folder + "\". " +
                        SystemText(errno));
}

TTempFileStream::~TTempFileStream() {
  if (FFd >= 0)
    ::close(FFd);
}

void TTempFileStream::SetSize(int64_t NewSize) {
  if (::ftruncate(FFd, static_cast<off_t>(NewSize)) != 0)
    throw EWriteError("Stream write error: " + SystemText(errno));
  // Recorded only after the file really has this size, so a failed call leaves FSize as it was.
  FSize = NewSize;
}

int32_t TTempFileStream::ReadAt(int64_t Pos, void* Buffer, int32_t Count) {
  if (Count <= 0 || Pos < 0 || Pos >= FSize)
    return 0;
  // Reads stop at FSize: with 100 bytes, 20 asked for at 90 become 10. A short result is not an
  // error here.
  const int32_t want = static_cast<int32_t>(std::min<int64_t>(Count, FSize - Pos));
  char* dest = static_cast<char*>(Buffer);
  int32_t done = 0;
  while (done < want) {
    const ssize_t n = ::pread(FFd, dest + done, static_cast<size_t>(want - done),
                              static_cast<off_t>(Pos + done));
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      throw EReadError("Stream read error: " + SystemText(errno));
    if (n == 0)
      break;
    done += static_cast<int32_t>(n);
  }
  return done;
}

void TTempFileStream::WriteAt(int64_t Pos, const void* Buffer, int32_t Count) {
  const char* src = static_cast<const char*>(Buffer);
  for (int32_t done = 0; done < Count;) {
    const ssize_t n = ::pwrite(FFd, src + done, static_cast<size_t>(Count - done),
                               static_cast<off_t>(Pos + done));
    if (n < 0 && errno == EINTR)
      continue;
    // A result of 0 sets no errno, so it is reported as a full disk instead of with a stale code.
    if (n <= 0)
      throw EWriteError("Stream write error: " + SystemText(n < 0 ? errno : ENOSPC));
    done += static_cast<int32_t>(n);
  }
  FSize = std::max(FSize, Pos + Count);
}

std::unique_ptr<TStream> PrivateCopy(TFileStream& File, std::vector<TByteRange> Ranges) {
  const std::vector<TByteRange> ranges = Joined(std::move(Ranges));
  // The joined ranges are sorted and do not overlap, so the last one has the highest end. No
  // ranges at all give an empty memory stream.
  const int64_t end = ranges.empty() ? 0 : int64_t(ranges.back().Offset) + ranges.back().Length;
  if (end > MemoryCopyLimit) {
    for (const std::string& folder : {FolderOf(File.FileName()), TempFolder()}) {
      // A folder without room for the copy leaves the next one to try.
      try {
        // Leaving the try block on an error destroys this stream and closes its descriptor, so a
        // half-filled copy gives its space back before the next folder is tried.
        auto copy = std::make_unique<TTempFileStream>(folder);
        copy->SetSize(end);
        for (const TByteRange& r : ranges)
          CopyInKernel(File, *copy, r);
        return copy;
      } catch (const EFCreateError&) {
      } catch (const EWriteError&) {
      }
    }
  }
  auto copy = std::make_unique<TMemoryStream>();
  copy->SetSize(end);
  for (const TByteRange& r : ranges)
    CopyThroughBuffer(File, *copy, r);
  return copy;
}

} // namespace velanu
