/*
 * Checks TTextStream, which shows a stream's text through one movable window in memory. A test
 * hands over a stream, asks for positions with GetCharPtr, and then compares the window bounds,
 * the characters and the reads the stream received. Other tests cover size limits, clearing,
 * copying a range out, and files that change while open. Layout and search are also run over
 * several window sizes and must give identical results.
 */
#include "editor/TextBuff/TextStream.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <thread>
#include <utility>
#include <vector>

#include "tests/editor/TextBuff/LinesFixtures.h"

namespace velanu {
namespace {

namespace fs = std::filesystem;
using testing::TFixedMetrics;
using testing::TWindowedLines;

// A memory stream that notes every read.
class TCountingStream : public TMemoryStream {
public:
  explicit TCountingStream(std::string_view Text) : TMemoryStream(Text) {}
  // Notes the count asked for, not the count returned, so a window load shows its full request
  // even if the stream gives less.
  int32_t ReadAt(int64_t Pos, void* Buffer, int32_t Count) override {
    Reads.emplace_back(Pos, Count);
    return TMemoryStream::ReadAt(Pos, Buffer, Count);
  }
  std::vector<std::pair<int64_t, int32_t>> Reads;
};

// Claims a size without holding the bytes.
class THugeStream : public TMemoryStream {
public:
  // The base stream stays empty, so this one serves only for checks of the size; its characters
  // must not be read.
  explicit THugeStream(int64_t Size) : FSize(Size) {}
  int64_t GetSize() const override { return FSize; }

private:
  int64_t FSize;
};

// Gives characters from '0' to 'l'. The i / 13 term stretches the repeat from 61 to 793
// characters, so a window loaded from a wrong offset is likely to show.
std::string Numbered(int32_t Size) {
  std::string s(static_cast<size_t>(Size), ' ');
  for (int32_t i = 0; i < Size; ++i)
    s[static_cast<size_t>(i)] = static_cast<char>('0' + (i * 7 + i / 13) % 61);
  return s;
}

// Both bounds are inclusive, so an empty window has a last offset one below its first.
std::pair<int32_t, int32_t> Window(const TTextStream& T) {
  return {T.WindowStart(), T.WindowStart() + T.WindowCount() - 1};
}

TEST(TextStreamTest, WindowMovesWithItsMargin) {
  const std::string text = Numbered(10000);
  TTextStream t;
  EXPECT_EQ(t.BufferSize(), 4096);
  EXPECT_EQ(t.Margin(), 1024);
  auto owned = std::make_unique<TCountingStream>(text);
  // SetStream takes ownership, so the plain pointer is kept for looking at the reads; it is valid
  // only while t holds this stream.
  TCountingStream* stream = owned.get();
  t.SetStream(std::move(owned));
  EXPECT_EQ(t.Size(), 10000);
  EXPECT_TRUE(stream->Reads.empty());  // nothing is read until asked for

  struct Step {
    // The margin is kept on the side the reader came from. Going forward to 5000 the window starts
    // at 5000 - 1024 = 3976; going back to 5000 from 5904 it starts at 5000 + 1024 - 4096 = 1928.
    // Starts are held within 0 and 10000 - 4096 = 5904, which is why 9990 gives 5904 and 3000
    // gives 0. The steps depend on their order, as the window before decides the direction.
    int32_t Pos, First, Last;
  };
  for (Step s : std::vector<Step>{{0, 0, 4095}, {5000, 3976, 8071}, {9990, 5904, 9999},
                                  {3000, 0, 4095}, {9999, 5904, 9999}, {5000, 1928, 6023}}) {
    const char* p = t.GetCharPtr(s.Pos);
    EXPECT_EQ(Window(t), std::make_pair(s.First, s.Last)) << s.Pos;
    EXPECT_EQ(*p, text[static_cast<size_t>(s.Pos)]);
    EXPECT_EQ(p, t.WindowFirst() + (s.Pos - s.First));
    EXPECT_EQ(t.WindowLast(), t.WindowFirst() + (s.Last - s.First));
  }
  // Inside the window nothing is read again.
  const size_t reads = stream->Reads.size();
  t.GetCharPtr(2000);
  // 6023 is the last offset of the window 1928..6023 left by the final step; one more would cause
  // a load.
  t.GetCharPtr(6023);
  EXPECT_EQ(stream->Reads.size(), reads);
  // One read per load, of the whole window.
  for (auto [pos, count] : stream->Reads)
    EXPECT_EQ(count, 4096) << pos;
}

TEST(TextStreamTest, EndOfTextAndShortTexts) {
  TTextStream t;
  t.SetStream(std::make_unique<TMemoryStream>(Numbered(10000)));
  // The position just after the last character is valid and yields the address one past the
  // window, so callers may ask for the end of the text.
  const char* end = t.GetCharPtr(10000);
  EXPECT_EQ(Window(t), std::make_pair(5904, 9999));
  EXPECT_EQ(end, t.WindowLast() + 1);

  auto owned = std::make_unique<TCountingStream>(Numbered(100));
  TCountingStream* stream = owned.get();
  t.SetStream(std::move(owned));
  for (int32_t pos : {50, 0, 99, 100, 7}) {
    t.GetCharPtr(pos);
    EXPECT_EQ(Window(t), std::make_pair(0, 99)) << pos;
  }
  // All 100 characters fit in one window, so no position, not even the end at 100, causes a second
  // read.
  EXPECT_EQ(stream->Reads.size(), 1u);

  t.SetStream(std::make_unique<TMemoryStream>(""));
  EXPECT_EQ(t.Size(), 0);
  t.GetCharPtr(0);
  EXPECT_EQ(t.WindowLast() + 1, t.WindowFirst());
}

TEST(TextStreamTest, ForwardScanReloadsOnceEveryThreeQuartersOfAWindow) {
  const int32_t size = 1 << 20;
  TTextStream t;
  auto owned = std::make_unique<TCountingStream>(Numbered(size));
  TCountingStream* stream = owned.get();
  t.SetStream(std::move(owned));
  std::string copy(static_cast<size_t>(size), '\0');
  EXPECT_EQ(t.CopyToBuffer(copy.data(), 0, size), size);
  EXPECT_EQ(copy, Numbered(size));
  // A forward load keeps 1024 of 4096 characters behind the position, so the window advances by
  // 3072. For 1048576 characters that allows 341 + 2 = 343 reads.
  EXPECT_LE(stream->Reads.size(), size_t(size / 3072 + 2));
  // Turning back within the margin costs nothing.
  const size_t reads = stream->Reads.size();
  // The last window is held at the end of the text and begins exactly at size - 4096, so this
  // offset is still loaded.
  t.GetCharPtr(size - 4096);
  EXPECT_EQ(stream->Reads.size(), reads);
}

TEST(TextStreamTest, SizeLimitsKeepTheOldText) {
  TTextStream t;
  t.SetStream(std::make_unique<TMemoryStream>("old text"));
  t.MaxSize = 1000;
  try {
    t.SetStream(std::make_unique<TMemoryStream>(std::string(2000, 'x')));
    FAIL();
  } catch (const EMaxText& e) {
    EXPECT_STREQ(e.what(), "Stream bigger than maximum permitted text size");
  }
  // The size is checked before the old stream is given up, so a refused stream leaves the text
  // readable.
  EXPECT_EQ(t.Size(), 8);
  EXPECT_EQ(*t.GetCharPtr(0), 'o');

  // Offsets are signed 32-bit: 2 GiB and more is refused whatever MaxSize.
  t.MaxSize = 0;
  try {
    // 2^31 is one more than the largest signed 32-bit offset. One byte less, below, is accepted.
    t.SetStream(std::make_unique<THugeStream>(int64_t(1) << 31));
    FAIL();
  } catch (const EMaxText& e) {
    EXPECT_NE(std::string(e.what()).find("2 GiB"), std::string::npos) << e.what();
  }
  EXPECT_EQ(t.Size(), 8);
  t.SetStream(std::make_unique<THugeStream>((int64_t(1) << 31) - 1));
  EXPECT_EQ(t.Size(), 2147483647);
  t.SetStream(std::make_unique<TMemoryStream>(std::string(2000, 'x')));
  // With MaxSize at 0 there is no configured limit, so the 2000 characters refused above under
  // 1000 are now taken.
  EXPECT_EQ(t.Size(), 2000);
}

TEST(TextStreamTest, ClearDropsTheStream) {
  TTextStream t;
  t.SetStream(std::make_unique<TMemoryStream>("abc"));
  t.AddBookmark(1);
  t.KeepBookmarks = true;
  t.Clear();
  EXPECT_EQ(t.Size(), 0);
  EXPECT_EQ(t.Stream(), nullptr);
  EXPECT_EQ(t.GetBookmark(0), 1);
  t.KeepBookmarks = false;
  t.Clear();
  EXPECT_EQ(t.GetBookmark(0), -1);
}

TEST(TextStreamTest, WriteToCopiesARange) {
  TTextStream t(16);
  const std::string text = Numbered(100);
  t.SetStream(std::make_unique<TMemoryStream>(text));
  // Moves the 16-character window near the end first, so WriteTo has to fetch a range that lies
  // before the window and is longer than it.
  t.GetCharPtr(90);
  TMemoryStream out;
  t.WriteTo(out, 10, 50);
  EXPECT_EQ(out.DataString(), text.substr(10, 50));
}

// Layout and search see the same text through a real window of any size.
TEST(TextStreamTest, LayoutAndSearchDoNotDependOnTheWindowSize) {
  TFixedMetrics m;
  std::mt19937 rng(5);
  const std::string alphabet = "abcd  --\t\r\n\n\f_AB";
  for (int round = 0; round < 40; ++round) {
    std::string text;
    int len = std::uniform_int_distribution<int>(0, 3000)(rng);
    for (int i = 0; i < len; ++i)
      text += alphabet[std::uniform_int_distribution<size_t>(0, alphabet.size() - 1)(rng)];
    // Every third round, starting with 0, uses a width of 0; the others grow with the round, for
    // example 47 in round 1.
    const int32_t maxWidth = round % 3 == 0 ? 0 : 40 + round * 7;
    std::vector<std::vector<int32_t>> layouts;
    std::vector<std::vector<int32_t>> hits;
    for (uint16_t size : {8, 16, 64, 4096}) {
      TTextStream t(size);
      t.SetStream(std::make_unique<TMemoryStream>(text));
      t.SetCanvas(&m);
      t.SetMaxWidth(maxWidth);
      std::vector<int32_t> starts;
      int32_t pos = 0, width, count;
      while (pos < t.Size()) {
        // NextLine moves pos to the start of the following line, so the recorded value is where
        // the line ended; the loop relies on that progress to finish.
        t.NextLine(pos, width, count);
        starts.push_back(pos);
        starts.push_back(count);
        starts.push_back(width);
      }
      layouts.push_back(starts);
      std::vector<int32_t> found;
      for (uint16_t options : {uint16_t(frDown), uint16_t(frDown | frWholeWord), uint16_t(0),
                               uint16_t(frWholeWord | frMatchCase)})
        for (const char* pattern : {"ab", "b_a", "cd a", "\r\n"}) {
          // Search replaces this position with the start of the hit. Forward, the next search
          // begins one character later. Backward, it begins one earlier, and the next hit must end
          // by there.
          int32_t at = (options & frDown) ? 0 : t.Size();
          while (t.Search(at, pattern, options)) {
            found.push_back(at);
            at += (options & frDown) ? 1 : -1;
          }
        }
      hits.push_back(found);
    }
    for (size_t i = 1; i < layouts.size(); ++i) {
      ASSERT_EQ(layouts[i], layouts[0]) << "round " << round;
      ASSERT_EQ(hits[i], hits[0]) << "round " << round;
    }
  }
}

TEST(TextStreamTest, FileChangedUnderTheTextIsReported) {
  const test::TempDir dir("textstream");
  const std::string text = Numbered(20000);
  for (bool truncate : {true, false}) {
    fs::path file = dir / "page.htm";
    test::writeFile(file, text);
    TTextStream t, saver;
    t.SetStream(std::make_unique<TFileStream>(file.string(), TFileMode::fmOpenRead));
    // Both streams are opened before the change. t has already loaded its first window, while
    // saver has read nothing, so the change is tested on a window move and on a direct copy.
    saver.SetStream(std::make_unique<TFileStream>(file.string(), TFileMode::fmOpenRead));
    EXPECT_EQ(*t.GetCharPtr(0), text[0]);
    if (truncate) {
      fs::resize_file(file, 5000);
    } else {
      // Same size, new bytes, later modification time.
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      // Opening for both input and output keeps the existing contents, so the size stays 20000 and
      // only the modification time can give the change away.
      std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
      f.seekp(12000);
      f.write("XXXX", 4);
    }
    // Offset 15000 is outside the loaded 0..4095, so a new read is needed, and that is where the
    // change is noticed.
    EXPECT_THROW(t.GetCharPtr(15000), EReadError) << truncate;
    TMemoryStream out;
    // Even bytes 0..99, which survive in both cases, are refused: the copy must not mix old and
    // new contents.
    EXPECT_THROW(saver.WriteTo(out, 0, 100), EReadError) << truncate;
    // Reported once; bytes that are gone stay an error.
    if (truncate)
      EXPECT_THROW(t.GetCharPtr(15000), EReadError);
    else
      EXPECT_EQ(std::string(t.GetCharPtr(12000), 4), "XXXX");
  }
}

TEST(TextStreamTest, FileStreamOpensRegularFilesOnly) {
  const test::TempDir dir("textstream");
  ::mkfifo((dir / "pipe.htm").c_str(), 0644);
  // A FIFO with no writer must be refused, not waited on.
  EXPECT_THROW(TFileStream((dir / "pipe.htm").string(), TFileMode::fmOpenRead), EFOpenError);
  // A directory is refused with the same exception as the FIFO, while the ordinary file below
  // opens and reads as usual.
  EXPECT_THROW(TFileStream(dir.path().string(), TFileMode::fmOpenRead), EFOpenError);
  test::writeFile(dir / "page.htm", "<p>");
  TTextStream t;
  t.SetStream(std::make_unique<TFileStream>((dir / "page.htm").string(), TFileMode::fmOpenRead));
  EXPECT_EQ(std::string(t.GetCharPtr(0), 3), "<p>");
}

} // namespace
} // namespace velanu
