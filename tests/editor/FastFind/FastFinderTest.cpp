/*
 * Checks TFastFinder on real files in a temporary directory, first against a plain reference
 * search on random texts and then on hand-placed matches, limits and failures. A test writes a
 * file, opens it, may set the window size with AllocBuffer, and calls Find, which takes the start
 * in pos and puts the place of a hit there. Because Find writes to pos, the tests set it anew
 * before a search.
 */
#include "editor/FastFind/FastFinder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <random>
#include <sys/stat.h>

#include "tests/editor/FastFind/Reference.h"
#include "tests/support/TestFiles.h"

using namespace velanu;
using namespace velanu::testref;
using namespace velanu::test;

namespace {

// The eight combinations of direction, case and whole word; without frDown the search runs
// backward.
constexpr uint16_t AllOptions[] = {
    0, frDown, frMatchCase, frDown | frMatchCase, frWholeWord, frDown | frWholeWord,
    frMatchCase | frWholeWord, frDown | frMatchCase | frWholeWord};

// Letters in both cases, word and non-word characters, an accented letter
// and the multiplication sign (a non-word character among them).
const char Alphabet[] = {'a', 'b', 'A', 'B', ' ', '_', '\xC0', '\xD7', '\r', '\n'};

std::string RandomText(std::mt19937& rng, int32_t length) {
    // The bounds are inclusive and the array has no terminating zero, so the picks run from 0 to 9
    // over its ten characters.
    std::uniform_int_distribution<int> pick(0, sizeof Alphabet - 1);
    std::string s(length, ' ');
    for (auto& c : s)
        c = Alphabet[pick(rng)];
    return s;
}

}  // namespace

// The engine against a plain search over every window border: small
// windows, patterns from one character to longer than the window, every
// option and both directions.
TEST(FastFinder, AgreesWithPlainSearchAcrossWindowBorders) {
    TempDir dir("fastfind");
    // A fixed seed repeats the same random sequence on every run, so a failure can be reproduced.
    std::mt19937 rng(1234);
    const auto file = dir / "text.htm";
    // The texts have at most 300 characters: the small windows force many borders, while 4096
    // holds any of them whole.
    for (uint32_t window : {4u, 16u, 64u, 4096u}) {
        for (int round = 0; round < 40; ++round) {
            std::string text = RandomText(rng, std::uniform_int_distribution<int>(0, 300)(rng));
            writeFile(file, text);
            TFastFinder finder;
            finder.Open(file.string());
            finder.AllocBuffer(window);
            for (int q = 0; q < 30; ++q) {
                // Every fifth query may be up to 40 characters long, more than the windows of 4
                // and 16 can hold.
                int32_t len = std::uniform_int_distribution<int>(1, q % 5 == 0 ? 40 : 4)(rng);
                std::string pattern;
                int32_t at = text.empty() ? 0 : std::uniform_int_distribution<int>(0, text.size() - 1)(rng);
                // Mostly a piece of the text itself, so that hits are common.
                if (q % 3 != 0 && at + len <= static_cast<int32_t>(text.size()))
                    pattern = text.substr(at, len);
                else
                    pattern = RandomText(rng, len);
                // The start may equal the text size, one past the last character, and is 0 for an
                // empty text.
                int32_t start = std::uniform_int_distribution<int>(0, text.size())(rng);
                for (uint16_t options : AllOptions) {
                    int32_t pos = start;
                    bool found = finder.Find(pos, pattern, options);
                    // The reference search answers a negative number for no match; the position is
                    // compared only after a hit.
                    int32_t expected = Find(text, start, pattern, options);
                    SCOPED_TRACE(::testing::Message() << "window " << window << " size " << text.size()
                                 << " pattern length " << pattern.size() << " from " << start
                                 << " options " << options);
                    ASSERT_EQ(found, expected >= 0);
                    if (found) {
                        ASSERT_EQ(pos, expected);
                    }
                }
            }
        }
    }
}

TEST(FastFinder, BorderCasesOfA4096ByteWindow) {
    TempDir dir("fastfind");
    const auto file = dir / "a.htm";
    std::string text(10000, '.');
    // Fills 4093 to 4098, so three characters lie on each side of the border at 4096.
    text.replace(4093, 6, "needle");          // straddles the first border
    text.replace(10000 - 6, 6, "needle");     // ends the file
    text.replace(6000, 8, "category");        // "cat" only inside a longer word
    text.replace(0, 3, "cat");                // a whole word at the very start
    writeFile(file, text);
    TFastFinder finder;
    finder.Open(file.string());
    finder.AllocBuffer(4096);

    struct Case {
        int32_t from;
        const char* pattern;
        uint16_t options;
        int32_t expected;
    };
    // Forward, a match must begin at or after the start. Backward, its last character must lie at
    // or before the start: from 9999 the needle at 9994 to 9999 still counts, but from 4097 the
    // one ending at 4098 does not.
    const Case cases[] = {
        {0, "needle", frDown, 4093},
        {4094, "needle", frDown, 9994},
        {9999, "needle", 0, 9994},
        {9993, "needle", 0, 4093},
        {4097, "needle", 0, -1},  // the straddling match ends after 4097
        {0, "cat", frDown | frWholeWord, 0},
        {1, "cat", frDown | frWholeWord, -1},
        {1, "cat", frDown, 6000},
        {9999, "cat", frWholeWord, 0},
        {0, "NEEDLE", frDown, 4093},
        {0, "NEEDLE", frDown | frMatchCase, -1},
    };
    for (const auto& c : cases) {
        int32_t pos = c.from;
        bool found = finder.Find(pos, c.pattern, c.options);
        // A miss is mapped to -1, so one comparison covers both the result and the position.
        EXPECT_EQ(found ? pos : -1, c.expected) << c.pattern << " from " << c.from;
    }
}

