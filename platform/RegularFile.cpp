/*
 * Opens a path, checks the file type on the open descriptor, so that the file checked is the file
 * read, and collects its bytes in chunks. The reader passes a failed open's status on as it is.
 * System errors travel in errno, which the caller saves at once and hands to the message builder.
 */
#include "RegularFile.h"

#include "SafeSave.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velanu {

int OpenRegularFile(const std::string& path, FileReadStatus& status)
{
    int fd = fileOps().open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK, 0);
    if (fd < 0) {
        status = errno == ENOENT ? FileReadStatus::Missing : FileReadStatus::Failed;
        return -1;
    }
    struct stat st{};
    if (::fstat(fd, &st) != 0) {
        // close may overwrite errno, and the caller needs the one from fstat.
        const int e = errno;
        fileOps().close(fd);
        errno = e;
        status = FileReadStatus::Failed;
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        fileOps().close(fd);
        status = FileReadStatus::NotRegular;
        return -1;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    status = FileReadStatus::Ok;
    return fd;
}

FileReadStatus ReadRegularFile(const std::string& path, std::string& bytes, size_t limit)
{
    bytes.clear();
    FileReadStatus status;
    const int fd = OpenRegularFile(path, status);
    if (fd < 0) return status;
    struct stat st{};
    // When fstat fails, size 0 turns the short-read check below off.
    const off_t size = ::fstat(fd, &st) == 0 ? st.st_size : 0;
    char buf[65536];
    int error = 0;
    // The bytes held so far are also the next offset: with a limit of 100000, a full first read
    // takes 65536 and the next asks for 34464 at offset 65536.
    while (bytes.size() < limit) {
        const ssize_t n = fileOps().pread(fd, buf, std::min(sizeof buf, limit - bytes.size()),
                                          off_t(bytes.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = errno;
            break;
        }
        if (n == 0) {
            // Fewer bytes than the file holds: the rest was not read.
            if (off_t(bytes.size()) < size) error = EIO;
            break;
        }
        bytes.append(buf, size_t(n));
    }
    fileOps().close(fd);
    if (error) {
        bytes.clear();
        errno = error;
        return FileReadStatus::Failed;
    }
    return FileReadStatus::Ok;
}

// error counts only for statuses other than NotRegular, which sets no errno of its own.
std::string FileReadMessage(const std::string& path, FileReadStatus status, int error)
{
    const std::string why = status == FileReadStatus::NotRegular ? "it is not a regular file"
                                                                  : std::strerror(error);
    return "Cannot read " + path + ": " + why + ".";
}

} // namespace velanu
