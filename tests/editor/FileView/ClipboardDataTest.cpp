/*
 * Checks that text put on the clipboard by the editor's own functions comes back from
 * ReadClipboard with the same bytes and the same kind, stream or column, and that text set in
 * other ways is converted or ignored as it should be. The parameterised tests run each byte sample
 * through both kinds; the others fill the clipboard directly through Qt. They share the
 * application's one clipboard, so each test sets the content it needs before it reads.
 */
#include "editor/FileView/ClipboardData.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <gtest/gtest.h>

namespace velanu {
namespace {

std::string AllHighBytes() {
  std::string s;
  // The counter is an int because it must reach 256 to end the loop, a value no 8-bit char can
  // hold.
  for (int c = 128; c < 256; ++c)
    s.push_back(static_cast<char>(c));
  return s;
}

struct TRoundTrip {
  const char* Name;
  // Carries its own length, so a sample may contain zero bytes. The Nul sample passes the count 4
  // for this reason; built from the bare literal it would end after the a.
  std::string Bytes;
};

class ClipboardRoundTrip : public ::testing::TestWithParam<TRoundTrip> {};

TEST_P(ClipboardRoundTrip, StreamComesBackByteForByte) {
  const std::string& bytes = GetParam().Bytes;
  PutStreamOnClipboard(bytes);
  const TClipText got = ReadClipboard();
  EXPECT_EQ(got.Kind, TClipKind::Stream);
  EXPECT_EQ(got.Bytes, bytes);
  // Other programs see the same text as Windows-1252.
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_TRUE(data->hasText());
  EXPECT_EQ(data->text(), Cp1252ToQString(bytes));
  EXPECT_FALSE(data->hasFormat(ColumnTextFormat));
}

TEST_P(ClipboardRoundTrip, ColumnComesBackAsColumn) {
  // Two copies of the sample with an empty row between them, so a reader that dropped empty rows
  // or the last line break would fail here.
  const std::string rows = GetParam().Bytes + "\r\n\r\n" + GetParam().Bytes + "\r\n";
  PutColumnOnClipboard(rows);
  const TClipText got = ReadClipboard();
  EXPECT_EQ(got.Kind, TClipKind::Column);
  EXPECT_EQ(got.Bytes, rows);
  EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->text(), Cp1252ToQString(rows));
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, ClipboardRoundTrip,
    ::testing::Values(TRoundTrip{"Ascii", "<p>hello</p>"},
                      TRoundTrip{"LineBreaks", "one\r\ntwo\nthree\rfour"},
                      TRoundTrip{"High", AllHighBytes()},
                      TRoundTrip{"Unassigned", "\x81\x8D\x8F\x90\x9D"},
                      TRoundTrip{"Nul", std::string("a\0b\0", 4)}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(ClipboardData, PlainTextOfOtherProgramsIsEncodedAsWindows1252) {
  // The e-acute becomes E9 and the euro sign 80, while the arrow has no place in Windows-1252 and
  // becomes a question mark.
  QGuiApplication::clipboard()->setText(QString::fromUtf8("caf\u00e9 \u20ac \u2192"));
  const TClipText got = ReadClipboard();
  EXPECT_EQ(got.Kind, TClipKind::Stream);
  EXPECT_EQ(got.Bytes, "caf\xE9 \x80 ?");
}

TEST(ClipboardData, ColumnFormatWinsOverText) {
  auto* data = new QMimeData;
  data->setText("stream");
  data->setData(RawTextFormat, "raw");
  data->setData(ColumnTextFormat, "ab\r\ncd\r\n");
  // The clipboard takes ownership of data, so the test doesn't delete it. Its three formats hold
  // different bytes, which shows the one that was read.
  QGuiApplication::clipboard()->setMimeData(data);
  const TClipText got = ReadClipboard();
  EXPECT_EQ(got.Kind, TClipKind::Column);
  EXPECT_EQ(got.Bytes, "ab\r\ncd\r\n");
}

TEST(ClipboardData, NothingToPaste) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->clear();
  EXPECT_EQ(ReadClipboard().Kind, TClipKind::None);
  clipboard->setText("");
  EXPECT_EQ(ReadClipboard().Kind, TClipKind::None);
  QImage image(4, 4, QImage::Format_RGB32);
  image.fill(Qt::red);
  clipboard->setImage(image);
  EXPECT_EQ(ReadClipboard().Kind, TClipKind::None);
  EXPECT_FALSE(MimeHoldsText(clipboard->mimeData()));
}

TEST(ClipboardViewer, FollowsEveryChangeOfTheClipboard) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->setText("before");
  TClipboardViewer viewer;
  EXPECT_TRUE(viewer.HasText());
  std::vector<bool> seen;
  viewer.OnChange = [&](TClipboardViewer* Sender, bool HasText) {
    EXPECT_EQ(Sender, &viewer);
    seen.push_back(HasText);
  };
  QImage image(2, 2, QImage::Format_RGB32);
  image.fill(Qt::blue);
  clipboard->setImage(image);
  EXPECT_FALSE(viewer.HasText());
  PutColumnOnClipboard("x\r\n");
  EXPECT_TRUE(viewer.HasText());
  clipboard->clear();
  PutStreamOnClipboard("\xE9");
  // How many calls arrive is left open. Some must have come, the last one reporting text and an
  // earlier one reporting none.
  ASSERT_FALSE(seen.empty());
  EXPECT_TRUE(seen.back());
  EXPECT_NE(std::find(seen.begin(), seen.end(), false), seen.end());
}

} // namespace
} // namespace velanu
