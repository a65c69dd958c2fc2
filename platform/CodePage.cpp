/*
 * Converts text between Windows-1252 bytes and Unicode; only 0x80 to 0x9F go through the table,
 * which serves both directions, because the other bytes equal their code points.
 */
#include "CodePage.h"

namespace velanu {

namespace {
// 0x80..0x9F; 0 marks the unassigned bytes, which map to themselves.
constexpr char16_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
} // namespace

char32_t cp1252ToUnicode(uint8_t byte) noexcept
{
    if (byte >= 0x80 && byte < 0xA0 && kHigh[byte - 0x80] != 0)
        return kHigh[byte - 0x80];
    return byte;
}

int unicodeToCp1252(char32_t cp) noexcept
{
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
    for (int i = 0; i < 32; ++i) {
        // U+20AC matches entry 0 and gives 0x80. U+0081 meets the zero at entry 1 and gives 0x81.
        // U+0080 finds entry 0 assigned, matches nothing else and ends at -1.
        if (kHigh[i] == 0 ? cp == char32_t(0x80 + i) : cp == kHigh[i]) return 0x80 + i;
    }
    return -1;
}

std::u32string cp1252Decode(const std::string& bytes)
{
    std::u32string out;
    out.reserve(bytes.size());
    for (unsigned char c : bytes) out.push_back(cp1252ToUnicode(c));
    return out;
}

std::string cp1252Encode(const std::u32string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char32_t cp : text) {
        int b = unicodeToCp1252(cp);
        out.push_back(b < 0 ? '?' : static_cast<char>(b));
    }
    return out;
}

} // namespace velanu
