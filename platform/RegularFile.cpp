#include "RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velanu {

int OpenRegularFile(const std::string& path, FileReadStatus& status)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        status = errno == ENOENT ? FileReadStatus::Missing : FileReadStatus::Failed;
        return -1;
    }
    struct stat st{};
    if (::fstat(fd, &st) != 0) {
        const int e = errno;
        ::close(fd);
        errno = e;
        status = FileReadStatus::Failed;
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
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
    char buf[65536];
    while (bytes.size() < limit) {
        const ssize_t n = ::read(fd, buf, std::min(sizeof buf, limit - bytes.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int e = errno;
            ::close(fd);
            errno = e;
            bytes.clear();
            return FileReadStatus::Failed;
        }
        if (n == 0) break;
        bytes.append(buf, size_t(n));
    }
    ::close(fd);
    return FileReadStatus::Ok;
}

std::string FileReadMessage(const std::string& path, FileReadStatus status, int error)
{
    const std::string why = status == FileReadStatus::NotRegular ? "it is not a regular file"
                                                                  : std::strerror(error);
    return "Cannot read " + path + ": " + why + ".";
}

} // namespace velanu
