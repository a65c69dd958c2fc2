/*
 * Splits a colour with red in its lowest byte into QColor's channels and packs it again, without
 * alpha.
 */
#include "platform/qt/QtColor.h"

namespace velanu {

QColor ToQColor(uint32_t color)
{
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

uint32_t FromQColor(const QColor& color)
{
    return uint32_t(color.red()) | (uint32_t(color.green()) << 8) | (uint32_t(color.blue()) << 16);
}

} // namespace velanu
