#include "editor/TextBuff/LinesBuffer.h"
#include "editor/TextBuff/SearchBlock.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/editor/TextBuff/LinesFixtures.h"

namespace velanu {
namespace {

using testing::TWindowedLines;

const uint16_t Fwd = frDown;

// The plain definition of a hit, for comparison with the windowed search.
int32_t NaiveSearch(const std::string& T, int32_t Pos, const std::string& S, uint16_t Options) {
  const int32_t n = static_cast<int32_t>(T.size()), L = static_cast<int32_t>(S.size());
  if (L == 0)
    return -1;
  auto word = [&](int32_t i) { return i >= 0 && i < n && IsWordChar(static_cast<unsigned char>(T[i])); };
  auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; };
  auto hit = [&](int32_t m) {
    for (int32_t k = 0; k < L; ++k) {
      char a = T[m + k], b = S[k];
      if ((Options & frMatchCase) ? a != b : fold(a) != fold(b))
        return false;
    }
    return !(Options & frWholeWord) || (!word(m - 1) && !word(m + L));
  };
  if (Options & frDown) {
    for (int32_t m = std::max(Pos, 0); m + L <= n; ++m)
      if (hit(m))
        return m;
  } else {
    for (int32_t m = std::min(Pos, n - 1) - L + 1; m >= 0; --m)
      if (hit(m))
        return m;
  }
  return -1;
}

int32_t Find(TLinesBuffer& B, int32_t Pos, const std::string& S, uint16_t Options) {
  return B.Search(Pos, S, Options) ? Pos : -1;
}

TEST(SearchTest, AgreesWithANaiveSearch) {
  // Letters of both cases, word and non-word 8-bit codes (233 and 201 are
  // the two cases of e-acute, which do not fold; 215 is no word character).
  const std::string alphabet = "aaabAB _-\xE9\xC9\xD7\n1";
  const std::vector<int32_t> windows = {0, 1, 3, 8, 64, 4096, -6, -40};
  std::mt19937 rng(11);
  auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
  for (int round = 0; round < 400; ++round) {
    std::string text;
    int len = std::uniform_int_distribution<int>(0, 300)(rng);
    for (int i = 0; i < len; ++i)
      text += alphabet[pick(alphabet.size())];
    std::string pattern;
    int plen = round % 10 == 0 ? std::uniform_int_distribution<int>(1, 40)(rng)
                               : std::uniform_int_distribution<int>(1, 4)(rng);
    if (len > plen && round % 2 == 0) {
      pattern = text.substr(pick(len - plen + 1), plen);  // one that occurs
    } else {
      for (int i = 0; i < plen; ++i)
        pattern += alphabet[pick(alphabet.size())];
    }
    for (int32_t w : windows) {
      TWindowedLines b(text, w, round);
      for (uint16_t opt = 0; opt < 8; ++opt) {
        uint16_t options = ((opt & 1) ? frDown : 0) | ((opt & 2) ? frMatchCase : 0) |
                           ((opt & 4) ? frWholeWord : 0);
        for (int32_t pos : {-1, 0, len / 3, len / 2, len - 1, len, len + 2}) {
          ASSERT_EQ(Find(b, pos, pattern, options), NaiveSearch(text, pos, pattern, options))
              << "text '" << text << "' pattern '" << pattern << "' from " << pos
              << " options " << options << " window " << w;
        }
      }
    }
  }
}

TEST(SearchTest, DirectionAndBounds) {
  struct Case {
    std::string Text, Pattern;
    int32_t From;
    uint16_t Options;
    int32_t Expect;
  };
  const std::vector<Case> cases = {
      {"xyab", "ab", 0, Fwd, 2},
      {"xyab", "ab", 3, Fwd, -1},
      {"abxyab", "ab", 5, 0, 4},
      {"abxyab", "ab", 4, 0, 0},  // the hit at 4-5 does not end by 4
      {"abxyab", "ab", 1, 0, 0},
      {"abxyab", "ab", 0, 0, -1},
      {"abc", "c", 2, 0, 2},
      {"abc", "a", 0, 0, 0},
      {"ABC", "abc", 0, Fwd, 0},
      {"aBc", "ABC", 0, Fwd, 0},
      {"ABC", "abc", 0, Fwd | frMatchCase, -1},
      {"x\xE9y", "\xC9", 0, Fwd, -1},  // 8-bit letters never fold
      {"x\xE9y", "\xE9", 0, Fwd, 1},
      {"abc", "", 0, Fwd, -1},
  };
  for (const Case& c : cases)
    for (int32_t w : {0, 1, 2}) {
      TWindowedLines b(c.Text, w);
      EXPECT_EQ(Find(b, c.From, c.Pattern, c.Options), c.Expect)
          << c.Text << " / " << c.Pattern << " from " << c.From << " window " << w;
    }
}

TEST(SearchTest, WholeWordNeighbours) {
  struct Case {
    std::string Text;
    int32_t Expect;
  };
  const std::vector<Case> cases = {
      {"ab", 0}, {" ab ", 1}, {"-ab.", 1}, {"xab", -1}, {"ab1", -1}, {"_ab", -1},
      {"ab\xC0", -1}, {"\xFF" "ab", -1}, {"\xD7" "ab\xF7", 1}, {"abab ab", 5},
  };
  for (const Case& c : cases)
    for (int32_t w : {0, 1, 2, 3})
      for (uint16_t dir : {Fwd, uint16_t(0)}) {
        TWindowedLines b(c.Text, w);
        int32_t from = dir ? 0 : b.Size();
        EXPECT_EQ(Find(b, from, "ab", dir | frWholeWord), c.Expect)
            << c.Text << " window " << w << " dir " << dir;
      }
}

// The bytes past the end of the text are stale (a character just removed):
// a backward search from Size must not reach them.
TEST(SearchTest, BackwardFromTheEndStaysInsideTheText) {
  for (int32_t w : {0, 2, 4096}) {
    TWindowedLines b("some text_", w);  // the fixture's stale tail follows
    EXPECT_EQ(Find(b, b.Size(), "_\x01", 0), -1);
    EXPECT_EQ(Find(b, b.Size(), "t_", 0), 8);
    EXPECT_EQ(Find(b, b.Size() + 5, "t_", 0), 8);
    // Whole word at the very end: the text's end is no word character.
    EXPECT_EQ(Find(b, b.Size(), "text_", frWholeWord), 5);
  }
}

TEST(SearchTest, PatternLengthLimit) {
  std::string text = std::string(300, 'a') + std::string(256, 'b') + "c";
  TWindowedLines b(text, 64);
  EXPECT_EQ(Find(b, 0, std::string(256, 'b'), Fwd), 300);
  EXPECT_EQ(Find(b, b.Size(), std::string(255, 'b') + "c", 0), 301);
  EXPECT_THROW(Find(b, 0, std::string(257, 'b'), Fwd), EFindStringError);
  int loadsBefore = b.Loads;
  EXPECT_THROW(Find(b, 0, std::string(257, 'a'), 0), EFindStringError);
  EXPECT_EQ(b.Loads, loadsBefore);  // refused before any text is read
}

TEST(SearchTest, StatusAfterEachWindowCanCancel) {
  std::string text = std::string(100, 'a') + "needle";
  for (uint16_t dir : {Fwd, uint16_t(0)}) {
    TWindowedLines b(text, 16);
    std::vector<int32_t> done;
    b.OnSearchStatus = [&](TLinesBuffer* Sender, int32_t Done, bool& Cancelled) {
      EXPECT_EQ(Sender, &b);
      done.push_back(Done);
      Cancelled = true;
    };
    int32_t pos = dir ? 0 : b.Size();
    EXPECT_FALSE(b.Search(pos, dir ? "needle" : "zz", dir));
    ASSERT_EQ(done.size(), 1u);
    if (dir) {
      EXPECT_EQ(done[0], 15);  // the last offset of the first window
      EXPECT_EQ(pos, 16);
    } else {
      EXPECT_EQ(done[0], 96);  // the first offset of the window searched
      EXPECT_EQ(pos, 95);
    }
    // Without a handler the whole text is searched.
    b.OnSearchStatus = nullptr;
    pos = 0;
    EXPECT_TRUE(b.Search(pos, "needle", Fwd));
    EXPECT_EQ(pos, 100);
  }
}

TEST(SearchTest, BlockRoutines) {
  const char* text = "one Two two_ twO";
  int32_t i = 0;
  EXPECT_TRUE(ScanPattern(text, i, 15, "two", true, false));
  EXPECT_EQ(i, 4);
  i = 0;
  EXPECT_TRUE(ScanPattern(text, i, 15, "two", false, false));
  EXPECT_EQ(i, 8);
  i = 15;
  EXPECT_TRUE(ScanPattern(text, i, 15, "two", true, true));
  EXPECT_EQ(i, 13);
  i = 14;  // the last hit would end past the index
  EXPECT_TRUE(ScanPattern(text, i, 15, "two", true, true));
  EXPECT_EQ(i, 8);
  i = 0;
  EXPECT_FALSE(ScanPattern(text, i, 15, "", true, false));

  i = 0;
  EXPECT_TRUE(SearchBlock(text, i, 15, "TWO", frDown | frWholeWord));
  EXPECT_EQ(i, 4);
  i = 5;
  EXPECT_TRUE(SearchBlock(text, i, 15, "TWO", frDown | frWholeWord));
  EXPECT_EQ(i, 13);
  // A hit at the block's end is judged by the character after the block.
  i = 5;
  EXPECT_FALSE(SearchBlock(text, i, 15, "TWO", frDown | frWholeWord, TextEdge, 'x'));
  i = 0;
  EXPECT_FALSE(SearchBlock(text, i, 2, "one", frDown | frWholeWord, 'a'));
  i = 15;
  EXPECT_FALSE(SearchBlock(text, i, 15, "two", frWholeWord | frMatchCase));  // "two_" only
  i = 15;
  EXPECT_TRUE(SearchBlock(text, i, 15, "two", frWholeWord, TextEdge, ' '));
  EXPECT_EQ(i, 13);

  EXPECT_TRUE(CompareNoCase("aBc", "AbC", 3));
  EXPECT_FALSE(CompareNoCase("\xE9", "\xC9", 1));
  EXPECT_FALSE(CompareNoCase("[", "{", 1));  // only letters fold
  for (int c = 0; c < 256; ++c) {
    bool expect = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                  c == '_' || (c >= 192 && c != 215 && c != 247);
    EXPECT_EQ(IsWordChar(static_cast<unsigned char>(c)), expect) << c;
  }
}

} // namespace
} // namespace velanu
