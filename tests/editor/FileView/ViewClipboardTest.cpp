/*
 * Checks how text moves between an editor view, the system clipboard and a text store, and how
 * search text is parsed. The copy tests run CopySelectionToClipboard on a view that hands out
 * fixed bytes. The paste tests build a store with StoreWith, change it with InsertClipText and
 * read the result with TextOf. The clipboard is shared by the whole process, so a test that reads
 * it first puts its own content there.
 */
#include "editor/FileView/ViewClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <gtest/gtest.h>

#include "EditFixture.h"
#include "TestView.h"
#include "editor/FileView/SearchReplace.h"
#include "editor/TextBuff/EditStream.h"
#include "editor/TextBuff/SearchBlock.h"

namespace velanu {
namespace {

// A view whose selection reads out given bytes.
class TCopyView : public test::TTestView {
public:
  std::string Stream, Column;
  int StreamReads = 0, ColumnReads = 0;
  std::string CopyToHandle() override {
    ++StreamReads;
    EXPECT_TRUE(State & stBusy);
    return Stream;
  }
  std::string CopyColumn() override {
    ++ColumnReads;
    return Column;
  }
  int32_t GetSelLength() override { return static_cast<int32_t>(Stream.size()); }
};

TEST(CopySelection, WithoutASelectionTheClipboardKeepsItsText) {
  QGuiApplication::clipboard()->setText("kept");
  TCopyView view;
  view.Stream = "never";
  view.SetSelection(TPoint{0, 0}, TPoint{0, 0}, selNone);
  CopySelectionToClipboard(view);
  // GetSelLength still gives 5 here, so the copy has to be refused because the ends meet, not
  // because of the length.
  view.SetSelection(TPoint{2, 0}, TPoint{2, 0}, selStream);  // both ends at one point
  CopySelectionToClipboard(view);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "kept");
  EXPECT_EQ(view.StreamReads, 0);
}

TEST(CopySelection, StreamAndColumnGoOutInTheirFormats) {
  TCopyView view;
  // The count of 6 is needed: without it the string would end before the NUL, after 3 bytes.
  view.Stream = std::string("a\r\n\0\x80\xFF", 6);
  view.Column = "cd\r\n\r\ncd\r\n";
  // Word and stream selections both come back as stream text; a column selection is read through
  // CopyColumn, with its empty middle row kept.
  for (const TSelModes mode : {selWord, selStream, selColumn}) {
    view.SetSelection(TPoint{0, 0}, TPoint{3, 0}, mode);
    CopySelectionToClipboard(view);
    const TClipText got = ReadClipboard();
    EXPECT_EQ(got.Kind, mode == selColumn ? TClipKind::Column : TClipKind::Stream);
    EXPECT_EQ(got.Bytes, mode == selColumn ? view.Column : view.Stream);
    EXPECT_FALSE(view.State & stBusy);
  }
}

TEST(CopySelection, BusyModeEndsWhenReadingTheSelectionFails) {
  struct TFailingView : TCopyView {
    std::string CopyToHandle() override { throw std::runtime_error("read failed"); }
  } view;
  // Stream is empty, so GetSelLength gives 0, yet the read must be reached, since the ends differ.
  // The throw then has to leave the busy flag cleared.
  view.SetSelection(TPoint{0, 0}, TPoint{3, 0}, selStream);
  EXPECT_THROW(CopySelectionToClipboard(view), std::runtime_error);
  EXPECT_FALSE(view.State & stBusy);
}

// The store owns its stream, but Metrics is a plain pointer: the tests declare the metrics before
// the store, so that they are destroyed after it.
std::unique_ptr<TEditStream> StoreWith(const std::string& Text, TCharMetrics* Metrics) {
  auto store = std::make_unique<TEditStream>();
  store->SetStream(std::make_unique<TMemoryStream>(Text));
  store->SetCanvas(Metrics);
  return store;
}

std::string TextOf(TLinesBuffer& T) {
  std::string s;
  T.GetText(0, T.Size(), s);
  return s;
}

TEST(InsertClipText, PastesIntoTheTextStoreExactly) {
  testing::TFixedWidths widths;
  // End is the offset after the inserted text. In the column case that is 8 bytes for the first
  // line, 4 for the second, which gets nothing from the empty row, and 4 for "ab34": 16. An empty
  // clip returns Pos unchanged.
  const struct {
    const char* Name;
    std::string Text;
    TClipText Clip;
    int32_t Pos;
    std::string Expected;
    int32_t End;
  } cases[] = {
      {"stream with NUL and high bytes", "<>", {TClipKind::Stream, std::string("\0\x80\xE9\xFF", 4)}, 1,
       std::string("<\0\x80\xE9\xFF>", 6), 5},
      {"stream line breaks as they are", "ab", {TClipKind::Stream, "1\n2\r\n"}, 2, "ab1\n2\r\n", 7},
      {"column", "abcd\r\nab\r\nabcd", {TClipKind::Column, "12\r\n\r\n34\r\n"}, 2,
       "ab12cd\r\nab\r\nab34cd", 16},
      {"nothing", "abc", {TClipKind::None, ""}, 1, "abc", 1},
  };
  for (const auto& c : cases) {
    auto store = StoreWith(c.Text, &widths);
    EXPECT_EQ(InsertClipText(*store, c.Clip, c.Pos), c.End) << c.Name;
    EXPECT_EQ(TextOf(*store), c.Expected) << c.Name;
  }
}

TEST(InsertClipText, ClipboardRoundTripOfEveryByte) {
  testing::TFixedWidths widths;
  std::string all;
  for (int c = 0; c < 256; ++c)
    all.push_back(static_cast<char>(c));
  PutStreamOnClipboard(all);
  auto store = StoreWith("[]", &widths);
  InsertClipText(*store, ReadClipboard(), 1);
  EXPECT_EQ(TextOf(*store), "[" + all + "]");
}

// Steps opened while the editor links them undo as one group.
TEST(LinkedEdits, ReplaceAllAndColumnPasteUndoInOneStep) {
  testing::TFixedWidths widths;
  auto store = StoreWith("one\r\ntwo\r\none two one", &widths);
  bool linking = false;
  // Captures linking by reference, so the test can switch grouping on and off around a command
  // without setting the handler again.
  store->OnSaveUndo = [&](TEditStream*, int32_t&, int32_t&, int32_t&, TSelModes&, bool& Linked) {
    Linked = linking;
  };
  linking = true;
  const TReplaceAllResult r = ReplaceAll(*store, 0, "one", "<b>1</b>", frDown);
  linking = false;
  // The step is ended with linking off before the next command, so that the replacement and the
  // paste stay two groups.
  store->EndUndoStep();
  EXPECT_EQ(r.Count, 3);
  EXPECT_EQ(TextOf(*store), "<b>1</b>\r\ntwo\r\n<b>1</b> two <b>1</b>");

  linking = true;
  InsertClipText(*store, {TClipKind::Column, "x\r\ny\r\nz\r\n"}, 0);
  linking = false;
  store->EndUndoStep();
  EXPECT_EQ(TextOf(*store), "x<b>1</b>\r\nytwo\r\nz<b>1</b> two <b>1</b>");

  store->Undo();
  EXPECT_EQ(TextOf(*store), "<b>1</b>\r\ntwo\r\n<b>1</b> two <b>1</b>");
  store->Undo();
  EXPECT_EQ(TextOf(*store), "one\r\ntwo\r\none two one");
}

TEST(FindText, ParsesTheTextAndSearchesOnce) {
  test::TTestView view({"a\tb", "x^y"});
  // A caret starts an escape: "^t" is a tab and "^^" a single caret. SearchText holds the parsed
  // form.
  EXPECT_TRUE(view.FindText(nullptr, "^t", frDown));
  EXPECT_EQ(view.SearchText, "\t");
  EXPECT_TRUE(view.State & stSearchText);
  EXPECT_TRUE(view.FindText(nullptr, "x^^y", frDown | frMatchCase));
  EXPECT_EQ(view.SearchText, "x^y");
  EXPECT_EQ(view.FindOptions, frDown | frMatchCase);
  EXPECT_FALSE(view.FindText(nullptr, "absent", frDown));
  EXPECT_FALSE(view.State & (stBusy | stSearching));
}

TEST(FindText, BadEscapeRaisesBeforeSearching) {
  test::TTestView view({"abc"});
  // A good search comes first, so that SearchText has a value which the failed parse must leave
  // alone.
  view.FindText(nullptr, "b", frDown);
  EXPECT_THROW(view.FindText(nullptr, "^q", 0), EUserError);
  EXPECT_EQ(view.FindOptions, 0);  // stored before the text is parsed
  EXPECT_EQ(view.SearchText, "b");
  EXPECT_FALSE(view.State & (stBusy | stSearching));
}

} // namespace
} // namespace velanu
