#pragma once
// The horizontal-rule assistant's values and the <HR> tag they make.
#include <cstdint>
#include <string>

namespace velanu {

struct THRFields {
    bool SizeOn = false;
    std::string Size = "5";
    bool WidthOn = true;
    std::string Width1 = "9";   // tens digit of the percentage
    std::string Width2 = "0";   // units digit
    bool AlignOn = true;
    std::string Align = "center";
    bool NoShade = false;
};

// An attribute word in the tag's case: upper in style 0, else lower.
std::string CaseWord(const std::string& word, uint8_t caseStyle);

std::string BuildHRTag(const THRFields& fields, uint8_t caseStyle);

} // namespace velanu