TEST(FastFinder, PatternLengthLimitAndEmptyCases) {
    TempDir dir("fastfind");
    // 255 times x and a final y. The text before it is all x, so comparing one character too few
    // would already report a match at 0 instead of 5000.
    std::string pattern(256, 'x');
    pattern.back() = 'y';
    std::string text(5000, 'x');
    writeFile(dir / "x.htm", text + pattern);
    TFastFinder finder;
    int32_t pos = 0;
    EXPECT_FALSE(finder.Find(pos, "x", frDown)) << "nothing open";
    finder.Open((dir / "x.htm").string());
    pos = 0;
    ASSERT_TRUE(finder.Find(pos, pattern, frDown | frMatchCase));
    EXPECT_EQ(pos, 5000) << "all 256 characters are compared";
    pos = 0;
    // Caught by hand because the message is checked as well as the type.
    try {
        finder.Find(pos, pattern + "y", frDown);
        ADD_FAILURE() << "no error for 257 characters";
    } catch (const EFindStringError& e) {
        EXPECT_STREQ(e.what(), "Search String exceeds 256 characters");
    }
    pos = 0;
    // An empty pattern is simply not found and raises no error.
    EXPECT_FALSE(finder.Find(pos, "", frDown));

    writeFile(dir / "empty.htm", "");
    finder.Open((dir / "empty.htm").string());
    pos = 0;
    EXPECT_FALSE(finder.Find(pos, "x", frDown));
}

TEST(FastFinder, SearchStatusIsAskedPerWindowAndCancels) {
    TempDir dir("fastfind");
    // The 20000 characters span five windows of 4096 and contain no b, so without cancelling the
    // search would have gone on past the second window.
    writeFile(dir / "a.htm", std::string(20000, 'a'));
    TFastFinder finder;
    finder.Open((dir / "a.htm").string());
    finder.AllocBuffer(4096);
    std::vector<int32_t> done;
    finder.OnSearchStatus = [&](TFastFinder* sender, int32_t at, bool& cancelled) {
        EXPECT_EQ(sender, &finder);
        done.push_back(at);
        cancelled = done.size() == 2;
    };
    int32_t pos = 0;
    EXPECT_FALSE(finder.Find(pos, "b", frDown));
    ASSERT_EQ(done.size(), 2u);
    // The first window covers 0 to 4095, and the report names its last position.
    EXPECT_EQ(done[0], 4095);
    EXPECT_GT(done[1], done[0]);

    done.clear();
    pos = 19999;
    EXPECT_FALSE(finder.Find(pos, "b", 0));
    ASSERT_EQ(done.size(), 2u);
    // Searching backward, the reported positions fall instead of rising.
    EXPECT_LT(done[1], done[0]);
}

TEST(FastFinder, OpenTakesRegularFilesBelow2GiBOnly) {
    TempDir dir("fastfind");
    writeFile(dir / "good.htm", "good text");
    ::mkfifo((dir / "pipe.htm").c_str(), 0644);
    std::filesystem::create_directory(dir / "folder.htm");
    {
        int fd = ::open((dir / "huge.htm").c_str(), O_CREAT | O_WRONLY, 0644);
        // 2147483648 bytes, one more than the largest int32_t position.
        ASSERT_EQ(::ftruncate(fd, off_t(1) << 31), 0);  // sparse
        ::close(fd);
    }
    TFastFinder finder;
    int changes = 0;
    finder.OnChange = [&](TFastFinder*) { ++changes; };
    finder.Open((dir / "good.htm").string());
    EXPECT_EQ(changes, 1);
    // The pipe has no writer, so a plain blocking open for reading would hang the test instead of
    // failing.
    for (auto name : {"missing.htm", "pipe.htm", "folder.htm", "huge.htm"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(finder.Open((dir / name).string()), EFOpenError);
        EXPECT_EQ(finder.FileName(), (dir / "good.htm").string()) << "the old file stays";
        // The search must still work on the old file after each failed Open; "text" starts at 5 in
        // "good text".
        int32_t pos = 0;
        EXPECT_TRUE(finder.Find(pos, "text", frDown));
        EXPECT_EQ(pos, 5);
    }
    // Failed opens do not report a change, while Close below does.
    EXPECT_EQ(changes, 1);
    finder.Close();
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(finder.FileName(), "");
    int32_t pos = 0;
    EXPECT_FALSE(finder.Find(pos, "text", frDown));
}

TEST(FastFinder, FileCutShortAfterOpenRaisesInsteadOfMisleading) {
    TempDir dir("fastfind");
    const auto file = dir / "a.htm";
    writeFile(file, std::string(10000, 'a') + "needle");
    TFastFinder finder;
    finder.Open(file.string());
    // The file had 10006 bytes when opened, with the needle at 10000. Now the data ends at 5000,
    // and the search must raise an error, since "not found" would be a wrong answer about the file
    // that was opened.
    ASSERT_EQ(::truncate(file.c_str(), 5000), 0);
    int32_t pos = 0;
    EXPECT_THROW(finder.Find(pos, "needle", frDown), EReadError);
}
