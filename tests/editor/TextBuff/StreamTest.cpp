#include "editor/TextBuff/Stream.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace velanu {
namespace {

class FileStreamTest : public ::testing::Test {
protected:
  std::string Write(const std::string& name, const std::string& bytes) {
    dir.put(name, bytes);
    return dir.file(name);
  }
  test::TempDir dir{"stream"};
};

TEST(MemoryStreamTest, PositionedAndSequentialAccess) {
  TMemoryStream m("hello");
  char buf[8] = {};
  EXPECT_EQ(m.ReadAt(3, buf, 8), 2); // short only at the end
  EXPECT_EQ(std::string(buf, 2), "lo");
  EXPECT_EQ(m.ReadAt(5, buf, 1), 0);
  EXPECT_THROW(m.ReadBufferAt(3, buf, 3), EReadError);

  m.WriteAt(7, "xy", 2); // a write past the end grows the stream
  EXPECT_EQ(m.GetSize(), 9);
  EXPECT_EQ(m.DataString(), std::string("hello\0\0xy", 9));

  m.Seek(1);
  m.ReadBuffer(buf, 3);
  EXPECT_EQ(std::string(buf, 3), "ell");
  EXPECT_EQ(m.Position(), 4);

  TMemoryStream dest;
  m.Seek(0);
  dest.CopyFrom(m, 5);
  EXPECT_EQ(dest.DataString(), "hello");
  EXPECT_THROW(dest.CopyFrom(m, 100), EReadError);
}

TEST_F(FileStreamTest, ReadsWritesAndReportsFailures) {
  std::string path = Write("a.txt", "0123456789");
  {
    TFileStream f(path, TFileMode::fmOpenRead);
    EXPECT_EQ(f.GetSize(), 10);
    char buf[16];
    EXPECT_EQ(f.ReadAt(6, buf, 16), 4);
    EXPECT_EQ(std::string(buf, 4), "6789");
    EXPECT_FALSE(f.ChangedOnDisk());
    EXPECT_THROW(f.WriteAt(0, "x", 1), EWriteError);
  }
  {
    TFileStream f(path, TFileMode::fmOpenReadWrite);
    f.WriteAt(10, "ab", 2);
    EXPECT_EQ(f.GetSize(), 12);
    EXPECT_FALSE(f.ChangedOnDisk()); // our own write
  }
  {
    TFileStream f((dir / "new.txt").string(), TFileMode::fmCreate);
    f.Write("abc", 3);
    EXPECT_EQ(f.GetSize(), 3);
  }
  EXPECT_THROW(TFileStream((dir / "missing").string(), TFileMode::fmOpenRead), EFOpenError);
  EXPECT_THROW(TFileStream((dir / "no/such/dir").string(), TFileMode::fmCreate), EFCreateError);
}

TEST_F(FileStreamTest, FileShortenedUnderneathRaisesInsteadOfReadingShort) {
  std::string path = Write("b.txt", std::string(5000, 'x'));
  TFileStream f(path, TFileMode::fmOpenRead);
  std::filesystem::resize_file(path, 100);
  EXPECT_TRUE(f.ChangedOnDisk());
  char buf[4096];
  EXPECT_EQ(f.ReadAt(0, buf, 100), 100);
  EXPECT_THROW(f.ReadAt(0, buf, 4096), EReadError);
  EXPECT_THROW(f.ReadAt(200, buf, 10), EReadError);
}

} // namespace
} // namespace velanu
