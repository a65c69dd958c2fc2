#pragma once
// Opening and reading files that must be regular files. A FIFO, a device or
// a folder in a file's place is refused at once instead of being read: the
// file is opened non-blocking (a FIFO would wait for a writer, for ever),
// checked, and only then read, blocking as usual.
#include <cstddef>
#include <string>

namespace velanu {

enum class FileReadStatus { Ok, Missing, NotRegular, Failed };

// A descriptor open for reading, or -1 with the reason in Status (and errno
// kept for Missing and Failed).
int OpenRegularFile(const std::string& path, FileReadStatus& status);

// At most Limit bytes of the file, read through the file-operations seam;
// Failed (with Bytes empty) on a read error or when the file gives fewer
// bytes than it holds.
FileReadStatus ReadRegularFile(const std::string& path, std::string& bytes, size_t limit);

// "Cannot read <path>: <reason>." for a failed open or read, with the errno
// taken right after it.
std::string FileReadMessage(const std::string& path, FileReadStatus status, int error);

} // namespace velanu
