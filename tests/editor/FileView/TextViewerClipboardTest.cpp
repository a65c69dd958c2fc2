// Copying from the text viewer through the real clipboard, offscreen, with
// every character 10 pixels wide.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>

#include "editor/FileView/ClipboardData.h"
#include "editor/FileView/TextViewer.h"
#include "tests/editor/FileView/CursorFixtures.h"

namespace velanu::testing {
namespace {

class TextViewerCopy : public ::testing::Test {
protected:
  // Metrics and wrap mode are in place before the buffer arrives. Events are processed at the end
  // so that the resize and show are handled before a test sends keys.
  void Open(std::string Text, TWrapModes Wrap = opNone, int Width = 400) {
    View = std::make_unique<TTextViewer>();
    View->SetMetrics(std::make_unique<TFixedMetrics>(10, 80));
    View->WrapMode = Wrap;
    View->SetBuffer(std::make_unique<TMemoryLines>(std::move(Text), 5));
    View->resize(Width, 160);
    View->show();
    QApplication::processEvents();
  }
  std::unique_ptr<TTextViewer> View;
};

TEST_F(TextViewerCopy, ColumnBlockGoesOutInBothFormats) {
  Open("abcdef\r\nab\r\nabcdef");
  View->setFocus();
  // Moves the caret to column 2. The Alt keys then stretch a block to column 4 and down to the
  // third row, which at 10 pixels a character gives the bounds 20 and 40.
  for (int i = 0; i < 2; ++i)
    QTest::keyClick(View.get(), Qt::Key_Right);
  for (int i = 0; i < 2; ++i)
    QTest::keyClick(View.get(), Qt::Key_Right, Qt::AltModifier);
  for (int i = 0; i < 2; ++i)
    QTest::keyClick(View.get(), Qt::Key_Down, Qt::AltModifier);
  ASSERT_EQ(View->SelMode, selColumn);
  ASSERT_EQ(View->ColumnLeft, 20);
  ASSERT_EQ(View->ColumnRight, 40);
  const int32_t caret = View->GetCaretOffset();
  View->CopyToClipboard();
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  // The middle row "ab" ends at the left bound, so it adds no characters but still its CR LF.
  EXPECT_EQ(data->data(ColumnTextFormat), QByteArray("cd\r\n\r\ncd\r\n"));
  EXPECT_EQ(data->text(), "cd\r\n\r\ncd\r\n");
  EXPECT_EQ(View->GetCaretOffset(), caret);
  EXPECT_FALSE(View->State & stBusy);
  EXPECT_EQ(View->GetSelectionText(), "cd\r\n\r\ncd\r\n");
}

TEST_F(TextViewerCopy, StreamSelectionAcrossALineBreakIsPlainTextOnly) {
  // The literal is split because "cd" would otherwise be read as more hex digits of the \x80
  // escape.
  Open("ab\xE9\r\n\x80" "cd");
  View->SetSelection(TPoint{1, 0}, TPoint{2, 1}, selStream);
  View->CopyToClipboard();
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  EXPECT_FALSE(data->hasFormat(ColumnTextFormat));
  // The bytes come back unchanged, while the text form is Unicode: \x80 becomes the euro sign, as
  // in Windows-1252.
  EXPECT_EQ(ReadClipboard().Bytes, "b\xE9\r\n\x80" "c");
  EXPECT_EQ(data->text(), QString::fromUtf8("b\u00e9\r\n\u20acc"));
}

TEST_F(TextViewerCopy, CopyKeyWithoutSelectionLeavesTheClipboard) {
  Open("some text");
  // Known content makes an unwanted copy visible, even one of an empty text.
  QGuiApplication::clipboard()->setText("kept");
  View->setFocus();
  QTest::keyClick(View.get(), Qt::Key_C, Qt::ControlModifier);
  QTest::keyClick(View.get(), Qt::Key_Insert, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "kept");
  // The same key copies once there is a selection.
  QTest::keyClick(View.get(), Qt::Key_End, Qt::ShiftModifier);
  QTest::keyClick(View.get(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "some text");
}

TEST_F(TextViewerCopy, WrappedLinesAreRowsOfTheBlock) {
  Open("abcdefgh\r\nxy", opAbsoluteWrap);
  View->SetMaxLineLength(4);  // rows abcd, efgh, xy
  View->SetSelection(TPoint{1, 0}, TPoint{3, 2}, selColumn);
  // The bounds are set by hand, in pixels: 10 to 30 covers columns 1 and 2 of each wrapped row.
  // The last row, "xy", has just "y" there.
  View->ColumnLeft = 10;
  View->ColumnRight = 30;
  EXPECT_EQ(View->CopyColumn(), "bc\r\nfg\r\ny\r\n");
}

TEST_F(TextViewerCopy, SelectionTextIsWholeAndColumnCopyNeedsAColumn) {
  Open(std::string(300, 'x') + "\r\n" + std::string(300, 'y'));
  View->SetSelection(TPoint{0, 0}, TPoint{300, 0}, selStream);
  EXPECT_EQ(View->GetSelectionText(), std::string(300, 'x'));
  try {
    // A stream selection is active here, and copying it as a column must raise an error instead of
    // returning text.
    View->CopyColumn();
    ADD_FAILURE();
  } catch (const EInternalError& e) {
    EXPECT_STREQ(e.what(), "Not in Column Selection Mode");
  }
  View->SetSelection(TPoint{}, TPoint{}, selNone);
  EXPECT_EQ(View->GetSelectionText(), "");
}

} // namespace
} // namespace velanu::testing
