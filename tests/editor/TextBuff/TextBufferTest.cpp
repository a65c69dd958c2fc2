/*
 * Pins down the behaviour that TTextBuffer gives to its descendants: exception texts, the modified
 * flag, bookmarks, line breaks, copying and inserting. The base class refuses character access and
 * edits, so most tests run on a small descendant that keeps the text in a string and exposes it
 * through tiny windows. Base methods reach the text through that descendant's GetCharPtr, Insert
 * and Delete, which makes window edges and the number of edit calls observable.
 */
#include "editor/TextBuff/TextBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace velanu {
namespace {

// A text in memory shown through windows of a few bytes, so that runs up to
// WindowLast end early the way they do over a real stream.
class TWindowedText : public TTextBuffer {
public:
  explicit TWindowedText(std::string Text, int32_t Window = 4)
      : FText(std::move(Text)), FWindow(Window) {
    FSize = static_cast<int32_t>(FText.size());
  }
  // Windows start at multiples of FWindow and are cut at the end of the text. With 10 characters
  // and a window of 4, Pos 9 gives start 8 and count 2. SetWindow takes the address of the last
  // character, not one past it. Pos must lie in 0..FSize.
  char* GetCharPtr(int32_t Pos) override {
    int32_t start = Pos - Pos % FWindow;
    int32_t count = std::min<int32_t>(FWindow, FSize - start);
    char* base = FText.data() + start;
    SetWindow(base, base + count - 1);
    return FText.data() + Pos;
  }
  // Text, FSize and bookmarks must change together, because the base class works from FSize and
  // the marks, not from FText.
  void Insert(const char* Buffer, int32_t Pos, int32_t Count) override {
    FText.insert(static_cast<size_t>(Pos), Buffer, static_cast<size_t>(Count));
    FSize += Count;
    AdjustBookmarks(Pos, Count);
    ++Inserts;
  }
  void Delete(int32_t Pos, int32_t Count) override {
    FText.erase(static_cast<size_t>(Pos), static_cast<size_t>(Count));
    FSize -= Count;
    AdjustBookmarks(Pos, -Count);
  }
  bool CanModify() override { return Writable; }

