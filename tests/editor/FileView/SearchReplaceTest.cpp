/*
 * Checks the escape parser for search texts and the replace-all loop. The parser tests feed fixed
 * strings and compare either the parsed text or the error raised. The replace-all tests run on an
 * in-memory text and compare the resulting text, the count and the caret. PlainReplace is a
 * direct, simple version of the same replacement and gives the expected result for the random
 * texts; the remaining tests fix single cases by hand, such as the start offset, an empty pattern
 * and an abort.
 */
#include "editor/FileView/SearchReplace.h"

#include <random>

#include <gtest/gtest.h>

#include "EditFixture.h"
#include "editor/TextBuff/SearchBlock.h"

namespace velanu {
namespace {

using testing::TEditText;

TEST(ParseSearchText, Escapes) {
  const struct {
    // A caret with nothing after it stays as it is. "^^^p" is read in pairs from the left: "^^"
    // gives one caret, then "^p" gives the line break.
    std::string In, Out;
  } cases[] = {
      {"end^pstart", "end\r\nstart"}, {"end^Pstart", "end\r\nstart"},
      {"a^tb^Tc", "a\tb\tc"},         {"^l^L", "\f\f"},
      {"a^^b", "a^b"},                {"abc^", "abc^"},
      {"^^^p", "^\r\n"},              {"", ""},
      {"\xE9^t\xFF", "\xE9\t\xFF"},
  };
  for (const auto& c : cases) {
    // The old content shows that the result replaces the destination, even when the input is
    // empty, and is not appended to it.
    std::string out = "stale";
    ParseSearchText(c.In, out);
    EXPECT_EQ(out, c.Out) << c.In;
  }
}

TEST(ParseSearchText, UnknownEscapeRaisesAndLeavesDestAlone) {
  // "ab^1" has valid text before the bad escape, so a parser writing straight into the destination
  // would fail here.
  for (const char* bad : {"^x", "ab^1", "^ "}) {
    std::string out = "kept";
    try {
      ParseSearchText(bad, out);
      ADD_FAILURE() << bad;
    } catch (const EUserError& e) {
      EXPECT_STREQ(e.what(), "Unknown Character in search/replace text");
    }
    EXPECT_EQ(out, "kept");
  }
}

TEST(ParseSearchText, LongTextsAreNotCut) {
  std::string out;
  ParseSearchText(std::string(300, 'a') + "^t", out);
  EXPECT_EQ(out, std::string(300, 'a') + "\t");
}

// Non-overlapping replacement, scanning left to right or right to left.
std::string PlainReplace(std::string T, const std::string& S, const std::string& R,
                         bool Down, bool MatchCase, int* Count) {
  // The caller keeps at + S.size() within T. The casts matter because tolower is undefined for
  // negative char values, which \xE9 can be.
  auto eq = [&](size_t at) {
    for (size_t i = 0; i < S.size(); ++i) {
      char a = T[at + i], b = S[i];
      if (!MatchCase) {
        a = static_cast<char>(std::tolower(static_cast<unsigned char>(a)));
        b = static_cast<char>(std::tolower(static_cast<unsigned char>(b)));
      }
      if (a != b)
        return false;
    }
    return true;
  };
  *Count = 0;
  if (Down) {
    // S must not be empty: with an empty R as well, the position would never advance. Adding on
    // the left avoids the unsigned wrap that T.size() - S.size() gives for a pattern longer than
    // the text.
    for (size_t at = 0; at + S.size() <= T.size();) {
      if (eq(at)) {
        T.replace(at, S.size(), R);
        // Going on behind the inserted text keeps a replacement that contains the pattern from
        // being replaced again.
        at += R.size();
        ++*Count;
      } else {
        ++at;
      }
    }
  } else {
    // Signed, because the start is negative when the pattern is longer than the text, and the loop
    // ends by going below zero.
    for (long at = static_cast<long>(T.size()) - static_cast<long>(S.size()); at >= 0;) {
      if (eq(static_cast<size_t>(at))) {
        T.replace(static_cast<size_t>(at), S.size(), R);
        // The next hit must end at or before this one's start. In "aab" with "ab" to "b", the hit
        // at 1 leaves "ab" and the position becomes -1; stepping by one would match again at 0.
        at -= static_cast<long>(S.size());
        ++*Count;
      } else {
        --at;
      }
    }
  }
  return T;
}

TEST(ReplaceAll, MatchesPlainReplaceOnRandomTexts) {
  std::mt19937 rng(20261221);
  // With so few characters hits are frequent, and "a" beside "A" makes the case option matter.
  const std::string alphabet = "aAb\r\n\xE9";
  auto pick = [&](int n) {
    std::string s;
    for (int i = 0; i < n; ++i)
      s.push_back(alphabet[rng() % alphabet.size()]);
    return s;
  };
  for (int round = 0; round < 600; ++round) {
    const std::string text = pick(static_cast<int>(rng() % 60));
    const std::string s = pick(1 + static_cast<int>(rng() % 3));
    // Replacements that contain the pattern show any rescanning.
    std::string r = pick(static_cast<int>(rng() % 3));
    if (rng() % 2)
      r = s + r + s;
    const bool down = rng() % 2;
    const bool matchCase = rng() % 2;
    const uint16_t options = (down ? frDown : 0) | (matchCase ? frMatchCase : 0);
    int want = 0;
    const std::string expected = PlainReplace(text, s, r, down, matchCase, &want);

    TEditText t(text);
    int32_t grown = 0;
    const TReplaceAllResult got = ReplaceAll(
        t, down ? 0 : t.Size(), s, r, options, {}, [&](int32_t d) { grown += d; });
    ASSERT_EQ(t.Text(), expected) << "round " << round;
    EXPECT_EQ(got.Count, want);
    // The unsigned difference wraps when the text shrinks; the cast turns it into the negative
    // change that the callback's sum must equal.
    EXPECT_EQ(grown, static_cast<int32_t>(expected.size() - text.size()));
  }
}

TEST(ReplaceAll, UpwardsNeverMatchesInsideItsReplacement) {
  TEditText t("aab");
  const TReplaceAllResult got = ReplaceAll(t, t.Size(), "ab", "b", 0);
  EXPECT_EQ(t.Text(), "ab");
  EXPECT_EQ(got.Count, 1);
}

TEST(ReplaceAll, CaretStandsAtTheLastReplacement) {
  {
    TEditText t("xaxa--");
    const TReplaceAllResult got = ReplaceAll(t, 0, "a", "bb", frDown);
    // The first replacement moves the second hit from 3 to 4, so the caret ends at 4 + 2 = 6.
    EXPECT_EQ(t.Text(), "xbbxbb--");
    EXPECT_EQ(got.Caret, 6);  // after the last one, not at the end of the text
  }
  {
    TEditText t("--xaxa");
    const TReplaceAllResult got = ReplaceAll(t, t.Size(), "a", "bb", 0);
    EXPECT_EQ(t.Text(), "--xbbxbb");
    EXPECT_EQ(got.Caret, 3);  // at the start of the last one
  }
  {
    TEditText t("none here");
    const TReplaceAllResult got = ReplaceAll(t, 4, "zz", "y", frDown);
    EXPECT_EQ(got.Count, 0);
    EXPECT_EQ(got.Caret, 4);
  }
}

TEST(ReplaceAll, ThreeLettersDoubled) {
  TEditText t("aaa");
  const TReplaceAllResult got = ReplaceAll(t, 0, "a", "aa", frDown);
  EXPECT_EQ(t.Text(), "aaaaaa");
  EXPECT_EQ(got.Count, 3);
  EXPECT_EQ(got.Caret, 6);
}

TEST(ReplaceAll, WorksOnlyOnItsSideOfTheStart) {
  TEditText down("a-a-a-a");
  // The letters stand at 0, 2, 4 and 6, so going down from 3 reaches just the last two.
  ReplaceAll(down, 3, "a", "X", frDown);
  EXPECT_EQ(down.Text(), "a-a-X-X");
  TEditText up("a-a-a-a");
  // Searching up from 4, a hit must end before it.
  ReplaceAll(up, 4, "a", "X", 0);
  EXPECT_EQ(up.Text(), "X-X-a-a");
}

TEST(ReplaceAll, EmptyPatternChangesNothing) {
  TEditText t("abc");
  // The abort callback must not run either, as there is no replacement to ask about.
  const TReplaceAllResult got = ReplaceAll(t, 0, "", "x", frDown, [](int32_t) {
    ADD_FAILURE();
    return true;
  });
  EXPECT_EQ(t.Text(), "abc");
  EXPECT_EQ(got.Count, 0);
  EXPECT_EQ(t.Edits, 0);
}

TEST(ReplaceAll, AbortEndsAfterTheReplacementInHand) {
  for (const bool down : {true, false}) {
    TEditText t("a1a2a3a4a5");
    std::vector<int32_t> asked;
    const TReplaceAllResult got = ReplaceAll(
        t, down ? 0 : t.Size(), "a", "<b>", down ? frDown : 0, [&](int32_t Pos) {
          asked.push_back(Pos);
          // The third call answers false, yet the count is 3 because that replacement was already
          // made.
          return asked.size() < 3;
        });
    EXPECT_EQ(got.Count, 3);
    EXPECT_EQ(asked.size(), 3u);
    if (down) {
      EXPECT_EQ(t.Text(), "<b>1<b>2<b>3a4a5");
      // Each replacement adds two bytes, so the hits at 0, 2 and 4 are reported at 0, 4 and 8, and
      // the caret ends at 8 + 3.
      EXPECT_EQ(asked, (std::vector<int32_t>{0, 4, 8}));
      EXPECT_EQ(got.Caret, 11);
    } else {
      EXPECT_EQ(t.Text(), "a1a2<b>3<b>4<b>5");
      // Going up, the growth lies behind the hits still to come, so the positions are those of the
      // original text.
      EXPECT_EQ(asked, (std::vector<int32_t>{8, 6, 4}));
      EXPECT_EQ(got.Caret, 4);
    }
  }
}

} // namespace
} // namespace velanu
