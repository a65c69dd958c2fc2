#pragma once
// A file-operations seam for save tests: the first call of one operation
// ("open", "write", "pread", "fsync", "close", "fchmod", "link", "rename") fails
// with EIO; every other call goes to the system.
#include "platform/SafeSave.h"

#include <cerrno>
#include <string>

namespace velanu::test {

class FailingOps : public FileOps {
public:
  explicit FailingOps(std::string Which) : FWhich(std::move(Which)) {}
  int open(const char* p, int f, mode_t m) override { return hit("open") ? -1 : FileOps::open(p, f, m); }
  ssize_t write(int fd, const void* b, size_t n) override {
    return hit("write") ? -1 : FileOps::write(fd, b, n);
  }
  ssize_t pread(int fd, void* b, size_t n, off_t o) override {
    return hit("pread") ? -1 : FileOps::pread(fd, b, n, o);
  }
  int fsync(int fd) override { return hit("fsync") ? -1 : FileOps::fsync(fd); }
  int close(int fd) override {
    if (hit("close")) {
      FileOps::close(fd);
      return -1;
    }
    return FileOps::close(fd);
  }
  int fchmod(int fd, mode_t m) override { return hit("fchmod") ? -1 : FileOps::fchmod(fd, m); }
  int link(const char* a, const char* b) override { return hit("link") ? -1 : FileOps::link(a, b); }
  int rename(const char* a, const char* b) override {
    return hit("rename") ? -1 : FileOps::rename(a, b);
  }

private:
  bool hit(const char* op) {
    if (FDone || FWhich != op)
      return false;
    FDone = true;
    errno = EIO;
    return true;
  }
  std::string FWhich;
  bool FDone = false;
};

} // namespace velanu::test
