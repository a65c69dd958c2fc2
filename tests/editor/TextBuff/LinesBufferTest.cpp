#include "editor/TextBuff/LinesBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "editor/TextBuff/ScanKernels.h"
#include "tests/editor/TextBuff/LinesFixtures.h"

namespace velanu {
namespace {

using testing::TFixedMetrics;
using testing::TWindowedLines;

// Windows that make runs end at every kind of place: whole text, single
// bytes, small aligned blocks, random placements.
const std::vector<int32_t> Windows = {0, 1, 2, 3, 8, 4096, -5, -17};

struct TLine {
  int32_t Start, Count, Width;
  bool Ended;
  bool operator==(const TLine&) const = default;
};

std::ostream& operator<<(std::ostream& os, const TLine& l) {
  return os << "{" << l.Start << "," << l.Count << "," << l.Width << "," << l.Ended << "}";
}

std::vector<TLine> Layout(TLinesBuffer& B) {
  std::vector<TLine> lines;
  int32_t pos = 0;
  while (pos < B.Size()) {
    TLine l{pos, 0, 0, false};
    int32_t before = pos;
    l.Ended = B.NextLine(pos, l.Width, l.Count);
    EXPECT_GT(pos, before) << "no progress at " << before;
    if (pos <= before)
      break;
    lines.push_back(l);
  }
  return lines;
}

std::vector<TLine> LayoutWith(const std::string& Text, int32_t Window, int32_t MaxWidth,
                              TCharMetrics& M, uint32_t Seed = 1) {
  TWindowedLines b(Text, Window, Seed);
  b.SetCanvas(&M);
  b.SetMaxWidth(MaxWidth);
  return Layout(b);
}

TEST(LinesBufferTest, LineEndsPageBreaksAndTabs) {
  TFixedMetrics m;  // 10 pixels a character, tabs every 32
  struct Case {
    const char* Name;
    std::string Text;
    int32_t MaxWidth;
    std::vector<TLine> Lines;
  };
  const std::vector<Case> cases = {
      {"CR LF ends a line unseen", "abc\r\nd", 0, {{0, 3, 30, true}, {5, 1, 10, false}}},
      {"lone CR is a character", "abc\rd\n", 0, {{0, 5, 50, true}}},
      {"CR at the text's end is a character", "ab\r", 0, {{0, 3, 30, false}}},
      {"FF opens the text alone", "\fabc\n", 0, {{0, 1, 0, true}, {1, 3, 30, true}}},
      {"FF inside a line stands alone", "ab\fcd", 0,
       {{0, 2, 20, true}, {2, 1, 0, true}, {3, 2, 20, false}}},
      {"FF after a line end", "ab\n\fcd", 0, {{0, 2, 20, true}, {3, 1, 0, true}, {4, 2, 20, false}}},
      {"empty lines", "\n\r\n\n", 0, {{0, 0, 0, true}, {1, 0, 0, true}, {3, 0, 0, true}}},
      {"tab from 0, from 32 and from 31", "\t|\t|\t", 0, {{0, 5, 96, false}}},
      {"wrap after the last space", "abcd efghijk", 100, {{0, 5, 50, true}, {5, 7, 70, false}}},
      {"wrap after a hyphen", "abc-defghijkl", 100, {{0, 4, 40, true}, {4, 9, 90, false}}},
      {"no break point: before the 11th", "abcdefghijklmn", 100,
       {{0, 10, 100, true}, {10, 4, 40, false}}},
      {"no wrap width: one line", "abcdefghijklmn", 0, {{0, 14, 140, false}}},
      {"spaces hang past the width", std::string(15, ' ') + "\n", 100, {{0, 15, 150, true}}},
      {"break carried from an earlier run", "ab cdefghijkl", 100,
       {{0, 3, 30, true}, {3, 10, 100, false}}},
      {"tab that does not fit wraps", "abcdefgh\tx", 80, {{0, 8, 80, true}, {8, 2, 42, false}}},
      {"CR that does not fit wraps, CR LF never does", "abcdefghij\r\nk", 100,
       {{0, 10, 100, true}, {12, 1, 10, false}}},
  };
  for (const Case& c : cases)
    for (int32_t w : Windows)
      EXPECT_EQ(LayoutWith(c.Text, w, c.MaxWidth, m), c.Lines) << c.Name << ", window " << w;
}

TEST(LinesBufferTest, TabWidthTable) {
  TFixedMetrics m(1, 32);
  // Characters one pixel wide place the tab at x 0, 32 and 31.
  struct Case {
    std::string Text;
    int32_t Width;
  };
  const std::vector<Case> cases = {
      {"\t", 32}, {std::string(32, 'x') + "\t", 64}, {std::string(31, 'x') + "\t", 32}};
  for (const Case& c : cases) {
    TWindowedLines b(c.Text, 0);
    b.SetCanvas(&m);
    int32_t pos = 0, width = 0, count = 0;
    b.NextLine(pos, width, count);
    EXPECT_EQ(width, c.Width) << c.Text.size();
  }
}

TEST(LinesBufferTest, CharacterWiderThanTheWrapWidthStillAdvances) {
  for (int32_t w : Windows) {
    std::vector<TLine> expect = {{0, 1, 10, true}, {1, 1, 500, true}, {2, 1, 500, true},
                                 {3, 1, 32, true}, {4, 1, 10, false}};
    // A tab wider than the width too.
    TFixedMetrics narrow;
    narrow.SetWidth('W', 500);
    EXPECT_EQ(LayoutWith("aWW\tb", w, 20, narrow), expect) << w;
  }
}

// Line starts are the same however the text is windowed: random texts of
// the characters with rules of their own, wrapped and unwrapped.
TEST(LinesBufferTest, LayoutDoesNotDependOnTheWindow) {
  TFixedMetrics m;
  m.SetWidth('W', 45);
  const std::string alphabet = "aaaabbW  --\t\r\r\n\n\f";
  std::mt19937 rng(7);
  for (int round = 0; round < 300; ++round) {
    std::string text;
    int len = std::uniform_int_distribution<int>(0, 200)(rng);
    for (int i = 0; i < len; ++i)
      text += alphabet[std::uniform_int_distribution<size_t>(0, alphabet.size() - 1)(rng)];
    int32_t maxWidth = std::uniform_int_distribution<int>(0, 3)(rng) == 0
                           ? 0
                           : std::uniform_int_distribution<int>(1, 150)(rng);
    std::vector<TLine> whole = LayoutWith(text, 0, maxWidth, m);
    for (int32_t w : Windows)
      ASSERT_EQ(LayoutWith(text, w, maxWidth, m, round), whole)
          << "round " << round << " window " << w << " width " << maxWidth;
  }
}

// Every kind of vector code this processor runs, from the plain one up;
// the scans go back to the best when the loop ends.
class TScanLevels {
public:
  ~TScanLevels() { scan::Use(scan::Best()); }
  std::vector<scan::TLevel> All() const {
    std::vector<scan::TLevel> levels;
    for (auto l : {scan::TLevel::Plain, scan::TLevel::Ssse3, scan::TLevel::Avx2, scan::TLevel::Avx512})
      if (l <= scan::Best())
        levels.push_back(l);
    return levels;
  }
};

// Lines measured in batches are those NextLine gives one by one, with the
// exact width of every line that widens the widest so far; the texts mix
// the characters with rules of their own, a zero-width and a wide one.
TEST(LinesBufferTest, BatchesMeasureAsNextLineDoes) {
  TScanLevels levels;
  for (scan::TLevel level : levels.All()) {
  scan::Use(level);
  SCOPED_TRACE("scan level " + std::to_string(static_cast<int>(level)));
  TFixedMetrics m(10, 80);  // a tab wider than any character
  m.SetWidth('W', 45);
  m.SetWidth('z', 0);
  m.SetWidth('\r', 7);
  TFixedMetrics wide = m;
  wide.SetWidth('Q', 300);  // too wide for a byte
  // Odd rounds: long lines of printable ASCII, as most text is.
  const std::string alphabets[2] = {"aaaaaaabbWz   --\t\r\r\n\n\f", "aaaaaaabbbbWz ~@"};
  std::mt19937 rng(11);
  for (int round = 0; round < 400; ++round) {
    const std::string& alphabet = alphabets[round % 2];
    std::string text;
    const int len = std::uniform_int_distribution<int>(0, round % 2 ? 3000 : 400)(rng);
    for (int i = 0; i < len; ++i) {
      if (round % 2 && rng() % 70 == 0)
        text += rng() % 2 ? "\n" : (round % 4 == 1 ? "\r\n" : "Q\r\n");
      text += alphabet[std::uniform_int_distribution<size_t>(0, alphabet.size() - 1)(rng)];
    }
    const int32_t maxWidth = round % 3 == 0 ? 0 : std::uniform_int_distribution<int>(1, 150)(rng);
    const int32_t floor = std::uniform_int_distribution<int>(0, 3)(rng) * 100;
    const int32_t batch = std::uniform_int_distribution<int>(1, 120)(rng);
    TFixedMetrics& metrics = round % 4 == 3 ? wide : m;
    for (int32_t w : Windows) {
      TWindowedLines one(text, w, static_cast<uint32_t>(round));
      one.SetCanvas(&metrics);
      one.SetMaxWidth(maxWidth);
      TWindowedLines many(text, w, static_cast<uint32_t>(round) + 1);
      many.SetCanvas(&metrics);
      many.SetMaxWidth(maxWidth);
      std::vector<TLinesBuffer::TLineStep> steps(static_cast<size_t>(batch));
      int32_t pos = 0, widest = floor;
      while (pos < static_cast<int32_t>(text.size())) {
        const int32_t got = many.NextLines(pos, steps.data(), batch, widest);
        ASSERT_GT(got, 0);
        int32_t runFloor = widest;
        for (int32_t k = 0; k < got; ++k) {
          const TLinesBuffer::TLineStep& s = steps[static_cast<size_t>(k)];
          const bool pageBreak = one.IsPageBreak(pos);
          int32_t width = 0, count = 0;
          const bool ended = one.NextLine(pos, width, count);
          const std::string where = "round " + std::to_string(round) + " window " +
                                    std::to_string(w) + " line at " + std::to_string(s.Next);
          ASSERT_EQ(s.Next, pos) << where;
          ASSERT_EQ(s.Count, count) << where;
          ASSERT_EQ(s.Ended, ended) << where;
          ASSERT_EQ(s.PageBreak, pageBreak) << where;
          if (width > runFloor || maxWidth > 0)
            ASSERT_EQ(s.Width, width) << where;
          else
            ASSERT_TRUE(s.Width == width || s.Width == 0) << where;
          runFloor = std::max(runFloor, width);
        }
        ASSERT_TRUE(got == batch || pos >= static_cast<int32_t>(text.size()));
        widest = runFloor;
      }
    }
  }
  }
}

// Lines passed in one go are those NextLine gives one by one, up to the
// first that is a form feed or reaches Watch, MaxLines at most; the widest
// comes out exact whenever one of them is wider than the floor. The texts
// are mostly long lines of printable ASCII, as the quick road wants them,
// mixed with the characters that leave it: TAB, an 8-bit character, a lone
// CR, a form feed, CR LF split anywhere.
TEST(LinesBufferTest, PassingLinesStopsWhereNextLineSays) {
  TFixedMetrics m(10, 80);
  m.SetWidth('W', 45);
  m.SetWidth('z', 0);
  m.SetWidth('\r', 7);
  TFixedMetrics wide = m;
  wide.SetWidth('Q', 300);  // too wide for a byte
  const std::string letters = "aaaaaaabbbbWz -Q~@";
  const std::vector<int32_t> windows = {0, 7, 100, 4096, -300, -1000};
  std::mt19937 rng(23);
  TScanLevels levels;
  for (scan::TLevel level : levels.All()) {
    scan::Use(level);
    for (int round = 0; round < 400; ++round) {
      SCOPED_TRACE("scan level " + std::to_string(static_cast<int>(level)) + " round " +
                   std::to_string(round));
      std::string text;
      const int lines = std::uniform_int_distribution<int>(1, 120)(rng);
      for (int i = 0; i < lines; ++i) {
        const int kind = static_cast<int>(rng() % 10);
        const int len = kind < 2    ? static_cast<int>(rng() % 6)
                        : kind == 9 ? std::uniform_int_distribution<int>(35, 70)(rng)
                                    : std::uniform_int_distribution<int>(30, kind == 8 ? 400 : 140)(rng);
        // Some lines of the widest character only, as wide as their length
        // allows: the floor then falls just short of or just past them.
        for (int j = 0; j < len; ++j)
          text += kind == 9 ? 'W' : letters[rng() % letters.size()];
        if (rng() % 4 == 0)  // often just before the line end
          text.insert(text.size() - (rng() % 2 ? 0 : static_cast<size_t>(rng() % (len + 1))), 1,
                      "\t\xE9\r\f"[rng() % 4]);
        text += rng() % 3 ? "\r\n" : "\n";
      }
      if (rng() % 2)
        text.pop_back();
      TFixedMetrics& metrics = round % 5 == 4 ? wide : m;
      const int32_t floors[] = {0, 300, 640, 1300, 4000, 1 << 30};
      const int32_t floor = rng() % 3 ? floors[rng() % 6]
                                      : 45 * std::uniform_int_distribution<int32_t>(30, rng() % 2 ? 90 : 400)(rng);
      const int32_t maxLines = std::uniform_int_distribution<int32_t>(1, 130)(rng);

      // The lines one by one, from a line start picked at random.
      TWindowedLines one(text, 0);
      one.SetCanvas(&metrics);
      struct TTrue {
        int32_t Start, Count, Width;
        bool PageBreak;
      };
      std::vector<TTrue> truth;
      for (int32_t p = 0; p < one.Size();) {
        TTrue t{p, 0, 0, one.IsPageBreak(p)};
        one.NextLine(p, t.Width, t.Count);
        truth.push_back(t);
      }
      const size_t first = std::uniform_int_distribution<size_t>(0, truth.size() - 1)(rng);
      const int32_t size = static_cast<int32_t>(text.size());
      // Watch anywhere, or just at or after a line's last character.
      const TTrue& at = truth[std::uniform_int_distribution<size_t>(first, truth.size() - 1)(rng)];
      const int32_t watches[] = {size, std::uniform_int_distribution<int32_t>(truth[first].Start, size)(rng),
                                 at.Start + at.Count, at.Start + at.Count + 1};
      const int32_t watch = std::min(size, watches[rng() % 4]);
      size_t end = first;
      int32_t widest = floor;
      while (end < truth.size() && static_cast<int32_t>(end - first) < maxLines &&
             !truth[end].PageBreak && truth[end].Start + truth[end].Count < watch)
        widest = std::max(widest, truth[end++].Width);
      const int32_t endPos = end < truth.size() ? truth[end].Start : size;

      for (int32_t w : windows) {
        TWindowedLines b(text, w, static_cast<uint32_t>(round));
        b.SetCanvas(&metrics);
        int32_t pos = truth[first].Start, got = floor;
        const int32_t passed = b.PassLines(pos, maxLines, watch, got);
        ASSERT_EQ(passed, static_cast<int32_t>(end - first)) << "window " << w;
        ASSERT_EQ(pos, endPos) << "window " << w;
        ASSERT_EQ(got, widest) << "window " << w;
      }
    }
  }
}

TEST(LinesBufferTest, PrevLineStart) {
  TFixedMetrics m;
  struct Case {
    std::string Text;
    int32_t From, Expect;
  };
  const std::vector<Case> cases = {
      {"ab\ncd\nef", 4, 3}, {"ab\ncd\nef", 3, 0}, {"ab\ncd\nef", 7, 6}, {"ab\ncd\nef", 6, 3},
      {"ab\n\ncd", 4, 3},   {"ab\n\ncd", 3, 0},
      // First lines of one or no characters: the line before is line 0.
      {"a\nb", 2, 0}, {"\r\nab", 2, 0}, {"\nab\ncd", 1, 0}, {"\n\nab", 1, 0}, {"\n\nab", 2, 1},
      {"ab\r\ncd", 4, 0}, {"ab\r\ncd", 5, 4}, {"x\r\ny\r\nz", 6, 3},
      // At and past the end; a position on a line end.
      {"ab\ncd", 5, 3}, {"ab\ncd", 99, 3}, {"ab\ncd\n", 6, 3}, {"ab\ncd\n", 5, 3},
      // A page break is left to NextLine, which formats forward from here.
      {"ab\fcd", 3, 0}, {"ab\fcd", 5, 0},
      {"abc", 0, 0}, {"abc", -3, -3},
  };
  for (const Case& c : cases)
    for (int32_t w : Windows) {
      TWindowedLines b(c.Text, w);
      b.SetCanvas(&m);
      int32_t pos = c.From;
      b.PrevLineStart(pos);
      EXPECT_EQ(pos, c.Expect) << "'" << c.Text << "' from " << c.From << " window " << w;
    }
}

TEST(LinesBufferTest, PosFromXAndTextWidth) {
  TFixedMetrics m;
  for (int32_t w : Windows) {
    TWindowedLines b("abcdef\tgh\r\nij", w);
    b.SetCanvas(&m);
    // (X, expected offset, expected width) from the line start 0.
    for (auto [x, pos, width] : std::vector<std::tuple<int32_t, int32_t, int32_t>>{
             {0, 0, 0}, {25, 2, 20}, {30, 3, 30}, {63, 6, 60}, {64, 7, 64}, {1000, 9, 84}}) {
      int32_t p = 0, got = -1;
      EXPECT_TRUE(b.PosFromX(p, x, got));
      EXPECT_EQ(p, pos) << "x " << x << " window " << w;
      EXPECT_EQ(got, width) << "x " << x << " window " << w;
    }
    EXPECT_EQ(b.TextWidth(0, 3), 30);
    EXPECT_EQ(b.TextWidth(0, 7), 64);
    EXPECT_EQ(b.TextWidth(2, 7), 64);  // tabs count from x 0 at From
    EXPECT_EQ(b.TextWidth(0, 100), 84);  // stops at the line end
    EXPECT_EQ(b.TextWidth(0, 10), 84);   // the CR of CR LF is never measured
    EXPECT_EQ(b.TextWidth(11, 13), 20);
    EXPECT_EQ(b.TextWidth(5, 5), 0);
  }
}

TEST(LinesBufferTest, MeasuringNeedsMetrics) {
  TWindowedLines b("abc\ndef", 0);
  int32_t pos = 0, width = 0, count = 0;
  EXPECT_THROW(b.NextLine(pos, width, count), EFontInfoError);
  EXPECT_THROW(b.TextWidth(0, 2), EFontInfoError);
  pos = 5;
  EXPECT_THROW(b.PrevLineStart(pos), EFontInfoError);
  EXPECT_EQ(b.GetCharWidth('a'), 1);
  try {
    b.GetAverageCharWidth();
    FAIL();
  } catch (const EInternalError& e) {
    EXPECT_STREQ(e.what(), "Average Char Width not available");
  }
  EXPECT_THROW(b.GetActualCharWidth(), EInternalError);
  EXPECT_THROW(b.GetPrinterAverageCharWidth(), EInternalError);

  TFixedMetrics m;
  m.Refuse = true;
  b.SetCanvas(&m);
  EXPECT_THROW(b.NextLine(pos, width, count), ECharWidthError);
  m.Refuse = false;
  pos = 0;
  EXPECT_TRUE(b.NextLine(pos, width, count));
  EXPECT_EQ(b.GetAverageCharWidth(), 10);
}

TEST(LinesBufferTest, FontChangeRebuildsTheTables) {
  TFixedMetrics m;
  TWindowedLines b("abc", 0);
  b.SetCanvas(&m);
  EXPECT_EQ(b.TextWidth(0, 3), 30);
  m.SetWidth('b', 25);  // the metrics' generation moves on
  EXPECT_EQ(b.TextWidth(0, 3), 45);
  EXPECT_EQ(b.GetCharWidth('b'), 25);
  m.SetWidth('b', 0);
  EXPECT_EQ(b.GetCharWidth('b'), 1);  // never below one pixel
}

TEST(LinesBufferTest, PrinterWidthsBreakLinesScreenWidthsMeasureThem) {
  TFixedMetrics screen(10), printer(20);
  TWindowedLines b("abcdefgh", 0);
  b.SetCanvas(&screen);
  b.SetMaxWidth(100);
  int32_t pos = 0, width = 0, count = 0;
  // No printer: the printer measures as the screen.
  b.SetMode(lbPrinter);
  b.NextLine(pos, width, count);
  EXPECT_EQ(count, 8);
  EXPECT_EQ(b.GetPrinterAverageCharWidth(), 10);

  b.SetPrinter(&printer);
  pos = 0;
  b.NextLine(pos, width, count);
  EXPECT_EQ(count, 5);   // five printer characters fill the width
  EXPECT_EQ(width, 50);  // shown with screen widths
  EXPECT_EQ(b.GetActualCharWidth(), 20);
  EXPECT_EQ(b.GetAverageCharWidth(), 10);

  b.SetMode(lbDisplay);
  pos = 0;
  b.NextLine(pos, width, count);
  EXPECT_EQ(count, 8);
}

// A printer attached but not measured with must not make every layout call
// build the width tables again; a new printer font must.
TEST(LinesBufferTest, WidthTablesAreBuiltOncePerFont) {
  struct TCounting : TFixedMetrics {
    using TFixedMetrics::TFixedMetrics;
    bool GetCharWidths(int32_t (&W)[256]) override {
      ++Builds;
      return TFixedMetrics::GetCharWidths(W);
    }
    int Builds = 0;
  };
  TCounting screen(10), printer(20);
  TWindowedLines b("abc\ndef\n", 0);
  b.SetCanvas(&screen);
  b.SetPrinter(&printer);
  for (int i = 0; i < 3; ++i) {
    int32_t pos = 0, width = 0, count = 0;
    b.NextLine(pos, width, count);
    EXPECT_EQ(width, 30);
  }
  EXPECT_EQ(screen.Builds, 1);
  printer.SetWidth('a', 30);
  int32_t pos = 0, width = 0, count = 0;
  b.NextLine(pos, width, count);
  EXPECT_EQ(screen.Builds, 2);
}

class TRecordingCanvas : public TTextCanvas {
public:
  void TextOut(int32_t X, int32_t Y, const char* Chars, int32_t Count,
               const int32_t (&Widths)[256]) override {
    Calls.emplace_back(X, Y, std::string(Chars, static_cast<size_t>(Count)));
    WidthOfA = Widths[static_cast<unsigned char>('a')];
  }
  std::vector<std::tuple<int32_t, int32_t, std::string>> Calls;
  int32_t WidthOfA = 0; // of the table the last run was handed
};

TEST(LinesBufferTest, DrawPlacesRunsAtTheirTableWidths) {
  TFixedMetrics m;
  for (int32_t w : {0, 3}) {
    TWindowedLines b("ab\tcdefg\th", w);
    b.SetCanvas(&m);
    TRecordingCanvas c;
    b.Draw(c, 5, 7, 0, 10);
    std::string drawn;
    for (auto& [x, y, s] : c.Calls) {
      EXPECT_EQ(y, 7);
      drawn += s;
    }
    EXPECT_EQ(drawn, "abcdefgh");
    // Tabs go to multiples of 32 from the x where drawing began.
    EXPECT_EQ(std::get<0>(c.Calls.front()), 5);
    EXPECT_EQ(std::get<0>(c.Calls.back()), 5 + 96);
    if (w == 0) {
      EXPECT_EQ(c.Calls, (decltype(c.Calls){{5, 7, "ab"}, {37, 7, "cdefg"}, {101, 7, "h"}}));
    }
  }
}

TEST(LinesBufferTest, PrinterDrawsAndBreaksTabsWithItsOwnWidths) {
  // A screen wrap mode being printed: the output device is the printer.
  TFixedMetrics screen(10, 80), printer(20, 160);
  TWindowedLines b("ab\tc", 0);
  b.SetCanvas(&screen);
  b.SetPrinter(&printer);
  b.SetOutputDevice(odPrinter);
  TRecordingCanvas c;
  b.Draw(c, 0, 0, 0, 4);
  EXPECT_EQ(c.Calls, (decltype(c.Calls){{0, 0, "ab"}, {160, 0, "c"}}));
  EXPECT_EQ(c.WidthOfA, 20);
  // "ab" and the tab reach 160 printer pixels; "c" no longer fits in 170.
  b.SetMaxWidth(170);
  int32_t pos = 0, width = 0, count = 0;
  b.NextLine(pos, width, count);
  EXPECT_EQ(count, 3);
  b.SetOutputDevice(odDisplay);
  TRecordingCanvas screenCanvas;
  b.Draw(screenCanvas, 0, 0, 0, 4);
  EXPECT_EQ(screenCanvas.Calls, (decltype(c.Calls){{0, 0, "ab"}, {80, 0, "c"}}));
  EXPECT_EQ(screenCanvas.WidthOfA, 10);
}

TEST(LinesBufferTest, PageBreaksAndText) {
  TWindowedLines b("ab\fc", 2);
  EXPECT_TRUE(b.IsPageBreak(2));
  EXPECT_FALSE(b.IsPageBreak(1));
  EXPECT_FALSE(b.IsPageBreak(4));
  EXPECT_FALSE(b.IsPageBreak(-1));
  std::string s;
  b.GetText(1, 10, s);
  EXPECT_EQ(s, "b\fc");
  b.GetText(4, 2, s);
  EXPECT_EQ(s, "");
}

} // namespace
} // namespace velanu
