/*
 * Measures a font once into a table of 256 whole-pixel widths and draws text at positions summed
 * from such a table. The constructor and SetFont() fill the table through Measure(), which also
 * marks the glyphs as out of date. The first DrawChars() after that calls FindGlyphs(), so a font
 * that is measured but never drawn costs no shaping.
 */
#include "platform/qt/QtTextMetrics.h"
#include "platform/CodePage.h"
#include <QFontMetrics>
#include <QGlyphRun>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>

namespace velanu {

TQtTextMetrics::TQtTextMetrics(const QFont& font, QPaintDevice* device)
    : font_(font), device_(device)
{
    // Kerning would make a run wider or narrower than its table widths.
    font_.setKerning(false);
    Measure();
}

// Changed() comes last, so that whoever reacts to it already finds the new widths.
void TQtTextMetrics::SetFont(const QFont& font)
{
    font_ = font;
    font_.setKerning(false);
    Measure();
    Changed();
}

QChar TQtTextMetrics::DisplayChar(uint8_t byte) noexcept
{
    const char32_t cp = cp1252ToUnicode(byte);
    // Control codes, 0x00 to 0x1F and 0x7F to 0x9F once converted, show the replacement character.
    if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0))
        return QChar(0xFFFD);
    return QChar(char16_t(cp));
}

void TQtTextMetrics::Measure()
{
    const QFontMetrics fm = device_ ? QFontMetrics(font_, device_) : QFontMetrics(font_);
    // A width is at least 1, so each byte moves the position forward.
    for (int c = 0; c < 256; ++c)
        widths_[c] = std::max(1, fm.horizontalAdvance(DisplayChar(uint8_t(c))));
    average_ = std::max(1, fm.averageCharWidth());
    height_ = std::max(1, fm.height());
    ascent_ = std::max(0, fm.ascent());
    leading_ = std::max(0, fm.leading());
    glyphsFound_ = false;
}

void TQtTextMetrics::FindGlyphs()
{
    // Each character is shaped alone, as it is measured alone: no ligature
    // or contextual form changes a width the layout relies on.
    fonts_.clear();
    for (int c = 0; c < 256; ++c) {
        glyphs_[c] = TGlyph{};
        QTextLayout layout(QString(DisplayChar(uint8_t(c))), font_, device_);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        const QList<QGlyphRun> runs = layout.glyphRuns();
        if (runs.isEmpty() || runs.front().glyphIndexes().isEmpty())
            continue;
        const QRawFont raw = runs.front().rawFont();
        auto it = std::find(fonts_.begin(), fonts_.end(), raw);
        if (it == fonts_.end())
            it = fonts_.insert(fonts_.end(), raw);
        glyphs_[c] = TGlyph{int(it - fonts_.begin()), runs.front().glyphIndexes().front()};
    }
    glyphsFound_ = true;
}

void TQtTextMetrics::DrawChars(QPainter& Painter, int32_t X, int32_t Baseline, const char* Chars,
                               int32_t Count, const int32_t* Widths)
{
    if (!glyphsFound_)
        FindGlyphs();
    // One glyph run per stretch of characters from the same font.
    int64_t x = 0;
    int32_t i = 0;
    // The inner loop takes at least one byte, as the first one matches its own font. With widths
    // 7, 7 and 5 the glyphs stand at 0, 7 and 14, and x runs on into the next stretch.
    while (i < Count) {
        const int font = glyphs_[uint8_t(Chars[i])].Font;
        runGlyphs_.clear();
        runPositions_.clear();
        for (; i < Count && glyphs_[uint8_t(Chars[i])].Font == font; ++i) {
            const uint8_t b = uint8_t(Chars[i]);
            runGlyphs_.push_back(glyphs_[b].Index);
            runPositions_.emplace_back(double(x), 0.0);
            x += Widths ? Widths[b] : widths_[b];
        }
        // Bytes without a glyph draw nothing, but x has already passed them, so the text after
        // them keeps its place.
        if (font < 0)
            continue;
        QGlyphRun run;
        run.setRawFont(fonts_[size_t(font)]);
        run.setGlyphIndexes(QList<quint32>(runGlyphs_.begin(), runGlyphs_.end()));
        run.setPositions(QList<QPointF>(runPositions_.begin(), runPositions_.end()));
        Painter.drawGlyphRun(QPointF(X, Baseline), run);
    }
}

bool TQtTextMetrics::GetCharWidths(int32_t (&widths)[256])
{
    std::copy(std::begin(widths_), std::end(widths_), std::begin(widths));
    return true;
}

int32_t TQtTextMetrics::AverageCharWidth() { return average_; }
int32_t TQtTextMetrics::TabWidth() { return 8 * average_; }
int32_t TQtTextMetrics::Height() { return height_; }
int32_t TQtTextMetrics::Ascent() { return ascent_; }

} // namespace velanu
