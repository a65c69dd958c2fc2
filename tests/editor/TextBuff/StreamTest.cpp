/*
 * Checks the in-memory and the file-backed stream against known bytes: positioned and sequential
 * access, which exception each failure raises, and reads through the read-ahead block. The file
 * tests build their input in a temporary directory owned by the fixture, then open it by path.
 * Several of them depend on order, since a file is changed after a stream has opened it and the
 * next call must take account of that.
 */
#include "editor/TextBuff/Stream.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>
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
  // ReadBufferAt needs the full count: offset 3 plus 3 bytes passes the end at 5, so it throws
  // where ReadAt would return 2.
  EXPECT_THROW(m.ReadBufferAt(3, buf, 3), EReadError);

  m.WriteAt(7, "xy", 2); // a write past the end grows the stream
  EXPECT_EQ(m.GetSize(), 9);
  // Offsets 5 and 6, the gap before the write, read as zeros. The explicit length 9 keeps the
  // literal from ending at its first NUL.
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
    // Offset 10 is the end of the file, so this appends and the size becomes 12.
    f.WriteAt(10, "ab", 2);
    EXPECT_EQ(f.GetSize(), 12);
    EXPECT_FALSE(f.ChangedOnDisk()); // our own write
  }
  {
    TFileStream f((dir / "new.txt").string(), TFileMode::fmCreate);
    f.Write("abc", 3);
    EXPECT_EQ(f.GetSize(), 3);
  }
  // The exception class follows the open mode: a missing file for reading gives EFOpenError, a
  // missing parent directory on create gives EFCreateError.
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
  // This range was inside the 5000 bytes present at opening, so a short count would pass for a
  // normal end of file.
  EXPECT_THROW(f.ReadAt(0, buf, 4096), EReadError);
  EXPECT_THROW(f.ReadAt(200, buf, 10), EReadError);
}


// Reads of a file larger than the read-ahead block, in many sizes and
// places, backwards and across block edges, give the file's bytes; our own
// write is seen by the next read even where a block was held.
TEST_F(FileStreamTest, ReadAheadGivesTheFileBytesAndSeesOwnWrites) {
  const int32_t block = TFileStream::ReadAheadSize;
  std::string bytes(static_cast<size_t>(3 * block + 777), '\0');
  // i * 131 alone repeats every 256 bytes; adding i / 7 stretches the period to 896, so bytes
  // taken from a wrong offset are likely to differ.
  for (size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<char>((i * 131 + i / 7) & 0xff);
  std::string path = Write("big.bin", bytes);
  TFileStream f(path, TFileMode::fmOpenReadWrite);
  std::vector<char> buf(static_cast<size_t>(block));
  struct Read { int64_t Pos; int32_t Count; };
  const Read reads[] = {{0, 4096},           {block - 10, 4096},     {2 * block + 5, 100},
                        {block - 1, 2},      {3 * block, 777},       {3 * block + 700, 4096},
                        {2 * block - 3, 4096}, {5, block / 4},       {block / 2, block - 1},
                        {1000, 1}};
  for (const Read& r : reads) {
    // The expected count is cut at the end of the file: from 3 * block + 700 only 77 of 4096 bytes
    // remain.
    const int64_t n = std::min<int64_t>(r.Count, static_cast<int64_t>(bytes.size()) - r.Pos);
    ASSERT_EQ(f.ReadAt(r.Pos, buf.data(), r.Count), n) << r.Pos;
    EXPECT_EQ(std::string(buf.data(), static_cast<size_t>(n)), bytes.substr(static_cast<size_t>(r.Pos), static_cast<size_t>(n))) << r.Pos;
  }
  // Backwards through the file, window by window.
  for (int64_t pos = static_cast<int64_t>(bytes.size()) - 4096; pos > 0; pos -= 3072) {
    ASSERT_EQ(f.ReadAt(pos, buf.data(), 4096), 4096);
    ASSERT_EQ(std::string(buf.data(), 4096), bytes.substr(static_cast<size_t>(pos), 4096)) << pos;
  }
  // This read comes first so that the bytes about to be overwritten may already be held in memory.
  ASSERT_EQ(f.ReadAt(block + 10, buf.data(), 16), 16);
  f.WriteAt(block + 12, "written", 7);
  ASSERT_EQ(f.ReadAt(block + 10, buf.data(), 16), 16);
  EXPECT_EQ(std::string(buf.data() + 2, 7), "written");
  f.SetSize(block + 15);
  // The file now ends at block + 15, which leaves 5 bytes from block + 10, whatever was read ahead
  // before.
  EXPECT_EQ(f.ReadAt(block + 10, buf.data(), 16), 5);
}

} // namespace
} // namespace velanu