  std::string FText;
  int32_t FWindow;
  bool Writable = true;
  // Counts calls, not characters, so that one large insert can be told from several small ones.
  int Inserts = 0;
};

TEST(TextBufferTest, ExceptionTexts) {
  EXPECT_STREQ(ECharWidthError().what(), "Unable to get Font Width Table for specified Font");
  EXPECT_STREQ(EFontInfoError().what(), "Unable to access Font Information when required");
  EXPECT_STREQ(EUndoError().what(), "Nothing to Undo!");
  EXPECT_STREQ(EFindStringError().what(), "Search String exceeds 256 characters");
  EXPECT_STREQ(EWriteProtectError().what(), "Write protected!");
  EXPECT_STREQ(EBookmarkError().what(), "Invalid Bookmark Handle");
  EXPECT_STREQ(EMaxText().what(), "Stream bigger than maximum permitted text size");
  try {
    InternalError("Internal Seek Error");
    FAIL();
  } catch (const EInternalError& e) {
    // InternalError appends the advice to save the file; an EInternalError constructed directly,
    // as below, keeps its text as given.
    EXPECT_STREQ(e.what(), "Internal Seek Error - Please save the file to resynchronise editor");
  }
  EXPECT_STREQ(EInternalError("Actual Char Width not available").what(),
               "Actual Char Width not available");
}

TEST(TextBufferTest, PlainBufferRefusesEditsAndKeepsItsFlag) {
  TTextBuffer plain;
  int fired = 0;
  plain.OnModified = [&](TTextBuffer* Sender) { EXPECT_EQ(Sender, &plain); ++fired; };
  plain.SetModified(true);
  // The request is dropped without an error: the flag stays false and the event does not fire.
  EXPECT_FALSE(plain.Modified());
  EXPECT_EQ(fired, 0);
  EXPECT_THROW(plain.GetCharPtr(0), EAbstractError);
  EXPECT_THROW(plain.Insert("a", 0, 1), EAbstractError);
  EXPECT_THROW(plain.Undo(), EAbstractError);
}

TEST(TextBufferTest, ModifiedFiresOnlyOnChange) {
  TWindowedText text("abc");
  int fired = 0;
  text.OnModified = [&](TTextBuffer*) { ++fired; };
  text.SetModified(true);
  text.SetModified(true);
  EXPECT_TRUE(text.Modified());
  text.SetModified(false);
  // Two events for three calls: false to true, nothing for the repeated true, then true to false.
  EXPECT_EQ(fired, 2);
}

TEST(TextBufferTest, BookmarkHandlesAreTrimmedAndReused) {
  TWindowedText text("0123456789");
  EXPECT_EQ(text.AddBookmark(1), 0);
  EXPECT_EQ(text.AddBookmark(2), 1);
  EXPECT_EQ(text.AddBookmark(3), 2);
  // A handle is an index into the list, so a deleted mark in the middle stays as -1; removing the
  // slot would renumber handle 2.
  text.DeleteBookmark(1);
  EXPECT_EQ(text.Bookmarks().size(), 3u);
  EXPECT_EQ(text.GetBookmark(1), -1);
  // Deleting the last mark also trims the free slot before it, so the list shrinks from 3 to 1 and
  // the next handle is 1.
  text.DeleteBookmark(2);
  EXPECT_EQ(text.Bookmarks().size(), 1u);
  EXPECT_EQ(text.AddBookmark(7), 1);

  // Deleting an unknown handle throws and leaves the list as it was, whereas GetBookmark answers
  // -1 for one.
  EXPECT_THROW(text.DeleteBookmark(5), EBookmarkError);
  EXPECT_THROW(text.DeleteBookmark(-1), EBookmarkError);
  EXPECT_EQ(text.Bookmarks().size(), 2u);
  EXPECT_EQ(text.GetBookmark(5), -1);
  EXPECT_EQ(text.GetBookmark(-3), -1);
}

TEST(TextBufferTest, BookmarksFollowEdits) {
  struct Case {
    int32_t Pos, Delta;
    std::vector<int32_t> Expected;
  } cases[] = {
      {20, 5, {10, -1, 25, 35}},   // a mark at the insert moves with it
      {15, -10, {10, -1, 15, 20}}, // a mark inside removed text lands on Pos
      {0, -40, {0, -1, 0, 0}},     // never before the change
      {31, 3, {10, -1, 20, 30}},   // marks before the change stay
  };
  for (const Case& c : cases) {
    TWindowedText text(std::string(40, 'x'));
    for (int32_t p : {10, 3, 20, 30})
      text.AddBookmark(p);
    text.DeleteBookmark(1); // a deleted handle never moves
    // Only the marks are shifted here; the text is not edited. For Pos 15 and Delta -10 the
    // removed range is 15..24: mark 20 falls inside and lands on 15, mark 30 moves to 20, and mark
    // 10 stays.
    text.AdjustBookmarks(c.Pos, c.Delta);
    EXPECT_EQ(text.Bookmarks(), c.Expected) << c.Pos << " " << c.Delta;
  }
}

// Both halves of a CR LF pair count as a break, and so does a lone LF, but a CR without LF does
// not. Positions before the start or at the end of the text give false.
TEST(TextBufferTest, LineBreaks) {
  struct Case {
    std::string Text;
    int32_t Pos;
    bool Break;
  } breaks[] = {
      {"a\r\nb", 0, false}, {"a\r\nb", 1, true}, {"a\r\nb", 2, true}, {"a\r\nb", 3, false},
      {"a\rb", 1, false},   {"ab\r", 2, false},  {"\nab", 0, true},   {"\r\nab", 0, true},
      {"ab", -1, false},    {"ab", 2, false},
  };
  for (const Case& c : breaks) {
    TWindowedText text(c.Text, 2); // CR LF split across a window edge
    EXPECT_EQ(text.IsLineBreak(c.Pos), c.Break) << c.Text << " @" << c.Pos;
  }

  // When a break ends just before Pos, the result is the offset before that break: in "ab\r\ncd"
  // from 4 it skips LF and CR and gives 1. Form feed counts as a break here. With no break before
  // Pos, the result is Pos itself. At the start of the text CR LF gives -1, while a lone LF leaves
  // Pos at 1.
  struct Before {
    std::string Text;
    int32_t Pos, Result;
  } before[] = {
      {"ab\r\ncd", 4, 1}, {"ab\ncd", 3, 1}, {"ab\ncd", 2, 2}, {"ab\ncd", 1, 1},
      {"ab\fcd", 3, 1},   {"\r\nab", 2, -1}, {"ab\n", 3, 1}, {"\nab", 1, 1},
  };
  for (const Before& c : before) {
    TWindowedText text(c.Text, 3);
    EXPECT_EQ(text.BeforeLineBreak(c.Pos), c.Result) << c.Text << " @" << c.Pos;
  }
}

TEST(TextBufferTest, CopyToBufferCrossesWindows) {
  TWindowedText text("0123456789", 3);
  char buf[16] = {};
  // Offsets 2 to 7 touch three windows of 3 characters: 0-2, 3-5 and 6-8.
  EXPECT_EQ(text.CopyToBuffer(buf, 2, 6), 6);
  EXPECT_EQ(std::string(buf, 6), "234567");
  EXPECT_EQ(text.CopyToBuffer(buf, 0, 100), 10);
  EXPECT_EQ(std::string(buf, 10), "0123456789");
  EXPECT_EQ(text.CopyToBuffer(buf, 10, 5), 0);

  char small[4];
  // Five characters remain from offset 5, so the 4 comes from the size of the destination array
  // and not from the text.
  EXPECT_EQ(text.CopyToHandle(small, 5, 100), 4);
  EXPECT_EQ(std::string(small, 4), "5678");
}

TEST(TextBufferTest, InsertSpacesIsOneInsert) {
  for (int32_t n : {1, 1024, 1025}) {
    TWindowedText text("ab");
    text.InsertSpaces(1, n);
    EXPECT_EQ(text.Inserts, 1);
    EXPECT_EQ(text.FText, "a" + std::string(static_cast<size_t>(n), ' ') + "b");
  }
  TWindowedText text("ab");
  text.InsertString("xyz", 2);
  EXPECT_EQ(text.FText, "abxyz");
}

TEST(TextBufferTest, ClearKeepsBookmarksOnlyWhenAsked) {
  TWindowedText text("abc");
  text.AddBookmark(1);
  text.KeepBookmarks = true;
  text.Clear();
  // The mark keeps its offset through Clear; the flag is consulted at the time of the call, so the
  // second Clear drops it.
  EXPECT_EQ(text.GetBookmark(0), 1);
  text.KeepBookmarks = false;
  text.Clear();
  EXPECT_EQ(text.GetBookmark(0), -1);
}

} // namespace
} // namespace velanu
