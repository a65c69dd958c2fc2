/*
 * Turns colour numbers into six hex digits and back, with HexNumber as the digit reader under
 * ColorOfHtmlHex.
 */
#include "platform/ColorRef.h"

#include <cstdio>

namespace velanu {

std::optional<uint32_t> HexNumber(std::string_view digits)
{
    if (digits.empty() || digits.size() > 8) return std::nullopt;
    uint32_t value = 0;
    for (char c : digits) {
        uint32_t d;
        if (c >= '0' && c <= '9') d = uint32_t(c - '0');
        else if (c >= 'A' && c <= 'F') d = uint32_t(c - 'A' + 10);
        else if (c >= 'a' && c <= 'f') d = uint32_t(c - 'a' + 10);
        else return std::nullopt;
        // Eight digits fill the 32 bits exactly, so the length check above keeps this shift from
        // pushing digits out.
        value = value << 4 | d;
    }
    return value;
}

std::string HtmlHexOf(uint32_t color)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02X%02X%02X", unsigned(color & 0xFF),
                  unsigned((color >> 8) & 0xFF), unsigned((color >> 16) & 0xFF));
    return text;
}

std::optional<uint32_t> ColorOfHtmlHex(std::string_view digits)
{
    if (digits.size() != 6) return std::nullopt;
    const std::optional<uint32_t> rgb = HexNumber(digits);
    if (!rgb) return std::nullopt;
    // Red and blue change places around the green byte: "FF8000" is read as 0xFF8000 and becomes
    // 0x0080FF.
    return ((*rgb >> 16) & 0xFF) | (*rgb & 0xFF00) | ((*rgb & 0xFF) << 16);
}

std::string ValueHexOf(uint32_t color)
{
    char text[8];
    std::snprintf(text, sizeof text, "%06X", unsigned(color & 0xFFFFFF));
    return text;
}

} // namespace velanu
