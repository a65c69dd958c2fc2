#pragma once
// Colours as the editor keeps them: Windows colour values, 0x00BBGGRR, red
// in the low byte. Two texts stand for one:
//   HTML      "RRGGBB", red first, as in bgcolor="#RRGGBB";
//   the value "BBGGRR", the number itself, as the frame keeps its font
//             colour and a project its palette entries.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velanu {

// Hex digits (either case) read as a number; none when Digits is empty,
// longer than eight, or holds anything else.
std::optional<uint32_t> HexNumber(std::string_view digits);

// The colour in HTML's order: six upper-case digits, no "#".
std::string HtmlHexOf(uint32_t color);
// The colour of six HTML digits "RRGGBB"; none when they are not that.
std::optional<uint32_t> ColorOfHtmlHex(std::string_view digits);

// The value as six upper-case digits, "BBGGRR".
std::string ValueHexOf(uint32_t color);

} // namespace velanu
