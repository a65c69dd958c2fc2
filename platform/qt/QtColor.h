#pragma once
// Colour values (platform/ColorRef.h, 0x00BBGGRR) as Qt's colours and back.
#include <QColor>

#include <cstdint>

namespace velanu {

QColor ToQColor(uint32_t color);
uint32_t FromQColor(const QColor& color);

} // namespace velanu
