/*
 * Compares the text metrics with what Qt itself measures for the same font. Widths are asked for
 * by code page byte, so the first test maps bytes to characters before comparing, and the second
 * changes the font and looks for new measurements.
 */
#include "platform/qt/QtTextMetrics.h"
#include <QFontDatabase>
#include <QFontMetrics>
#include <gtest/gtest.h>

using namespace velanu;

TEST(QtTextMetrics, WidthsFollowTheFontThroughTheCodePage)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(13);
    TQtTextMetrics metrics(font);
    int32_t widths[256];
    ASSERT_TRUE(metrics.GetCharWidths(widths));

    QFont plain = font;
    // The reference values are measured with kerning off, so they are plain advances of single
    // characters.
    plain.setKerning(false);
    const QFontMetrics fm(plain);
    EXPECT_EQ(widths['A'], fm.horizontalAdvance(QChar('A')));
    // Byte 0x80 is U+20AC in Windows-1252, while 0xE9 has the same value in Unicode.
    EXPECT_EQ(widths[0x80], fm.horizontalAdvance(QChar(0x20AC))); // euro sign
    EXPECT_EQ(widths[0xE9], fm.horizontalAdvance(QChar(0xE9)));
    // Control bytes and the unassigned codes still take room on the line.
    for (int c : {0, 9, 12, 13, 27, 0x7F, 0x81, 0x9D})
        EXPECT_GE(widths[c], 1) << c;
    EXPECT_EQ(TQtTextMetrics::DisplayChar('x'), QChar('x'));
    EXPECT_EQ(TQtTextMetrics::DisplayChar(13), QChar(0xFFFD));

    EXPECT_EQ(metrics.AverageCharWidth(), fm.averageCharWidth());
    EXPECT_EQ(metrics.TabWidth(), 8 * fm.averageCharWidth());
    EXPECT_EQ(metrics.Height(), fm.height());
    EXPECT_EQ(metrics.Ascent(), fm.ascent());
}

TEST(QtTextMetrics, FontChangeRaisesTheGenerationAndRemeasures)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(10);
    TQtTextMetrics metrics(font);
    int32_t small[256];
    metrics.GetCharWidths(small);
    // Read before SetFont, since the test needs the value that belongs to the old font.
    const uint64_t before = metrics.Generation();

    font.setPixelSize(30);
    metrics.SetFont(font);
    int32_t large[256];
    metrics.GetCharWidths(large);
    EXPECT_GT(metrics.Generation(), before);
    // Going from 10 to 30 pixels must widen M; equal widths would mean that old measurements were
    // reused.
    EXPECT_GT(large['M'], small['M']);
    EXPECT_GT(metrics.Height(), 10);
}
