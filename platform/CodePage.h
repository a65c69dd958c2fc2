#pragma once
// Text is 8-bit and kept byte for byte; it is shown, typed and compared as
// Windows-1252. This is the one table for that.
#include <cstdint>
#include <string>

namespace velanu {

// The Unicode code point of a Windows-1252 byte. The five unassigned bytes
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 control of the same number,
// so every byte survives a round trip.
char32_t cp1252ToUnicode(uint8_t byte) noexcept;

// The byte for a code point, or -1 when Windows-1252 has none.
int unicodeToCp1252(char32_t cp) noexcept;

// Whole strings; unmappable code points become '?'.
std::u32string cp1252Decode(const std::string& bytes);
std::string cp1252Encode(const std::u32string& text);

} // namespace velanu
