#pragma once
// Case changes of tag texts. Tag names and attribute words are ASCII, and
// values that pass through here (alignments, sizes) are meant as HTML
// keywords, so only A-Z and a-z change; 8-bit bytes stay as they are.
#include <string>

namespace velanu {

std::string UpperCaseAscii(std::string text);
std::string LowerCaseAscii(std::string text);

} // namespace velanu
