#include "platform/qt/QtTextMetrics.h"
#include "platform/CodePage.h"
#include <QFontMetrics>
#include <algorithm>

namespace velanu {

TQtTextMetrics::TQtTextMetrics(const QFont& font, QPaintDevice* device)
    : font_(font), device_(device)
{
    // Kerning would make a run wider or narrower than its table widths.
    font_.setKerning(false);
    Measure();
}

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
    if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0))
        return QChar(0xFFFD);
    return QChar(char16_t(cp));
}

void TQtTextMetrics::Measure()
{
    const QFontMetrics fm = device_ ? QFontMetrics(font_, device_) : QFontMetrics(font_);
    for (int c = 0; c < 256; ++c)
        widths_[c] = std::max(1, fm.horizontalAdvance(DisplayChar(uint8_t(c))));
    average_ = std::max(1, fm.averageCharWidth());
    height_ = std::max(1, fm.height());
    ascent_ = std::max(0, fm.ascent());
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
