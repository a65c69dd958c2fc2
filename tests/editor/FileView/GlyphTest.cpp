// Drawing against measuring with real fonts: a long line painted offscreen,
// each glyph found in the picture and compared with the layout's widths,
// the caret and mouse hits with it, for the fonts the program names, every
// installed font, and several zoom steps.
#include <gtest/gtest.h>

#include "editor/FileView/TextViewer.h"
#include "platform/qt/QtTextMetrics.h"
#include "tests/editor/FileView/CursorFixtures.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <map>
#include <string>
#include <vector>

namespace velanu::testing {
namespace {

// Letters and digits whose ink is one unbroken stretch of columns, two
// spaces apart so that no two glyphs' ink meets. Bytes above 127 are
// Windows-1252 (e-acute, A-ring, eszett, o-diaeresis).
std::string GlyphLine() {
  const std::string glyphs = "mWiljfyTgQ0\xE9" "8rwAkM\xC5z4\xDF" "x\xF6H";
  std::string line;
  for (int i = 0; line.size() < 120; ++i) {
    if (i)
      line += "  ";
    line += glyphs[size_t(i) % glyphs.size()];
  }
  return line;
}

struct TInk {
  int Left, Right; // columns, Right exclusive
};

// The ink stretches of one row of the picture, left to right.
std::vector<TInk> InkOf(const QImage& Shot, int Top, int Height) {
  std::vector<TInk> out;
  bool in = false;
  for (int x = 0; x < Shot.width(); ++x) {
    bool dark = false;
    for (int y = Top; y < Top + Height && y < Shot.height() && !dark; ++y)
      dark = qGray(Shot.pixel(x, y)) < 160;
    if (dark && !in)
      out.push_back({x, x});
    if (!dark && in)
      out.back().Right = x;
    in = dark;
  }
  if (in)
    out.back().Right = Shot.width();
  return out;
}

class GlyphTest : public ::testing::TestWithParam<int> {
protected:
  void Open(const QFont& Font, int Zoom) {
    View = std::make_unique<TTextViewer>();
    View->WPMode = true;
    View->setFont(Font);
    auto lines = std::make_unique<TMemoryLines>(Line, 4096);
    View->SetBuffer(std::move(lines));
    View->show();
    QApplication::processEvents();
    View->SetZoom(Zoom);
    // Wide enough for the whole line at this size.
    View->resize(View->GetBuffer()->TextWidth(0, int32_t(Line.size())) + 40,
                 View->LineHeight * 2 + 20);
    QApplication::processEvents();
  }
  int32_t PrefixWidth(int32_t Col) { return View->GetBuffer()->TextWidth(0, Col); }
  // Taken without the focus, so that no caret is drawn.
  QImage Shot() {
    View->clearFocus();
    QApplication::processEvents();
    View->viewport()->repaint();
    return View->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  }

  // The line as it must look: every glyph drawn alone at the x of its
  // column, as the width tables give it.
  QImage Expected(int Width, int Height) {
    QImage img(Width, Height, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    QFont font = View->ShownFont();
    font.setKerning(false);
    p.setFont(font);
    p.setPen(Qt::black);
    const int x0 = View->LeftMargin - View->HorzOffset;
    const int baseline = QFontMetrics(font, View->viewport()).ascent();
    for (int32_t c = 0; c < int32_t(Line.size()); ++c)
      p.drawText(x0 + PrefixWidth(c), baseline, QString(TQtTextMetrics::DisplayChar(uint8_t(Line[size_t(c)]))));
    return img;
  }

  // The picture of the view and the expected one differ nowhere on the
  // first row.
  void CheckGlyphsStandAtTheirColumns() {
    const QImage shot = Shot();
    const QImage expected = Expected(shot.width(), shot.height());
    int differ = 0, firstX = -1;
    for (int y = 0; y < View->LineHeight; ++y)
      for (int x = 0; x < shot.width(); ++x)
        if (std::abs(qGray(shot.pixel(x, y)) - qGray(expected.pixel(x, y))) > 48) {
          ++differ;
          if (firstX < 0 || x < firstX)
            firstX = x;
        }
    EXPECT_EQ(differ, 0) << "pixels differ, the first at x " << firstX;
  }

  // Each glyph's ink from the picture, compared with the x of its column;
  // the caret after End touches the last glyph; a click in the middle of a
  // glyph puts the caret on one of its two sides.
  void CheckInkCaretAndClicks() {
    const QImage shot = Shot();
    const std::vector<TInk> ink = InkOf(shot, 0, View->LineHeight);
    std::vector<int32_t> cols;
    for (int32_t c = 0; c < int32_t(Line.size()); ++c)
      if (Line[size_t(c)] != ' ')
        cols.push_back(c);
    ASSERT_EQ(ink.size(), cols.size()) << "glyphs found in the picture";

    // Where each glyph's ink begins, from the x of its column: one value
    // per character wherever it stands.
    std::map<char, int> offsetOf;
    const int x0 = View->LeftMargin - View->HorzOffset;
    for (size_t k = 0; k < cols.size(); ++k) {
      const char ch = Line[size_t(cols[k])];
      const int start = x0 + PrefixWidth(cols[k]);
      const int end = x0 + PrefixWidth(cols[k] + 1);
      const int offset = ink[k].Left - start;
      auto [it, first] = offsetOf.emplace(ch, offset);
      EXPECT_EQ(offset, it->second) << "glyph " << k << " at column " << cols[k];
      EXPECT_GE(ink[k].Left, start - 3) << "glyph " << k;
      EXPECT_LE(ink[k].Right, end + 3) << "glyph " << k;
    }

    // End: the caret stands right after the last glyph's ink.
    QTest::keyClick(View.get(), Qt::Key_End);
    const int caretX = View->LeftMargin + View->CaretX;
    EXPECT_EQ(View->CaretCol, int32_t(Line.size()));
    EXPECT_GE(caretX, ink.back().Right - 1);
    EXPECT_LE(caretX, ink.back().Right + std::max(2, View->AvgCharWidth / 3));

    // Clicks in the middle of each glyph's ink.
    const int y = View->LineHeight / 2;
    for (size_t k = 0; k < cols.size(); ++k) {
      const int x = (ink[k].Left + ink[k].Right - 1) / 2;
      QTest::mouseClick(View->viewport(), Qt::LeftButton, {}, QPoint(x, y));
      EXPECT_TRUE(View->CaretCol == cols[k] || View->CaretCol == cols[k] + 1)
          << "click at " << x << " on glyph " << k << " (column " << cols[k] << ") put the caret on column "
          << View->CaretCol;
    }
  }

  const std::string Line = GlyphLine();
  std::unique_ptr<TTextViewer> View;
};

// The program's default fonts, through fontconfig's metric-compatible
// stand-ins.
TEST_P(GlyphTest, DefaultFontsDrawWhereTheyMeasure) {
  const int zoom = GetParam();
  for (auto [family, resolved] : {std::pair{"arial", "Liberation Sans"}, std::pair{"courier new", "Liberation Mono"}}) {
    SCOPED_TRACE(family);
    QFont font(family, 10);
    ASSERT_EQ(QFontInfo(font).family(), resolved) << "the font package fonts-liberation is missing";
    Open(font, zoom);
    CheckGlyphsStandAtTheirColumns();
    CheckInkCaretAndClicks();
  }
}

TEST_P(GlyphTest, EveryInstalledFontDrawsWhereItMeasures) {
  const int zoom = GetParam();
  const QStringList families = QFontDatabase::families(QFontDatabase::Latin);
  ASSERT_FALSE(families.isEmpty());
  for (const QString& family : families) {
    SCOPED_TRACE(family.toStdString());
    Open(QFont(family, 10), zoom);
    CheckGlyphsStandAtTheirColumns();
  }
}

INSTANTIATE_TEST_SUITE_P(Zoom, GlyphTest, ::testing::Values(-1, 0, 1, 2));

} // namespace
} // namespace velanu::testing
